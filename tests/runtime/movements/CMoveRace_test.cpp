/*
 * Drives a race-car movement through scripted game loops and compares its heading, speed, reverse
 * state and bounce count with worked values. Each test builds a Car from raceDef, which installs a
 * CMoveRace in the stage's object and initialises it. Input flows through loops(), which raises
 * the loop counter, stores the joystick bits and calls rom->move(), so the car is driven through
 * its manager. Bounces and setters are called directly on the movement between loops.
 */
#include "runtime/movements/CMoveRace.h"

#include <gtest/gtest.h>

#include <climits>

#include "application/CMoveDef.h"
#include "runtime/movements/MoveStage.h"

namespace runtime_movements_CMoveRace_test {

namespace {

// Joystick bits as stored in rhPlayer; 0 means that nothing is held.
constexpr int UP = 1, DOWN = 2, LEFT = 4;

CMoveDefRace raceDef(int rot, int angles = 3, int okReverse = 0) {
    CMoveDefRace d;
    d.mvType = 2;
    d.mvMoveAtStart = 1;
    d.mrSpeed = 50;
    d.mrAcc = 50;  // 768 a loop
    d.mrDec = 50;
    d.mrRot = static_cast<int16_t>(rot);
    d.mrAngles = static_cast<int16_t>(angles);
    d.mrOkReverse = static_cast<int16_t>(okReverse);
    return d;
}

struct Car : MoveStage {
    CMoveDefRace def;
    CMoveRace& car;
    explicit Car(const CMoveDefRace& d) : def(d), car(install<CMoveRace>()) {
        o.hoX = 1000;
        o.hoY = 1000;
        o.roc->rcDir = 0;
        // The movement gets the address of def, the stage's own copy, so a temporary raceDef() can
        // be passed to the constructor.
        car.initMovement(&o, &def);
    }
    void loops(int n, int joystick) {
        for (int i = 0; i < n; i++) {
            run.rhLoopCount++;
            run.rhPlayer = static_cast<uint8_t>(joystick);
            o.rom->move();
        }
    }
};

TEST(CMoveRaceTurning, RotationCounts) {
    // Turning left for a number of loops: how many steps the heading moved.
    struct Case {
        // The heading wraps at 32, so turns holds the remainder for large speeds: 3300 makes 32
        // turns down to 100 and gives 0, 3301 makes 33 and gives 1. The test against 100 is
        // strict, so speed 100 turns first in its second loop, when the counter reaches 200.
        int rot, loops, turns;
    } cases[] = {
        // 2147483647 loses 100 a turn while above 100: 21474836 turns leave
        // 47, and 21474836 = 32 x 671088 + 20.
        {100, 1, 0}, {INT_MAX, 1, 20}, {100, 2, 1}, {100, 5, 4},  {50, 2, 0},
        {50, 3, 1},  {50, 5, 2},       {250, 1, 2}, {3300, 1, 0}, {3301, 1, 1},
    };
    for (auto c : cases) {
        Car car(raceDef(0));
        car.car.setRotSpeed(c.rot);
        car.loops(c.loops, LEFT);
        EXPECT_EQ(car.car.MR_RotPos, c.turns % 32) << "rotation speed " << c.rot << " for " << c.loops << " loops";
        EXPECT_EQ(car.o.roc->rcDir, c.turns % 32) << "rotation speed " << c.rot;
        EXPECT_LE(car.car.MR_RotCpt, 100) << "rotation speed " << c.rot;
    }
}

TEST(CMoveRaceTurning, MaskedDirectionsShowWhileHeadingTurnsFully) {
    struct Case {
        // The mask drops low bits of the heading: -8 leaves 0, 8, 16 and 24, so heading 13 shows
        // as 8. Settings outside 0 to 3 act like the nearest end.
        int angles, mask;
    } cases[] = {{-2, -8}, {0, -8}, {1, -4}, {2, -2}, {3, -1}, {9, -1}};
    for (auto c : cases) {
        Car car(raceDef(100, c.angles));
        EXPECT_EQ(car.car.MR_RotMask, c.mask) << "mrAngles " << c.angles;
        // Speed 100 makes 39 turns in 40 loops, so the heading passes 31 and wraps during the
        // check.
        for (int i = 0; i < 40; i++) {
            car.loops(1, LEFT);
            EXPECT_EQ(car.o.roc->rcDir, car.car.MR_RotPos & c.mask) << "mrAngles " << c.angles << ", loop " << i;
            ASSERT_TRUE(car.o.roc->rcDir >= 0 && car.o.roc->rcDir < 32) << "rcDir " << car.o.roc->rcDir;
        }
    }
    Car car(raceDef(100));
    car.car.setDir(37);
    EXPECT_EQ(car.car.MR_RotPos, 5);
}

TEST(CMoveRacePedals, AccelerateBrakeAndReverse) {
    Car car(raceDef(0, 3, 1));
    car.loops(2, UP);
    EXPECT_EQ(car.car.MR_Speed, 2 * 768);
    // MR_Speed counts 1/256 of a speed unit, so 1536 shows as 6 in rcSpeed.
    EXPECT_EQ(car.o.roc->rcSpeed, 6);
    car.loops(1, 0);
    EXPECT_EQ(car.car.MR_Speed, 2 * 768) << "coasting";
    car.loops(2, DOWN);
    EXPECT_EQ(car.car.MR_Speed, 0);
    EXPECT_EQ(car.o.rom->rmReverse, 0) << "the brake was held in the previous loop";
    // A loop with nothing held ends the braking press, so the next DOWN counts as a new one and
    // can engage reverse.
    car.loops(1, 0);
    car.loops(1, DOWN);
    EXPECT_EQ(car.o.rom->rmReverse, 1) << "a fresh press at a standstill";
    EXPECT_EQ(car.car.MR_Speed, 768);
    int x = car.o.hoX;
    car.loops(3, DOWN);
    EXPECT_EQ(car.car.MR_Speed, 4 * 768) << "down accelerates backwards";
    EXPECT_LT(car.o.hoX, x) << "drives backwards";
}

TEST(CMoveRaceBounce, BacksAwayAndStopsAtTheTwelfthBounce) {
    Car car(raceDef(0));
    car.loops(10, UP);
    car.run.rh3CollisionCount = 9;  // not the car's own collision
    car.car.bounce();
    EXPECT_EQ(car.car.MR_Bounce, 1);
    EXPECT_TRUE(car.o.rom->rmBouncing);
    int x = car.o.hoX;
    car.loops(1, UP);
    EXPECT_LT(car.o.hoX, x) << "backs away against its heading";
    for (int i = 2; i <= 11; i++) {
        // No move runs between these bounces, so the loop counter is raised by hand to put each in
        // a loop of its own.
        car.run.rhLoopCount++;
        car.car.bounce();
        ASSERT_NE(car.car.MR_Bounce, 0) << "bounce " << i;
    }
    car.run.rhLoopCount++;
    car.car.bounce();
    EXPECT_EQ(car.car.MR_Bounce, 0) << "the twelfth bounce of one back-away stops the car";
    EXPECT_EQ(car.car.MR_Speed, 0);
}

TEST(CMoveRaceSetters, SpeedLimits) {
    Car car(raceDef(0));
    car.car.setSpeed(300);
    EXPECT_EQ(car.car.MR_Speed, 50 << 8) << "limited by the maximum speed";
    car.car.setMaxSpeed(300);
    EXPECT_EQ(car.o.roc->rcMaxSpeed, 250);
    // Lowering the maximum also cuts the current speed at once, here from 50 << 8.
    car.car.setMaxSpeed(10);
    EXPECT_EQ(car.car.MR_Speed, 10 << 8);
}

}  // namespace

namespace {

// Every collision handling interrupts the move and speeds the car up again.
class Interrupting : public CEventProgram {
public:
    Interrupting() : CEventProgram(nullptr) {}
    bool handle_Event(CObject* o, int32_t) override {
        handled++;
        o->rom->rmMoveFlag = true;
        // The cast relies on the installed movement being a CMoveRace. The added speed works
        // against the slowing of the back-away, so the test needs the limit on moves to hold.
        static_cast<CMoveRace&>(*o->rom->rmMovement).MR_Speed += 1000;
        return false;
    }
    int handled = 0;
};

TEST(CMoveRaceBounce, BackAwayEndsWhenEventsKeepInterrupting) {
    Car car(raceDef(0));
    Interrupting ev;
    car.run.rhEvtProg = &ev;
    car.o.hoLimitFlags = 0x400;  // every step leaves the empty play area anew
    car.run.rhLevelSx = 0;
    car.run.rhLevelSy = 0;
    car.car.MR_Speed = 20 << 8;
    car.car.MR_Bounce = 1;
    car.loops(1, 0);
    EXPECT_GT(ev.handled, 0);
    EXPECT_LE(ev.handled, CMoveRace::MAX_BACKAWAY_MOVES) << "one handling per move of the back-away";
}

}  // namespace

}  // namespace runtime_movements_CMoveRace_test
