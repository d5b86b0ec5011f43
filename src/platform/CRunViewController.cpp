/*
 * Builds the run view and picks its present filter; a second loadView destroys the earlier view,
 * so pointers returned before dangle.
 */
#include "platform/CRunViewController.h"

CRunView* CRunViewController::loadView(GLContext* surface) {
    appRect = CScreenRect{0, 0, static_cast<double>(runApp->gaCxWin), static_cast<double>(runApp->gaCyWin)};
    screenRect = runApp->screenRect;
    runView = std::make_unique<CRunView>(runApp, surface);
    if (runView->renderer) renderer_set_present_filter(runView->renderer.get(), (runApp->hdr2Options & 0x1000) != 0);
    return runView.get();
}
