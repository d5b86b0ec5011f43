/*
 * Moves a ball at a steady or falling speed and picks a new direction when it bounces. MB_Speed
 * holds the speed in 1/256 units while rcSpeed holds the whole part, so both must be set together.
 * move slows the ball and calls newMake_Move; bounce, called on a collision, frees the ball,
 * probes around it and looks up the rebound. Stopping keeps the speed in rmStopSpeed, and a
 * stopped ball ignores bounce and reverse.
 */
#include "runtime/movements/CMoveBall.h"

#include <algorithm>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

// Masks that round a direction down to a multiple of 4, 2 or 1, leaving 8, 16 or 32 directions: 13
// becomes 12 with the first two and stays 13 with the last.
const std::array<int, 3> CMoveBall::BallMasks = {-4, -2, -1};
const std::array<int, 6> CMoveBall::BallSearchSteps = {-4, 4, -4, 4, -4, 4};
const std::array<int, 6> CMoveBall::BallSecurityTurns = {-4, 4, -2, 2, -1, 1};
// The row is the set of blocked corners found by bounce, the column the incoming direction. With
// both upper corners blocked, row 3 turns 4 (up right) into 28 (down right) and 8 (up) into 24
// (down). Rows 0, 5, 10 and 15 leave the direction as it is.
const std::array<std::array<int16_t, 32>, 16> CMoveBall::BallRebounds = {{
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {30, 31, 0,  1,  4,  3,  2,  1,  0,  31, 30, 29, 28, 27, 26, 25,
     24, 23, 22, 21, 20, 24, 25, 26, 27, 27, 28, 28, 28, 28, 29, 29},
    {24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 16, 17, 18,
     19, 19, 20, 20, 20, 20, 21, 21, 22, 23, 24, 25, 28, 27, 26, 25},
    {0,  31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
     16, 20, 21, 22, 22, 23, 24, 24, 24, 24, 25, 26, 27, 28, 29, 30},
    {8,  7,  6,  5,  4,  8,  9,  10, 11, 11, 12, 12, 12, 12, 13, 13,
     14, 15, 16, 17, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9},
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {16, 15, 14, 13, 12, 11, 10, 9,  8,  12, 13, 14, 15, 15, 16, 16,
     16, 16, 17, 17, 18, 19, 20, 21, 24, 23, 22, 21, 20, 19, 18, 17},
    {16, 17, 18, 19, 20, 21, 22, 23, 24, 23, 22, 21, 20, 19, 18, 17,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 23, 22, 21, 20, 19, 18, 17},
    {3, 3, 4, 4, 4, 4, 5, 5, 6, 7, 8, 9, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 31, 30, 29, 28, 0, 1, 2},
    {0, 0, 1, 1, 2, 3, 4, 5, 8, 7, 6, 5, 4, 3, 2, 1, 0, 31, 30, 29, 28, 27, 26, 25, 24, 28, 29, 30, 31, 31, 0, 0},
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {0, 31, 30, 29, 28, 27, 26, 25, 24, 25, 26, 27, 28, 29, 30, 31,
     0, 31, 30, 29, 28, 27, 25, 25, 24, 25, 26, 27, 28, 29, 30, 31},
    {0, 4, 5, 6, 7, 7, 8, 8, 8, 8, 9, 9, 10, 11, 12, 13, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1},
    {16, 15, 14, 13, 12, 11, 10, 9, 8, 9, 10, 11, 12, 13, 14, 15,
     16, 15, 14, 13, 12, 11, 10, 9, 8, 9, 10, 11, 12, 13, 14, 15},
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
}};

namespace {
constexpr int ANIM_WALK = 1;
constexpr int SECURITY_OFF = 12;

bool timerBased(CRun* rh) { return rh != nullptr && rh->rhFrame != nullptr && (rh->rhFrame->leFlags & 0x8000); }
}  // namespace

void CMoveBall::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    const auto* m = dynamic_cast<const CMoveDefBall*>(def);
    int speed = m != nullptr ? m->mbSpeed : 0;
    int decelerate = m != nullptr ? m->mbDecelerate : 0;
    int security = m != nullptr ? m->mbSecurity : 0;
    CRCom* c = ho->roc.get();
    if (c != nullptr) {
        c->rcSpeed = speed;
        c->rcMaxSpeed = speed;
        c->rcMinSpeed = speed;
    }
    MB_Speed = speed << 8;
    if (decelerate != 0) {
        rmDecValue = getAccelerator(decelerate);
        if (c != nullptr) c->rcMinSpeed = 0;
    } else {
        rmDecValue = 0;
    }
    MB_Bounce = m != nullptr ? m->mbBounce : 0;
    // The tables hold three settings.
    MB_Angles = std::clamp(m != nullptr ? static_cast<int>(m->mbAngles) : 0, 0, 2);
    MB_MaskBounce = BallMasks[static_cast<size_t>(MB_Angles)];
    MB_Blocked = false;
    MB_LastBounce = -1;
    // The number of straight bounces put up with before a forced turn: a security of 50 gives 6.
    // Settings 0 to 4 give 12, which is SECURITY_OFF.
    MB_Securite = (100 - security) / 8;
    MB_SecuCpt = MB_Securite;
    // Must follow the speed setup, because stop saves rcSpeed for start and then clears it.
    moveAtStart(def);
    if (c != nullptr) c->rcChanged = true;
}

void CMoveBall::move() {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRCom* c = hoPtr->roc.get();
    if (hoPtr->rom) hoPtr->rom->rmBouncing = false;
    if (rh != nullptr) rh->rhVBLObjet = 1;
    c->rcAnim = ANIM_WALK;
    if (hoPtr->roa) hoPtr->roa->animate();
    if (rmDecValue != 0 && MB_Speed > 0) {
        int decrease = rmDecValue;
        if (timerBased(rh)) decrease = static_cast<int>(rmDecValue * rh->rh4MvtTimerCoef);
        // Speed 10 with setting 50 goes from 2560 to 1792, which shows as 7 in rcSpeed.
        MB_Speed = std::max(0, MB_Speed - decrease);
        c->rcSpeed = MB_Speed >> 8;
    }
    newMake_Move(c->rcSpeed, c->rcDir);
}

void CMoveBall::stop() {
    if (rmStopSpeed != 0) return;
    CRCom* c = hoPtr->roc.get();
    // The extra bit marks the ball as stopped even when its speed was 0. start strips it again.
    rmStopSpeed = (c->rcSpeed | 0x8000);
    c->rcSpeed = 0;
    MB_Speed = 0;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveBall::start() {
    if (rmStopSpeed == 0) return;
    int speed = rmStopSpeed & 0x7FFF;
    hoPtr->roc->rcSpeed = speed;
    MB_Speed = speed << 8;
    rmStopSpeed = 0;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

// Tests the point 8 pixels ahead in a direction, the length of one full step of newMake_Move,
// without moving the ball.
bool CMoveBall::mvb_Test(int dir) {
    size_t d = static_cast<size_t>(dir & 31);
    int64_t x = ((static_cast<int64_t>(hoPtr->hoX) << 16) | (hoPtr->hoCalculX & 0xFFFF)) + Cosinus32[d] * 2048;
    int64_t y = ((static_cast<int64_t>(hoPtr->hoY) << 16) | (hoPtr->hoCalculY & 0xFFFF)) + Sinus32[d] * 2048;
    return tst_Position(static_cast<int>(x >> 16), static_cast<int>(y >> 16), false);
}

void CMoveBall::bounce() {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRCom* c = hoPtr->roc.get();
    CRMvt* mvt = hoPtr->rom.get();
    if (rmStopSpeed != 0 || rh == nullptr || c == nullptr) return;
    // One bounce per loop: a second collision in the same loop would turn the ball again.
    if (MB_LastBounce == rh->rhLoopCount) return;
    MB_LastBounce = rh->rhLoopCount;
    // Only a collision met in the ball's own move calls for backing out. If another object has
    // begun a move since, the counts differ and the ball stays in place.
    if (rmCollisionCount == rh->rh3CollisionCount) mb_Approach(MB_Blocked);

    int x = hoPtr->hoX;
    int y = hoPtr->hoY;
    int row = 0;
    // MB_Blocked is still that of the previous bounce: after one with no way out, objects sharing
    // the ball's hoOi are left out of these tests.
    if (!tst_Position(x - 8, y - 8, MB_Blocked)) row |= 1;
    if (!tst_Position(x + 8, y - 8, MB_Blocked)) row |= 2;
    if (!tst_Position(x + 8, y + 8, MB_Blocked)) row |= 4;
    if (!tst_Position(x - 8, y + 8, MB_Blocked)) row |= 8;
    int d = BallRebounds[static_cast<size_t>(row)][static_cast<size_t>(c->rcDir & 31)] & MB_MaskBounce;

    auto bounced = [&] {
        if (mvt != nullptr) {
            mvt->rmBouncing = true;
            mvt->rmMoveFlag = true;
        }
    };
    if (!mvb_Test(d)) {
        // The step is 4 for all three settings, so the search tries 4, 8, 12 and 16 to either
        // side. Multiples of 4 keep the result within the allowed directions.
        int step = BallSearchSteps[static_cast<size_t>(MB_Angles * 2 + 1)];
        bool found = false;
        for (int k = 1; k <= 4 && !found; k++) {
            for (int candidate : {(d - k * step) & 31, (d + k * step) & 31}) {
                if (mvb_Test(candidate)) {
                    d = candidate;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            MB_Blocked = true;
            // With no way out the ball takes a random direction, and MB_Blocked loosens the tests
            // of the next bounce.
            c->rcDir = static_cast<int>(rh->random(32)) & MB_MaskBounce & 31;
            bounced();
            return;
        }
    }
    MB_Blocked = false;
    c->rcDir = d & 31;

    int r = static_cast<int>(rh->random(100));
    if (r < MB_Bounce) {
        // The same draw decides on the random bounce and its direction: 40 gives 10 + 20 = 30, or
        // 28 when only 8 directions are allowed.
        int d2 = ((r >> 2) + 20) & MB_MaskBounce & 31;
        if (mvb_Test(d2)) {
            c->rcDir = d2;
            bounced();
            return;
        }
    }

    // Keeps the ball from going back and forth forever along a horizontal or vertical line, the
    // multiples of 8. Another direction refills the counter. Starting from 6, the seventh straight
    // bounce in a row turns the ball slightly to a random side; if that way is blocked, the next
    // straight bounce tries again.
    if (MB_SecuCpt != SECURITY_OFF) {
        if ((c->rcDir & 7) != 0) {
            MB_SecuCpt = MB_Securite;
        } else if (MB_SecuCpt-- <= 0) {
            int turn = BallSecurityTurns[static_cast<size_t>(MB_Angles * 2) + rh->random(2)];
            int d3 = (c->rcDir + turn) & 31;
            if (mvb_Test(d3)) {
                c->rcDir = d3;
                MB_SecuCpt = MB_Securite;
            }
        }
    }
    bounced();
}

void CMoveBall::setSpeed(int speed) {
    speed = std::clamp(speed, 0, 250);
    hoPtr->roc->rcSpeed = speed;
    MB_Speed = speed << 8;
    // Setting a speed also releases a stopped ball, and a later start then does nothing.
    rmStopSpeed = 0;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveBall::setMaxSpeed(int speed) { setSpeed(speed); }

void CMoveBall::reverse() {
    if (rmStopSpeed != 0) return;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
    hoPtr->roc->rcDir = (hoPtr->roc->rcDir + 16) & 31;
}

void CMoveBall::setXPosition(int x) {
    // The check here means that storing the same x asks for no collision test, which
    // storeXPosition alone would do.
    if (hoPtr->hoX != x) storeXPosition(x, true);
}
void CMoveBall::setYPosition(int y) {
    if (hoPtr->hoY != y) storeYPosition(y, true);
}
