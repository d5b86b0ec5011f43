#include "runtime/movements/CMoveMouse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "application/CMoveDef.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "services/IntRange.h"

const std::array<std::pair<int, int>, 9> CMoveMouse::MouseSlopes = {
    {{2599, 0}, {844, 31}, {479, 30}, {312, 29}, {210, 28}, {137, 27}, {78, 26}, {25, 25}, {0, 24}}};

int CMoveMouse::directionOf(int dx, int dy) {
    // Wide arithmetic: a jump across a huge box must not overflow.
    const int64_t ax = std::abs(static_cast<int64_t>(dx));
    const int64_t ay = std::abs(static_cast<int64_t>(dy));
    const int64_t slope = (ax * 256) / std::max<int64_t>(ay, 1);
    int dir = 24;
    for (const auto& [threshold, d] : MouseSlopes) {
        if (threshold <= slope) {
            dir = d;
            break;
        }
    }
    if (dy < 0) dir = -dir & 31;
    if (dx < 0) dir = (16 - dir) & 31;
    return dir;
}

void CMoveMouse::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    const auto* m = dynamic_cast<const CMoveDefMouse*>(def);
    MM_DXMouse = ho->hoX + (m != nullptr ? m->mmDx : 0);
    MM_DYMouse = ho->hoY + (m != nullptr ? m->mmDy : 0);
    MM_FXMouse = ho->hoX + (m != nullptr ? m->mmFx : 0);
    MM_FYMouse = ho->hoY + (m != nullptr ? m->mmFy : 0);
    rmOpt = def != nullptr ? def->mvOpt : 0;
    MM_OldSpeed = 0;
    MM_Stopped = 0;
    // No collision has come from this movement yet: a stop asked at the
    // start is not taken for the answer to one.
    if (ho->hoAdRunHeader != nullptr) rmCollisionCount = static_cast<int16_t>(ho->hoAdRunHeader->rh3CollisionCount - 1);
    CRCom* c = ho->roc.get();
    if (c != nullptr) {
        c->rcPlayer = def != nullptr ? def->mvControl : 0;
        c->rcSpeed = 0;
        c->rcMinSpeed = 0;
        c->rcMaxSpeed = 100;
    }
    moveAtStart(def);
    // Only a stop action holds the object: a movement that does not move at
    // start still follows the pointer from its first loop.
    rmStopSpeed = 0;
    if (c != nullptr) c->rcChanged = true;
}

void CMoveMouse::move() {
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CRCom* c = o->roc.get();
    if (rh == nullptr || c == nullptr) return;
    int x = o->hoX;
    int y = o->hoY;
    if (rmStopSpeed == 0 && rh->rh2InputMask != 0) {
        // The pointer is in frame coordinates, the box in the layer's: they
        // differ on a layer that scrolls at its own pace or is offset.
        LayerPlacement L = rh->layerPlacement(o->hoLayer);
        int wx = rh->rhWindowX;
        int wy = rh->rhWindowY;
        int mx = static_cast<int>(std::round(L.xCoef * wx)) + rh->rh2MouseX - wx + L.x;
        int my = static_cast<int>(std::round(L.yCoef * wy)) + rh->rh2MouseY - wy + L.y;
        mx = std::min(std::max(mx, MM_DXMouse), MM_FXMouse);
        my = std::min(std::max(my, MM_DYMouse), MM_FYMouse);
        int dx = clampToInt(int64_t{mx} - x);
        int dy = clampToInt(int64_t{my} - y);
        c->rcSpeed = static_cast<int>(
            std::min<int64_t>(4 * (std::abs(static_cast<int64_t>(dx)) + std::abs(static_cast<int64_t>(dy))), 250));
        if (c->rcSpeed != 0) c->rcDir = directionOf(dx, dy);
        x = mx;
        y = my;
    }
    if (c->rcSpeed != 0) {
        MM_Stopped = 0;
        MM_OldSpeed = c->rcSpeed;
    }
    if (MM_Stopped++ > 9) MM_OldSpeed = 0;
    c->rcSpeed = MM_OldSpeed;
    if (o->roa) o->roa->animate();
    o->hoX = x;
    o->hoY = y;
    c->rcChanged = true;
    rh->rh3CollisionCount++;
    rmCollisionCount = rh->rh3CollisionCount;
    rh->newHandle_Collisions(o);
}

// A stop answering the object's own collision holds it out of the obstacle
// for this loop; any other stop makes it stop following the pointer until
// it is started again.
void CMoveMouse::stop() {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRCom* c = hoPtr->roc.get();
    if (rh != nullptr && rmCollisionCount == rh->rh3CollisionCount) {
        mv_Approach((rmOpt & 1) != 0);
        if (c != nullptr) c->rcSpeed = 0;
        return;
    }
    int speed = c != nullptr ? c->rcSpeed : 0;
    if (c != nullptr) c->rcSpeed = 0;
    rmStopSpeed = speed | 0x8000;
}

void CMoveMouse::start() {
    rmStopSpeed = 0;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveMouse::setXPosition(int x) {
    if (hoPtr->hoX == x) return;
    storeXPosition(x, true);
}

void CMoveMouse::setYPosition(int y) {
    if (hoPtr->hoY == y) return;
    storeYPosition(y, true);
}
