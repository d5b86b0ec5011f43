// Services of the run header that the frame's set-up and loop call and that
// belong to the display, the backgrounds, the pause and the objects carried
// between frames. Each does what the frame needs of it so far: the frame
// plays without drawing, pauses by stopping its clock, and carries nothing
// between frames.
#include "application/CRunApp.h"
#include "runtime/CObject.h"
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

void CRun::screen_Update() {}
void CRun::transitionDrawFrame() {}
void CRun::redrawLevel(int) {}
void CRun::ohRedrawLevel(bool) {}
void CRun::loadGlobalObjectsData() {}
void CRun::saveGlobalObjectsData() {}
void CRun::remove_QuickDisplay(CObject*) {}
void CRun::CreateBodies() {}
void CRun::saveFrameImage() {}
void CRun::takeImageInfo(CObject*) {}
