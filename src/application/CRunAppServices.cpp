// Placement of platform controls over the game, and points of the view
// turned into frame points.
#include "application/CRunApp.h"
#include "platform/CControlView.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

// The comparisons are strict, so a rectangle that merely touches an edge is outside: x = -50 with
// width 50 ends at 0 and answers true. An empty rectangle answers false, so positionUIElement
// still places a view that has no size yet.
bool CRunApp::frameIsOutsideVisibleArea(const CGRect& rect) const {
    if (rect.width == 0 || rect.height == 0) return false;
    // A rectangle of negative size counts from its other corner.
    CGRect r = rect;
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    // The run view keeps the application's size; only its transform scales.
    const double w = gaCxWin, h = gaCyWin;
    return !(r.x < w && r.x + r.width > 0 && r.y < h && r.y + r.height > 0);
}

void CRunApp::positionUIElement(CControlView* view, CObject* object) const {
    if (view == nullptr || object == nullptr || view->hidden) return;
    float width = object->controlScaleX * static_cast<float>(object->hoImgWidth);
    float height = object->controlScaleY * static_cast<float>(object->hoImgHeight);
    int offsetX = 0, offsetY = 0;
    // Each level that is a sub-application adds its place in its parent, while only this
    // application's own scroll is subtracted below.
    for (const CRunApp* a = this; a != nullptr; a = a->parentApp) {
        if (a->subApp == nullptr) continue;
        offsetX += a->parentX;
        offsetY += a->parentY;
    }
    int scrollX = run ? run->rhWindowX : 0, scrollY = run ? run->rhWindowY : 0;
    int x = offsetX - scrollX + object->hoX;
    int y = offsetY - scrollY + object->hoY;
    CGRect frame{static_cast<double>(x), static_cast<double>(y), width, height};
    // The move is skipped only when the old and the new place are both out of view. Testing the
    // new place alone would leave a control visible where it last stood.
    if (frameIsOutsideVisibleArea(view->frame) && frameIsOutsideVisibleArea(frame)) return;
    view->anchorX = 0;
    view->anchorY = 0;
    view->autoresizesSubviews = false;
    // The frame is set under a neutral transform and the inverse scale applied after it: scale 2
    // and image width 100 give a frame 200 wide, shown at 0.5.
    view->transformScaleX = view->transformScaleY = 1.0;
    view->frame = frame;
    view->transformScaleX = 1.0f / object->controlScaleX;
    view->transformScaleY = 1.0f / object->controlScaleY;
}

CGPoint CRunApp::adjustPoint(CGPoint point) const {
    for (const CRunApp* a = this; a != nullptr; a = a->parentApp) {
        if (!a->run) continue;
        point.x += a->run->rhWindowX;
        point.y += a->run->rhWindowY;
    }
    return point;
}
