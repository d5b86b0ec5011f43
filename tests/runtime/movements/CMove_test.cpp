/*
 * Checks the stepping, approach and table code shared by the movements, then the manager that
 * creates and switches them. Stage wires a CMoveStatic straight to an object, so newMake_Move and
 * mv_Approach can run without a manager choosing the movement. Collision handling is observed from
 * outside: the object is placed beyond the play area, and an event program records the codes
 * raised. Managed takes the other route and lets CRMvt build movements from a definition list,
 * after which the tests follow ownership, movement number and direction through each switch.
 */
#include "runtime/movements/CMove.h"

#include <gtest/gtest.h>

#include <cmath>

#include "application/CMoveDef.h"
#include "application/CObjectCommon.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "runtime/CCreateObjectInfo.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMoveStatic.h"
#include "runtime/movements/MoveStage.h"

namespace runtime_movements_CMove_test {

namespace {

// Counts the collision handlings of a move: the play area is the only test
// on, and no event is raised inside it.
struct Stage : MoveStage {
    CMoveStatic mv;
    // The object pointer is set by hand, which is enough for stepping and approach calls; only the
    // test of the static move also runs initMovement.
    Stage() { mv.hoPtr = &o; }
};

TEST(CMoveTables, TruncatedUnitVectors) {
    for (int d = 0; d < 32; d++) {
        double a = d * 11.25 * M_PI / 180.0;
        EXPECT_EQ(CMove::Cosinus32[d], static_cast<int>(std::trunc(256 * std::cos(a)))) << "Cosinus32[" << d << "]";
        // The sign is turned because y grows downwards: direction 8 points up and has a sine of
        // -256.
        EXPECT_EQ(CMove::Sinus32[d], -static_cast<int>(std::trunc(256 * std::sin(a)))) << "Sinus32[" << d << "]";
    }
}

TEST(CMoveTables, Accelerators) {
    struct Case {
        // Below 0 the setting acts as 0. Above 100 the value is the setting times 256, so 101
        // gives 25856.
        int setting, value;
    } cases[] = {{0, 2},     {9, 24},     {10, 48},     {80, 4096},   {81, 6544},
                 {82, 4914}, {99, 25600}, {100, 25600}, {101, 25856}, {-5, 2}};
    for (auto c : cases) EXPECT_EQ(CMove::getAccelerator(c.setting), c.value) << "getAccelerator(" << c.setting << ")";
}

TEST(CMoveTables, DeltasTruncateTowardZero) {
    EXPECT_EQ(CMove::getDeltaX(10, 4), 181 * 10 / 256);
    // 1810 / 256 is cut to 7 before the sign is applied. An arithmetic shift of -1810 would give
    // -8 instead, so the upward and rightward deltas would differ in size.
    EXPECT_EQ(CMove::getDeltaY(10, 4), -(181 * 10 / 256));
    EXPECT_EQ(CMove::getDeltaX(3, 16), -3);
}

// Speed -> collision calls and pixel moves along direction 0.
TEST(CMoveStepping, SubStepsAndPixels) {
    struct Case {
        // Eight speed units make one pixel, and the rest is kept in 1/65536 of a pixel. Speed 65
        // is 8.125 pixels, so x gains 8 and the fraction is 8192; speed 250 is 31.25 pixels, which
        // leaves 16384.
        int speed, dir;
        int x, y;
        int fracX, fracY;
        bool changed;
    } cases[] = {
        {0, 0, 100, 100, 0, 0, false}, {64, 0, 108, 100, 0, 0, true},      {65, 0, 108, 100, 8192, 0, true},
        {8, 8, 100, 99, 0, 0, true},   {250, 0, 131, 100, 16384, 0, true},
    };
    for (auto c : cases) {
        Stage s;
        s.o.hoX = 100;
        s.o.hoY = 100;
        s.o.hoLimitFlags = 0;
        int16_t before = s.run.rh3CollisionCount;
        s.run.rhVBLObjet = 1;
        bool r = s.mv.newMake_Move(c.speed, c.dir);
        EXPECT_FALSE(r) << "newMake_Move(" << c.speed << ", " << c.dir << ")";
        EXPECT_EQ(s.o.hoX, c.x) << "speed " << c.speed;
        EXPECT_EQ(s.o.hoY, c.y) << "speed " << c.speed;
        EXPECT_EQ(s.o.hoCalculX, c.fracX) << "speed " << c.speed;
        EXPECT_EQ(s.o.hoCalculY, c.fracY) << "speed " << c.speed;
        EXPECT_EQ(s.o.roc->rcChanged, c.changed) << "speed " << c.speed;
        // The count rises once for a whole move, even at speed 250 with its four sub-steps, and
        // the movement remembers the number. This lets later code tell whether a collision belongs
        // to this move.
        EXPECT_EQ(s.run.rh3CollisionCount - before, 1);
        EXPECT_EQ(s.mv.rmCollisionCount, s.run.rh3CollisionCount);
    }
}

// Counts the collision handlings through the play-area events they raise.
class Counting : public CEventProgram {
public:
    using CEventProgram::CEventProgram;
    bool handle_Event(CObject* object, int32_t code) override {
        codes.push_back(code);
        // Setting the flag from inside the event is how a handler tells the running move to stop.
        if (stopOnFirst && object->rom) object->rom->rmMoveFlag = true;
        return false;
    }
    std::vector<int32_t> codes;
    bool stopOnFirst = false;
};

TEST(CMoveStepping, OneHandlingPerSubStep) {
    // Each sub-step leaves the 1-pixel-wide play area anew: one -12 per call.
    for (auto [speed, calls] : {std::pair{0, 1}, {64, 1}, {65, 2}, {128, 2}, {129, 3}, {250, 4}}) {
        Stage s;
        Counting ev(nullptr);
        s.run.rhEvtProg = &ev;
        s.o.hoLimitFlags = 0x400;
        s.o.hoImgWidth = 1;
        s.o.hoImgHeight = 1;
        s.run.rhLevelSx = 0;
        s.run.rhLevelSy = 1000;
        s.o.hoX = -100;
        // The old box (all zero) is not out, so every handling raises leaving.
        s.mv.newMake_Move(speed, 0);
        EXPECT_EQ(ev.codes.size(), static_cast<size_t>(calls)) << "collision handlings for speed " << speed;
    }
}

TEST(CMoveStepping, StopDuringFirstSubStepEndsTheMove) {
    Stage s;
    Counting ev(nullptr);
    ev.stopOnFirst = true;
    s.run.rhEvtProg = &ev;
    s.run.rhLevelSx = 0;
    s.run.rhLevelSy = 1000;
    s.o.hoLimitFlags = 0x400;
    s.o.hoImgWidth = 1;
    s.o.hoImgHeight = 1;
    s.run.rhVBLObjet = 1;
    // The true result reports the interruption. The first sub-step of 64 units has already moved
    // the object 8 pixels when the event is raised, and that distance is kept.
    EXPECT_TRUE(s.mv.newMake_Move(250, 0));
    EXPECT_EQ(ev.codes.size(), 1u);
    EXPECT_EQ(s.o.hoX, 8) << "moved by one sub-step only";
    EXPECT_EQ(s.run.rhVBLObjet, 1);
}

TEST(CMoveStepping, DiagonalFractionAccumulates) {
    Stage s;
    for (int i = 0; i < 4; i++) s.mv.newMake_Move(8, 4);
    // Each move adds 8 * 181 * 32, which is 181 * 256. Four give 185344, or 2 pixels and 54272.
    // Upwards the same sum is floored, so y becomes -3 with a positive fraction of 11264.
    int64_t fx = 4LL * 181 * 256;
    EXPECT_EQ(s.o.hoX, static_cast<int>(fx >> 16));
    EXPECT_EQ(s.o.hoCalculX, static_cast<int>(fx & 0xFFFF));
    EXPECT_EQ(s.o.hoY, static_cast<int>((-fx) >> 16));
    EXPECT_EQ(s.o.hoCalculY, static_cast<int>((-fx) & 0xFFFF));
}

TEST(CMoveStepping, PositionsBeyond16BitsKeepGoing) {
    Stage s;
    s.o.hoX = 100000;
    s.mv.newMake_Move(64, 0);
    EXPECT_EQ(s.o.hoX, 100008);
}

// A play area whose blocked cells are given; tst_Position sees them through
// the limit flags (play-area sides).
TEST(CMoveApproach, OffsetOrderThenRestore) {
    Stage s;
    CObjInfo oil;
    oil.oilLimitFlags = 0x0F;  // stopped at every side
    s.o.hoOiList = &oil;
    s.o.hoImgWidth = 1;
    s.o.hoImgHeight = 1;
    s.run.rhLevelSx = 1000;
    s.run.rhLevelSy = 1000;
    CEventProgram ev(nullptr);
    s.run.rhEvtProg = &ev;
    // mv_Approach chooses its way out by the current event code: a collision tries nearby offsets,
    // while leaving the play area pushes the object back inside.
    ev.rhCurCode = dwzw::code(dwzw::cnd::collidesWith);
    // Moving right (octant 0) at y = 1: 2 up is out, 2 down is free.
    s.o.roc->rcDir = 0;
    s.o.hoX = 500;
    s.o.hoY = 1;
    s.mv.mv_Approach(false);
    EXPECT_EQ(s.o.hoX, 500);
    EXPECT_EQ(s.o.hoY, 3) << "second offset (0, 2) taken";
    // Nowhere free: back to the old position, image and angle.
    s.run.rhLevelSx = 0;
    s.o.roc->rcOldX = 7;
    s.o.roc->rcOldY = 9;
    s.o.roc->rcOldImage = 3;
    s.o.roc->rcImage = 4;
    s.o.roc->rcOldAngle = 45;
    s.mv.mv_Approach(false);
    EXPECT_EQ(s.o.hoX, 7);
    EXPECT_EQ(s.o.hoY, 9);
    EXPECT_EQ(s.o.roc->rcImage, 3);
    EXPECT_EQ(s.o.roc->rcAngle, 45);
}

TEST(CMoveApproach, LeavingLeftAndTopPutsHotSpotAtCorner) {
    Stage s;
    CEventProgram ev(nullptr);
    s.run.rhEvtProg = &ev;
    ev.rhCurCode = dwzw::code(dwzw::cnd::leftPlayArea);
    s.run.rhLevelSx = 640;
    s.run.rhLevelSy = 480;
    s.o.hoImgXSpot = 5;
    s.o.hoImgYSpot = 6;
    s.o.hoImgWidth = 10;
    s.o.hoImgHeight = 12;
    s.o.hoX = -3;
    // The corner of the image starts at (-8, -10), since the hot spot is subtracted. Putting the
    // hot spot at (5, 6) brings that corner to (0, 0).
    s.o.hoY = -4;
    s.mv.mv_Approach(false);
    EXPECT_EQ(s.o.hoX, 5);
    EXPECT_EQ(s.o.hoY, 6);
}

TEST(CMoveApproach, DichotomyTestsMiddleFirstAndFindsNearestFree) {
    Stage s;
    CObjInfo oil;
    oil.oilLimitFlags = 0x01;  // stopped at the left side
    s.o.hoOiList = &oil;
    s.o.hoImgWidth = 1;
    s.o.hoImgHeight = 1;
    s.o.hoImgXSpot = 3;  // x < 3 lies out on the left
    s.run.rhLevelSx = 1000;
    s.run.rhLevelSy = 1000;
    // The blocked position comes first and the free one second; the answer is the free point
    // nearest the blocked one. The left edge is x - 3, so 3 is the first x that is not out.
    CApproach a = s.mv.mbApproachSprite(0, 0, 10, 0, false);
    EXPECT_TRUE(a.isFound);
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, 0);
    // Far positions are not cut to 16 bits: x above 200004 is out.
    oil.oilLimitFlags = 0x02;
    s.o.hoImgXSpot = 0;
    s.run.rhLevelSx = 200005;
    // The search runs the other way here, from a blocked right side back to 200000. Cut to 16
    // bits, 200004 would become 3396.
    a = s.mv.mbApproachSprite(200010, 0, 200000, 0, false);
    EXPECT_TRUE(a.isFound);
    EXPECT_EQ(a.x, 200004);
}

// Manager: creation, unknown types, switches and the kept backup.
struct Managed {
    CRun run{nullptr};
    CActive o;
    CObjectCommon oc;
    Managed(std::initializer_list<int> types) {
        o.hoAdRunHeader = &run;
        o.roc = std::make_unique<CRCom>();
        o.rom = std::make_unique<CRMvt>();
        o.hoCommon = &oc;
        oc.ocMovements = std::make_unique<CMoveDefList>();
        for (int t : types) {
            // Entries are plain CMoveDef objects without the extra fields of types such as
            // CMoveDefRace, so only movement types that do not read such fields can be built here.
            auto d = std::make_unique<CMoveDef>();
            d->mvType = static_cast<int16_t>(t);
            oc.ocMovements->moveList.push_back(std::move(d));
        }
        // The count is stored apart from the vector and has to match it, since it is set
        // separately from moveList.
        oc.ocMovements->nMovements = static_cast<int>(types.size());
        CCreateObjectInfo cob;
        cob.cobDir = 5;
        o.rom->initMovement(0, &o, &oc, &cob, -1);
    }
};

TEST(CRMvtManager, CreationByType) {
    struct Case {
        int type;
        bool hasMovement;
        int movementType;
        // Type -1 ends as a static movement with direction 0, whatever cobDir says. Unknown types
        // 7 and -9 keep their number and the direction 5 but get no movement object.
        int dir;
    } cases[] = {{0, true, 0, 5}, {14, true, 14, 5}, {7, false, 7, 5}, {-1, true, 0, 0}, {-9, false, -9, 5}};
    for (auto c : cases) {
        Managed m({c.type});
        EXPECT_EQ(m.o.rom->rmMovement != nullptr, c.hasMovement) << "type " << c.type;
        EXPECT_EQ(m.o.roc->rcMovementType, c.movementType) << "type " << c.type;
        EXPECT_EQ(m.o.roc->rcDir, c.dir) << "type " << c.type;
        // Never a null call: every operation answers 0 without a movement.
        m.o.rom->move();
        // Without a movement the setter has no effect, so getAcc still answers 0 below.
        m.o.rom->movement().setAcc(50);
        if (!c.hasMovement) {
            EXPECT_EQ(m.o.rom->movement().getAcc(), 0);
            EXPECT_EQ(m.o.rom->movement().getSpeed(), 0);
            EXPECT_EQ(m.o.rom->getDir(), 0);
        } else {
            EXPECT_EQ(m.o.rom->movement().getAcc(), 50);
        }
    }
}

TEST(CRMvtManager, NoListGivesStaticAndDirectionZero) {
    CRun run(nullptr);
    CActive o;
    o.hoAdRunHeader = &run;
    o.roc = std::make_unique<CRCom>();
    o.rom = std::make_unique<CRMvt>();
    CCreateObjectInfo cob;
    // A direction other than 0 shows that it is ignored when there is no movement list.
    cob.cobDir = 9;
    o.rom->initMovement(0, &o, nullptr, &cob, -1);
    ASSERT_NE(o.rom->rmMovement, nullptr);
    EXPECT_NE(dynamic_cast<CMoveStatic*>(o.rom->rmMovement.get()), nullptr);
    EXPECT_EQ(o.roc->rcMovementType, 0);
    EXPECT_EQ(o.roc->rcDir, 0);
}

TEST(CRMvtManager, SwitchesKeepOneBackupUntilTheNextMove) {
    Managed m({0, 0, 0});
    // Only the address is kept. The manager owns the movement and moves it to the backup on the
    // switch, so the object stays alive until a later switch or move drops it.
    CMove* first = m.o.rom->rmMovement.get();
    m.o.rom->nextMovement(&m.o);
    EXPECT_EQ(m.o.rom->rmMvtNum, 1);
    EXPECT_EQ(m.o.rom->rmMovementBackup.get(), first);
    EXPECT_EQ(m.o.roc->rcDir, 5) << "a switch keeps the direction";
    m.o.rom->nextMovement(&m.o);
    EXPECT_EQ(m.o.rom->rmMvtNum, 2);
    EXPECT_NE(m.o.rom->rmMovementBackup, nullptr);
    m.o.rom->nextMovement(&m.o);
    EXPECT_EQ(m.o.rom->rmMvtNum, 2) << "next on the last does nothing";
    // Valid numbers are 0 to 2 here; one below and one above the range leave the current movement
    // in place.
    m.o.rom->selectMovement(&m.o, -1);
    m.o.rom->selectMovement(&m.o, 3);
    EXPECT_EQ(m.o.rom->rmMvtNum, 2);
    // The next move releases the backup, so pointers to a replaced movement must not be held
    // beyond it.
    m.o.rom->move();
    EXPECT_EQ(m.o.rom->rmMovementBackup, nullptr);
    m.o.rom->previousMovement(&m.o);
    EXPECT_EQ(m.o.rom->rmMvtNum, 1);
    m.o.rom->selectMovement(&m.o, 0);
    EXPECT_EQ(m.o.rom->rmMvtNum, 0);
    m.o.rom->previousMovement(&m.o);
    EXPECT_EQ(m.o.rom->rmMvtNum, 0);
}

TEST(CRMvtManager, DirAtStart) {
    CRun run(nullptr);
    CActive o;
    o.hoAdRunHeader = &run;
    CRMvt r;
    // A direction given as the last argument wins over the mask, even though bit 17 is not set in
    // 0x101. With -1 the direction is drawn from the set bits, and an empty mask gives 0.
    EXPECT_EQ(r.dirAtStart(&o, 0x101, 17), 17);
    EXPECT_EQ(r.dirAtStart(&o, 0, -1), 0);
    bool saw0 = false, saw8 = false;
    // The draw is random, so it is repeated 64 times to make missing one of the two directions
    // very unlikely.
    for (int i = 0; i < 64; i++) {
        int d = r.dirAtStart(&o, 0x101, -1);
        ASSERT_TRUE(d == 0 || d == 8) << "dirAtStart answered " << d;
        saw0 |= d == 0;
        saw8 |= d == 8;
    }
    EXPECT_TRUE(saw0 && saw8);
}

TEST(CMoveStaticMove, CollisionsOnlyAfterPlacement) {
    Stage s;
    Counting ev(nullptr);
    s.run.rhEvtProg = &ev;
    s.run.rhLevelSx = 0;
    s.o.hoLimitFlags = 0x400;
    s.o.hoImgWidth = 1;
    s.o.hoImgHeight = 1;
    s.o.hoX = 5;
    s.mv.initMovement(&s.o, nullptr);
    s.mv.move();
    EXPECT_EQ(ev.codes.size(), 1u) << "first loop after creation tests";
    s.mv.move();
    EXPECT_EQ(ev.codes.size(), 1u) << "a still object does not test again";
    s.mv.setXPosition(6);
    EXPECT_TRUE(s.o.rom->rmMoveFlag);
    EXPECT_EQ(ev.codes.size(), 1u) << "placing does not test at once";
    // The old box is put back inside the play area. Otherwise the object would count as already
    // out, and the next test would not raise the leaving event again.
    s.o.roc->rcOldX1 = 0, s.o.roc->rcOldX2 = 0;
    s.mv.move();
    EXPECT_EQ(ev.codes.size(), 2u) << "the next loop tests";
}

}  // namespace

}  // namespace runtime_movements_CMove_test
