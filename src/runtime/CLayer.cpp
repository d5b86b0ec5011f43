/*
 * Derives a layer's scroll offsets, visible area and drawing matrix from the window position, and
 * sorts its obstacles into a grid of zones. The scrolled position is the window position times
 * xCoef and yCoef, rounded the same way throughout, so that offsets, rectangles and matrix agree.
 * load() keeps a second copy of what it reads, and the level object range it brings in is cut to
 * the real list by levelObjectRange(). getZones() builds the grid once and afterwards hands back
 * the same one.
 */
#include "runtime/CLayer.h"

#include <algorithm>
#include <cmath>

#include "application/CLOList.h"
#include "application/COC.h"
#include "application/COIList.h"
#include "application/CObjectCommon.h"
#include "application/ObjectKinds.h"
#include "services/CFile.h"
#include "services/CRect.h"
#include "services/IntRange.h"

namespace {

// Rounds halves away from zero; values beyond the int range saturate.
int roundToInt(double v) { return doubleToInt(std::round(v)); }

// Rounds up, so that a zone only partly covered by the frame still counts.
int zoneCount(int size) { return size > 0 ? (size + CLayer::kZoneSize - 1) / CLayer::kZoneSize : 0; }

}  // namespace

bool CLayer::load(CFile& file) {
    dwOptions = file.readAInt();
    xCoef = file.readAFloat();
    yCoef = file.readAFloat();
    nBkdLOs = file.readAInt();
    nFirstLOIndex = file.readAInt();
    pName = file.readAString();
    backUp_dwOptions = dwOptions;
    backUp_xCoef = xCoef;
    backUp_yCoef = yCoef;
    backUp_nBkdLOs = nBkdLOs;
    backUp_nFirstLOIndex = nFirstLOIndex;
    // The overrun is tested once, after all fields are filled, so after a false they cannot be
    // relied on.
    return !file.isOverrun();
}

void CLayer::scrollToX(int wx, int wy) {
    int nx = roundToInt(xCoef * wx);
    int ny = roundToInt(yCoef * wy);
    // The step since the last call, taken between rounded positions so that no rounding error
    // builds up. With xCoef 0.5, a window going from 10 to 13 moves the layer from 5 to 7 (6.5
    // rounded), so dx is 2.
    dx = clampToInt(static_cast<int64_t>(nx) - xOff);
    dy = clampToInt(static_cast<int64_t>(ny) - yOff);
    xOff = nx;
    yOff = ny;
}

void CLayer::updateVisibleRect(const CLayerContext& ctx) {
    // Kept in 64 bits so that adding the window size cannot wrap before the clamp.
    int64_t a = static_cast<int64_t>(roundToInt(xCoef * ctx.rhWindowX)) + x;
    int64_t b = static_cast<int64_t>(roundToInt(yCoef * ctx.rhWindowY)) + y;
    visibleRect.left = clampToInt(a);
    visibleRect.top = clampToInt(b);
    visibleRect.right = clampToInt(a + ctx.gaCxWin);
    visibleRect.bottom = clampToInt(b + ctx.gaCyWin);
    killRect = ctx.kill;
    // The window widened by 64 at the sides and 16 above and below. A side that falls outside the
    // level takes the kill rectangle's side instead: with a at 30 the left side is -34, so
    // killRect.left is used.
    handleRect.left = clampToInt(a - 64);
    handleRect.top = clampToInt(b - 16);
    handleRect.right = clampToInt(a + ctx.rh3WindowSx + 64);
    handleRect.bottom = clampToInt(b + ctx.rh3WindowSy + 16);
    if (handleRect.left < 0) handleRect.left = killRect.left;
    if (handleRect.right > ctx.rhLevelSx) handleRect.right = killRect.right;
    if (handleRect.top < 0) handleRect.top = killRect.top;
    if (handleRect.bottom > ctx.rhLevelSy) handleRect.bottom = killRect.bottom;
}

Mat3f CLayer::getTransformMatrix(const CLayerContext& ctx) const {
    Vec2f position{ctx.scXDest - static_cast<float>(x), ctx.scYDest - static_cast<float>(y)};
    Vec2f scaling{ctx.scScaleX * scaleX, ctx.scScaleY * scaleY};
    // The scrolled window position goes into the hot spot, so scaling and rotation turn about a
    // point that moves with the window.
    Vec2f hotSpot{xSpot + static_cast<float>(roundToInt(xCoef * ctx.rhWindowX)) + ctx.scXSpot,
                  ySpot + static_cast<float>(roundToInt(yCoef * ctx.rhWindowY)) + ctx.scYSpot};
    return mat3f_object_rotation_matrix(position, Vec2fOne, scaling, hotSpot, ctx.scAngle + angle);
}

std::pair<int, int> CLayer::levelObjectRange(int nLevelObjects) const {
    int64_t first = std::max<int64_t>(nFirstLOIndex, 0);
    // A negative start is cut off without moving the end: first index -2 with a count of 5 leaves
    // the range 0 to 3, end excluded.
    int64_t end = static_cast<int64_t>(nFirstLOIndex) + std::max<int32_t>(nBkdLOs, 0);
    end = std::min<int64_t>(end, nLevelObjects);
    if (first >= end) return {0, 0};
    return {static_cast<int>(first), static_cast<int>(end)};
}

void CLayer::fitLevelObjectRange(int nLevelObjects) {
    auto [first, end] = levelObjectRange(nLevelObjects);
    // The backups get the fitted range too, so that both copies stay within the list.
    nFirstLOIndex = backUp_nFirstLOIndex = first;
    nBkdLOs = backUp_nBkdLOs = end - first;
}

int CLayer::zoneIndex(int64_t v, int n) {
    if (v < 0) return 0;
    // Zone 0 takes everything before the frame and zone n + 1 everything past its last zone.
    // Inside, numbering starts at 1: kZoneSize - 1 falls in zone 1 and kZoneSize in zone 2.
    return static_cast<int>(std::min<int64_t>(v / kZoneSize + 1, n + 1));
}

const CLayer::ZoneGrid* CLayer::getZones(int frameWidth, int frameHeight, const CLOList& los, const COIList& ois,
                                         const ObjectBox& findObject) {
    // An existing grid is returned without a look at the arguments, so m_loZones has to be reset
    // before other objects or sizes can count.
    if (m_loZones) return &*m_loZones;
    if (frameWidth < kZonedFrameSize && frameHeight < kZonedFrameSize) return nullptr;
    int c = zoneCount(frameWidth);
    int r = zoneCount(frameHeight);
    // Null means there is no grid, as for a small frame, and the caller has to do without zones.
    if (static_cast<int64_t>(c + 2) * (r + 2) > kMaxZoneCells) return nullptr;
    zoneColumns = c + 2;
    m_loZones.emplace(static_cast<size_t>((c + 2) * (r + 2)));

    auto [first, end] = levelObjectRange(los.nIndex);
    for (int index = first; index < end; index++) {
        CLO* lo = los.getLOFromIndex(index);
        if (lo == nullptr) continue;
        COI* oi = ois.getOIFromHandle(lo->loOiHandle);
        if (oi == nullptr || !oi->oiOC) continue;
        int64_t x1, y1, w, h;
        if (oi->oiType == OBJ_QBACKDROP || oi->oiType == OBJ_BACKDROP) {
            int16_t t = oi->oiOC->ocObstacleType;
            if (t == 0 || t == 3 || t == 4) continue;
            x1 = lo->loX;
            y1 = lo->loY;
            w = oi->oiOC->ocCx;
            h = oi->oiOC->ocCy;
        } else {
            auto* oc = dynamic_cast<CObjectCommon*>(oi->oiOC.get());
            if (oc == nullptr || (oc->ocOEFlags & OEF_BACKGROUND) == 0) continue;
            int obstacle = (oc->ocFlags2 & OCF2_OBSTACLEMASK) >> OCF2_OBSTACLESHIFT;
            if (obstacle != 1 && obstacle != 2) continue;
            CRect box;
            // These objects have no fixed box in their definition, so it is asked for by handle;
            // one that cannot be found is left out of the grid.
            if (!findObject || !findObject(lo->loHandle, box)) continue;
            x1 = box.left;
            y1 = box.top;
            w = static_cast<int64_t>(box.right) - box.left;
            h = static_cast<int64_t>(box.bottom) - box.top;
        }
        // An object is listed in every zone it touches, so a search over several zones can meet
        // the same index twice. The far edge counts as touched: a box ending exactly on a zone
        // border is in the next zone too. Within a zone the indexes ascend, as the outer loop
        // does.
        int col1 = zoneIndex(x1, c), col2 = zoneIndex(x1 + w, c);
        int row1 = zoneIndex(y1, r), row2 = zoneIndex(y1 + h, r);
        for (int row = row1; row <= row2; row++)
            for (int col = col1; col <= col2; col++)
                (*m_loZones)[static_cast<size_t>(col + row * zoneColumns)].push_back(index);
    }
    return &*m_loZones;
}
