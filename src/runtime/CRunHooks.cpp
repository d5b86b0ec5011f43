// Services of the run header that the frame's set-up and loop call and that
// belong to the display and the pause: the layers as the renderer makes them
// current, the pause by stopping the clock.
#include <cmath>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "extensions/CExtension.h"
#include "extensions/PhysicsHooks.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "platform/CRunView.h"
#include "platform/CSoundPlayer.h"
#include "runtime/CLayer.h"
#include "runtime/CObject.h"
#include "runtime/CPXE.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"

namespace {
constexpr int32_t CODE_ENDOFPAUSE = static_cast<int32_t>(0xFFF8FFFD);
}  // namespace

// Only the first pause and the last resume do the work; each pair differs
// in what it does with the sounds (0: leaves them playing).
void CRun::pause() { pauseWithSounds(1); }
void CRun::pause2() { pauseWithSounds(2); }
void CRun::pausePlay() { pauseWithSounds(0); }
void CRun::resume() { resumeWithSounds(1); }
void CRun::resume2() { resumeWithSounds(2); }
void CRun::resumePlay() { resumeWithSounds(0); }

void CRun::pauseWithSounds(int soundMode) {
    if (rh2PauseCompteur++ != 0) return;
    dropPlayerPresses();
    for (CPXE* sub : subApps)
        if (sub != nullptr) sub->pause();
    rh2PauseTimer = getAbsoluteTime();
    rh2PauseVbl = rhApp->newGetCptVBL() - rhVBLOld;
    pauseExtensions(this, true);
    if (soundMode != 0 && rhApp->soundPlayer) rhApp->soundPlayer->pause(soundMode);
}

void CRun::resumeWithSounds(int soundMode) {
    if (rh2PauseCompteur <= 0) return;
    if (--rh2PauseCompteur != 0) return;
    dropPlayerPresses();
    for (CPXE* sub : subApps)
        if (sub != nullptr) sub->resume();
    if (soundMode != 0 && rhApp->soundPlayer) rhApp->soundPlayer->resume(soundMode);
    pauseExtensions(this, false);
    rhVBLOld = rhApp->newGetCptVBL() - rh2PauseVbl;
    rh4PauseKey = 0;
    // The frame's time goes on from where the pause stopped it.
    rhTimerOld += getAbsoluteTime() - rh2PauseTimer;
    rh4EndOfPause = rhLoopCount;
    if (rhEvtProg != nullptr) rhEvtProg->handle_GlobalEvents(CODE_ENDOFPAUSE);
}

bool CRun::isPaused() const { return rh2PauseCompteur > 0; }

void CRun::dropPlayerPresses() {
    // The top-level application's devices are the players' input; a
    // sub-application pausing leaves them to the frames that go on playing.
    if (rhApp->parentApp == nullptr && rhApp->runView != nullptr) rhApp->runView->dropPresses();
}

namespace {

// The run header's layers as the sprite manager makes them current: each
// layer's transform for the window's position and the application's fit.
class RunLayers : public SpriteLayers {
public:
    explicit RunLayers(CRun* r) : run(r) {}
    RenderLayer* renderLayerAt(int index) override {
        CLayer* layer = run->layerAt(index);
        if (layer == nullptr) return nullptr;
        // Kept for the run's life: the renderer holds the current one.
        while (views.size() <= static_cast<size_t>(index)) views.push_back(std::make_unique<View>());
        View& v = *views[static_cast<size_t>(index)];
        v.layer = layer;
        v.ctx = run->layerContext();
        return &v;
    }
    void windowToLayer(int index, int& x, int& y) override {
        CLayer* layer = run->layerAt(index);
        if (layer == nullptr) return;
        x += static_cast<int>(std::round(layer->xCoef * run->rhWindowX)) + layer->x;
        y += static_cast<int>(std::round(layer->yCoef * run->rhWindowY)) + layer->y;
    }

private:
    struct View : RenderLayer {
        CLayer* layer = nullptr;
        CLayerContext ctx;
        Mat3f getTransformMatrix() override { return layer->getTransformMatrix(ctx); }
        CRect getVisibleRect() const override { return layer->visibleRect; }
    };
    CRun* run;
    std::vector<std::unique_ptr<View>> views;
};

}  // namespace

CLayerContext CRun::layerContext() const {
    CLayerContext ctx;
    ctx.rhWindowX = rhWindowX;
    ctx.rhWindowY = rhWindowY;
    ctx.rh3WindowSx = rh3WindowSx;
    ctx.rh3WindowSy = rh3WindowSy;
    ctx.gaCxWin = rhApp->gaCxWin;
    ctx.gaCyWin = rhApp->gaCyWin;
    ctx.kill = crect_make(rh3XMinimumKill, rh3YMinimumKill, rh3XMaximumKill, rh3YMaximumKill);
    ctx.rhLevelSx = rhLevelSx;
    ctx.rhLevelSy = rhLevelSy;
    ctx.scXSpot = static_cast<float>(rhApp->scXSpot);
    ctx.scYSpot = static_cast<float>(rhApp->scYSpot);
    ctx.scXDest = static_cast<float>(rhApp->scXDest);
    ctx.scYDest = static_cast<float>(rhApp->scYDest);
    ctx.scScaleX = static_cast<float>(rhApp->scScaleX);
    ctx.scScaleY = static_cast<float>(rhApp->scScaleY);
    return ctx;
}

CSpriteGen* CRun::getSpriteGen() {
    if (!spriteGen) {
        spriteLayers = std::make_unique<RunLayers>(this);
        spriteGen = std::make_unique<CSpriteGen>(rhApp->imageBank.get(), rhApp);
        spriteGen->setFrame(spriteLayers.get());
    }
    return spriteGen.get();
}

// The display requests of the loop first (a layer change wins over a scroll),
// then the sprites.
void CRun::screen_Update() {
    CRenderer* r = rhApp->renderer;
    if (r != nullptr) renderer_clear_background(r, rhApp->frame ? rhApp->frame->leBackground : rhApp->gaBorderColour);
    if (rh3Scrolling != 0 && rhFrame != nullptr) {
        if (rh3Scrolling & 0x4) {
            if (rhFrame->leX != rh3DisplayX || rhFrame->leY != rh3DisplayY) updateScrollLevelPos();
            for (int i = 0; i < rhFrame->nLayers; i++)
                if (CLayer* layer = layerAt(i)) layer->scrollToX(rhFrame->leX, rhFrame->leY);
            int flags = 132;
            if ((rh3Scrolling & 0x8) == 0 && (rhFrame->leFlags & 0x20) != 0) flags |= 0x10;
            redrawLevel(flags);
            rh3DisplayX = rhWindowX;
            rh3DisplayY = rhWindowY;
        } else if (rh3Scrolling & 0x1) {
            if (rhFrame->leX != rh3DisplayX || rhFrame->leY != rh3DisplayY) scrollLevel();
        } else {
            redrawLevel(134);
        }
    }
    if (spriteGen) spriteGen->screenPasses(r);
    if (r != nullptr) draw_QuickDisplay(r);
    // A stencil mask with no end-mode object after it clips only this
    // tick's game, not what is drawn over it or the next tick.
    if (r != nullptr && r->stencilActive) renderer_end_stencil(r);
    rh3Scrolling = 0;
}

void CRun::transitionDrawFrame() {
    rh3Scrolling |= 0x2;
    screen_Update();
}

void CRun::ohRedrawLevel(bool flag) { rh3Scrolling |= flag ? 0xC : 0x4; }

void CRun::CreateBodies() { ::CreateBodies(this); }

void CRun::saveFrameImage() {
    CRenderer* r = rhApp->renderer;
    if (r == nullptr) return;
    rhApp->oldFrameImage.reset();
    rhApp->oldFrameImage =
        std::make_unique<CRenderToTexture>(r->currentState.targetSize.x, r->currentState.targetSize.y, rhApp);
    rhApp->oldFrameImage->bindFrameBuffer();
    transitionDrawFrame();
    rhApp->oldFrameImage->unbindFrameBuffer();
}

void CRun::takeImageInfo(CObject* o) {
    if (!o->roc || !rhApp->imageBank) return;
    ImageInfo info =
        rhApp->imageBank->getImageInfoEx(o->roc->rcImage, o->roc->rcAngle, o->roc->rcScaleX, o->roc->rcScaleY);
    if (!info.found) return;
    o->hoImgWidth = info.width;
    o->hoImgHeight = info.height;
    o->hoImgXSpot = info.xSpot;
    o->hoImgYSpot = info.ySpot;
}
