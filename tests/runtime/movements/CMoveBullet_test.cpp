/*
 * Checks the life of a bullet: waiting for its shooter, flying straight, and being destroyed
 * outside the frame. Most tests use a Bullet on a MoveStage and call move() once for each loop;
 * two build a bare CRun with hand-filled object slots, because they need the run to find bullets
 * when a shooter is destroyed. A bullet must be given its movement by initSimple before init2 ties
 * it to a shooter and sets it waiting. The last test covers the movement of a disappearing object.
 */
#include "runtime/movements/CMoveBullet.h"

#include <gtest/gtest.h>

#include "runtime/CRAni.h"
#include "runtime/movements/CMoveDisappear.h"
#include "runtime/movements/MoveStage.h"

namespace runtime_movements_CMoveBullet_test {

namespace {

// A bullet object made the way the shoot action makes it, in a 640 x 480
// frame.
struct Bullet : MoveStage {
    // Has no animation part unless a test adds one, so by default there is no shooting animation
    // to wait for.
    CActive shooter;
    Bullet(int dir, int speed) {
        run.rhLevelSx = 640;
        run.rhLevelSy = 480;
        o.roc->rcDir = dir;
        o.rom->initSimple(&o, 13, false);
        // The speed is set before init2, and the flight test finds it as both the minimum and the
        // maximum speed afterwards.
        o.roc->rcSpeed = speed;
        bullet().init2(&shooter);
    }
    // The cast is unchecked and relies on initSimple having been called with type 13.
    CMoveBullet& bullet() { return static_cast<CMoveBullet&>(*o.rom->rmMovement); }
};

TEST(CMoveBulletFlight, DestroyedBeyondTheMargin) {
    // The margin is 64 pixels on each side and belongs to the allowed area: x = 704 survives and
    // 705 does not. Speed 0 keeps the bullet at the tested place.
    struct Case {
        int x, y;
        bool destroyed;
    } cases[] = {{640 + 64, 100, false}, {640 + 65, 100, true}, {-64, 100, false}, {-65, 100, true},
                 {100, 480 + 64, false}, {100, 480 + 65, true}, {100, -64, false}, {100, -65, true}};
    for (auto c : cases) {
        Bullet b(0, 0);
        b.o.hoX = c.x;
        b.o.hoY = c.y;
        b.o.rom->move();
        EXPECT_EQ(b.destroyed(), c.destroyed) << "bullet at (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(b.o.hoCallRoutine, false);
    }
}

TEST(CMoveBulletFlight, FliesStraightWithTheShootSpeed) {
    Bullet b(16, 64);
    EXPECT_EQ(b.o.roc->rcMovementType, 13);
    EXPECT_EQ(b.o.roc->rcMaxSpeed, 64);
    EXPECT_EQ(b.o.roc->rcMinSpeed, 64);
    b.o.hoX = 300;
    b.o.hoY = 200;
    b.o.rom->move();
    b.o.rom->move();
    // Speed 64 is 8 pixels a loop and direction 16 points left, so two loops give 300 - 16 = 284.
    EXPECT_EQ(b.o.hoX, 284);
    EXPECT_EQ(b.o.hoY, 200);
}

TEST(CMoveBulletWait, WaitsForTheShootingAnimation) {
    Bullet b(0, 64);
    b.shooter.roa = std::make_unique<CRAni>();
    // As long as the shooter plays animation 6, the bullet stays where it is.
    b.shooter.roa->raAnimOn = 6;
    b.o.hoX = 100;
    b.o.rom->move();
    EXPECT_TRUE(b.bullet().MBul_Wait);
    EXPECT_EQ(b.o.hoX, 100) << "no flight while the shooter shoots";
    b.shooter.roa->raAnimOn = 1;
    b.o.rom->move();
    EXPECT_FALSE(b.bullet().MBul_Wait);
    EXPECT_EQ(b.bullet().MBul_ShootObject, nullptr);
    // The loop that notices the end of the animation already flies: 100 + 8.
    EXPECT_EQ(b.o.hoX, 108);
}

TEST(CMoveBulletWait, StartsInTheFirstLoopWithoutAShootingAnimation) {
    Bullet b(0, 64);
    b.o.rom->move();
    EXPECT_FALSE(b.bullet().MBul_Wait);
    EXPECT_EQ(b.o.hoX, 8);
}

TEST(CMoveBulletWait, ADestroyedShooterStartsItsBullets) {
    CRun run(nullptr);
    CActive shooter;
    // Without a loaded frame the slots and their counts are filled by hand, and they have to agree
    // for the run to find the bullet.
    run.rhObjectList.resize(2);
    run.rhMaxObjects = 2;
    auto own = std::make_unique<CActive>();
    CActive* bullet = own.get();
    run.rhObjectList[1] = std::move(own);
    run.rhNObjects = 1;
    bullet->hoAdRunHeader = &run;
    bullet->roc = std::make_unique<CRCom>();
    bullet->rom = std::make_unique<CRMvt>();
    bullet->rom->initSimple(bullet, 13, false);
    auto& mv = static_cast<CMoveBullet&>(*bullet->rom->rmMovement);
    mv.init2(&shooter);
    CActive other;
    run.killShootPtr(&other);
    EXPECT_TRUE(mv.MBul_Wait) << "another object's end";
    run.killShootPtr(&shooter);
    EXPECT_FALSE(mv.MBul_Wait);
    EXPECT_EQ(mv.MBul_ShootObject, nullptr);
}

TEST(CMoveBulletWait, TheRunCountsItsWaitingBulletsThroughDestructions) {
    CRun run(nullptr);
    run.rhObjectList.resize(3);
    run.rhMaxObjects = 3;
    // Puts a bare object in a slot and returns a plain pointer; the run owns the object, so the
    // pointer is valid only until it is destroyed.
    auto place = [&](int slot) {
        auto own = std::make_unique<CActive>();
        CActive* o = own.get();
        o->hoAdRunHeader = &run;
        o->hoNumber = static_cast<int16_t>(slot);
        o->hoCreationId = 1;
        o->roc = std::make_unique<CRCom>();
        o->rom = std::make_unique<CRMvt>();
        run.rhObjectList[static_cast<size_t>(slot)] = std::move(own);
        run.rhNObjects++;
        return o;
    };
    CActive* shooter = place(0);
    auto bulletOf = [&](int slot) -> CMoveBullet& {
        CActive* b = place(slot);
        b->rom->initSimple(b, 13, false);
        auto& mv = static_cast<CMoveBullet&>(*b->rom->rmMovement);
        mv.init2(shooter);
        return mv;
    };
    CMoveBullet& first = bulletOf(1);
    bulletOf(2);
    // init2 has counted both bullets. The count must fall by either way out of waiting: destroying
    // bullet 2 brings it to 1, and destroying the shooter, which starts bullet 1, brings it to 0.
    EXPECT_EQ(run.rhWaitingBullets, 2);
    run.f_KillObject(2, false);
    EXPECT_EQ(run.rhWaitingBullets, 1) << "a waiting bullet destroyed";
    run.f_KillObject(0, false);
    EXPECT_FALSE(first.MBul_Wait) << "the shooter's end starts its bullet";
    EXPECT_EQ(run.rhWaitingBullets, 0);
}

TEST(CMoveDisappearLoop, IdleWithoutAnimationsOrWhileFading) {
    MoveStage s;
    s.o.rom->initSimple(&s.o, 11, false);
    EXPECT_NE(dynamic_cast<CMoveDisappear*>(s.o.rom->rmMovement.get()), nullptr);
    EXPECT_TRUE(s.o.roc->rcCMoveChanged);
    s.o.rom->move();
    EXPECT_FALSE(s.destroyed()) << "no animation part";
    s.o.roa = std::make_unique<CRAni>();
    s.o.roa->initWithHO(&s.o);
    s.o.hoFlags |= HOF_FADEOUT;
    s.o.rom->move();
    EXPECT_FALSE(s.destroyed()) << "fading out";
    s.o.hoFlags = 0;
    // With the fading flag cleared and an animation part present, neither reason to stay idle is
    // left, so this loop destroys the object.
    s.o.rom->move();
    EXPECT_TRUE(s.destroyed()) << "the disappearing animation is not forced";
}

}  // namespace

}  // namespace runtime_movements_CMoveBullet_test
