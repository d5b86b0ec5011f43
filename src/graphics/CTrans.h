#pragma once
// The timing record a running transition carries: when it started, how long
// it lasts and where it stands, on the frame runtime's absolute clock in
// milliseconds. The player has no transition modules, so nothing makes one
// yet; the fade states and fade sprites read it through isCompleted(),
// stepDraw() and end().
#include <memory>
#include <string>

#include "graphics/CRenderToTexture.h"

class CRenderer;
class CRunApp;
class CTransitionData;
class CFile;

class CTrans {
public:
    CTrans() = default;
    virtual ~CTrans();
    CTrans(const CTrans&) = delete;
    CTrans& operator=(const CTrans&) = delete;

    void setApp(CRunApp* a) { app = a; }
    // Starts the timing: now, for the record's duration (1 ms when it gives
    // none). A frame fade (type 0) keeps its caller's start image; the end
    // image is the transition's.
    void start(CTransitionData* data, CRenderer* renderer, CRenderToTexture* startImage,
               std::unique_ptr<CRenderToTexture> endImage, int type);
    // An object fade (type 1) owns both images.
    void start(CTransitionData* data, CRenderer* renderer, std::unique_ptr<CRenderToTexture> startImage,
               std::unique_ptr<CRenderToTexture> endImage, int type);
    // A module's own set-up; none here.
    virtual void initialize(CTransitionData* data, CFile* file, CRenderer* renderer, CRenderToTexture* startImage,
                            CRenderToTexture* endImage, int type) {}
    // True when not running or once the clock reaches the end.
    bool isCompleted() const;
    // Milliseconds since the start, the current time first brought to the
    // clock's, never past the end.
    int getDeltaTime();
    int getTimePos() const;
    // Moves the start so that the current time lies `position` ms in.
    void setTimePos(double position);
    // One step of the picture (1 fade-in, 2 fade-out); draws nothing here
    // and answers null.
    virtual CRenderToTexture* stepDraw(int flag) { return nullptr; }
    virtual void end() {}
    virtual void finish() {}
    std::string description() const { return "Transition"; }

    CRunApp* app = nullptr;
    double m_initTime = 0;
    double m_currentTime = 0;
    double m_endTime = 0;
    int m_duration = 0;
    bool m_overflow = false;
    bool m_running = false;
    bool m_starting = false;
    CRenderToTexture* source1 = nullptr;
    CRenderToTexture* source2 = nullptr;
    CRenderer* es2renderer = nullptr;
    int tType = 0;

private:
    double absoluteTime() const;
    void startTiming(CTransitionData* data, CRenderer* renderer, int type);

    std::unique_ptr<CRenderToTexture> ownedStart;
    std::unique_ptr<CRenderToTexture> ownedEnd;
};
