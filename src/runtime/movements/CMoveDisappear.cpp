/*
 * Each move advances the animation and queues the object for destruction once the disappearing
 * animation is no longer the forced one.
 */
#include "runtime/movements/CMoveDisappear.h"

#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRun.h"

void CMoveDisappear::initMovement(CObject* ho, const CMoveDef*) { hoPtr = ho; }

void CMoveDisappear::move() {
    // A fade-out, or an object without animations, is left alone here.
    if ((hoPtr->hoFlags & HOF_FADEOUT) || !hoPtr->roa) return;
    // Must run before the test below, which reads the state it leaves.
    hoPtr->roa->animate();
    // The animation part drops the forced value when the animation ends.
    if (hoPtr->roa->raAnimForced != ANIMID_DISAPPEAR + 1 && hoPtr->hoAdRunHeader != nullptr)
        hoPtr->hoAdRunHeader->destroy_Add(hoPtr->hoNumber);
}

void CMoveDisappear::setXPosition(int x) { storeXPosition(x, false); }
void CMoveDisappear::setYPosition(int y) { storeYPosition(y, false); }
