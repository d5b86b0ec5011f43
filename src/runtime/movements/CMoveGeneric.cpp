/*
 * Turns the player's joystick bits into a direction and a speed, and moves the object once per
 * loop. The speed is held twice: MG_Speed in 256ths for smooth acceleration, and rcSpeed as its
 * whole part for the actual move, so code that sets one must keep the other in step. bounce only
 * raises the MG_Bounce counter; while that is non-zero, move ignores the joystick and backAway
 * drives the object until its speed is spent or a stop clears the counter.
 */
#include "runtime/movements/CMoveGeneric.h"

#include <algorithm>
#include <cstdint>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

// Indexed by the joystick bits: up and left give 1 + 4 = 5, direction 12. With up, down and left
// (7) the vertical pair cancels and left, 16, remains.
const std::array<int8_t, 16> CMoveGeneric::JoyDirections = {-1, 8, 24, -1, 16, 12, 20, 16, 0, 4, 28, 0, -1, 8, 24, -1};

namespace {
// An acceleration as the frame's movements apply it: per loop, or scaled by
// the loop's duration when they are timer-based.
int timed(const CRun* rh, int value) {
    if (rh != nullptr && rh->rhFrame != nullptr && (rh->rhFrame->leFlags & 0x8000))
        return static_cast<int>(value * rh->rh4MvtTimerCoef);
    return value;
}
}  // namespace

// A missing definition, or one of another type, gives a top speed of 0 and no permitted direction,
// so the object stays where it is.
void CMoveGeneric::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    MG_Speed = 0;
    MG_Bounce = 0;
    MG_LastBounce = -1;
    const auto* g = dynamic_cast<const CMoveDefGeneric*>(def);
    CRCom* c = ho->roc.get();
    if (c != nullptr) {
        c->rcSpeed = 0;
        c->rcPlayer = def != nullptr ? def->mvControl : 0;
        c->rcMaxSpeed = g != nullptr ? g->mgSpeed : 0;
        c->rcMinSpeed = 0;
        c->rcChanged = true;
    }
    setAcc(g != nullptr ? g->mgAcc : 0);
    setDec(g != nullptr ? g->mgDec : 0);
    MG_BounceMu = g != nullptr ? g->mgBounceMult : 0;
    MG_OkDirs = g != nullptr ? g->mgDir : 0;
    rmOpt = def != nullptr ? def->mvOpt : 0;
}

bool CMoveGeneric::movementReplaced() const { return hoPtr->roc && hoPtr->roc->rcCMoveChanged; }

void CMoveGeneric::move() {
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CRCom* c = o->roc.get();
    CRMvt* mvt = o->rom.get();
    if (rh == nullptr || c == nullptr) return;
    // backAway loops only while this is non-zero.
    rh->rhVBLObjet = 1;
    c->rcOldDir = c->rcDir;
    if (MG_Bounce == 0) {
        if (mvt != nullptr) mvt->rmBouncing = false;
        int j = rh->rhPlayer & 15;
        int d = JoyDirections[static_cast<size_t>(j)];
        int dir = c->rcDir;
        // A held direction outside the mask counts as no direction: the object slows down and
        // keeps its heading.
        if (d >= 0 && (MG_OkDirs & (1 << d)) != 0) {
            if ((MG_Speed >> 8) < c->rcMaxSpeed) {
                // The sum is made in 64 bits so that a huge acceleration cannot overflow before
                // the cap below. With a top speed of 50, MG_Speed ends at 12800 at most.
                MG_Speed = static_cast<int>(
                    std::min<int64_t>(static_cast<int64_t>(MG_Speed) + timed(rh, rmAccValue), INT32_MAX));
                if ((MG_Speed >> 8) > c->rcMaxSpeed) MG_Speed = c->rcMaxSpeed << 8;
            }
            dir = d;
        } else if (MG_Speed != 0) {
            MG_Speed = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(MG_Speed) - timed(rh, rmDecValue)));
        }
        c->rcSpeed = MG_Speed >> 8;
        c->rcDir = dir;
        c->rcAnim = 1;
        if (o->roa) o->roa->animate();
        // A false result means that no event interrupted the move, so the loop's work is done.
        if (!newMake_Move(c->rcSpeed, c->rcDir) || movementReplaced()) return;
        // An action stopped, bounced or changed the movement.
        if (c->rcSpeed != 0) {
            if (MG_Bounce == 0) return;
        } else {
            // A stop has cleared MG_Speed too and ends here. If only rcSpeed is zero and the
            // object has just turned, the move is tried once more in the old direction.
            if (MG_Speed == 0 || c->rcOldDir == c->rcDir) return;
            c->rcSpeed = MG_Speed >> 8;
            c->rcDir = c->rcOldDir;
            if (!newMake_Move(c->rcSpeed, c->rcDir) || movementReplaced()) return;
            if (MG_Bounce == 0) return;
        }
    }
    backAway();
}

// Moves backwards, facing the direction, slowing by the deceleration. The
// loop repeats only while events interrupt the moves; it is capped so that
// events that keep restoring the speed cannot hold the frame.
void CMoveGeneric::backAway() {
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CRCom* c = o->roc.get();
    for (int n = 0; rh->rhVBLObjet != 0 && n < MAX_BACK_AWAY_MOVES; n++) {
        // With MG_Speed 2560 and a deceleration of 100, 2460 is left and the object moves at speed
        // 9. Below 1 the backing away ends and the joystick takes over again on the next move.
        int64_t v = static_cast<int64_t>(MG_Speed) - rmDecValue;
        if (v < 1) {
            MG_Speed = 0;
            c->rcSpeed = 0;
            MG_Bounce = 0;
            return;
        }
        MG_Speed = static_cast<int>(v);
        c->rcSpeed = MG_Speed >> 8;
        // The opposite heading for the move alone: facing 4 it travels towards 20, and rcDir is
        // unchanged.
        int dir = MG_Bounce != 0 ? (c->rcDir + 16) & 31 : c->rcDir;
        if (!newMake_Move(c->rcSpeed, dir) || movementReplaced() || MG_Bounce == 0) return;
    }
}

void CMoveGeneric::bounce() {
    CRun* rh = hoPtr->hoAdRunHeader;
    if (rh == nullptr) return;
    // Only a bounce answering the object's own latest collision pulls it out of the obstacle.
    if (rmCollisionCount == rh->rh3CollisionCount) mv_Approach((rmOpt & 1) != 0);
    // Several bounce actions in one loop count as one.
    if (MG_LastBounce == rh->rhLoopCount) return;
    MG_LastBounce = rh->rhLoopCount;
    // The old value is compared, so eleven bounces are accepted and the twelfth, with no stop or
    // end of backing away in between, stops the object.
    if (MG_Bounce++ > 10) {
        stop();
        return;
    }
    if (hoPtr->rom) {
        hoPtr->rom->rmBouncing = true;
        hoPtr->rom->rmMoveFlag = true;
    }
}

void CMoveGeneric::stop() {
    if (hoPtr->roc) hoPtr->roc->rcSpeed = 0;
    MG_Bounce = 0;
    MG_Speed = 0;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
    CRun* rh = hoPtr->hoAdRunHeader;
    if (rh != nullptr && rmCollisionCount == rh->rh3CollisionCount) {
        mv_Approach((rmOpt & 1) != 0);
        MG_Bounce = 0;
    }
}

void CMoveGeneric::start() {
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
    rmStopSpeed = 0;
}

void CMoveGeneric::setMaxSpeed(int speed) {
    CRCom* c = hoPtr->roc.get();
    if (c == nullptr) return;
    c->rcMaxSpeed = std::clamp(speed, 0, 250);
    // A lower limit slows a faster object at once, in both forms of the speed.
    if (c->rcSpeed > c->rcMaxSpeed) {
        c->rcSpeed = c->rcMaxSpeed;
        MG_Speed = c->rcMaxSpeed << 8;
    }
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveGeneric::setSpeed(int speed) {
    CRCom* c = hoPtr->roc.get();
    if (c == nullptr) return;
    // With a top speed of 100, a request for 300 gives rcSpeed 100 and MG_Speed 25600.
    speed = std::min(std::clamp(speed, 0, 250), c->rcMaxSpeed);
    c->rcSpeed = speed;
    MG_Speed = speed << 8;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveGeneric::setXPosition(int x) {
    if (hoPtr->hoX == x) return;
    storeXPosition(x, true);
}

void CMoveGeneric::setYPosition(int y) {
    if (hoPtr->hoY == y) return;
    storeYPosition(y, true);
}
