#pragma once
// The window's root view controller: shows the main view and answers the
// platform about orientations from the application's header code.
#include <memory>

#include "application/CRunApp.h"
#include "platform/MainView.h"

class MainViewController {
public:
    // initWithRunApp:
    explicit MainViewController(CRunApp* app) : runApp(app) {}

    // Makes the main view over the application's screen rectangle.
    MainView* loadView();
    MainView* view() const { return mainView.get(); }

    // The application's mask of interface orientations.
    int supportedInterfaceOrientations() const { return runApp->supportedOrientations(); }
    bool shouldAutorotate() const { return true; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const {
        return runApp->supportsOrientation(orientation);
    }
    // After a turn: the application's orientation code from the status bar's
    // interface orientation (2 gives 6, 3 gives 2, 4 gives 1, others 0).
    void didRotateFromInterfaceOrientation(int statusBarOrientation);

    CRunApp* runApp;  // not owned
    std::unique_ptr<MainView> mainView;
    CScreenRect screenRect;
    CScreenRect appRect;
};
