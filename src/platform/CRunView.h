#pragma once
// The run view of a top-level application: its drawing surface, its frame
// clock and the touches queued for the next tick. One tick (timerEntry)
// plays the application once and shows the frame. While the clock runs, two
// timers give back the textures of images no longer drawn: every 15 s the
// renderer collects them, and a prune timer deletes one per firing, spread
// over the next 15 s. The timers read the application's clock and fire when
// the view is ticked.
#include <memory>
#include <utility>
#include <vector>

#include "graphics/CRenderer.h"
#include "platform/CTouch.h"

class CRunApp;
class GLContext;

class CRunView {
public:
    // The surface may be null (no drawing, as in benchmarks); with one, the
    // view makes the renderer that draws into it.
    CRunView(CRunApp* app, GLContext* surface);
    // The same with a renderer the caller keeps and lends for the view's
    // life, reset for this application (many applications played in turn on
    // one context build their renderer once).
    CRunView(CRunApp* app, GLContext* surface, CRenderer* lent);
    ~CRunView();
    CRunView(const CRunView&) = delete;
    CRunView& operator=(const CRunView&) = delete;

    // Sizes the renderer's screen to the surface.
    void layoutSubviews();
    // Gives the view to the application and starts it; nothing plays before
    // the first tick.
    void initApplication();
    // One tick of the frame clock; false once the application has ended (it
    // is then ended and may be released).
    bool timerEntry();
    // Ticks per second: the application's frame rate (60 when it gives none).
    int frameRate() const;
    // With a display link the frame interval in display ticks: 1, or 2 below
    // 31 frames per second, 3 below 16.
    int frameInterval() const;
    bool usesDisplayLink() const;

    // Starts the clock and the clean timer; nothing when it runs.
    void resumeTimer();
    // Stops the clock and the clean timer; the prune timer goes on deleting
    // what was collected. Nothing when stopped.
    void pauseTimer();
    // The clean timer: collects the textures not drawn since the last
    // collection, then schedules the prune timer at 15 / (n + 1) s for n.
    void cleanEntry();
    // The prune timer: deletes one collected texture if still unused.
    void pruneTexture();
    // Fires the clean and prune timers that are due at the clock's time.
    void runTimers();

    // The platform's touch calls: each is kept until the next tick, which
    // replays them by phase (every began, then moved, ended, cancelled).
    // Dropped while the view plays no application.
    void touchesBegan(const CTouchSet& set) { postpone(postponedBegan, set); }
    void touchesMoved(const CTouchSet& set) { postpone(postponedMoved, set); }
    void touchesEnded(const CTouchSet& set) { postpone(postponedEnded, set); }
    void touchesCancelled(const CTouchSet& set) { postpone(postponedCancelled, set); }
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    // A host's finger by its number (a mouse is finger 0), at (x, y) in the
    // application's points: begins a touch, or moves, ends or cancels the
    // live one; a call for a finger that is not down is dropped.
    void fingerTouch(TouchPhase phase, int finger, double x, double y, int tapCount = 1);
    // Empties the postponed touch calls.
    void clearPostponedInput();
    void resetFrameRate() {
        frameRateChanged = true;
        pauseTimer();
        resumeTimer();
    }
    void endApplication() {
        ended = true;
        pauseTimer();
    }
    void setMultiTouch(bool enable) { multiTouch = enable; }
    bool hasActiveGameControllerConnected() const { return false; }
    // True while a game controller is connected (the on-screen joystick
    // then hides).
    bool hasAnyGameControllerConnected() const;

    CRunApp* app;
    GLContext* surface;
    std::unique_ptr<CRenderer> renderer;
    // The renderer that draws: renderer, or the lent one.
    CRenderer* drawing() const { return lentRenderer != nullptr ? lentRenderer : renderer.get(); }
    CRenderer* lentRenderer = nullptr;
    bool ended = false;
    bool frameRateChanged = false;
    bool multiTouch = false;
    // The scale last applied to the view: its drawable over the
    // application's window, both axes alike unless the view mode stretches.
    float viewScaleX = 1.0f;
    float viewScaleY = 1.0f;

    // A repeating timer of the view: fires at `next`, then every `interval`
    // seconds; a firing missed by several periods happens once.
    struct Timer {
        bool valid = false;
        double interval = 0;
        double next = 0;
    };
    // The frame clock runs.
    bool bTimer = false;
    Timer cleanTimer;
    Timer pruneTimer;

    static constexpr double kCleanInterval = 15.0;

private:
    void postpone(std::vector<CTouchSet>& phase, const CTouchSet& set);
    void replayTouches();

    std::vector<CTouchSet> postponedBegan;
    std::vector<CTouchSet> postponedMoved;
    std::vector<CTouchSet> postponedEnded;
    std::vector<CTouchSet> postponedCancelled;
    // The host's fingers that are down, by number.
    std::vector<std::pair<int, CTouchRef>> fingers;

    double now() const;
    static void schedule(Timer& t, double interval, double from);
    // True (and the timer moved to its next firing) when due.
    static bool due(Timer& t, double time);
};
