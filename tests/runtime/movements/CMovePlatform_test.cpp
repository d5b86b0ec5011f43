/*
 * Plays whole small games to check the platform movement: walking, jumping, falling, climbing,
 * crouching and riding on another object. platformGame describes a frame of blocks, a hero and
 * perhaps a lift, with events that stop the hero on contact. Play loads that description, runs one
 * tick, finds the hero by its movement type and then feeds joystick bits one loop at a time. The
 * tests compare the movement's state MP_Type, its speeds in 1/256 of a unit and the hero's
 * position after chosen loops.
 */
#include "runtime/movements/CMovePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "dwzwriter/Routines.h"
#include "platform/CJoystick.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/PlayFixture.h"

namespace runtime_movements_CMovePlatform_test {

namespace {
using namespace dwzw;

// The top of the floor. The hero's position is its top left corner, so it stands on the floor at y
// 200 - 32 = 168.
constexpr int kFloorY = 200;
constexpr int kHeroH = 32;
// Joystick bits, combined with | for diagonals or for a jump while walking.
constexpr int kRight = 8, kLeft = 4, kUp = 1, kDown = 2, kFire1 = 0x10;

struct Block {
    int x, y, width, height;
    int16_t obstacle;  // 1 obstacle, 2 platform, 3 ladder
};

// A 320 x 240 frame of blocks and a 16 x 32 hero (hot spot top left) whose
// collisions with the backdrop and with the lift stop it. The lift, a
// 48 x 8 active, is placed when liftX is not negative. heroAnims(app) gives
// the hero's animations beyond the first.
Application platformGame(const Platform& move, const std::vector<Block>& blocks, int heroX, int heroY, int liftX = -1,
                         int liftY = 0, const std::function<std::vector<AnimFrames>(Application&)>& heroAnims = {},
                         bool stopAtEdges = false) {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    // Images are added first because the objects below refer to them by the handles returned here.
    int16_t body = a.addImage(solidImage(16, kHeroH, 0x4080FFFF));
    int16_t plank = a.addImage(solidImage(48, 8, 0x806040FF));
    Frame f{.width = 320, .height = 240};
    for (const Block& b : blocks) {
        int16_t oi = a.add(
            QuickBackdrop{.name = "Block", .width = b.width, .height = b.height, .obstacle = b.obstacle, .colMode = 1});
        f.objects.push_back({.oi = oi, .x = b.x, .y = b.y});
    }
    // The blocks are the first entries of the object list and the hero and lift come after them,
    // so this count covers just the blocks.
    f.layers = {Layer{.nBkdLOs = static_cast<int32_t>(blocks.size())}};
    // Calling an empty std::function would throw, so it is tested first. The callback receives the
    // application because it adds its own images to it.
    std::vector<AnimFrames> anims = heroAnims ? heroAnims(a) : std::vector<AnimFrames>{};
    int16_t hero = a.add(Active{.name = "Hero", .images = {body}, .animations = anims, .movements = {move}});
    // The lift is added even when it is not placed in the frame, because the second event group
    // names it.
    int16_t lift = a.add(Active{.name = "Lift", .images = {plank}});
    f.objects.push_back({.oi = hero, .x = heroX, .y = heroY});
    if (liftX >= 0) f.objects.push_back({.oi = lift, .x = liftX, .y = liftY});
    EventProgram p;
    // The movement reacts to a contact through this stop action, which is why blocks and the lift
    // both need a group.
    p.groups.push_back({.conditions = {collidesWithBackdrop(hero)}, .actions = {stop(hero)}});
    p.groups.push_back({.conditions = {collidesWith(hero, lift)}, .actions = {stop(hero)}});
    // Leaving the frame on any side stops the hero.
    if (stopAtEdges)
        p.groups.push_back(
            {.conditions = {condition(cnd::leftPlayArea, hero, {shortParam(20, 15)})}, .actions = {stop(hero)}});
    // The events come last, when the handles of the objects they name are known.
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// Jump control 2 jumps on fire 1 alone; one of the tests switches to control 1, which needs up
// together with a side.
const Platform kWalker{.speed = 50, .acc = 50, .dec = 50, .jumpControl = 2, .gravity = 20, .jump = 40};
const std::vector<Block> kFloor = {{0, kFloorY, 320, 16, 1}};

// The played game, its hero and the hero's movement.
struct Play {
    PlayedApp p;
    CObject* hero = nullptr;
    CMovePlatform* mv = nullptr;
    // Leaves mv null when the game does not load or holds no platform movement. Tests must check
    // ready() before they use hero or mv.
    explicit Play(const Application& a) : p(a) {
        if (!p.loaded) return;
        // The objects are looked up after the first tick, once the frame is running.
        p.tick();
        p.app.run->forEachObject([&](CObject* o) {
            if (o->rom && o->rom->rmMovement && dynamic_cast<CMovePlatform*>(o->rom->rmMovement.get())) hero = o;
        });
        if (hero) mv = dynamic_cast<CMovePlatform*>(hero->rom->rmMovement.get());
    }
    bool ready() const { return mv != nullptr; }
    void loop(int bits) {
        // The bits stay set until the next call, so a caller that wants a key released passes 0.
        p.app.joystickGamepad->bits = bits;
        p.tick();
    }
    // The object that is not the hero.
    CObject* lift() {
        // Returns null when the hero is alone. It is meant for games with one other active object,
        // since with several the last one visited would win.
        CObject* found = nullptr;
        p.app.run->forEachObject([&](CObject* o) {
            if (o != hero) found = o;
        });
        return found;
    }
};

TEST(CMovePlatform, JumpRisesAndLandsWhereItStarted) {
    Play g(platformGame(kWalker, kFloor, 100, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    // Jump strength 40: -10240 at the jump, gravity 20 adds 640 a loop.
    struct Row {
        int loop, y, state;
    } rows[] = {{0, 168, 2},  {1, 163, 2},  {2, 159, 2},  {6, 144, 2},  {13, 131, 2},
                {16, 131, 3}, {20, 134, 3}, {31, 168, 3}, {32, 168, 0}, {40, 168, 0}};
    // Loop 0 is the loop of the jump itself, in which the hero has not yet left y 168.
    int loop = 0;
    g.loop(kFire1);
    for (const Row& r : rows) {
        // Runs the loops between two rows without checking them. At loop 16 the speed is -10240 +
        // 16 x 640 = 0, and the state changes there from 2, rising, to 3, falling.
        while (loop < r.loop) {
            g.loop(0);
            loop++;
        }
        EXPECT_EQ(g.hero->hoY, r.y) << "y " << r.loop << " loops after the jump";
        EXPECT_EQ(g.mv->MP_Type, r.state) << "state " << r.loop << " loops after the jump";
    }
    EXPECT_EQ(g.mv->MP_YSpeed, 0) << "landed";
    EXPECT_EQ(g.hero->hoX, 100);
}

TEST(CMovePlatform, JumpOfStrength10AndGravity10) {
    Play g(platformGame(Platform{.speed = 50, .acc = 50, .dec = 50, .jumpControl = 2, .gravity = 10, .jump = 10},
                        kFloor, 100, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    g.loop(kFire1);
    EXPECT_EQ(g.mv->MP_YSpeed, -2560);
    EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_JUMP);
    // 8 x 320 makes up for the 2560 of the jump, so the eighth loop reaches speed 0, which already
    // counts as falling.
    for (int n = 1; n <= 8; n++) {
        g.loop(0);
        EXPECT_EQ(g.mv->MP_YSpeed, -2560 + 320 * n) << "vertical speed " << n << " loops after the jump";
        EXPECT_EQ(g.mv->MP_Type, n < 8 ? CMovePlatform::MPTYPE_JUMP : CMovePlatform::MPTYPE_FALL)
            << "state " << n << " loops after the jump";
    }
}

TEST(CMovePlatform, JumpControlOneNeedsUpWithASide) {
    struct Case {
        int bits;
        bool jumps;
    } cases[] = {{kUp, false}, {kUp | kRight, true}, {kUp | kLeft, true}, {kFire1, false}};
    for (auto c : cases) {
        // A copy, so that the shared settings keep their jump control of 2.
        Platform m = kWalker;
        m.jumpControl = 1;
        Play g(platformGame(m, kFloor, 100, kFloorY - kHeroH));
        ASSERT_TRUE(g.ready());
        g.loop(c.bits);
        EXPECT_EQ(g.mv->MP_Type == CMovePlatform::MPTYPE_JUMP, c.jumps) << "joystick " << c.bits;
    }
}

TEST(CMovePlatform, WalkingAcceleratesToTheSpeedAndTurnsAtOnce) {
    Play g(platformGame(kWalker, kFloor, 40, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    // Acceleration and deceleration are equal here, so a single step value serves for both.
    // Pressing left at 3 x 768 takes one step off and turns the sign at once, giving -2 x 768 with
    // no loop at speed 0.
    const int A = CMove::getAccelerator(50);  // 768; the top is 50 << 8
    struct Row {
        int bits, xSpeed, dir;
    } rows[] = {
        {kRight, A, 0}, {kRight, 2 * A, 0}, {kRight, 3 * A, 0}, {kLeft, -(3 * A - A), 16}, {0, -(3 * A - A) + A, 16},
        {0, 0, 16}};
    for (const Row& r : rows) {
        g.loop(r.bits);
        EXPECT_EQ(g.mv->MP_XSpeed, r.xSpeed) << "after joystick " << r.bits;
        EXPECT_EQ(g.hero->roc->rcDir, r.dir) << "after joystick " << r.bits;
        EXPECT_EQ(g.hero->hoY, kFloorY - kHeroH) << "walking on the floor";
    }
    // 12800 / 768 is a little under 17, so 30 loops go well past the point where the speed is
    // capped.
    for (int n = 0; n < 30; n++) g.loop(kRight);
    EXPECT_EQ(g.mv->MP_XSpeed, 50 << 8) << "held at the speed";
}

TEST(CMovePlatform, LandingKeepsTheHorizontalSpeed) {
    Platform low = kWalker;
    low.jump = 20;
    Play g(platformGame(low, kFloor, 20, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    for (int n = 0; n < 20; n++) g.loop(kRight);
    g.loop(kRight | kFire1);
    // The count ends the wait after 100 loops if the hero never lands; the checks that follow
    // would then report it.
    int n = 0;
    while (g.mv->MP_Type != CMovePlatform::MPTYPE_WALK && n++ < 100) g.loop(kRight);
    EXPECT_EQ(g.hero->hoY, kFloorY - kHeroH);
    EXPECT_EQ(g.mv->MP_XSpeed, 50 << 8) << "landed at full speed";
    EXPECT_EQ(g.hero->roc->rcSpeed, 50);
}

TEST(CMovePlatform, WalkingOffALedge) {
    // Ground 8 pixels lower is stepped down to; 12 pixels lower is a fall.
    struct Case {
        int drop;
        bool falls;
    } cases[] = {{4, false}, {8, false}, {12, true}, {40, true}};
    for (auto c : cases) {
        // The ground drops at x 100, where the second block begins c.drop pixels lower than the
        // first.
        std::vector<Block> level = {{0, kFloorY, 100, 16, 1}, {100, kFloorY + c.drop, 220, 16, 1}};
        Play g(platformGame(kWalker, level, 60, kFloorY - kHeroH));
        ASSERT_TRUE(g.ready());
        bool fell = false;
        for (int n = 0; n < 40; n++) {
            g.loop(kRight);
            // Collected on each loop, because a fall is over again by the time the final state is
            // read.
            fell = fell || g.mv->MP_Type == CMovePlatform::MPTYPE_FALL;
        }
        // Time to land and to come to rest before the height and the state are checked.
        for (int n = 0; n < 40; n++) g.loop(0);
        EXPECT_EQ(fell, c.falls) << "a drop of " << c.drop;
        EXPECT_EQ(g.hero->hoY, kFloorY + c.drop - kHeroH) << "stands on the lower ground after a drop of " << c.drop;
        EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_WALK);
    }
}

TEST(CMovePlatform, RisingJumpPassesThroughAPlatformAndLandsOnIt) {
    std::vector<Block> level = {{0, kFloorY, 320, 16, 1}, {60, kFloorY - 30, 100, 8, 2}};
    // The platform's top is at y 170, and the standing hero overlaps it from the start, so a
    // platform must block neither standing nor rising. The jump of JumpRisesAndLandsWhereItStarted
    // peaks at y 131, which puts the feet at 163, just above the platform.
    Play g(platformGame(kWalker, level, 100, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    g.loop(kFire1);
    for (int n = 0; n < 60; n++) g.loop(0);
    EXPECT_EQ(g.hero->hoY, kFloorY - 30 - kHeroH) << "stands on the platform";
    EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_WALK);
}

TEST(CMovePlatform, ObstacleAboveStopsTheRiseAndTheSideControl) {
    std::vector<Block> level = {{0, kFloorY, 320, 16, 1}, {60, kFloorY - 60, 100, 8, 1}};
    Play g(platformGame(kWalker, level, 100, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    g.loop(kFire1);
    bool stopped = false;
    for (int n = 0; n < 60; n++) {
        g.loop(kRight);
        // Landing sets the flag back to 0, so it has to be caught while the hero is in the air.
        stopped = stopped || g.mv->MP_JumpStopped == 1;
        // The ceiling spans y 140 to 148. A free jump would rise to 131, while here the hero's top
        // must stay at 148 or below it.
        EXPECT_GE(g.hero->hoY, kFloorY - 52) << "never inside the ceiling";
    }
    EXPECT_TRUE(stopped) << "the ceiling stopped the jump";
    EXPECT_EQ(g.hero->hoY, kFloorY - kHeroH) << "back on the floor";
    EXPECT_EQ(g.mv->MP_JumpStopped, 0) << "landing gives the side control back";
}

TEST(CMovePlatform, ClimbsALadderAndLeavesItSideways) {
    // A ladder 80 high standing on the floor at x 200.
    std::vector<Block> level = {{0, kFloorY, 320, 16, 1}, {200, kFloorY - 80, 16, 80, 3}};
    Play g(platformGame(kWalker, level, 196, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    while (g.hero->hoX < 200) g.loop(kRight);
    // Released keys let the walk run out. The hero must still be in front of the ladder, left of x
    // 216, before up is pressed.
    for (int n = 0; n < 10; n++) g.loop(0);
    ASSERT_LT(g.hero->hoX, 216) << "stopped on the ladder";
    g.loop(kUp);
    EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_CLIMB);
    EXPECT_EQ(g.hero->roc->rcAnim, 9) << "the climbing animation";
    std::vector<int> ys;
    for (int n = 0; n < 60; n++) {
        g.loop(kUp);
        ys.push_back(g.hero->hoY);
    }
    EXPECT_LT(ys[5], kFloorY - kHeroH) << "climbing up";
    // The ladder's top is at y 120. The feet may stop up to 3 pixels short of it because the climb
    // advances in steps of several pixels.
    int top = kFloorY - 80;
    EXPECT_LT(ys.back() + kHeroH, top + 4) << "the feet reach the top of the ladder";
    EXPECT_GE(ys.back() + kHeroH, top) << "and go no higher";
    // Equal heights ten loops apart show that the hero has settled, although up is still held.
    EXPECT_EQ(ys.back(), ys[ys.size() - 10]) << "the hero rests at the top";
    g.loop(kRight);
    EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_WALK) << "a side key leaves the ladder";
}

// With timer-based movements gravity is scaled by the loop's length: ticks
// of 1/60 s count 17 ms, and a movement timer base of 100 gives 1.7, so
// gravity 20 (640 a loop) adds 1088 a loop; the jump itself is not scaled.
TEST(CMovePlatform, TimerBasedGravity) {
    Application a =
        platformGame(Platform{.speed = 50, .acc = 50, .dec = 50, .jumpControl = 2, .gravity = 20, .jump = 10}, kFloor,
                     100, kFloorY - kHeroH);
    // The frame is changed in the finished description, before Play loads it.
    a.frames[0].flags = 0x8000;
    a.frames[0].mvtTimerBase = 100;
    Play g(a);
    ASSERT_TRUE(g.ready());
    g.loop(kFire1);
    EXPECT_EQ(g.mv->MP_YSpeed, -2560);
    // -2560 + 1088 = -1472 and then -384. The third loop gives 704, and the positive speed makes
    // it a fall.
    const int rising[] = {-1472, -384};
    for (int speed : rising) {
        g.loop(0);
        EXPECT_EQ(g.mv->MP_YSpeed, speed);
        EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_JUMP);
    }
    g.loop(0);
    EXPECT_EQ(g.mv->MP_YSpeed, 704);
    EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_FALL);
}

// Stopped at a side of the frame, the hero is put against it and loses its
// horizontal speed; when it was rising, the rise ends there (it falls with
// its upward speed unspent). Stopped at the top while rising, it is put at
// y 0 and falls.
TEST(CMovePlatform, StopAtTheFrameEdges) {
    // The hero starts 8 pixels from its rightmost position of 304, so it meets the side while the
    // jump is still rising.
    Play g(platformGame(kWalker, kFloor, 296, kFloorY - kHeroH, -1, 0, {}, true));
    ASSERT_TRUE(g.ready());
    g.loop(kRight | kFire1);
    ASSERT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_JUMP);
    for (int n = 0; n < 20 && g.mv->MP_Type == CMovePlatform::MPTYPE_JUMP; n++) {
        g.loop(kRight);
        // Checked in each loop, so that a hero which leaves the frame and is put back later does
        // not pass.
        ASSERT_LE(g.hero->hoX, 320 - 16) << "loop " << n;
    }
    EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_FALL);
    EXPECT_EQ(g.hero->hoX, 320 - 16) << "against the right side";
    EXPECT_EQ(g.mv->MP_XSpeed, 0);
    EXPECT_LT(g.mv->MP_YSpeed, 0) << "the side, not the top of the jump, ended the rise";

    // A ledge 8 pixels below the top of the frame: a jump leaves the frame
    // at the top, where the hero is put at y 0 and falls.
    Play top(platformGame(kWalker, {{0, 40, 320, 16, 1}}, 100, 40 - kHeroH, -1, 0, {}, true));
    // The hero stands at y 8 on this ledge, and a full jump would rise 37 pixels, far beyond the
    // top of the frame.
    ASSERT_TRUE(top.ready());
    top.loop(kFire1);
    ASSERT_EQ(top.mv->MP_Type, CMovePlatform::MPTYPE_JUMP);
    for (int n = 0; n < 10 && top.mv->MP_Type == CMovePlatform::MPTYPE_JUMP; n++) {
        top.loop(0);
        ASSERT_GE(top.hero->hoY, 0) << "loop " << n;
    }
    EXPECT_EQ(top.hero->hoY, 0);
    EXPECT_EQ(top.mv->MP_Type, CMovePlatform::MPTYPE_FALL);
}

// Falling past the top of a ladder catches the hero on it: it climbs (state
// 1), faces up and hangs there without input.
TEST(CMovePlatform, FallingOntoALadderHoldsOnToIt) {
    const int ladderTop = 100;
    std::vector<Block> level = {{0, kFloorY, 320, 16, 1}, {192, ladderTop, 32, kFloorY - ladderTop, 3}};
    // The feet start at y 52, 48 pixels above the ladder, with the hero inside the ladder's width.
    // No key is pressed, so it is the fall alone that brings it there.
    Play g(platformGame(kWalker, level, 200, 20));
    ASSERT_TRUE(g.ready());
    for (int n = 0; n < 60 && g.mv->MP_Type != CMovePlatform::MPTYPE_CLIMB; n++) g.loop(0);
    ASSERT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_CLIMB);
    EXPECT_EQ(g.hero->roc->rcDir, 8);
    EXPECT_EQ(g.mv->MP_YSpeed, 0);
    // The exact height where the ladder catches the hero is left open; what counts is that it does
    // not change afterwards.
    const int feet = g.hero->hoY + kHeroH;
    EXPECT_GE(feet, ladderTop) << "the feet reached the ladder";
    EXPECT_LT(feet, kFloorY) << "above the floor";
    for (int n = 0; n < 10; n++) g.loop(0);
    EXPECT_EQ(g.hero->hoY + kHeroH, feet) << "it hangs on the ladder";
    EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_CLIMB);
}

TEST(CMovePlatform, SetDirKeepsDirectionsWithinThirtyTwo) {
    Play g(platformGame(kWalker, kFloor, 100, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    // Directions wrap modulo 32, also from below: 37 becomes 5 and -1 becomes 31.
    const int asked[][2] = {{37, 5}, {-1, 31}, {32, 0}, {12, 12}};
    for (const auto& a : asked) {
        g.mv->setDir(a[0]);
        EXPECT_EQ(g.hero->roc->rcDir, a[1]) << "setDir " << a[0];
    }
}

TEST(CMovePlatform, RidesOnTheObjectItStandsOn) {
    // The hero stands on a lift whose top is at y 150.
    Play g(platformGame(kWalker, kFloor, 110, 150 - kHeroH, 100, 150));
    ASSERT_TRUE(g.ready());
    CObject* lift = g.lift();
    ASSERT_NE(lift, nullptr);
    // Some idle loops first, so that the hero stands on the lift and the lift is remembered as the
    // object under it.
    for (int n = 0; n < 5; n++) g.loop(0);
    ASSERT_EQ(g.hero->hoY, 150 - kHeroH) << "the hero stands on the lift";
    for (int n = 0; n < 5; n++) {
        // The lift is moved by hand between loops, and the hero follows within the next one: five
        // times 3 pixels make 15.
        lift->hoX += 3;
        g.loop(0);
    }
    EXPECT_EQ(g.hero->hoX, 110 + 15) << "carried along by the lift";
    EXPECT_EQ(g.hero->hoY, 150 - kHeroH);
}

TEST(CMovePlatform, NeverMovesByTheOffsetOfAnotherObject) {
    Play g(platformGame(kWalker, kFloor, 110, 150 - kHeroH, 100, 150));
    ASSERT_TRUE(g.ready());
    CObject* lift = g.lift();
    ASSERT_NE(lift, nullptr);
    for (int n = 0; n < 5; n++) g.loop(0);
    // The object underneath is remembered by its number, and numbers are used again after an
    // object is gone.
    ASSERT_EQ(g.mv->MP_ObjectUnder, lift->hoNumber);
    // The lift goes; another lift takes its slot 60 pixels to the left.
    int slot = lift->hoNumber;
    // Number and object type are read before the kill, since the lift may not be used after it.
    int16_t oi = lift->hoOi;
    CRun* run = g.p.app.run.get();
    run->f_KillObject(slot, true);
    // Asks for the old number explicitly. Without the same slot the test would not show the mix-up
    // it is about.
    ASSERT_EQ(run->f_CreateObject(-1, oi, 40, 150, 0, 0, 0, slot), slot);
    g.loop(0);
    // Taking the change from the old lift's x 100 to the new one's 40 as movement would carry the
    // hero 60 pixels to the left.
    EXPECT_EQ(g.hero->hoX, 110) << "the new object is remembered, not followed";
    g.loop(0);
    EXPECT_EQ(g.hero->hoX, 110);
}

TEST(CMovePlatform, PushingIntoAWallNeverEntersIt) {
    // The contact lasts loop after loop: the stop keeps answering it.
    std::vector<Block> level = {{0, kFloorY, 320, 16, 1}, {160, kFloorY - 64, 16, 64, 1}};
    // The wall is 64 high, twice the hero's height, so the hero can neither step onto it nor pass
    // over it.
    Play g(platformGame(kWalker, level, 120, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    int most = 0;
    for (int n = 0; n < 60; n++) {
        g.loop(kRight);
        // The greatest x of all loops is kept, so entering the wall and being pushed out again
        // would still be noticed.
        most = std::max<int>(most, g.hero->hoX);
    }
    EXPECT_EQ(most, 160 - 16) << "the hero's right edge stays at the wall";
    EXPECT_EQ(g.hero->hoY, kFloorY - kHeroH);
    EXPECT_EQ(g.mv->MP_Type, CMovePlatform::MPTYPE_WALK);
}

TEST(CMovePlatform, SettingsFarOutOfRangeStayWithinTheirBounds) {
    // Speeds from the file are 0 to 100; a file may hold anything.
    Play g(platformGame(
        Platform{.speed = 32767, .acc = 32767, .dec = 32767, .jumpControl = 2, .gravity = 32767, .jump = 32767}, kFloor,
        100, kFloorY - kHeroH));
    ASSERT_TRUE(g.ready());
    for (int n = 0; n < 5; n++) {
        g.loop(kRight | kFire1);
        // The speed is held to 250, and the vertical speed to the same value in 1/256 units: 250
        // << 8 = 64000.
        EXPECT_LE(g.hero->roc->rcSpeed, 250) << "loop " << n;
        EXPECT_LE(g.mv->MP_YSpeed, 64000) << "loop " << n;
    }
}

TEST(CMovePlatform, CrouchesOnDownAndStandsUpWhenReleased) {
    // Crouching (animation 10) and standing up (11, two frames played once,
    // one frame a loop) keep the hero's size, so only the state and the
    // animation change. The animation of a loop is chosen from the state at
    // its start.
    constexpr int kCrouch = 10, kStandUp = 11, kWalk = 1;
    constexpr int W = CMovePlatform::MPTYPE_WALK, C = CMovePlatform::MPTYPE_CROUCH, S = CMovePlatform::MPTYPE_UNCROUCH;
    struct Row {
        int bits, state, anim;
    };
    struct Case {
        const char* name;
        bool crouch, standUp;
        // One row per loop. In the first loop of down the state is already crouching while the
        // animation is still the walk, because the animation was chosen before the state changed.
        std::vector<Row> rows;  // after the walk to the right
    };
    const Case cases[] = {
        {"crouch and stand-up animations",
         true,
         true,
         {{kDown, C, kWalk},
          {kDown, C, kCrouch},
          {kDown, C, kCrouch},
          {0, S, kStandUp},
          {0, S, kStandUp},
          {0, W, kStandUp},
          {0, W, kWalk}}},
        {"crouch animation only",
         true,
         false,
         {{kDown, C, kWalk}, {kDown, C, kCrouch}, {0, W, kCrouch}, {0, W, kWalk}}},
        {"no crouch animation", false, false, {{kDown, W, kWalk}, {kDown, W, kWalk}, {0, W, kWalk}}},
    };
    for (const Case& c : cases) {
        int16_t crouchImage = -1;
        // Runs inside platformGame, where the images are added. It sets crouchImage through the
        // reference, so the handle is known once the game has been built.
        auto anims = [&](Application& a) {
            std::vector<AnimFrames> v;
            crouchImage = a.addImage(solidImage(16, kHeroH, 0x20A040FF));
            if (c.crouch) v.push_back({.anim = kCrouch, .images = {crouchImage}});
            if (c.standUp) {
                int16_t half = a.addImage(solidImage(16, kHeroH, 0xA0A040FF));
                // Two different images with equal lowest and highest speed, so the animation takes
                // the same number of loops each time.
                v.push_back({.anim = kStandUp, .images = {half, crouchImage}, .minSpeed = 100, .maxSpeed = 100});
            }
            return v;
        };
        Play g(platformGame(kWalker, kFloor, 40, kFloorY - kHeroH, -1, 0, anims));
        ASSERT_TRUE(g.ready()) << c.name;
        // Four loops give a speed of 4 x 768 = 3072, enough for the hero to be still moving after
        // three loops of slowing down.
        for (int n = 0; n < 4; n++) g.loop(kRight);
        const int walking = g.mv->MP_XSpeed;
        ASSERT_GT(walking, 0) << c.name;
        int x = -1, loop = 0;
        for (const Row& r : c.rows) {
            g.loop(r.bits);
            loop++;
            EXPECT_EQ(g.mv->MP_Type, r.state) << c.name << ", loop " << loop;
            EXPECT_EQ(g.hero->roc->rcAnim, r.anim) << c.name << ", loop " << loop;
            EXPECT_EQ(g.hero->hoY, kFloorY - kHeroH) << c.name << ", loop " << loop << ": on the floor";
            // Without a crouch animation down does not crouch, and the hero glides on, so the
            // checks for standing still do not apply.
            if (!c.crouch) continue;
            if (loop == 1) {
                EXPECT_EQ(g.mv->MP_XSpeed, 0) << c.name << ": crouching stops the walk at once";
                // The position is recorded in the first crouching loop, after the step of that
                // loop. The later rows are compared with it.
                x = g.hero->hoX;
            }
            EXPECT_EQ(g.hero->hoX, x) << c.name << ", loop " << loop << ": no step while crouched or standing up";
            if (r.anim == kCrouch) {
                EXPECT_EQ(g.hero->roa->raAnimOn, kCrouch) << c.name << ", loop " << loop;
                EXPECT_EQ(g.hero->roc->rcImage, crouchImage) << c.name << ", loop " << loop << ": shows the crouch";
            }
        }
        if (!c.crouch) {
            // Each of the three rows takes one deceleration step off, whether down is held or not:
            // 3072 - 3 x 768 = 768.
            EXPECT_EQ(g.mv->MP_XSpeed, walking - 3 * CMove::getAccelerator(50)) << c.name << ": slows down as usual";
        }
    }
}

}  // namespace

}  // namespace runtime_movements_CMovePlatform_test
