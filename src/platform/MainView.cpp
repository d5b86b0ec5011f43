/*
 * Scales and centres the run view in the window and maps window points back into it.
 * layoutSubviews computes the placement, copies the scale to the run view and gives the renderer
 * its rectangle in pixels. convertPointToRunView reads that stored placement, so it is right only
 * after a layout; setFrame runs one, addSubview does not.
 */
#include "platform/MainView.h"

#include <algorithm>

#include "graphics/CRenderer.h"
#include "host/GLContext.h"
#include "platform/CRunView.h"

RunViewPlacement placeRunView(double windowWidth, double windowHeight, double appWidth, double appHeight,
                              int viewMode) {
    RunViewPlacement p;
    double sx = appWidth > 0 ? windowWidth / appWidth : 1.0;
    double sy = appHeight > 0 ? windowHeight / appHeight : 1.0;
    // Catches an empty window, which would give scale 0; the negated tests catch NaN as well.
    if (!(sx > 0) || !(sy > 0)) sx = sy = 1.0;
    if (viewMode == 5) {
        p.scaleX = static_cast<float>(sx);
        p.scaleY = static_cast<float>(sy);
    } else {
        // The smaller ratio keeps the whole application visible: 640 x 480 in 1920 x 1080 gives
        // ratios 3 and 2.25, so it is shown at 1440 x 1080 with x at 240.
        p.scaleX = p.scaleY = static_cast<float>(std::min(sx, sy));
    }
    p.centreX = windowWidth / 2;
    p.centreY = windowHeight / 2;
    p.width = appWidth * p.scaleX;
    p.height = appHeight * p.scaleY;
    p.x = p.centreX - p.width / 2;
    p.y = p.centreY - p.height / 2;
    return p;
}

int statusBarOrientationFor(int actualOrientation) {
    switch (actualOrientation) {
        case 1:
            return 4;
        case 2:
            return 3;
        case 6:
            return 2;
        default:
            return 1;
    }
}

MainView::MainView(const CScreenRect& frame, CRunApp* app) : runApp(app), screenRect(frame) {}

void MainView::addSubview(CRunView* view) {
    runView = view;
    if (view != nullptr) view->superview = this;
}

void MainView::setFrame(const CScreenRect& frame) {
    screenRect = frame;
    layoutSubviews();
}

void MainView::layoutSubviews() {
    if (runView == nullptr || runView->app == nullptr) return;
    // On the desktop the window is the screen the view fills.
    placement = placeRunView(screenRect.width, screenRect.height, runView->appRect.width, runView->appRect.height,
                             runApp->viewMode);
    viewScaleX = placement.scaleX;
    viewScaleY = placement.scaleY;
    runView->viewScaleX = viewScaleX;
    runView->viewScaleY = viewScaleY;
    // The renderer shows its screen at the run view's place, in the
    // drawable's pixels.
    if (CRenderer* r = runView->renderer.get();
        r != nullptr && runView->surface != nullptr && screenRect.width > 0 && screenRect.height > 0) {
        // Drawable pixels per window point, 2 on a typical high-density display; the placement is
        // in points and must be scaled by it.
        double px = runView->surface->drawableWidth() / screenRect.width;
        double py = runView->surface->drawableHeight() / screenRect.height;
        renderer_set_present_rect(r, placement.x * px, placement.y * py, placement.width * px, placement.height * py);
    }
    statusBarOrientation = statusBarOrientationFor(runApp->actualOrientation);
}

void MainView::convertPointToRunView(double x, double y, double* runX, double* runY) const {
    *runX = placement.scaleX != 0 ? (x - placement.x) / placement.scaleX : x;
    *runY = placement.scaleY != 0 ? (y - placement.y) / placement.scaleY : y;
}
