// The application's answers about interface orientations.
#include "application/CRunApp.h"
#include "platform/MainViewController.h"

// Returns a mask in which bit n stands for interface orientation n; an orientation setting of 4
// gives 8 + 16 = 24.
int CRunApp::supportedOrientations() const {
    switch (orientation) {
        case 1:
            return 1 << 4;
        case 2:
            return 1 << 3;
        case 4:
            return (1 << 3) | (1 << 4);
        case 5:
            return (1 << 1) | (1 << 2);
        default:
            return 1 << 1;
    }
}

bool CRunApp::supportsOrientation(int interfaceOrientation) const {
    // The range check comes first so that the shift below stays between 1 and 4.
    if (interfaceOrientation < 1 || interfaceOrientation > 4) return false;
    return (supportedOrientations() & (1 << interfaceOrientation)) != 0;
}

void CRunApp::setMainViewController(MainViewController* controller) {
    // The controller is not owned here, and mainView is refreshed with it so that the two stay
    // paired.
    mainViewController = controller;
    mainView = controller != nullptr ? controller->view() : nullptr;
}
