// Touch routing and mouse emulation: games think in terms of a mouse, the
// platform gives touches.
#include <cmath>

#include "application/CRunApp.h"
#include "platform/CJoystick.h"
#include "platform/CSysEvent.h"
#include "runtime/CRun.h"

namespace {
// Drops the fraction toward zero, so -0.7 becomes 0 and not -1.
int truncated(double v) { return static_cast<int>(std::trunc(v)); }
}  // namespace

// The first touch of the set drives the emulated mouse. The joystick is offered each touch before
// the touch list, and one touch it takes suppresses the press and the click for the whole set.
void CRunApp::touchesBegan(const CTouchSet& set) {
    if (set.empty()) return;
    if (modalSubapp == nullptr && run) run->resume();
    const CTouch& first = *set.front();
    const bool inSubApp = subAppContains(first.x, first.y);
    // While one finger is the current touch, further fingers leave the mouse position alone,
    // though they can still press and click there.
    if (!currentTouch) {
        mouseMoved(truncated(first.x), truncated(first.y));
        currentTouch = set.front();
    }
    const int clicks = first.tapCount;
    bool joystickTook = false;
    for (const CTouchRef& t : set) {
        bool taken = joystick && joystick->touchBegan(t.get());
        if (!taken && touches != nullptr) touches->touchBegan(t.get());
        if (!taken) continue;
        joystickTook = true;
        // Remembers the touch as the joystick's, so that touchesMoved and touchesEnded keep it
        // from the touch list, which did not see it begin.
        for (CTouchRef& slot : cancelledTouches)
            if (!slot) {
                slot = t;
                break;
            }
    }
    if (!joystickTook) {
        mouseDown(true);
        // The button goes down here even over a sub-application; only the click is left to the
        // child, which receives the same set below.
        if (!inSubApp) mouseClicked(clicks);
    }
    passToSubApps([&](CRunApp* sub) { sub->touchesBegan(set); });
}

void CRunApp::touchesMoved(const CTouchSet& set) {
    for (const CTouchRef& t : set) {
        if (t == currentTouch) mouseMoved(truncated(t->x), truncated(t->y));
        if (joystick) joystick->touchMoved(t.get());
        bool held = false;
        for (const CTouchRef& slot : cancelledTouches) held = held || slot == t;
        if (!held && touches != nullptr) touches->touchMoved(t.get());
    }
    passToSubApps([&](CRunApp* sub) { sub->touchesMoved(set); });
}

void CRunApp::touchesEnded(const CTouchSet& set) {
    bool joystickEnded = false;
    for (const CTouchRef& t : set) {
        if (t == currentTouch) {
            // The mouse takes the final position before the touch is forgotten and the button
            // released, so the release happens where the finger left.
            mouseMoved(truncated(t->x), truncated(t->y));
            currentTouch.reset();
        }
        if (joystick) joystick->touchEnded(t.get());
        bool held = false;
        for (CTouchRef& slot : cancelledTouches)
            if (slot == t) {
                slot.reset();
                held = true;
                break;
            }
        if (held)
            joystickEnded = true;
        else if (touches != nullptr)
            touches->touchEnded(t.get());
    }
    // A set that holds a joystick touch leaves the button as it is, matching touchesBegan, which
    // did not press it for such a touch.
    if (!joystickEnded) mouseDown(false);
    passToSubApps([&](CRunApp* sub) { sub->touchesEnded(set); });
}

void CRunApp::touchesCancelled(const CTouchSet& set) {
    for (const CTouchRef& t : set) {
        if (t == currentTouch) currentTouch.reset();
        if (joystick) joystick->touchCancelled(t.get());
        for (CTouchRef& slot : cancelledTouches)
            if (slot == t) slot.reset();
        if (touches != nullptr) touches->touchCancelled(t.get());
    }
    // Unlike touchesEnded, a cancel releases the button whether or not the joystick held one of
    // the touches.
    mouseDown(false);
    passToSubApps([&](CRunApp* sub) { sub->touchesCancelled(set); });
}

void CRunApp::resetTouches() {
    currentTouch.reset();
    mouseDown(false);
    if (touches != nullptr) touches->resetTouches();
    passToSubApps([](CRunApp* sub) { sub->resetTouches(); });
}

// Children get the touches in unchanged coordinates, so each application subtracts its own offset
// here: x = 120 with parentX 100 gives mouseX 20.
void CRunApp::mouseMoved(int x, int y) {
    mouseX = x - parentX;
    mouseY = y - parentY;
    if (run) run->getMouseCoords();
}

void CRunApp::mouseDown(bool down) { bMouseDown = down; }

void CRunApp::mouseClicked(int count) {
    mouseClick = count;
    if (!run) return;
    // With an event program the click runs at once, inside the touch call; before there is one it
    // waits in sysEvents.
    auto click = std::make_unique<CSysEventClick>(count);
    if (run->rhEvtProg != nullptr)
        click->execute(run.get());
    else
        sysEvents.push_back(std::move(click));
}
