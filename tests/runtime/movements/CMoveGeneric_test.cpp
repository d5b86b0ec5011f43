/*
 * Runs the eight-direction movement loop by loop and compares speed, direction and bounce state
 * with worked-out values. Stage wires a run, an object and a definition together and initializes
 * the movement; its loop method sets the joystick bits, advances the loop counter and calls move
 * once. The inner speed MG_Speed is in 1/256 of a speed unit, and rcSpeed is its whole part. The
 * bounce tests call bounce directly between loops, and one of them installs an event program that
 * changes the speed while a move is still in progress.
 */
#include "runtime/movements/CMoveGeneric.h"

#include <gtest/gtest.h>

#include <vector>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

namespace runtime_movements_CMoveGeneric_test {

namespace {

// An object with an eight-direction movement on a run without a frame: no
// collision is tested unless a test asks for one.
struct Stage {
    CRun run{nullptr};
    CActive o;
    CMoveDefGeneric def;
    CMoveGeneric* mv = nullptr;
    explicit Stage(int speed = 40, int acc = 50, int dec = 50, int dirs = -1) {
        o.hoAdRunHeader = &run;
        o.roc = std::make_unique<CRCom>();
        o.rom = std::make_unique<CRMvt>();
        o.rom->hoPtr = &o;
        o.hoX = 1000;
        o.hoY = 1000;
        // The play area is far larger than any distance travelled here, so the edges play no part
        // until a test shrinks it.
        run.rhLevelSx = 1 << 20;
        run.rhLevelSy = 1 << 20;
        def.mvType = 3;
        def.mgSpeed = static_cast<int16_t>(speed);
        def.mgAcc = static_cast<int16_t>(acc);
        def.mgDec = static_cast<int16_t>(dec);
        // One bit for each direction the object may take; -1 sets them all.
        def.mgDir = dirs;
        auto m = std::make_unique<CMoveGeneric>();
        mv = m.get();
        o.rom->rmMovement = std::move(m);
        mv->hoPtr = &o;
        mv->initMovement(&o, &def);
    }
    // One loop with these joystick bits.
    void loop(int bits) {
        run.rhPlayer = static_cast<uint8_t>(bits);
        // bounce counts once per loop, so the counter has to advance for a later bounce to be
        // taken as a new one.
        run.rhLoopCount++;
        o.roc->rcOldX = o.hoX;
        o.roc->rcOldY = o.hoY;
        mv->move();
    }
};

TEST(CMoveGeneric, JoystickBitsGiveTheDirection) {
    // bits -> direction taken (-1: none, the object keeps direction 0 and
    // does not speed up).
    const int expected[16] = {-1, 8, 24, -1, 16, 12, 20, 16, 0, 4, 28, 0, -1, 8, 24, -1};
    // Bits 1, 2, 4 and 8 are up, down, left and right, and opposite bits cancel out. Bits 5 (up
    // and left) give direction 12; bits 11 (up, down and right) leave right, direction 0.
    for (int bits = 0; bits < 16; bits++) {
        Stage s;
        s.loop(bits);
        int dir = expected[bits];
        EXPECT_EQ(s.o.roc->rcDir, dir < 0 ? 0 : dir) << "move() with joystick " << bits;
        // The speed separates two cases that both end in direction 0: right held gives 768, no
        // usable input gives 0.
        EXPECT_EQ(s.mv->MG_Speed, dir < 0 ? 0 : CMove::getAccelerator(50)) << "inner speed with joystick " << bits;
    }
}

TEST(CMoveGeneric, HeldRightAcceleratesToTheSpeedThenDecelerates) {
    // Acceleration 50 adds 768 a loop up to 40 << 8 = 10240; deceleration
    // 10 takes 48 a loop off.
    Stage s(40, 50, 10);
    // A checkpoint: the values expected after that many loops. Loops without a row are run but not
    // checked.
    struct Row {
        int loop;
        int innerSpeed;
        int speed;
    };
    // 13 x 768 = 9984, whose whole part is 39. The fourteenth step would give 10752 and is held at
    // 10240.
    std::vector<Row> expect = {{1, 768, 3}, {2, 1536, 6}, {13, 9984, 39}, {14, 10240, 40}, {20, 10240, 40}};
    // After 213 loops 10240 - 213 x 48 = 16 is left, less than one step, so the next loop ends at
    // 0 and not below.
    std::vector<Row> released = {{1, 10192, 39}, {2, 10144, 39}, {213, 16, 0}, {214, 0, 0}, {215, 0, 0}};
    size_t next = 0;
    for (int n = 1; n <= 20; n++) {
        s.loop(8);
        if (next < expect.size() && expect[next].loop == n) {
            EXPECT_EQ(s.mv->MG_Speed, expect[next].innerSpeed) << "inner speed after " << n << " loops right";
            EXPECT_EQ(s.o.roc->rcSpeed, expect[next].speed) << "speed after " << n << " loops right";
            next++;
        }
    }
    int x = s.o.hoX;
    next = 0;
    for (int n = 1; n <= 215; n++) {
        s.loop(0);
        if (next < released.size() && released[next].loop == n) {
            EXPECT_EQ(s.mv->MG_Speed, released[next].innerSpeed) << "inner speed " << n << " loops after release";
            EXPECT_EQ(s.o.roc->rcSpeed, released[next].speed) << "speed " << n << " loops after release";
            next++;
        }
    }
    EXPECT_GT(s.o.hoX, x) << "the object glides on to the right while it slows";
    EXPECT_EQ(s.o.roc->rcDir, 0) << "and keeps facing right";
}

// With timer-based movements a loop 2.5 times the base accelerates by
// trunc(768 x 2.5) = 1920 and decelerates by trunc(48 x 2.5) = 120.
TEST(CMoveGeneric, TimerBasedAccelerationAndDeceleration) {
    Stage s(40, 50, 10);
    CRunFrame frame(nullptr);
    frame.leFlags = 0x8000;
    s.run.rhFrame = &frame;
    s.run.rh4MvtTimerCoef = 2.5;
    const int held[] = {1920, 3840, 5760, 7680, 9600, 10240};  // 11520 is capped at 40 << 8
    for (int inner : held) {
        s.loop(8);
        EXPECT_EQ(s.mv->MG_Speed, inner);
    }
    s.loop(0);
    EXPECT_EQ(s.mv->MG_Speed, 10240 - 120);
    s.loop(0);
    EXPECT_EQ(s.mv->MG_Speed, 10240 - 240);
    // The frame is destroyed before the stage, so its address is taken out of the run first.
    s.run.rhFrame = nullptr;
}

TEST(CMoveGeneric, AccelerationZeroTakes128LoopsForOneSpeedUnit) {
    Stage s(10, 0, 0);
    // 127 x 2 = 254 is still below the 256 that make one speed unit; one more loop reaches it.
    for (int n = 0; n < 127; n++) s.loop(8);
    EXPECT_EQ(s.o.roc->rcSpeed, 0);
    s.loop(8);
    EXPECT_EQ(s.o.roc->rcSpeed, 1) << "after 128 loops of +2";
}

TEST(CMoveGeneric, DirectionOutsideTheMaskCountsAsNoInput) {
    Stage s(40, 50, 50, 1 << 0);  // right only
    s.loop(8);
    s.loop(8);
    // Two loops right have given 2 x 768 = 1536; the refused direction takes one step of 768 off
    // again.
    int speed = s.mv->MG_Speed;
    s.loop(1);  // up is not permitted
    EXPECT_EQ(s.o.roc->rcDir, 0) << "the object keeps its direction";
    EXPECT_EQ(s.mv->MG_Speed, speed - CMove::getAccelerator(50)) << "and decelerates";
}

TEST(CMoveGeneric, BounceBacksAwayFacingItsDirection) {
    Stage s(40, 50, 50);
    // Fourteen loops reach the top speed of 10240, so twenty leave the object at a steady speed.
    for (int n = 0; n < 20; n++) s.loop(8);
    int x = s.o.hoX;
    int dec = CMove::getAccelerator(50);
    s.mv->bounce();
    s.mv->bounce();  // a second bounce in the same loop counts for nothing
    EXPECT_EQ(s.mv->MG_Bounce, 1);
    EXPECT_TRUE(s.o.rom->rmBouncing);
    std::vector<int> speeds;
    // At 768 a loop 10240 runs out in 14 loops. The limit of 20 lets the test fail on MG_Bounce
    // below, rather than hang, if the back-away never ends.
    for (int n = 0; n < 20 && s.mv->MG_Bounce != 0; n++) {
        // Right stays held, yet the speed falls: input does not accelerate the object while it
        // backs away.
        s.loop(8);
        speeds.push_back(s.mv->MG_Speed);
    }
    EXPECT_LT(s.o.hoX, x) << "the object moved back to the left";
    EXPECT_EQ(s.o.roc->rcDir, 0) << "facing right";
    ASSERT_GE(speeds.size(), 2u);
    EXPECT_EQ(speeds[0], 10240 - dec);
    EXPECT_EQ(speeds[1], 10240 - 2 * dec);
    EXPECT_EQ(s.mv->MG_Bounce, 0) << "the back-away ends when the speed runs out";
    EXPECT_EQ(s.o.roc->rcSpeed, 0);
}

TEST(CMoveGeneric, TwelfthBounceOfOneBackAwayStops) {
    Stage s(40, 50, 1);
    for (int n = 0; n < 20; n++) s.loop(8);
    // The loop counter advances without a call to move, so no back-away ends in between and the
    // bounces add up: 11 are counted and the next one stops the object.
    for (int n = 0; n < 11; n++) {
        s.run.rhLoopCount++;
        s.mv->bounce();
    }
    EXPECT_EQ(s.mv->MG_Bounce, 11);
    s.run.rhLoopCount++;
    s.mv->bounce();
    EXPECT_EQ(s.mv->MG_Bounce, 0) << "the twelfth bounce stops the object";
    EXPECT_EQ(s.mv->MG_Speed, 0);
}

// An event program whose every collision handling restores the speed: the
// back-away would never run out of speed within the loop.
class RestoringSpeed : public CEventProgram {
public:
    using CEventProgram::CEventProgram;
    // Called from inside the movement's own move, so the speed changes under a back-away that is
    // still running.
    bool handle_Event(CObject* object, int32_t) override {
        calls++;
        object->rom->movement().setSpeed(40);
        return false;
    }
    int calls = 0;
};

TEST(CMoveGeneric, BackAwayWithinOneLoopIsCapped) {
    Stage s(40, 50, 50);
    RestoringSpeed ev(nullptr);
    s.run.rhEvtProg = &ev;
    for (int n = 0; n < 20; n++) s.loop(8);
    s.mv->bounce();
    // Every step leaves a play area of no width: each raises an event.
    s.run.rhLevelSx = 0;
    s.o.hoLimitFlags = 0x400;
    s.o.hoImgWidth = 1;
    s.o.hoImgHeight = 1;
    s.loop(0);
    // The bound leaves room for two handlings per move, so it holds the number of moves and not an
    // exact count of events.
    EXPECT_LE(ev.calls, CMoveGeneric::MAX_BACK_AWAY_MOVES * 2) << "collision handlings in one loop";
    EXPECT_GT(ev.calls, 1) << "the events did interrupt the moves";
}

TEST(CMoveGeneric, SettersClampAndStop) {
    Stage s(40, 50, 50);
    for (int n = 0; n < 20; n++) s.loop(8);
    s.mv->setMaxSpeed(300);
    EXPECT_EQ(s.o.roc->rcMaxSpeed, 250);
    // Lowering the maximum also pulls the current speed down, in both forms: 10 and 10 << 8 =
    // 2560.
    s.mv->setMaxSpeed(10);
    EXPECT_EQ(s.o.roc->rcSpeed, 10);
    EXPECT_EQ(s.mv->MG_Speed, 10 << 8);
    s.mv->setSpeed(99);
    EXPECT_EQ(s.o.roc->rcSpeed, 10) << "setSpeed is held to the maximum";
    s.mv->stop();
    EXPECT_EQ(s.o.roc->rcSpeed, 0);
    EXPECT_EQ(s.mv->MG_Speed, 0);
    EXPECT_TRUE(s.o.rom->rmMoveFlag);
}

}  // namespace

}  // namespace runtime_movements_CMoveGeneric_test
