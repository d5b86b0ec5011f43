// Scrolling: the display requests that collect in rh3Scrolling during a
// loop, the scroll the screen update makes of them, and the window with the
// handling area that follows it.
#include <algorithm>

#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "application/ObjectKinds.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CLayer.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "runtime/ScrollRules.h"

// Reduces the object to one yes or no for ohRedrawLevel: whether it has a collision mask and an
// obstacle kind that counts on its layer. A null object answers no.
void CRun::modif_RedrawLevel(CObject* o) {
    if (o == nullptr) {
        ohRedrawLevel(false);
        return;
    }
    int obstacle = o->hoCommon ? (o->hoCommon->ocFlags2 & OCF2_OBSTACLEMASK) >> OCF2_OBSTACLESHIFT : 0;
    bool mask = o->getCollisionMask(-1) != nullptr;
    // Layer 0 takes any obstacle kind but 3, the layers above only 1 and 2. Kind 0 therefore
    // counts on layer 0 and not on layer 1.
    bool answer = mask && ((o->hoLayer == 0 && obstacle != 3) || (o->hoLayer > 0 && (obstacle == 1 || obstacle == 2)));
    ohRedrawLevel(answer);
}

// Compares the requested position with the last one scrolled to, scaled by the coefficients of
// layer 0, or by 1 without that layer.
ScrollMove CRun::measureScroll() {
    float cx = 1, cy = 1;
    if (CLayer* layer = layerAt(0)) {
        cx = static_cast<float>(layer->xCoef);
        cy = static_cast<float>(layer->yCoef);
    }
    ScrollMove m = scaledScroll(rhFrame->leLastScrlX, rh3DisplayX, cx, rhFrame->leLastScrlY, rh3DisplayY, cy);
    // Each axis moves its reference only when it is reported as moved. Otherwise the old reference
    // stays, and the next request is measured from the same place.
    if (m.movedX) rhFrame->leLastScrlX = rh3DisplayX;
    if (m.movedY) rhFrame->leLastScrlY = rh3DisplayY;
    return m;
}

// The scroll is measured first, because the redraw flags at the end depend on it. leX and leY are
// set before the loop, which hands them to each layer.
void CRun::scrollLevel() {
    if (rhFrame == nullptr) return;
    ScrollMove m = measureScroll();
    rhFrame->leX = rh3DisplayX;
    rhFrame->leY = rh3DisplayY;
    getSpriteGen()->activeSprite(nullptr, 1, nullptr);
    for (int i = 0; i < rhFrame->nLayers; i++) {
        CLayer* layer = layerAt(i);
        if (layer == nullptr) continue;
        layer->scrollToX(rhFrame->leX, rhFrame->leY);
        if (layer->dwOptions & CLayer::FLOPT_TOSHOW) f_ShowAllObjects(i, true);
        if (layer->dwOptions & CLayer::FLOPT_TOHIDE) f_ShowAllObjects(i, false);
    }
    // This call zeroes dx and dy of the layers, so it has to come after the loop over them.
    f_UpdateWindowPos(rhFrame->leX, rhFrame->leY);
    redrawLevel(scrollRedrawFlags(m, rhFrame->leEditWinWidth, rhFrame->leEditWinHeight));
}

// Takes over the requested position without touching layers or objects. measureScroll is called
// only to bring leLastScrlX and leLastScrlY up to date; its answer is dropped.
void CRun::updateScrollLevelPos() {
    if (rhFrame == nullptr) return;
    measureScroll();
    rhFrame->leX = rh3DisplayX;
    rhFrame->leY = rh3DisplayY;
    rhApp->updateWindowPos();
}

void CRun::f_UpdateWindowPos(int x, int y) {
    // The deltas need the old window position, so they are taken before rhWindowX and rhWindowY
    // are overwritten.
    rh4WindowDeltaX = x - rhWindowX;
    rh4WindowDeltaY = y - rhWindowY;
    bool moved = x != rhWindowX || y != rhWindowY;
    // With the window at rest, a single layer with a shift of its own still counts as movement.
    if (!moved && rhFrame != nullptr) {
        for (int i = 0; i < rhFrame->nLayers && !moved; i++)
            if (CLayer* layer = layerAt(i)) moved = layer->dx != 0 || layer->dy != 0;
    }
    rhWindowX = x;
    rhWindowY = y;
    setHandlingArea();
    forEachObject([&](CObject* o) {
        if (moved) {
            // Objects independent of scrolling are carried along by their layer's shift, through
            // their movement when they have one.
            if (o->hoOEFlags & OEF_SCROLLINGINDEPENDANT) {
                if (CLayer* layer = layerAt(o->hoLayer)) {
                    if (o->rom) {
                        o->rom->setXPosition(o->hoX + layer->dx);
                        o->rom->setYPosition(o->hoY + layer->dy);
                    } else {
                        o->hoX += layer->dx;
                        o->hoY += layer->dy;
                    }
                }
            }
            if ((o->hoOEFlags & OEF_BACKGROUND) == 0) o->modif();
        } else if ((o->hoOEFlags & OEF_BACKGROUND) == 0) {
            o->display();
        }
    });
    // The shifts have now been applied; left in place, they would move the same objects again on
    // the next call.
    if (rhFrame != nullptr)
        for (int i = 0; i < rhFrame->nLayers; i++)
            if (CLayer* layer = layerAt(i)) layer->dx = layer->dy = 0;
}

// An index of -1 takes the objects of every layer. Objects without ros are skipped.
void CRun::f_ShowAllObjects(int index, bool show) {
    forEachObject([&](CObject* o) {
        if ((index != -1 && o->hoLayer != index) || !o->ros) return;
        if (o->roc && o->roc->rcSprite != nullptr && spriteGen) spriteGen->activeSprite(o->roc->rcSprite, 1, nullptr);
        if (show) {
            // Only objects flagged visible themselves come back with their layer; the others stay
            // as they are.
            if (o->ros->rsFlags & RSFLAG_VISIBLE) {
                // obShow has to find the layer visible with no show or hide request pending, so
                // its options are changed for that call and then restored, requests included.
                CLayer* layer = layerAt(o->hoLayer);
                int32_t saved = layer ? layer->dwOptions : 0;
                if (layer)
                    layer->dwOptions =
                        (layer->dwOptions | CLayer::FLOPT_VISIBLE) & ~(CLayer::FLOPT_TOHIDE | CLayer::FLOPT_TOSHOW);
                o->ros->obShow();
                if (layer) layer->dwOptions = saved;
            }
        } else {
            o->ros->obHide();
        }
        o->ros->rsFlash = 0;
    });
}

// The point asked for becomes the window's centre. With a 640 wide window and a 1000 wide level, x
// = 900 gives a left edge of 580, which is held to 360.
void CRun::setDisplay(int x, int y, int nLayer, int flags) {
    x -= rh3WindowSx / 2;
    y -= rh3WindowSy / 2;
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // With a coefficient of 2, the window at 100 and a left edge of 300 wanted, the window goes to
    // 100 + 200 / 2 = 200.
    if (CLayer* layer = nLayer != -1 ? layerAt(nLayer) : nullptr) {
        // A layer that scrolls faster than the window moves it less.
        if (layer->xCoef > 1.0)
            fx =
                (fx - static_cast<float>(rhWindowX)) / static_cast<float>(layer->xCoef) + static_cast<float>(rhWindowX);
        if (layer->yCoef > 1.0)
            fy =
                (fy - static_cast<float>(rhWindowY)) / static_cast<float>(layer->yCoef) + static_cast<float>(rhWindowY);
    }
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // The sum is made in 64 bits so that a huge x can't overflow. A level smaller than the window
    // gives 0.
    if (static_cast<int64_t>(x) + rh3WindowSx > rhLevelSx) x = std::max(0, rhLevelSx - rh3WindowSx);
    if (static_cast<int64_t>(y) + rh3WindowSy > rhLevelSy) y = std::max(0, rhLevelSy - rh3WindowSy);
    // Bit 0x1 of flags allows the horizontal move and 0x2 the vertical one, but both raise the
    // same request bit. An axis that stays put keeps its earlier rh3Display value.
    if ((flags & 0x1) && x != rhWindowX) {
        rh3DisplayX = x;
        rh3Scrolling |= 0x1;
    }
    if ((flags & 0x2) && y != rhWindowY) {
        rh3DisplayY = y;
        rh3Scrolling |= 0x1;
    }
}
