/*
 * Keeps the car's speed in 1/256 units in MR_Speed and its heading in 32 steps in MR_RotPos, and
 * turns both into one newMake_Move step per call of move. Joystick bits first change the heading,
 * then the speed, and only then is the step made. A bounce sets MR_Bounce, and while that is
 * non-zero move skips the joystick and leaves the stepping to backAway. stop, or a speed that has
 * run out, clears it and gives control back to the player.
 */
#include "runtime/movements/CMoveRace.h"

#include <algorithm>
#include <cstdint>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

// Each mask clears low bits of a 0..31 direction, which leaves 4, 8, 16 or 32 headings; -8, for
// instance, leaves 0, 8, 16 and 24.
const std::array<int, 4> CMoveRace::RaceMasks = {-8, -4, -2, -1};

namespace {
constexpr int ANIM_WALK = 1;
constexpr int JOY_UP = 1;
constexpr int JOY_DOWN = 2;
constexpr int JOY_LEFT = 4;
constexpr int JOY_RIGHT = 8;
}  // namespace

// Scales a per-loop amount by the timer coefficient when the frame has flag 0x8000, dropping the
// fraction: 25 at a coefficient of 1.5 gives 37. Otherwise the value is used as it stands.
int CMoveRace::timed(int value) const {
    CRun* rh = hoPtr->hoAdRunHeader;
    if (rh != nullptr && rh->rhFrame != nullptr && (rh->rhFrame->leFlags & 0x8000))
        return static_cast<int>(value * rh->rh4MvtTimerCoef);
    return value;
}

void CMoveRace::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    // A null definition or one of another type gives null here, and the race settings then fall
    // back to 0, including the maximum speed.
    const auto* m = dynamic_cast<const CMoveDefRace*>(def);
    CRCom* c = ho->roc.get();
    MR_Speed = 0;
    c->rcSpeed = 0;
    MR_Bounce = 0;
    MR_BounceCount = 0;
    MR_LastBounce = -1;
    c->rcPlayer = def != nullptr ? def->mvControl : 0;
    rmAcc = m != nullptr ? m->mrAcc : 0;
    rmAccValue = getAccelerator(rmAcc);
    rmDec = m != nullptr ? m->mrDec : 0;
    rmDecValue = getAccelerator(rmDec);
    c->rcMaxSpeed = m != nullptr ? m->mrSpeed : 0;
    c->rcMinSpeed = 0;
    MR_BounceMu = m != nullptr ? m->mrBounceMult : 0;
    MR_OkReverse = m != nullptr ? m->mrOkReverse : 0;
    if (ho->rom) ho->rom->rmReverse = 0;
    rmOpt = def != nullptr ? def->mvOpt : 0;
    MR_OldJoy = 0;
    // The table holds four settings.
    MR_RotMask = RaceMasks[static_cast<size_t>(std::clamp(m != nullptr ? static_cast<int>(m->mrAngles) : 0, 0, 3))];
    MR_RotSpeed = m != nullptr ? m->mrRot : 0;
    MR_RotCpt = 0;
    MR_RotPos = c->rcDir & 31;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    moveAtStart(def);
    c->rcChanged = true;
}

void CMoveRace::turn(int rot) {
    // Counted by division: a huge rotation speed turns at once instead of
    // looping once per step.
    int64_t cpt = static_cast<int64_t>(MR_RotCpt) + timed(MR_RotSpeed);
    if (cpt > 100) {
        // A counter of exactly 100 does not turn yet, hence the minus one: 250 gives 2 steps and
        // leaves 50, 200 gives 1 and leaves 100.
        int64_t steps = (cpt - 1) / 100;
        cpt -= steps * 100;
        // 32 steps are a full circle, so only steps modulo 32 matter. MR_RotPos keeps the fine
        // position while rcDir gets the masked one; otherwise a coarse mask would swallow single
        // steps and the car would never turn.
        MR_RotPos = static_cast<int>((MR_RotPos + rot * (steps & 31)) & 31);
        hoPtr->roc->rcDir = MR_RotPos & MR_RotMask & 31;
    }
    // A negative speed never turns; the counter is kept from wrapping.
    MR_RotCpt = static_cast<int>(std::max<int64_t>(cpt, INT32_MIN / 2));
}

void CMoveRace::move() {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRCom* c = hoPtr->roc.get();
    CRMvt* mvt = hoPtr->rom.get();
    // backAway goes on looping only while this is non-zero, so it has to be set before the call
    // below.
    if (rh != nullptr) rh->rhVBLObjet = 1;
    if (MR_Bounce != 0) {
        backAway();
        return;
    }
    if (mvt != nullptr) mvt->rmBouncing = false;
    int j = rh != nullptr ? rh->rhPlayer & 15 : 0;

    // Left wins when both are held.
    int rot = (j & JOY_LEFT) ? 1 : (j & JOY_RIGHT) ? -1 : 0;
    if (rot != 0) turn(rot);

    int reversing = mvt != nullptr ? mvt->rmReverse : 0;
    bool brake, accelerate;
    // Up and down swap roles in reverse, and down wins over up in both cases.
    if (reversing == 0) {
        brake = (j & JOY_DOWN) != 0;
        accelerate = !brake && (j & JOY_UP) != 0;
    } else {
        accelerate = (j & JOY_DOWN) != 0;
        brake = !accelerate && (j & JOY_UP) != 0;
    }
    int64_t maxInner = static_cast<int64_t>(c->rcMaxSpeed) << 8;
    if (brake) {
        // Braking to zero does not flip the direction by itself. That takes a new press, with
        // neither up nor down held in the previous call (MR_OldJoy & 3), so holding the brake just
        // stops the car. In reverse the brake is up, which flips it back to forward.
        if (MR_Speed != 0) {
            MR_Speed = std::max(0, MR_Speed - timed(rmDecValue));
        } else if (MR_OkReverse != 0 && (MR_OldJoy & 3) == 0 && mvt != nullptr) {
            mvt->rmReverse = 1 - mvt->rmReverse;
            MR_Speed = timed(rmAccValue);
            if ((MR_Speed >> 8) > c->rcMaxSpeed) MR_Speed = static_cast<int>(maxInner);
        }
    } else if (accelerate) {
        // Summed in 64 bits so that a large acceleration cannot wrap before the cap. The test is
        // on whole units: with a maximum of 50, 13055 still passes and 13056 becomes 12800.
        int64_t v = static_cast<int64_t>(MR_Speed) + timed(rmAccValue);
        if ((v >> 8) > c->rcMaxSpeed) v = maxInner;
        MR_Speed = static_cast<int>(std::max<int64_t>(v, 0));
    }
    MR_OldJoy = j;
    c->rcSpeed = MR_Speed >> 8;
    c->rcAnim = ANIM_WALK;
    if (hoPtr->roa) hoPtr->roa->animate();

    // The heading stays in rcDir while the step goes half a circle away from it: 5 becomes 21.
    int dir = (mvt != nullptr && mvt->rmReverse != 0) ? (c->rcDir + 16) & 31 : c->rcDir;
    bool r = newMake_Move(c->rcSpeed, dir);
    // Once the movement has been replaced, this one must not begin a back-away.
    if (!r || c->rcCMoveChanged) return;
    if (MR_Bounce != 0) backAway();
}

// True when the back-away ended the loop because the movement was replaced.
bool CMoveRace::backAway() {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRCom* c = hoPtr->roc.get();
    // Events that keep interrupting the moves (or raising the speed) could
    // hold the loop: the moves of one back-away per loop are bounded.
    for (int n = 0; n < MAX_BACKAWAY_MOVES && (rh == nullptr || rh->rhVBLObjet != 0); n++) {
        // Each pass takes the full deceleration off, so the steps shrink until the speed is used
        // up, and the car then answers the joystick again at the next move.
        int v = MR_Speed - rmDecValue;
        if (v <= 0) {
            MR_Speed = 0;
            MR_Bounce = 0;
            MR_BounceCount = 0;
            return false;
        }
        MR_Speed = v;
        int dir = MR_Bounce != 0 ? (c->rcDir + 16) & 31 : c->rcDir;
        bool r = newMake_Move(v >> 8, dir);
        if (!r || c->rcCMoveChanged) return c->rcCMoveChanged;
        // MR_Bounce can be cleared during the step, as stop does, and that ends the back-away.
        if (MR_Bounce == 0) return false;
    }
    return false;
}

void CMoveRace::bounce() {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRMvt* mvt = hoPtr->rom.get();
    if (rh == nullptr) return;
    // Matching counts mean that the collision belongs to this object's latest test, so the
    // position is corrected. This comes before the once-per-loop check, so repeated collisions in
    // a loop are still corrected but count as one bounce.
    if (rmCollisionCount == rh->rh3CollisionCount) mv_Approach((rmOpt & 1) != 0);
    if (MR_LastBounce == rh->rhLoopCount) return;
    MR_LastBounce = rh->rhLoopCount;
    // The twelfth bounce of one back-away stops the car, as the
    // eight-direction movement does.
    if (MR_Bounce != 0 && ++MR_BounceCount >= MAX_BOUNCES - 1) {
        stop();
        return;
    }
    // Gives 1 when driving forward and 2 in reverse, never 0, which would mean no bounce. It must
    // be read before rmReverse is cleared below.
    MR_Bounce = (mvt != nullptr ? mvt->rmReverse : 0) + 1;
    if (mvt != nullptr) {
        mvt->rmReverse = 0;
        mvt->rmMoveFlag = true;
        mvt->rmBouncing = true;
    }
}

void CMoveRace::stop() {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRMvt* mvt = hoPtr->rom.get();
    MR_Bounce = 0;
    MR_BounceCount = 0;
    MR_Speed = 0;
    if (mvt != nullptr) mvt->rmReverse = 0;
    if (rh != nullptr && rmCollisionCount == rh->rh3CollisionCount) {
        mv_Approach((rmOpt & 1) != 0);
        if (mvt != nullptr) mvt->rmMoveFlag = true;
    }
}

void CMoveRace::start() {
    rmStopSpeed = 0;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveRace::setSpeed(int speed) {
    speed = std::clamp(speed, 0, 250);
    // The object's own maximum applies after the general 0..250 range: 300 with a maximum of 60
    // becomes 60, stored as 15360.
    speed = std::min(speed, hoPtr->roc->rcMaxSpeed);
    MR_Speed = std::max(speed, 0) << 8;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveRace::setMaxSpeed(int speed) {
    speed = std::clamp(speed, 0, 250);
    hoPtr->roc->rcMaxSpeed = speed;
    // A car already faster than the new maximum is slowed at once.
    if (MR_Speed > (speed << 8)) MR_Speed = speed << 8;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveRace::setDir(int dir) {
    // The unmasked direction is kept for later turns: with mask -4, direction 7 shows as 4 but
    // turning goes on from 7.
    MR_RotPos = dir & 31;
    hoPtr->roc->rcDir = MR_RotPos & MR_RotMask;
}

void CMoveRace::setXPosition(int x) {
    if (hoPtr->hoX != x) storeXPosition(x, true);
}
void CMoveRace::setYPosition(int y) {
    if (hoPtr->hoY != y) storeYPosition(y, true);
}
