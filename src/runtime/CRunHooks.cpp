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

void CRun::screen_Update() {
    if (rhApp->renderer != nullptr) renderer_clear_background(rhApp->renderer, rhApp->frame ? rhApp->frame->leBackground : rhApp->gaBorderColour);
}
void CRun::transitionDrawFrame() {}
void CRun::redrawLevel(int) {}
void CRun::ohRedrawLevel(bool) {}
void CRun::loadGlobalObjectsData() {}
void CRun::saveGlobalObjectsData() {}
void CRun::remove_QuickDisplay(CObject*) {}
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
