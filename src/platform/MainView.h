#pragma once
// The window's black background view. It holds the run view, which keeps the
// application's size, and scales and centres it to fill the window: both
// axes alike with black bars on the longer side (fit), or each axis on its
// own (view mode 5, stretch). Points of the window map back to the run
// view's points through the same scale.
#include "application/CRunApp.h"

class CRunView;

// Where the run view lies in the main view after a layout, in points.
struct RunViewPlacement {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    double centreX = 0;
    double centreY = 0;
    double x = 0, y = 0, width = 0, height = 0;
};

// The scale and place of a run view of appWidth x appHeight in a main view
// of windowWidth x windowHeight; an empty size gives scale 1.
RunViewPlacement placeRunView(double windowWidth, double windowHeight, double appWidth, double appHeight, int viewMode);

// The status bar's interface orientation for an orientation code of the
// application: 1 gives 4, 2 gives 3, 6 gives 2, anything else 1.
int statusBarOrientationFor(int actualOrientation);

class MainView {
public:
    // initWithFrame:andRunApp:
    MainView(const CScreenRect& frame, CRunApp* app);
    MainView(const MainView&) = delete;
    MainView& operator=(const MainView&) = delete;

    bool pointInside(double, double) const { return true; }
    // The run view becomes the first subview.
    void addSubview(CRunView* view);
    // Scales and centres the run view; nothing before it has an application.
    void layoutSubviews();
    // The window took a new size (points): the view follows it.
    void setFrame(const CScreenRect& frame);
    // A point of the main view to the run view's points.
    void convertPointToRunView(double x, double y, double* runX, double* runY) const;

    CRunApp* runApp;  // not owned
    CScreenRect screenRect;
    float viewScaleX = 1.0f;
    float viewScaleY = 1.0f;
    CRunView* runView = nullptr;  // not owned
    RunViewPlacement placement;
    // The orientation the status bar was set to at the last layout.
    int statusBarOrientation = 1;
};
