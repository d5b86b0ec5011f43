/*
 * Creates the main view from the application's screen rectangle and records device rotations as
 * the application's orientation codes.
 */
#include "platform/MainViewController.h"

// The controller owns the view; calling this again destroys the earlier one.
MainView* MainViewController::loadView() {
    screenRect = runApp->screenRect;
    appRect = CScreenRect{0, 0, static_cast<double>(runApp->gaCxWin), static_cast<double>(runApp->gaCyWin)};
    mainView = std::make_unique<MainView>(screenRect, runApp);
    return mainView.get();
}

// Reverses statusBarOrientationFor for 2, 3 and 4; other values give 0, which maps back to 1.
void MainViewController::didRotateFromInterfaceOrientation(int statusBarOrientation) {
    switch (statusBarOrientation) {
        case 2:
            runApp->actualOrientation = 6;
            break;
        case 3:
            runApp->actualOrientation = 2;
            break;
        case 4:
            runApp->actualOrientation = 1;
            break;
        default:
            runApp->actualOrientation = 0;
            break;
    }
}
