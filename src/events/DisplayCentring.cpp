/*
 * Turns a frame position into a scroll request: it subtracts half the window, divides by the
 * layer's coefficients, clamps the result to the level and, for each requested axis that would
 * move, stores the new display origin and raises the scroll bit. It writes the request only and
 * leaves rhWindowX and rhWindowY untouched.
 */
#include "events/DisplayCentring.h"

#include <algorithm>

#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "runtime/CLayer.h"
#include "runtime/CRun.h"
#include "services/IntRange.h"

void evt_CenterDisplayAt(CRun* rhPtr, int x, int y, int layer, int axes) {
    const int w = rhPtr->rh3WindowSx;
    const int h = rhPtr->rh3WindowSy;
    const CRunFrame* frame = rhPtr->rhFrame;
    const CRunApp* app = rhPtr->rhApp;
    // A virtual frame larger than the frame centres on the application's
    // window when that is the larger.
    int cw = w, ch = h;
    if (frame != nullptr && app != nullptr) {
        if (frame->leVirtualRect.right != frame->leWidth) cw = std::max(w, app->gaCxWin);
        if (frame->leVirtualRect.bottom != frame->leHeight) ch = std::max(h, app->gaCyWin);
    }
    // Widened to 64 bits so that an extreme position cannot overflow the subtraction.
    double ox = static_cast<double>(static_cast<int64_t>(x) - cw / 2);
    double oy = static_cast<double>(static_cast<int64_t>(y) - ch / 2);
    if (frame != nullptr && layer >= 0 && layer < frame->nLayers && static_cast<size_t>(layer) < frame->layers.size()) {
        if (const CLayer* l = frame->layers[static_cast<size_t>(layer)].get()) {
            if (l->xCoef > 1.0) ox /= l->xCoef;
            if (l->yCoef > 1.0) oy /= l->yCoef;
        }
    }
    int64_t nx = std::max(doubleToInt(ox), 0);
    int64_t ny = std::max(doubleToInt(oy), 0);
    // In a level 1000 wide with a window of 640, a wanted 500 would show 140 past the edge and
    // becomes 360. A level narrower than the window gives 0.
    if (nx + w > rhPtr->rhLevelSx) nx = std::max(rhPtr->rhLevelSx - w, 0);
    if (ny + h > rhPtr->rhLevelSy) ny = std::max(rhPtr->rhLevelSy - h, 0);
    if ((axes & CENTER_HORIZONTAL) != 0 && nx != rhPtr->rhWindowX) {
        rhPtr->rh3DisplayX = static_cast<int>(nx);
        rhPtr->rh3Scrolling |= 0x01;
    }
    if ((axes & CENTER_VERTICAL) != 0 && ny != rhPtr->rhWindowY) {
        rhPtr->rh3DisplayY = static_cast<int>(ny);
        rhPtr->rh3Scrolling |= 0x01;
    }
    // Sub-applications place their window again after a scroll request.
    if ((rhPtr->rh3Scrolling & 0x01) != 0 && rhPtr->rhApp != nullptr) rhPtr->rhApp->nWindowUpdate++;
}
