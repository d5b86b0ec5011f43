#pragma once
// The run view of a top-level application: its drawing surface, its frame
// clock and the touches queued for the next tick. One tick (timerEntry)
// plays the application once and shows the frame. While the clock runs, two
// timers give back the textures of images no longer drawn: every 15 s the
// renderer collects them, and a prune timer deletes one per firing, spread
// over the next 15 s. The timers read the application's clock and fire when
// the view is ticked.
//
// The clock itself is the host's: it calls timerEntry every tickPeriod()
// seconds while bTimer is set. The view never owns its application: when the
// application ends inside a tick, the view ends it, forgets it and tells
// applicationEnded; the owner releases it.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "application/CRunApp.h"
#include "graphics/CRenderer.h"
#include "platform/CTouch.h"

class CRunApp;
class GLContext;
class MainView;
class Clock;

// The display-link clock's frame skip. A tick whose work took longer than
// one period makes exactly the next tick do nothing (unless the work was a
// whole number of periods); a tick never makes two skip.
struct FrameSkip {
    // The work time of the last tick that ran, less the periods waited
    // since (seconds).
    double carriedWorkTime = 0;
    // At a tick's start: true when the tick is to do nothing.
    bool skipTick(double period);
    // At a tick's end, with the time its work took.
    void workDone(double workTime, double period);
};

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

    // Sizes the renderer's screen to the application.
    void layoutSubviews();
    // Gives the view to the application and starts it; nothing plays before
    // the first tick, and the clock waits for resumeTimer.
    void initApplication();
    // One tick of the frame clock; false once the application has ended (it
    // is then ended and forgotten). A tick the frame skip passes over plays
    // nothing and answers true.
    bool timerEntry();
    // Draws and shows the current frame without a frame loop.
    void drawNoUpdate();
    // Ticks per second: the application's frame rate (60 when it gives none).
    int frameRate() const;
    // The display ticks per clock tick in display-link mode: 1, or 2 below
    // 31 frames per second, 3 below 16.
    int displayLinkInterval() const;
    // Seconds between ticks of the running clock: the display's period times
    // the frame interval with a display link, else 1 / frameRate().
    double tickPeriod() const;

    // Starts the clock and the clean timer; nothing when it runs. The mode
    // (display link or timer) is chosen from the application at that moment.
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
    // The application is being released by its owner: the view lets go of
    // it altogether.
    void forgetApplication() {
        app = nullptr;
        boundApp = nullptr;
    }
    // Without multi-touch a finger that begins while another is down is not
    // taken: none of its touch reaches the application.
    void setMultiTouch(bool enable) { multiTouch = enable; }
    // No controller of this machine is a part of the device itself.
    bool hasActiveGameControllerConnected() const { return false; }
    // True while a game controller is connected (the on-screen joystick
    // then hides).
    bool hasAnyGameControllerConnected() const;

    // The pause handler of a game controller (and of the keyboard's Pause
    // key, which stands in for one): resumes the frame when it is paused,
    // else pauses it.
    void pauseButtonPressed();
    // A controller connected: it gets the pause handler, and the screen
    // stays on.
    void gotDevice(int controller);
    // A controller went: when none is left, the screen stays on only when
    // the frame asks it to (frame option 0x10).
    void lostDevice(int controller);
    // Hands out what the controllers did since the last tick (arrivals,
    // departures and pause buttons); the tick does it first.
    void deliverControllerEvents();
    // The frame pauses or resumes: the presses of the keyboard and of the
    // controllers that wait for a tick to play are forgotten, so that none
    // made before the pause or during it reaches the frame. Keys and buttons
    // held stay down.
    void dropPresses();

    // The application played; null before initApplication and after it ended.
    CRunApp* app;
    GLContext* surface;
    std::unique_ptr<CRenderer> renderer;
    // The renderer that draws: renderer, or the lent one.
    CRenderer* drawing() const { return lentRenderer != nullptr ? lentRenderer : renderer.get(); }
    CRenderer* lentRenderer = nullptr;
    // (0, 0, application width, application height) at creation, in points.
    CScreenRect appRect;
    // The main view that scales this view into the window; null without one.
    MainView* superview = nullptr;
    // Told once, inside the tick, that the application has ended.
    std::function<void(CRunApp*)> applicationEnded;
    // The keyboard as the game controller's bits, read by each tick that
    // plays once its touches are replayed (a skipped tick leaves the keys
    // pressed meanwhile to the next), and what forgets the keys it pressed
    // since it was last read.
    std::function<int()> keyboard;
    std::function<void()> dropKeyboardPresses;
    bool ended = false;
    bool frameRateChanged = false;
    bool multiTouch = false;
    // The scale the main view last applied to this view.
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
    // The running clock is a display link (chosen at resumeTimer).
    bool usesDisplayLink = false;
    // Display refreshes per tick with a display link (chosen at resumeTimer).
    int frameInterval = 1;
    // One display refresh in seconds, as the host's display reports it.
    double displayDuration = 1.0 / 60.0;
    FrameSkip frameSkip;
    Timer cleanTimer;
    Timer pruneTimer;

    static constexpr double kCleanInterval = 15.0;

private:
    void postpone(std::vector<CTouchSet>& phase, const CTouchSet& set);
    void replayTouches();
    void prepareRenderer();

    std::vector<CTouchSet> postponedBegan;
    std::vector<CTouchSet> postponedMoved;
    std::vector<CTouchSet> postponedEnded;
    std::vector<CTouchSet> postponedCancelled;
    // The host's fingers that are down, by number.
    std::vector<std::pair<int, CTouchRef>> fingers;
    // What the pause handlers given to controllers hold: it goes with the
    // view, so that a controller outliving it calls nothing.
    std::shared_ptr<CRunView*> self = std::make_shared<CRunView*>(this);
    std::function<void()> pauseHandler() const;
    // The application bound at initApplication, kept after its end so that
    // the view can unbind itself when it goes first.
    CRunApp* boundApp = nullptr;
    // The clock last read through the application, kept for after its end.
    mutable Clock* clock = nullptr;

    double now() const;
    static void schedule(Timer& t, double interval, double from);
    // True (and the timer moved to its next firing) when due.
    static bool due(Timer& t, double time);
};
