// Services of the run header that the frame's set-up and loop call and that
// belong to the display, the backgrounds, the pause and the objects carried
// between frames. Each does what the frame needs of it so far: the frame
// clears to its background without drawing sprites, pauses by stopping its
// clock, and carries nothing between frames.
#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CLayer.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"

void CRun::pause() {
    if (rh2PauseCompteur++ != 0) return;
    rh2PauseTimer = getAbsoluteTime();
    rh2PauseVbl = rhApp->newGetCptVBL();
}

void CRun::resume() {
    if (rh2PauseCompteur == 0 || --rh2PauseCompteur != 0) return;
    rhTimerOld += getAbsoluteTime() - rh2PauseTimer;
    rhVBLOld += rhApp->newGetCptVBL() - rh2PauseVbl;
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
        CRunApp* app = run->rhApp;
        v.ctx.rhWindowX = run->rhWindowX;
        v.ctx.rhWindowY = run->rhWindowY;
        v.ctx.rh3WindowSx = run->rh3WindowSx;
        v.ctx.rh3WindowSy = run->rh3WindowSy;
        v.ctx.gaCxWin = app->gaCxWin;
        v.ctx.gaCyWin = app->gaCyWin;
        v.ctx.kill = crect_make(run->rh3XMinimumKill, run->rh3YMinimumKill, run->rh3XMaximumKill, run->rh3YMaximumKill);
        v.ctx.rhLevelSx = run->rhLevelSx;
        v.ctx.rhLevelSy = run->rhLevelSy;
        v.ctx.scXSpot = static_cast<float>(app->scXSpot);
        v.ctx.scYSpot = static_cast<float>(app->scYSpot);
        v.ctx.scXDest = static_cast<float>(app->scXDest);
        v.ctx.scYDest = static_cast<float>(app->scYDest);
        v.ctx.scScaleX = static_cast<float>(app->scScaleX);
        v.ctx.scScaleY = static_cast<float>(app->scScaleY);
        return &v;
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

CSpriteGen* CRun::getSpriteGen() {
    if (!spriteGen) {
        spriteLayers = std::make_unique<RunLayers>(this);
        spriteGen = std::make_unique<CSpriteGen>(rhApp->imageBank.get(), rhApp);
        spriteGen->setFrame(spriteLayers.get());
    }
    return spriteGen.get();
}

void CRun::screen_Update() {
    CRenderer* r = rhApp->renderer;
    if (r != nullptr) renderer_clear_background(r, rhApp->frame ? rhApp->frame->leBackground : rhApp->gaBorderColour);
    if (!spriteGen) return;
    spriteGen->spriteClear();
    spriteGen->spriteUpdate();
    if (r != nullptr) spriteGen->spriteDraw(r);
}
void CRun::transitionDrawFrame() {}
void CRun::redrawLevel(int) {}
void CRun::ohRedrawLevel(bool) {}
void CRun::loadGlobalObjectsData() {}
void CRun::saveGlobalObjectsData() {}
void CRun::CreateBodies() {}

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
