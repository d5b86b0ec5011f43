/*
 * Checks the movement that ties an object to the mouse pointer. Stage places an object at (100,
 * 100) with a box around it, and its pointer method sets the mouse position and runs one move, so
 * each call is one loop. The tests compare the position with the pointer held to the box, the
 * speed and direction left by a jump, the effect of stop and start, and the conversion of the
 * pointer into a scrolled layer.
 */
#include "runtime/movements/CMoveMouse.h"

#include <gtest/gtest.h>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "runtime/CLayer.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

namespace runtime_movements_CMoveMouse_test {

namespace {

// An object at (100, 100) whose box reaches 50 pixels around it.
struct Stage {
    CRun run{nullptr};
    CActive o;
    CMoveDefMouse def;
    CMoveMouse* mv = nullptr;
    Stage() {
        o.hoAdRunHeader = &run;
        o.roc = std::make_unique<CRCom>();
        o.rom = std::make_unique<CRMvt>();
        o.rom->hoPtr = &o;
        o.hoX = 100;
        o.hoY = 100;
        run.rhLevelSx = 1000;
        run.rhLevelSy = 1000;
        def.mvType = 1;
        def.mvMoveAtStart = 1;
        // The four limits are offsets from the starting position: with the object at 100 the box
        // runs from 50 to 150 on both axes. The position is therefore set before initMovement.
        def.mmDx = -50;
        def.mmFx = 50;
        def.mmDy = -50;
        def.mmFy = 50;
        auto m = std::make_unique<CMoveMouse>();
        mv = m.get();
        o.rom->rmMovement = std::move(m);
        mv->hoPtr = &o;
        mv->initMovement(&o, &def);
    }
    void pointer(int x, int y) {
        run.rh2MouseX = x;
        run.rh2MouseY = y;
        mv->move();
    }
};

TEST(CMoveMouse, JumpDirections) {
    struct Case {
        int dx, dy, dir;
    } cases[] = {{30, 10, 30}, {-30, 10, 18}, {30, -10, 2}, {-30, -10, 14}, {0, 5, 24},         {0, -5, 8},
                 {20, 0, 0},   {-20, 0, 16},  {10, 10, 28}, {1, 30, 24},    {2000000000, 1, 0}, {-2000000000, -3, 16}};
    // The circle has 32 directions counted from right towards up, while y grows downwards. (30,
    // 10) lies 18.4 degrees below right, about 1.6 steps of 11.25 degrees, which gives 32 - 2 =
    // 30. The two huge distances would overflow if they were multiplied as 32-bit integers.
    for (auto c : cases)
        EXPECT_EQ(CMoveMouse::directionOf(c.dx, c.dy), c.dir) << "directionOf(" << c.dx << ", " << c.dy << ")";
}

TEST(CMoveMouse, FollowsThePointerInsideItsBox) {
    struct Case {
        int mx, my;  // the pointer
        int x, y;    // where the object goes
    } cases[] = {{120, 110, 120, 110}, {250, 100, 150, 100}, {-100, 40, 50, 50}, {100, 300, 100, 150}};
    for (auto c : cases) {
        // Each pointer position starts from (100, 100) again. Pointer x 250 is held at 150, and
        // (-100, 40) is held at 50 on both axes.
        Stage s;
        s.pointer(c.mx, c.my);
        EXPECT_EQ(s.o.hoX, c.x) << "pointer at (" << c.mx << ", " << c.my << ")";
        EXPECT_EQ(s.o.hoY, c.y) << "pointer at (" << c.mx << ", " << c.my << ")";
    }
}

TEST(CMoveMouse, SpeedOfAJumpHoldsTenLoops) {
    Stage s;
    s.pointer(130, 110);
    EXPECT_EQ(s.o.roc->rcSpeed, 160) << "a jump of (30, 10)";
    EXPECT_EQ(s.o.roc->rcDir, 30);
    // The jump itself was loop 1. The pointer rests from here on, and the speed is kept through
    // loop 10.
    for (int n = 2; n <= 10; n++) {
        s.pointer(130, 110);
        EXPECT_EQ(s.o.roc->rcSpeed, 160) << "loop " << n << " after the jump";
    }
    s.pointer(130, 110);
    EXPECT_EQ(s.o.roc->rcSpeed, 0) << "eleven loops after the jump";
}

TEST(CMoveMouse, StopActionStopsFollowingUntilStarted) {
    Stage s;
    s.pointer(120, 100);
    s.run.rh3CollisionCount += 5;  // the stop does not answer the object's own collision
    s.mv->stop();
    // 140 lies inside the box, so it is the stop and not a limit that holds the object at 120.
    s.pointer(140, 100);
    EXPECT_EQ(s.o.hoX, 120) << "a stopped object stays where it is";
    s.mv->start();
    s.pointer(140, 100);
    EXPECT_EQ(s.o.hoX, 140) << "a started object follows again";
}

TEST(CMoveMouse, NotMovingAtStartStillFollowsThePointer) {
    // Built by hand because Stage has already run initMovement with mvMoveAtStart set by the time
    // its constructor returns.
    CRun run{nullptr};
    CActive o;
    o.hoAdRunHeader = &run;
    o.roc = std::make_unique<CRCom>();
    o.rom = std::make_unique<CRMvt>();
    CMoveDefMouse def;
    def.mvMoveAtStart = 0;
    def.mmFx = 100;
    def.mmFy = 100;
    CMoveMouse mv;
    mv.hoPtr = &o;
    mv.initMovement(&o, &def);
    run.rh2MouseX = 30;
    run.rh2MouseY = 20;
    mv.move();
    EXPECT_EQ(o.hoX, 30);
    EXPECT_EQ(o.hoY, 20);
}

TEST(CMoveMouse, PointerIsTakenIntoTheLayerOfTheObject) {
    // A frame scrolled by 200 pixels; the object's layer scrolls at half
    // speed, so its coordinates run 100 pixels behind the frame's.
    struct Case {
        double coef;
        int layerX;  // the pointer at frame x 300, in the layer
    } cases[] = {{1.0, 300}, {0.5, 200}, {0.0, 100}};
    for (auto c : cases) {
        Stage s;
        CRunFrame frame(nullptr);
        frame.nLayers = 1;
        frame.layers.push_back(std::make_unique<CLayer>(&frame));
        frame.layers[0]->xCoef = c.coef;
        s.run.rhFrame = &frame;
        s.run.rhWindowX = 200;
        // Opens the right limit, which would otherwise hold the object at 150 and hide the
        // converted value.
        s.mv->MM_FXMouse = 1000;
        s.pointer(300, 100);
        // The pointer loses the part of the scroll that the layer does not follow: 300 - 200 x (1
        // - 0.5) = 200.
        EXPECT_EQ(s.o.hoX, c.layerX) << "layer scrolling at " << c.coef;
        s.run.rhFrame = nullptr;
    }
}

}  // namespace

}  // namespace runtime_movements_CMoveMouse_test
