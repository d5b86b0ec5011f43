#include "runtime/movements/CMoveBall.h"

#include <gtest/gtest.h>

#include <set>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "runtime/movements/MoveStage.h"

namespace runtime_movements_CMoveBall_test {

namespace {

CMoveDefBall ballDef(int speed, int angles = 2, int security = 0, int randomness = 0, int decelerate = 0) {
    CMoveDefBall d;
    d.mvType = 4;
    d.mvMoveAtStart = 1;
    d.mbSpeed = static_cast<int16_t>(speed);
    d.mbAngles = static_cast<int16_t>(angles);
    d.mbSecurity = static_cast<int16_t>(security);
    d.mbBounce = static_cast<int16_t>(randomness);
    d.mbDecelerate = static_cast<int16_t>(decelerate);
    return d;
}

// A ball at (100, 100) in a 200 x 200 play area whose given sides stop it;
// the collision under way is not the ball's own (no approach).
struct Ball : MoveStage {
    CMoveDefBall def;
    CMoveBall& ball;
    explicit Ball(const CMoveDefBall& d) : def(d), ball(install<CMoveBall>()) {
        ball.initMovement(&o, &def);
        o.hoX = 100;
        o.hoY = 100;
        run.rh3CollisionCount = 7;
        run.rhLoopCount = 1;
    }
    int bounceFrom(int dir) {
        o.roc->rcDir = dir;
        ball.bounce();
        return o.roc->rcDir;
    }
    void nextLoop() { run.rhLoopCount++; }
};

TEST(CMoveBallBounce, ReboundTable) {
    // Sides: 1 left, 2 right, 4 top, 8 bottom; the object sits 4 pixels
    // from the blocked sides so that only the corners on them are blocked.
    struct Case {
        const char* wall;
        int sides, x, y, angles, dir, expected;
    } cases[] = {
        {"right", 2, 196, 100, 2, 0, 16},   {"right", 2, 196, 100, 2, 4, 12},
        {"left", 1, 4, 100, 2, 16, 0},      {"left", 1, 4, 100, 2, 20, 28},
        {"top", 4, 100, 4, 2, 8, 24},       {"top", 4, 100, 4, 2, 4, 28},
        {"bottom", 8, 100, 196, 2, 24, 8},  {"bottom", 8, 100, 196, 2, 28, 4},
        {"top-right", 6, 196, 4, 2, 4, 20}, {"right, 8 directions", 2, 196, 100, 0, 2, 12},
        {"none", 0, 100, 100, 2, 13, 13},
    };
    for (const Case& c : cases) {
        Ball b(ballDef(10, c.angles));
        b.walls(c.sides, 200, 200);
        b.o.hoX = c.x;
        b.o.hoY = c.y;
        EXPECT_EQ(b.bounceFrom(c.dir), c.expected) << c.wall << " wall, bounce from direction " << c.dir;
        EXPECT_TRUE(b.o.rom->rmBouncing && b.o.rom->rmMoveFlag) << c.wall;
        EXPECT_FALSE(b.ball.MB_Blocked) << c.wall;
    }
}

TEST(CMoveBallBounce, OncePerLoopAndNotWhenStopped) {
    Ball b(ballDef(10));
    b.walls(2, 200, 200);
    b.o.hoX = 196;
    EXPECT_EQ(b.bounceFrom(4), 12);
    b.ball.bounce();
    EXPECT_EQ(b.o.roc->rcDir, 12) << "a second bounce in the same loop";
    b.nextLoop();
    b.ball.bounce();
    EXPECT_EQ(b.o.roc->rcDir, 15) << "the next loop's bounce (row 6, direction 12)";
    b.nextLoop();
    b.ball.stop();
    EXPECT_EQ(b.bounceFrom(4), 4) << "a stopped ball does not bounce";
}

TEST(CMoveBallBounce, NoFreeDirectionBlocksTheBall) {
    Ball b(ballDef(10, 0));
    b.walls(15, 0, 0);
    b.bounceFrom(8);
    EXPECT_TRUE(b.ball.MB_Blocked);
    EXPECT_EQ(b.o.roc->rcDir & 3, 0) << "random direction masked to multiples of 4";
    EXPECT_TRUE(b.o.rom->rmBouncing);
}

TEST(CMoveBallBounce, SearchTurnsAwayFromABlockedRebound) {
    // In a corridor 8 pixels high, moving right into a right wall: the
    // rebound of row 15 keeps direction 0, which is blocked; 0 - 4 = 28 is
    // blocked by the bottom, 0 + 4 = 4 by the top; 24, 8 likewise; 20 and
    // 12 too; 16 is free.
    Ball b(ballDef(10));
    b.walls(15, 200, 8);
    b.o.hoX = 196;
    b.o.hoY = 4;
    EXPECT_EQ(b.bounceFrom(0), 16);
    EXPECT_FALSE(b.ball.MB_Blocked);
}

TEST(CMoveBallBounce, SecurityTurnsRepeatedMainDirections) {
    // Bounces against a right wall from direction 0 all end in 16; the
    // security turns the one after MB_Securite such bounces by +-1.
    struct Case {
        int security, turnedAt;  // 0: never within 6 bounces
    } cases[] = {{0, 0}, {100, 1}, {84, 3}};
    for (auto c : cases) {
        Ball b(ballDef(10, 2, c.security));
        b.walls(2, 200, 200);
        b.o.hoX = 196;
        int turnedAt = 0;
        for (int i = 1; i <= 6 && turnedAt == 0; i++, b.nextLoop()) {
            int d = b.bounceFrom(0);
            if (d != 16) {
                EXPECT_TRUE(d == 15 || d == 17) << "security " << c.security << " turned to " << d;
                turnedAt = i;
            }
        }
        EXPECT_EQ(turnedAt, c.turnedAt) << "security " << c.security;
    }
}

TEST(CMoveBallBounce, RandomDeviationPicksAFreeDirectionOfItsRange) {
    // In the open a rebound keeps direction 16; a deviation always gives one
    // of 20..31 or 0..12, so 16 never survives a randomness of 100.
    Ball b(ballDef(10, 2, 0, 100));
    std::set<int> seen;
    for (int i = 0; i < 20; i++, b.nextLoop()) {
        int d = b.bounceFrom(16);
        EXPECT_TRUE(d >= 20 || d <= 12) << "deviation gave direction " << d;
        seen.insert(d);
    }
    EXPECT_GT(seen.size(), 1u) << "twenty deviations all chose one direction";
    Ball still(ballDef(10, 2, 0, 0));
    EXPECT_EQ(still.bounceFrom(16), 16) << "no randomness, no deviation";
}

TEST(CMoveBallSettings, AnglesClampedAndSpeedsLimited) {
    struct Case {
        int angles, mask;
    } cases[] = {{-3, -4}, {0, -4}, {1, -2}, {2, -1}, {7, -1}};
    for (auto c : cases) {
        Ball b(ballDef(10, c.angles));
        EXPECT_EQ(b.ball.MB_MaskBounce, c.mask) << "mbAngles " << c.angles;
    }
    Ball b(ballDef(10));
    b.ball.setMaxSpeed(300);
    EXPECT_EQ(b.o.roc->rcSpeed, 250);
    b.ball.setSpeed(-5);
    EXPECT_EQ(b.o.roc->rcSpeed, 0);
}

TEST(CMoveBallMove, DecelerationRunsDownToZero) {
    Ball b(ballDef(10, 2, 0, 0, 10));  // 48 units a loop
    EXPECT_EQ(b.o.roc->rcMinSpeed, 0);
    b.o.roc->rcDir = 0;
    b.ball.move();
    EXPECT_EQ(b.ball.MB_Speed, 2560 - 48);
    EXPECT_EQ(b.o.roc->rcSpeed, (2560 - 48) >> 8);
    for (int i = 0; i < 60; i++) b.ball.move();
    EXPECT_EQ(b.ball.MB_Speed, 0);
    EXPECT_EQ(b.o.roc->rcSpeed, 0);
}

// With timer-based movements a loop 2.5 times the base takes 2.5 times the
// deceleration off (48 x 2.5 = 120) and steps 2.5 times as far: speed 9 is
// trunc(9 x 32 x 2.5) = 720 units, 720 x 256 / 65536 = 2.8125 pixels.
TEST(CMoveBallMove, TimerBasedDecelerationAndStep) {
    Ball b(ballDef(10, 2, 0, 0, 10));
    CRunFrame frame(nullptr);
    frame.leFlags = 0x8000;
    b.run.rhFrame = &frame;
    b.run.rh4MvtTimerCoef = 2.5;
    b.o.roc->rcDir = 0;
    b.ball.move();
    EXPECT_EQ(b.ball.MB_Speed, 2560 - 120);
    EXPECT_EQ(b.o.roc->rcSpeed, 9);
    EXPECT_EQ(b.o.hoX, 102);
    b.ball.move();
    EXPECT_EQ(b.ball.MB_Speed, 2560 - 240);
    EXPECT_EQ(b.o.hoX, 105) << "5.625 pixels in two loops";
    b.run.rhFrame = nullptr;
}

TEST(CMoveBallMove, StopStartAndReverse) {
    Ball b(ballDef(16));
    b.o.roc->rcDir = 0;
    b.ball.move();
    EXPECT_EQ(b.o.hoX, 102);
    b.ball.reverse();
    EXPECT_EQ(b.o.roc->rcDir, 16);
    b.ball.stop();
    b.ball.move();
    EXPECT_EQ(b.o.hoX, 102) << "stopped";
    b.ball.reverse();
    EXPECT_EQ(b.o.roc->rcDir, 16) << "no reverse while stopped";
    b.ball.start();
    b.ball.move();
    EXPECT_EQ(b.o.hoX, 100);
}

TEST(CMoveBallMove, NotMovingAtStart) {
    CMoveDefBall d = ballDef(16);
    d.mvMoveAtStart = 0;
    Ball b(d);
    b.ball.move();
    EXPECT_EQ(b.o.hoX, 100);
    EXPECT_EQ(b.ball.rmStopSpeed, 16 | 0x8000);
}

}  // namespace

}  // namespace runtime_movements_CMoveBall_test
