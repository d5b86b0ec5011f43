#pragma once
// The run view of a top-level application: its drawing surface, its frame
// clock and the touches queued for the next tick. One tick (timerEntry)
// plays the application once and shows the frame.
#include <memory>

#include "graphics/CRenderer.h"

class CRunApp;
class GLContext;

class CRunView {
public:
    // The surface may be null (no drawing, as in benchmarks); with one, the
    // view makes the renderer that draws into it.
    CRunView(CRunApp* app, GLContext* surface);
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

    void clearPostponedInput() {}
    void resetFrameRate() { frameRateChanged = true; }
    void endApplication() { ended = true; }
    void setMultiTouch(bool enable) { multiTouch = enable; }
    bool hasActiveGameControllerConnected() const { return false; }

    CRunApp* app;
    GLContext* surface;
    std::unique_ptr<CRenderer> renderer;
    bool ended = false;
    bool frameRateChanged = false;
    bool multiTouch = false;
};
