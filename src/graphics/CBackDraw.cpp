/*
 * Carries out stored background operations when execute() is called. The two clearing operations
 * fill a rectangle of the bitmap they are given; the paste works on the run's collision mask and
 * ladder zones instead. Missing objects make an operation do nothing, or skip just the step that
 * needs them.
 */
#include "graphics/CBackDraw.h"

#include <algorithm>
#include <memory>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "graphics/CBitmap.h"
#include "graphics/CColMask.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"
#include "runtime/CRun.h"

namespace {
constexpr int BOTH_PLANES = 3;
}  // namespace

void CBackDraw::execute(CRun*, CBitmap*) {}

void CBackDrawCls::execute(CRun* rhPtr, CBitmap* bitmap) {
    if (rhPtr == nullptr || rhPtr->rhFrame == nullptr || bitmap == nullptr) return;
    bitmap->fillRect(0, 0, rhPtr->rhFrame->leEditWinWidth, rhPtr->rhFrame->leEditWinHeight, color);
}

void CBackDrawClsZone::execute(CRun*, CBitmap* bitmap) {
    if (bitmap == nullptr) return;
    // Widened, and started no further left or up than the bitmap's first
    // pixel: a zone from the far left to the far right must not wrap.
    constexpr long long most = 0x7FFFFFFF;
    // Once left is at least 0, the width can't exceed the int range: x1 = -5 with x2 at the int
    // maximum gives left 0 and exactly that maximum.
    const long long left = std::max<long long>(x1, 0), top = std::max<long long>(y1, 0);
    const long long w = std::min<long long>(x2 - left, most), h = std::min<long long>(y2 - top, most);
    if (w <= 0 || h <= 0) return;
    bitmap->fillRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h), color);
}

void CBackDrawPaste::execute(CRun* rhPtr, CBitmap*) {
    if (rhPtr == nullptr || rhPtr->rhApp == nullptr || rhPtr->rhApp->imageBank == nullptr) return;
    // Checked before the bank is asked, so an unknown type does not look up an image.
    if (typeObst < 0 || typeObst > 3) return;
    CImage* image = rhPtr->rhApp->imageBank->getImageFromHandle(img);
    if (image == nullptr) return;
    // The hot spot is taken off first: x = 100 with xSpot = 16 puts the left edge at 84.
    const int left = x - image->xSpot;
    const int top = y - image->ySpot;
    const int right = left + image->width;
    const int bottom = top + image->height;
    CColMask* cm = rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->colMask.get() : nullptr;
    std::shared_ptr<CMask> shape;
    // Type 3 works with the image's rectangle, so it needs no shape.
    if (cm != nullptr && typeObst != 3) shape = image->getMask(0, 0, 1, 1);
    switch (typeObst) {
        case 0:
            if (cm != nullptr && shape) cm->orMask(*shape, left, top, BOTH_PLANES, 0);
            // Ladders go whether or not the frame has a collision mask.
            rhPtr->y_Ladder_Sub(0, left, top, right, bottom);
            break;
        case 1:
            if (cm != nullptr && shape) cm->orMask(*shape, left, top, BOTH_PLANES, 3);
            break;
        case 2:
            if (cm != nullptr && shape) {
                // Both masks take the same shape at the same place, the collision planes first and
                // then the platform mask.
                cm->orMask(*shape, left, top, BOTH_PLANES, 0);
                cm->orPlatformMask(*shape, left, top);
            }
            break;
        case 3:
            // The ladder is added even without a collision mask; just the fill below depends on
            // one.
            rhPtr->y_Ladder_Add(0, left, top, right, bottom);
            if (cm != nullptr) cm->fillRectangle(left, top, right, bottom, 0);
            break;
        default:
            break;
    }
}
