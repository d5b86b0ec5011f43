#pragma once
// Makes and keeps the run view, at the application's own size.
#include <memory>

#include "application/CRunApp.h"
#include "platform/CRunView.h"

class GLContext;

class CRunViewController {
public:
    // initWithApp:
    explicit CRunViewController(CRunApp* app) : runApp(app) {}

    // Makes the run view over the surface (null: no drawing). Without the
    // application's smooth-scaling bit (hdr2Options 0x1000) the enlarged view
    // shows nearest-neighbour pixels.
    CRunView* loadView(GLContext* surface);
    CRunView* view() const { return runView.get(); }

    std::unique_ptr<CRunView> runView;
    CRunApp* runApp;  // not owned
    CScreenRect screenRect;
    CScreenRect appRect;
};
