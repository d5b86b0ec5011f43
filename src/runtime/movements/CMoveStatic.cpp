/*
 * Animates the object on each move and runs its collision test only when rcCheckCollides asks for
 * it, as initMovement does.
 */
#include "runtime/movements/CMoveStatic.h"

#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"

void CMoveStatic::initMovement(CObject* ho, const CMoveDef*) {
    hoPtr = ho;
    if (ho->roc) {
        ho->roc->rcSpeed = 0;
        ho->roc->rcCheckCollides = true;
        ho->roc->rcChanged = true;
    }
}

void CMoveStatic::move() {
    if (hoPtr->roa) hoPtr->roa->animate();
    if (hoPtr->roc && hoPtr->roc->rcCheckCollides) {
        // Cleared before the test, so that a request raised during runCollisions lasts until the
        // next move.
        hoPtr->roc->rcCheckCollides = false;
        runCollisions();
    }
}

void CMoveStatic::setXPosition(int x) { storeXPosition(x, true); }
void CMoveStatic::setYPosition(int y) { storeYPosition(y, true); }
