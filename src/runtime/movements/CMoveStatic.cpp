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
        hoPtr->roc->rcCheckCollides = false;
        runCollisions();
    }
}

void CMoveStatic::setXPosition(int x) { storeXPosition(x, true); }
void CMoveStatic::setYPosition(int y) { storeYPosition(y, true); }

void CMoveDisappear::initMovement(CObject* ho, const CMoveDef*) { hoPtr = ho; }

void CMoveDisappear::move() {
    if ((hoPtr->hoFlags & HOF_FADEOUT) || !hoPtr->roa) return;
    hoPtr->roa->animate();
    if (hoPtr->roa->raAnimForced != ANIMID_DISAPPEAR + 1 && hoPtr->hoAdRunHeader != nullptr)
        hoPtr->hoAdRunHeader->destroy_Add(hoPtr->hoNumber);
}

void CMoveDisappear::setXPosition(int x) { storeXPosition(x, false); }
void CMoveDisappear::setYPosition(int y) { storeYPosition(y, false); }
