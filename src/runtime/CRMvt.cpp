#include "runtime/CRMvt.h"

#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"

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

namespace {
constexpr int MVTYPE_DISAPPEAR = 11;
}  // namespace

void CRMvt::move() {
    if (hoPtr == nullptr || !hoPtr->roa) return;
    bool disappearing = hoPtr->roc && hoPtr->roc->rcMovementType == MVTYPE_DISAPPEAR;
    if (disappearing && (hoPtr->hoFlags & HOF_FADEOUT)) return;
    hoPtr->roa->animate();
    if (disappearing && hoPtr->roa->raAnimForced != ANIMID_DISAPPEAR + 1 && hoPtr->hoAdRunHeader != nullptr)
        hoPtr->hoAdRunHeader->destroy_Add(hoPtr->hoNumber);
}

void CRMvt::initSimple(CObject* ho, int type, bool) {
    hoPtr = ho;
    if (ho->roc) ho->roc->rcMovementType = type;
}

int CRMvt::getDir() const { return hoPtr != nullptr && hoPtr->roc ? hoPtr->roc->rcDir : 0; }
