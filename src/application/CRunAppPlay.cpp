// The play side of the application object: the play-state machine, the
// start, loop and end of a frame, the fade hooks and the end of the
// application.
#include <algorithm>
#include <cstdint>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "application/CSoundBank.h"
#include "events/CEventProgram.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "graphics/CTransitionManager.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "platform/CJoystick.h"
#include "platform/CRunView.h"
#include "platform/CSoundPlayer.h"
#include "platform/CSysEvent.h"
#include "runtime/CLayer.h"
#include "runtime/CPXE.h"
#include "runtime/CRun.h"
#include "runtime/QuitCodes.h"

namespace {
// The background collision planes the frame's events and backdrops need.
void prepareBackgroundMask(CRunApp& app) {
    // Needs app.frame and app.events to exist, so startTheFrame calls it after the frame has
    // loaded.
    CRunFrame& fr = *app.frame;
    fr.dwColMaskBits = app.events->getCollisionFlags() | fr.getMaskBits();
    fr.leFlags |= 0x20;
    // Dropping the old mask first leaves colMask null when neither of the two low bits is set. For
    // a 640 by 480 frame the mask is created with -64, -16, 704 and 496; the sums are made in 64
    // bits so that a huge frame is capped instead of overflowing.
    fr.colMask.reset();
    // A margin around the frame for objects partly outside it.
    if (fr.dwColMaskBits & 3)
        fr.colMask = CColMask::create(
            -64, -16, static_cast<int>(std::min<int64_t>(int64_t{fr.leWidth} + 64, INT32_MAX)),
            static_cast<int>(std::min<int64_t>(int64_t{fr.leHeight} + 16, INT32_MAX)), fr.dwColMaskBits);
}
}  // namespace

// Only prepares the state: no frame is loaded until playApplication is called and passes through
// SL_RESTART and SL_STARTFRAME.
bool CRunApp::startApplication() {
    run = std::make_unique<CRun>(this);
    events = std::make_unique<CEventProgram>(this);
    sysEvents.clear();
    if (!joystickGamepad) joystickGamepad = std::make_unique<CJoystickGamepad>(this);
    appRunningState = SL_RESTART;
    // A number no valid frame has, so startTheFrame sees a difference and loads. The negative
    // displayType likewise makes it set up the display.
    currentFrame = -2;
    displayType = -1;
    return true;
}

// A child without a clock of its own follows its parent's; at the top of the chain one steady
// clock is shared by all applications that were given none.
Clock* CRunApp::getClock() const {
    if (clock != nullptr) return clock;
    if (parentApp != nullptr) return parentApp->getClock();
    static SteadyClock steady;
    return &steady;
}

void CRunApp::createDisplay() {
    // The run view's bounds; without a surface, the application's window.
    GLContext* surface = runView != nullptr ? runView->surface : nullptr;
    sxView = surface != nullptr ? surface->drawableWidth() : gaCxWin;
    syView = surface != nullptr ? surface->drawableHeight() : gaCyWin;
    xOffset = 0;
    yOffset = 0;
}

// Runs the state machine until a state has used up this tick. Changes such as restart, frame start
// and frame end are worked through within one call, while a running frame loop leaves after one
// pass. Returns false once the application has quit.
bool CRunApp::playApplication(bool bOnlyRestartApp) {
    updateWindowPos();
    VBLCount++;
    bool bLoop = true;
    while (bLoop) {
        switch (appRunningState) {
            case SL_RESTART:
                // The globals are set again before the first frame loads, so a restart does not
                // carry over old lives, scores or values.
                initGlobal();
                nextFrame = startFrame;
                appRunningState = SL_STARTFRAME;
                killGlobalData();
                // The caller wants only the reset: the state is already SL_STARTFRAME, so the next
                // call starts the frame.
                if (bOnlyRestartApp) bLoop = false;
                break;
            case SL_STARTFRAME:
                startTheFrame();
                break;
            case SL_FRAMEFADEINLOOP:
                // A fade state needs a live pTrans. loopFrameFadeIn ends the transition, which
                // moves the state to SL_FRAMELOOP; with a null pTrans nothing would change the
                // state and this loop would not finish.
                if (loopFrameFadeIn()) {
                    bLoop = false;
                } else {
                    endFrameFadeIn();
                    if (appRunningState == SL_QUIT || appRunningState == SL_RESTART) endFrame();
                }
                break;
            case SL_FRAMELOOP:
                // True means the frame goes on and this tick is done. Otherwise the frame has
                // ended, and it either fades out or goes straight to endFrame.
                if (loopFrame()) {
                    bLoop = false;
                } else if (startFrameFadeOut()) {
                    appRunningState = SL_FRAMEFADEOUTLOOP;
                } else {
                    endFrame();
                }
                break;
            case SL_FRAMEFADEOUTLOOP:
                if (loopFrameFadeOut()) {
                    bLoop = false;
                } else {
                    endFrameFadeOut();
                    if (appRunningState == SL_QUIT || appRunningState == SL_RESTART) endFrame();
                }
                break;
            case SL_ENDFRAME:
                endFrame();
                break;
            // SL_QUIT ends up here, so further calls do nothing but return false.
            default:
                bLoop = false;
                break;
        }
    }
    mouseClick = 0;
    return appRunningState != SL_QUIT;
}

// Reports its outcome through appRunningState, not through the return value, which is false on
// both paths.
bool CRunApp::startTheFrame() {
    iOSObject = nullptr;
    // Equal numbers mean endFrame kept the frame in order to replay it, so loading is skipped and
    // only the state below is reset.
    if (nextFrame != currentFrame) {
        // The old frame is released before the new one loads, so the two are not held at once; if
        // loading fails, frame stays null.
        frame.reset();
        auto f = std::make_unique<CRunFrame>(this);
        if (!f->loadFullFrame(nextFrame)) {
            // A frame that cannot be read cannot be played.
            currentFrame = -1;
            appRunningState = SL_QUIT;
            return false;
        }
        frame = std::move(f);
        frameLoads++;
        currentFrame = nextFrame;
    }
    CRunFrame* fr = frame.get();
    fr->leX = fr->leY = fr->leLastScrlX = fr->leLastScrlY = 0;
    // Until the run loop is set up again, code that checks rhOK must leave the frame's run data
    // alone.
    fr->rhOK = false;
    fr->levelQuit = 0;
    fr->leEditWinWidth = std::min(gaCxWin, fr->leWidth);
    fr->leEditWinHeight = std::min(gaCyWin, fr->leHeight);

    prepareBackgroundMask(*this);

    // Done once per startApplication for a child, because displayType becomes 1. An application
    // without a parent keeps -1 and calls createDisplay at each frame start.
    if (displayType < 0) {
        if (parentApp != nullptr) {
            // With this option the parent's size is taken as it is; without it, a size of zero or
            // less leaves the application's own in place.
            if (parentOptions & 0x10000) {
                gaCxWin = parentWidth;
                gaCyWin = parentHeight;
            } else {
                if (parentWidth > 0) gaCxWin = parentWidth;
                if (parentHeight > 0) gaCyWin = parentHeight;
            }
            if (parentOptions & 0x10) gaFlags |= 0x10;
            displayType = 1;
        }
        createDisplay();
    }
    if (renderer != nullptr) {
        renderer_reset_state_cache(renderer);
        renderer_set_viewport(renderer, static_cast<int>(renderer->viewportOrigin.x),
                              static_cast<int>(renderer->viewportOrigin.y),
                              static_cast<int>(renderer->currentState.targetSizeF.x),
                              static_cast<int>(renderer->currentState.targetSizeF.y));
    }
    firstMask = secondMask = nullptr;

    bool hasFadeIn = fr->fadeIn != nullptr;
    // The flag tells the run loop that a fade-in follows. In that case createRemainingFrameObjects
    // must be called later, which the fade-in hooks do.
    run->initRunLoop(hasFadeIn);
    if (!hasFadeIn) {
        appRunningState = SL_FRAMELOOP;
        oldFrameImage.reset();
    } else if (!loopFrame()) {
        // The pre-run loop already ended the frame.
        appRunningState = SL_ENDFRAME;
    } else {
        // startFrameFadeIn needs a picture to fade from; one kept from an earlier frame is used
        // again.
        if (oldFrameImage == nullptr && renderer != nullptr)
            oldFrameImage = std::make_unique<CRenderToTexture>(renderer->backingWidth, renderer->backingHeight, this);
        // On success startFrameFadeIn has set the state itself; on failure it has already created
        // the remaining objects, so the frame can run at once.
        if (!startFrameFadeIn()) appRunningState = SL_FRAMELOOP;
    }
    return false;
}

// A nonzero levelQuit is kept and handed to killRunLoop by endFrame, and it stops further passes
// over a frame that has ended.
bool CRunApp::loopFrame() {
    if (frame == nullptr || frame->levelQuit != 0) return false;
    frame->levelQuit = run->doRunLoop();
    return frame->levelQuit == 0;
}

// Closes the run loop and picks the next state from its result, where the low 16 bits hold the
// exit code and the high 16 bits its parameter.
void CRunApp::endFrame() {
    int32_t r = run->killRunLoop(frame ? frame->levelQuit : 0, false);
    lastQuitCode = static_cast<int16_t>(r & 0xFFFF);
    if (runView != nullptr) runView->clearPostponedInput();
    // With this flag the end of any frame ends the application, whatever the exit code says.
    if (gaNewFlags & 0x4) {
        appRunningState = SL_QUIT;
        currentFrame = -1;
        return;
    }
    // Kept for the comparison at the end, which tells a replay of the same frame from a change of
    // frame.
    int held = currentFrame;
    switch (static_cast<int16_t>(r & 0xFFFF)) {
        case LOOPEXIT_NEXTLEVEL:
            // After the last frame this runs past the end: with 5 frames, frame 4 gives 5, and the
            // range check below turns that into a quit.
            nextFrame = currentFrame + 1;
            appRunningState = SL_STARTFRAME;
            break;
        case LOOPEXIT_PREVLEVEL:
            // On frame 0 this stays 0, so the first frame is played again.
            nextFrame = std::max(0, currentFrame - 1);
            appRunningState = SL_STARTFRAME;
            break;
        case LOOPEXIT_GOTOLEVEL: {
            appRunningState = SL_STARTFRAME;
            // The mask removes the sign bits that shifting a negative result brings in.
            int p = (r >> 16) & 0xFFFF;
            // With the index bit set, the rest of the parameter is a frame index counted from 0
            // and capped at the last frame: with 5 frames, 9 becomes 4. Otherwise it is a frame
            // handle to look up.
            if (p & GOTOLEVEL_INDEX) {
                nextFrame = p & (GOTOLEVEL_INDEX - 1);
                if (nextFrame >= gaNbFrames) nextFrame = std::max(0, gaNbFrames - 1);
            } else if (p < frameMaxHandle && static_cast<size_t>(p) < frameHandleToIndex.size()) {
                // A handle mapped to -1, like one outside the table, falls back to the following
                // frame.
                int index = frameHandleToIndex[static_cast<size_t>(p)];
                nextFrame = index == -1 ? currentFrame + 1 : index;
            } else {
                nextFrame = currentFrame + 1;
            }
            break;
        }
        case LOOPEXIT_NEWGAME:
            appRunningState = SL_RESTART;
            nextFrame = startFrame;
            break;
        default:
            appRunningState = SL_QUIT;
            break;
    }
    if (appRunningState == SL_STARTFRAME) {
        // Also catches a bad table entry and an application with no frames at all.
        if (nextFrame < 0 || nextFrame >= gaNbFrames) {
            appRunningState = SL_QUIT;
        } else if (nextFrame == held) {
            return;  // the held frame is played again without loading
        }
    }
    // No frame counts as current any more, so the next startTheFrame must load, even when a
    // restart leads back to the same number.
    currentFrame = -1;
}

// Transitions: the hooks make the pictures a transition works on and ask the
// transition manager for one; it makes none, so frames change at once.
bool CRunApp::startFrameFadeIn() {
    if (frame != nullptr && frame->fadeIn != nullptr && renderer != nullptr) {
        int w = renderer->backingWidth, h = renderer->backingHeight;
        // The new frame is drawn once into an off-screen picture, which the transition would blend
        // in over oldFrameImage.
        auto image = std::make_unique<CRenderToTexture>(w, h, this);
        image->bindFrameBuffer();
        renderer_reset_viewport(renderer);
        run->transitionDrawFrame();
        image->unbindFrameBuffer();
        // Makes the picture opaque, whatever alpha the drawing left behind.
        image->clearAlphaChannel(1.0f);
        // With this flag the fade starts from a plain colour instead of the old frame's picture.
        if (oldFrameImage != nullptr && (frame->fadeIn->transFlags & 1)) {
            oldFrameImage->fillWithColor(frame->fadeIn->transColor);
        }
        renderer_flush(renderer);
        frame->pTrans = getTransitionManager()->createTransition(frame->fadeIn.get(), renderer, oldFrameImage.get(),
                                                                 image.get(), 0);
        if (frame->pTrans != nullptr) {
            appRunningState = SL_FRAMEFADEINLOOP;
            return true;
        }
    }
    // Without a transition pTrans is null, so endFrameFadeIn does nothing and the remaining
    // objects are created once, here.
    run->createRemainingFrameObjects();
    endFrameFadeIn();
    return false;
}

bool CRunApp::loopFrameFadeIn() {
    if (frame == nullptr || frame->pTrans == nullptr) return false;
    endFrameFadeIn();
    return false;
}

bool CRunApp::loopFrameFadeOut() {
    if (frame == nullptr || frame->pTrans == nullptr) return false;
    endFrameFadeOut();
    return false;
}

// May be called twice in a row, as playApplication does after loopFrameFadeIn: the second call
// finds pTrans null, so the objects are not created again. The state changes only if it is still
// the fade state, which leaves a quit or restart standing.
bool CRunApp::endFrameFadeIn() {
    if (frame != nullptr && frame->pTrans != nullptr) {
        frame->pTrans.reset();
        if (appRunningState == SL_FRAMEFADEINLOOP) appRunningState = SL_FRAMELOOP;
        run->createRemainingFrameObjects();
    }
    return true;
}

bool CRunApp::endFrameFadeOut() {
    if (frame != nullptr && frame->pTrans != nullptr) {
        frame->pTrans.reset();
        // The frame is not closed here; SL_ENDFRAME makes playApplication call endFrame on its
        // next pass.
        if (appRunningState == SL_FRAMEFADEOUTLOOP) appRunningState = SL_ENDFRAME;
    }
    return true;
}

// Fades from oldFrameImage to a plain picture, filled with the transition colour if the flag is
// set and with 0 otherwise. False tells playApplication to end the frame at once.
bool CRunApp::startFrameFadeOut() {
    if (frame != nullptr && frame->fadeOut != nullptr && oldFrameImage != nullptr && renderer != nullptr) {
        auto image = std::make_unique<CRenderToTexture>(renderer->backingWidth, renderer->backingHeight, this);
        image->fillWithColor((frame->fadeOut->transFlags & 1) ? frame->fadeOut->transColor : 0);
        oldFrameImage->clearAlphaChannel(1.0f);
        frame->pTrans = getTransitionManager()->createTransition(frame->fadeOut.get(), renderer, oldFrameImage.get(),
                                                                 image.get(), 0);
        if (frame->pTrans != nullptr) {
            appRunningState = SL_FRAMEFADEOUTLOOP;
            return true;
        }
    }
    endFrameFadeOut();
    return false;
}

void CRunApp::killGlobalData() { adGO.reset(); }

void CRunApp::endApplication() {
    // A child tells the object that plays it, whatever ended it.
    if (parentApp != nullptr && subApp != nullptr) subApp->endApp();
    if (parentApp == nullptr && runView != nullptr) runView->endApplication();
    // The run loop must be closed while run, frame and events still exist; they are released
    // below. A frame whose loop is not set up has rhOK false and is skipped.
    if (frame != nullptr && frame->rhOK && run) run->killRunLoop(0, false);
    if (soundPlayer) soundPlayer->stopAllSounds();
    sysEvents.clear();
    killGlobalData();
    run.reset();
    frame.reset();
    events.reset();
    joystick.reset();
    joystickAcc.reset();
    oldFrameImage.reset();
    // An ended application is no one's current application.
    if (getRunApp() == this) setRunApp(nullptr);
}

void CRunApp::setFrameRate(int rate) {
    // A child has no rate of its own to set; the request is ignored.
    if (parentApp != nullptr) return;
    gaFrameRate = rate;
    if (runView != nullptr) runView->resetFrameRate();
}

void CRunApp::updateWindowPos() {
    parentX = 0;
    parentY = 0;
    // Adds up the position of each hosting object on the way to the top application, less the
    // scroll offset of its layer. An object at left 100 on a layer scrolled by 30 adds 70.
    for (CRunApp* app = this; app->parentApp != nullptr && app->subApp != nullptr; app = app->parentApp) {
        CPXE* pxe = app->subApp;
        parentX += pxe->hoRect.left;
        parentY += pxe->hoRect.top;
        if (app->parentApp->run) {
            if (CLayer* layer = app->parentApp->run->layerAt(pxe->hoLayer)) {
                parentX -= layer->xOff;
                parentY -= layer->yOff;
            }
        }
    }
}

void CRunApp::changeWindowDimensions(int width, int height) {
    if (width >= 0) gaCxWin = width;
    if (height > 0) gaCyWin = height;
    if (frame != nullptr) {
        // A side given as zero or less keeps the frame's present size.
        if (width > 0) {
            frame->leEditWinWidth = width;
            frame->leVirtualRect.right = width;
            frame->leWidth = width;
        }
        if (height > 0) {
            frame->leEditWinHeight = height;
            frame->leVirtualRect.bottom = height;
            frame->leHeight = height;
        }
        // The run loop is told only once it is set up for this frame.
        if (run && frame->rhOK) run->updateFrameDimensions(width, height);
    }
    updateWindowPos();
}

void CRunApp::cleanMemory() {
    if (run) run->cleanMemory();
    if (imageBank) imageBank->cleanMemory();
    if (soundBank) soundBank->cleanMemory();
    renderer_delete_all_textures(renderer);
}

void CRunApp::createJoystick(bool create, int flags) {
    if (!create) {
        joystick.reset();
        return;
    }
    // An existing joystick is kept and only reset with the new flags, so repeated calls do not
    // replace the object.
    if (!joystick) joystick = std::make_unique<CJoystick>(this);
    joystick->reset(flags);
}

void CRunApp::createJoystickAcc(bool create) {
    // Creating twice keeps the first object, and removing one that does not exist does nothing.
    if (!create)
        joystickAcc.reset();
    else if (!joystickAcc)
        joystickAcc = std::make_unique<CJoystickAcc>(this);
}
