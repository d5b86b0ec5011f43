#include "runtime/CRMvt.h"

#include "runtime/CObject.h"
#include "runtime/CRCom.h"

void CRMvt::initMovement(int, CObject* ho, CObjectCommon*, CCreateObjectInfo*, int) { hoPtr = ho; }

// Without a movement of its own the object is placed directly.
void CRMvt::setXPosition(int x) {
    if (hoPtr == nullptr) return;
    if (hoPtr->hoX != x) {
        hoPtr->hoX = x;
        if (hoPtr->roc) {
            hoPtr->roc->rcChanged = true;
            hoPtr->roc->rcCheckCollides = true;
        }
    }
}

void CRMvt::setYPosition(int y) {
    if (hoPtr == nullptr) return;
    if (hoPtr->hoY != y) {
        hoPtr->hoY = y;
        if (hoPtr->roc) {
            hoPtr->roc->rcChanged = true;
            hoPtr->roc->rcCheckCollides = true;
        }
    }
}
