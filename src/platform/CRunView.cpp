#include "platform/CRunView.h"

#include <algorithm>
#include <cmath>

#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "host/Clock.h"
#include "host/Display.h"
#include "host/GLContext.h"
#include "host/GameControllers.h"
#include "platform/CAlertView.h"
#include "platform/CJoystick.h"
#include "platform/MainView.h"
#include "runtime/CRun.h"

bool FrameSkip::skipTick(double period) {
    carriedWorkTime -= period;
    if (carriedWorkTime > 0) return true;
    carriedWorkTime = 0;
    return false;
}

void FrameSkip::workDone(double workTime, double period) {
    // A slow tick leaves between one and two periods: the next tick alone
    // is skipped.
    if (period > 0 && workTime > period) workTime = std::fmod(workTime, period) + period;
    carriedWorkTime = workTime;
}

CRunView::CRunView(CRunApp* a, GLContext* s) : app(a), surface(s) {
    appRect = CScreenRect{0, 0, static_cast<double>(app->gaCxWin), static_cast<double>(app->gaCyWin)};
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
    // The screen is the application's size; the main view scales it.
    if (drawing() != nullptr && surface != nullptr) renderer_resize_from_layer(drawing(), surface);
}

CRunView::~CRunView() {
    CRunApp* bound = app != nullptr ? app : boundApp;
    if (bound != nullptr && bound->runView == this) {
        bound->runView = nullptr;
        bound->renderer = nullptr;
    }
}

void CRunView::initApplication() {
    boundApp = app;
    app->setView(this);
    app->renderer = drawing();
    // The controllers already connected get the pause handler now; only
    // those that come later are noticed.
    GameControllers& controllers = systemGameControllers();
    controllers.deliverEvents(nullptr);
    std::vector<int> connected;
    controllers.connectedIds(&connected);
    for (int id : connected) controllers.setPauseHandler(id, pauseHandler());
    app->startApplication();
    if (superview != nullptr) superview->layoutSubviews();
}

double CRunView::now() const {
    // Once the application is gone the view keeps the clock it last used.
    if (app != nullptr) clock = app->getClock();
    return clock != nullptr ? clock->now() : 0.0;
}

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
    if (bTimer || app == nullptr) return;
    bTimer = true;
    usesDisplayLink = (app->gaNewFlags & 0x1000) != 0;
    frameInterval = usesDisplayLink ? displayLinkInterval() : 1;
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

void CRunView::prepareRenderer() {
    CRenderer* r = drawing();
    if (r == nullptr) return;
    renderer_bind_main_framebuffer(r);
    renderer_reset_viewport(r);
    renderer_set_blending(r, true);
}

bool CRunView::timerEntry() {
    if (ended || app == nullptr) return false;
    // The controllers' news arrive between ticks, skipped or not.
    deliverControllerEvents();
    const double period = usesDisplayLink ? tickPeriod() : 0.0;
    // A tick skipped keeps its touches for the next.
    if (usesDisplayLink && frameSkip.skipTick(period)) return true;
    const double start = now();
    replayTouches();
    // Read once a touch has resumed the frame: the keys pressed during the
    // pause are gone by then.
    if (keyboard && app->joystickGamepad) app->joystickGamepad->bits = keyboard();
    prepareRenderer();
    // The texture timers share the main loop with the ticks; the context is
    // current for their deletions.
    runTimers();
    CRenderer* r = drawing();
    if (!app->playApplication(false)) {
        // The application ends here; its owner releases it.
        CRunApp* gone = app;
        gone->endApplication();
        endApplication();
        boundApp = gone;
        app = nullptr;
        if (r != nullptr) renderer_present(r);
        if (applicationEnded) applicationEnded(gone);
        return false;
    }
    if (app->joystick && app->appRunningState == CRunApp::SL_FRAMELOOP) app->joystick->draw(r);
    if (r != nullptr) {
        // A question or alert shown stays in front of the frame.
        CAlertView::drawFrontmost(r, r->backingWidth, r->backingHeight);
    }
    if (usesDisplayLink) frameSkip.workDone(now() - start, period);
    if (r != nullptr) renderer_present(r);
    return true;
}

bool CRunView::hasAnyGameControllerConnected() const { return systemGameControllers().anyConnected(); }

std::function<void()> CRunView::pauseHandler() const {
    return [view = std::weak_ptr<CRunView*>(self)] {
        if (auto alive = view.lock()) (*alive)->pauseButtonPressed();
    };
}

void CRunView::pauseButtonPressed() {
    CRun* run = app != nullptr ? app->run.get() : nullptr;
    if (run == nullptr) return;
    if (run->isPaused())
        run->resume();
    else
        run->pause();
}

void CRunView::gotDevice(int controller) {
    systemGameControllers().setPauseHandler(controller, pauseHandler());
    idleTimer().setDisabled(true);
}

void CRunView::lostDevice(int controller) {
    (void)controller;
    if (systemGameControllers().anyConnected()) return;
    CRunApp* a = app != nullptr ? app : boundApp;
    idleTimer().setDisabled(a != nullptr && a->frame && (a->frame->iPhoneOptions & 0x10) != 0);
}

void CRunView::deliverControllerEvents() {
    systemGameControllers().deliverEvents([this](const GameControllerNotice& n) {
        if (n.kind == GameControllerNotice::Kind::Connected)
            gotDevice(n.id);
        else
            lostDevice(n.id);
    });
}

void CRunView::dropPresses() {
    systemGameControllers().dropPresses();
    if (dropKeyboardPresses) dropKeyboardPresses();
}

void CRunView::drawNoUpdate() {
    CRenderer* r = drawing();
    if (r == nullptr || app == nullptr) return;
    prepareRenderer();
    if (app->run) app->run->screen_Update();
    CAlertView::drawFrontmost(r, r->backingWidth, r->backingHeight);
    renderer_present(r);
    renderer_flush(r);
}

int CRunView::frameRate() const { return app != nullptr && app->gaFrameRate > 0 ? app->gaFrameRate : 60; }

int CRunView::displayLinkInterval() const {
    int rate = app != nullptr ? app->gaFrameRate : 0;
    return rate < 16 ? 3 : rate < 31 ? 2 : 1;
}

double CRunView::tickPeriod() const {
    if (usesDisplayLink) return displayDuration * frameInterval;
    // A header without a frame rate would tick at 1 / 0 s.
    return 1.0 / frameRate();
}

void CRunView::postpone(std::vector<CTouchSet>& phase, const CTouchSet& set) {
    if (ended || app == nullptr || app->runView != this || set.empty()) return;
    phase.push_back(set);
}

void CRunView::fingerTouch(TouchPhase phase, int finger, double x, double y, int tapCount) {
    auto live = std::find_if(fingers.begin(), fingers.end(), [finger](const auto& f) { return f.first == finger; });
    if (phase == TouchPhase::Began) {
        // A finger that begins again without having ended is a new touch.
        if (live != fingers.end()) fingers.erase(live);
        // A single-touch view takes no second finger: its moves and end
        // find no live touch and are dropped too.
        if (!multiTouch && !fingers.empty()) return;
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
