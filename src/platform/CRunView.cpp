#include "platform/CRunView.h"

#include <algorithm>
#include <cmath>

#include "application/CRunApp.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "host/GameControllers.h"
#include "platform/CAlertView.h"
#include "platform/CJoystick.h"

CRunView::CRunView(CRunApp* a, GLContext* s) : app(a), surface(s) {
    if (surface != nullptr && surface->makeCurrent())
        renderer = renderer_construct(surface, static_cast<float>(app->gaCxWin), static_cast<float>(app->gaCyWin));
    layoutSubviews();
}

CRunView::CRunView(CRunApp* a, GLContext* s, CRenderer* lent) : app(a), surface(s) {
    if (lent != nullptr && surface != nullptr && surface->makeCurrent() &&
        renderer_reset_for_application(lent, static_cast<float>(app->gaCxWin), static_cast<float>(app->gaCyWin)))
        lentRenderer = lent;
    else if (surface != nullptr && surface->makeCurrent())
        renderer = renderer_construct(surface, static_cast<float>(app->gaCxWin), static_cast<float>(app->gaCyWin));
    layoutSubviews();
}

void CRunView::layoutSubviews() {
    if (drawing() != nullptr && surface != nullptr) renderer_resize_from_layer(drawing(), surface);
    // The drawable may differ from the window the application asked for.
    if (surface != nullptr && app->gaCxWin > 0 && app->gaCyWin > 0) {
        double sx = static_cast<double>(surface->drawableWidth()) / app->gaCxWin;
        double sy = static_cast<double>(surface->drawableHeight()) / app->gaCyWin;
        if (sx > 0 && sy > 0) {
            // View mode 5 stretches; every other mode fits, keeping proportions.
            if (app->viewMode == 5) {
                viewScaleX = static_cast<float>(sx);
                viewScaleY = static_cast<float>(sy);
            } else {
                viewScaleX = viewScaleY = static_cast<float>(std::min(sx, sy));
            }
        }
    }
}

CRunView::~CRunView() {
    if (app != nullptr && app->runView == this) {
        app->runView = nullptr;
        app->renderer = nullptr;
    }
}

void CRunView::initApplication() {
    app->setView(this);
    app->renderer = drawing();
    app->startApplication();
    resumeTimer();
}

double CRunView::now() const { return app->getClock()->now(); }

void CRunView::schedule(Timer& t, double interval, double from) {
    t.valid = true;
    t.interval = interval;
    t.next = from + interval;
}

bool CRunView::due(Timer& t, double time) {
    if (!t.valid || time < t.next) return false;
    // Firings missed while the view was not ticked collapse into this one.
    double periods = std::floor((time - t.next) / t.interval) + 1;
    t.next += periods * t.interval;
    return true;
}

void CRunView::resumeTimer() {
    if (bTimer) return;
    bTimer = true;
    schedule(cleanTimer, kCleanInterval, now());
}

void CRunView::pauseTimer() {
    if (!bTimer) return;
    bTimer = false;
    cleanTimer = Timer{};
}

void CRunView::cleanEntry() {
    CRenderer* r = drawing();
    renderer_collect_unused_textures(r);
    size_t n = r != nullptr ? r->pruneList.size() : 0;
    schedule(pruneTimer, kCleanInterval / static_cast<double>(n + 1), now());
}

void CRunView::pruneTexture() { renderer_prune_one_texture(drawing()); }

void CRunView::runTimers() {
    double t = now();
    if (due(cleanTimer, t)) cleanEntry();
    if (due(pruneTimer, t)) pruneTexture();
}

bool CRunView::timerEntry() {
    if (ended) return false;
    CRenderer* r = drawing();
    if (r != nullptr) {
        renderer_bind_main_framebuffer(r);
        renderer_reset_viewport(r);
        renderer_set_blending(r, true);
    }
    // The texture timers share the main loop with the ticks; the context is
    // current for their deletions.
    runTimers();
    replayTouches();
    if (!app->playApplication(false)) {
        app->endApplication();
        ended = true;
        return false;
    }
    if (app->joystick && app->appRunningState == CRunApp::SL_FRAMELOOP) app->joystick->draw(r);
    if (r != nullptr) {
        // A question or alert shown stays in front of the frame.
        CAlertView::drawFrontmost(r, r->backingWidth, r->backingHeight);
        renderer_present(r);
    }
    return true;
}

bool CRunView::hasAnyGameControllerConnected() const { return systemGameControllers().anyConnected(); }

int CRunView::frameRate() const { return app->gaFrameRate > 0 ? app->gaFrameRate : 60; }

bool CRunView::usesDisplayLink() const { return (app->gaNewFlags & 0x1000) != 0; }

int CRunView::frameInterval() const {
    int rate = frameRate();
    return rate < 16 ? 3 : rate < 31 ? 2 : 1;
}

void CRunView::postpone(std::vector<CTouchSet>& phase, const CTouchSet& set) {
    if (ended || app->runView != this || set.empty()) return;
    phase.push_back(set);
}

void CRunView::fingerTouch(TouchPhase phase, int finger, double x, double y, int tapCount) {
    auto live = std::find_if(fingers.begin(), fingers.end(), [finger](const auto& f) { return f.first == finger; });
    if (phase == TouchPhase::Began) {
        // A finger that begins again without having ended is a new touch.
        if (live != fingers.end()) fingers.erase(live);
        auto touch = std::make_shared<CTouch>();
        touch->x = x;
        touch->y = y;
        touch->tapCount = tapCount;
        fingers.emplace_back(finger, touch);
        touchesBegan({touch});
        return;
    }
    if (live == fingers.end()) return;
    CTouchRef touch = live->second;
    touch->x = x;
    touch->y = y;
    switch (phase) {
        case TouchPhase::Moved:
            touchesMoved({touch});
            break;
        case TouchPhase::Ended:
            fingers.erase(live);
            touchesEnded({touch});
            break;
        default:
            fingers.erase(live);
            touchesCancelled({touch});
            break;
    }
}

void CRunView::replayTouches() {
    // The calls are taken out first: a frame that ends while they play
    // clears the lists.
    auto began = std::move(postponedBegan), moved = std::move(postponedMoved), endedCalls = std::move(postponedEnded),
         cancelled = std::move(postponedCancelled);
    clearPostponedInput();
    for (const CTouchSet& set : began) app->touchesBegan(set);
    for (const CTouchSet& set : moved) app->touchesMoved(set);
    for (const CTouchSet& set : endedCalls) app->touchesEnded(set);
    for (const CTouchSet& set : cancelled) app->touchesCancelled(set);
}

void CRunView::clearPostponedInput() {
    postponedBegan.clear();
    postponedMoved.clear();
    postponedEnded.clear();
    postponedCancelled.clear();
}
