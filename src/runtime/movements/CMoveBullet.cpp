/*
 * A bullet passes through two phases told apart by MBul_Wait. initMovement hides it, counts it in
 * rhWaitingBullets and leaves it waiting; move then looks at the shooter's animation on each call
 * and, once that is no longer the shooting one, shows the bullet and flies it within the same
 * call. Both ways out of the wait, startBullet and kill, go through stopWaiting, which keeps the
 * run's counter in step with the flag.
 */
#include "runtime/movements/CMoveBullet.h"

#include "graphics/CSprite.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"

namespace {
constexpr int ANIM_SHOOT = 6;
}

void CMoveBullet::initMovement(CObject* ho, const CMoveDef*) {
    hoPtr = ho;
    CRCom* c = ho->roc.get();
    if (c != nullptr && c->rcSprite != nullptr) c->rcSprite->setSpriteColFlag(0);
    if (ho->ros) {
        ho->ros->rsFlags &= static_cast<int16_t>(~RSFLAG_VISIBLE);
        ho->ros->obHide();
    }
    // Initialising again while still waiting must not count the bullet twice.
    if (!MBul_Wait && ho->hoAdRunHeader != nullptr) ho->hoAdRunHeader->rhWaitingBullets++;
    MBul_Wait = true;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    if (ho->roa) ho->roa->init_Animation(ANIMID_WALK);
    if (c != nullptr) {
        c->rcSpeed = 0;
        c->rcCheckCollides = true;
        c->rcChanged = true;
    }
}

// Needs hoPtr from initMovement and the bullet's speed already in rcSpeed, since both limits are
// copied from it.
void CMoveBullet::init2(CObject* shooter) {
    if (CRCom* c = hoPtr->roc.get()) {
        c->rcMaxSpeed = c->rcSpeed;
        c->rcMinSpeed = c->rcSpeed;
    }
    MBul_ShootObject = shooter;
}

void CMoveBullet::startBullet() {
    CRCom* c = hoPtr->roc.get();
    if (c != nullptr && c->rcSprite != nullptr) c->rcSprite->setSpriteColFlag(0x20);
    if (hoPtr->ros) {
        hoPtr->ros->rsFlags |= RSFLAG_VISIBLE;
        hoPtr->ros->obShow();
    }
    // No physics base exists here: the bullet always flies by itself.
    stopWaiting();
}

void CMoveBullet::kill() { stopWaiting(); }

void CMoveBullet::stopWaiting() {
    if (MBul_Wait && hoPtr->hoAdRunHeader != nullptr && hoPtr->hoAdRunHeader->rhWaitingBullets > 0)
        hoPtr->hoAdRunHeader->rhWaitingBullets--;
    MBul_Wait = false;
    MBul_ShootObject = nullptr;
}

void CMoveBullet::move() {
    if (MBul_Wait) {
        CObject* s = MBul_ShootObject;
        // Without a shooter, or with one that has no animations, the bullet starts at once.
        if (s != nullptr && s->roa && s->roa->raAnimOn == ANIM_SHOOT) return;
        startBullet();
    }
    CRCom* c = hoPtr->roc.get();
    if (hoPtr->roa) hoPtr->roa->animate();
    newMake_Move(c->rcSpeed, c->rcDir);
    if (c->rcCMoveChanged) return;
    CRun* rh = hoPtr->hoAdRunHeader;
    // In a level 640 pixels wide the bullet survives at x = 704 and is destroyed at 705.
    if (rh != nullptr && (hoPtr->hoX < -MARGIN || hoPtr->hoX > rh->rhLevelSx + MARGIN || hoPtr->hoY < -MARGIN ||
                          hoPtr->hoY > rh->rhLevelSy + MARGIN)) {
        hoPtr->hoCallRoutine = false;
        rh->destroy_Add(hoPtr->hoNumber);
    }
    if (c->rcCheckCollides) {
        // Cleared before the test, so a request raised during the collisions is kept for the next
        // move.
        c->rcCheckCollides = false;
        runCollisions();
    }
}

void CMoveBullet::setXPosition(int x) {
    if (hoPtr->hoX != x) storeXPosition(x, true);
}
void CMoveBullet::setYPosition(int y) {
    if (hoPtr->hoY != y) storeYPosition(y, true);
}
