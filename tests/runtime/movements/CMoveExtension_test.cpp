/*
 * Checks a movement that passes its work on to a CRunMvtExtension. Recorder stands in for the
 * extension and logs each operation as text. Extended installs it on the stage's object and runs
 * initMovement, so the tests can call through the CMoveExtension and then read the log. The
 * remaining tests use a plain CRunMvtExtension for its defaults and its background queries, and
 * let CRMvt build a type 14 movement with no extension to see what it falls back to.
 */
#include "runtime/movements/CMoveExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/CMoveDef.h"
#include "application/CObjectCommon.h"
#include "application/CRunFrame.h"
#include "graphics/CColMask.h"
#include "runtime/movements/CMoveStatic.h"
#include "runtime/movements/MoveStage.h"
#include "services/CFile.h"

namespace runtime_movements_CMoveExtension_test {

namespace {

// Records what reaches it as "name value".
class Recorder : public CRunMvtExtension {
public:
    std::vector<std::string> calls;
    // Stays at -1 until initialize has read a byte from the movement's private data.
    int firstByte = -1;
    // The value is cut to an int, so a bool argument is logged as 0 or 1: stop(true) becomes "stop
    // 1".
    void note(const std::string& n, double v) { calls.push_back(n + " " + std::to_string(static_cast<int>(v))); }
    void initialize(CFile& file) override { firstByte = file.readAByte(); }
    void kill() override { note("kill", 0); }
    bool move() override {
        note("move", 0);
        return true;
    }
    void setXPosition(int x) override { note("setXPosition", x); }
    void setYPosition(int y) override { note("setYPosition", y); }
    void stop(bool own) override { note("stop", own); }
    void bounce(bool own) override { note("bounce", own); }
    void reverse() override { note("reverse", 0); }
    void start() override { note("start", 0); }
    void setSpeed(int v) override { note("setSpeed", v); }
    void setMaxSpeed(int v) override { note("setMaxSpeed", v); }
    void setDir(int v) override { note("setDir", v); }
    void setAcc(int v) override { note("setAcc", v); }
    void setDec(int v) override { note("setDec", v); }
    void setRotSpeed(int v) override { note("setRotSpeed", v); }
    void set8Dirs(int v) override { note("set8Dirs", v); }
    void setGravity(int v) override { note("setGravity", v); }
    // The sum shows that the action and both parameters arrived: action 0x4600 with 1.0 and 2.0
    // gives 0x4600 + 3.0.
    double actionEntry(int action) override { return action + getParam1() + getParam2(); }
    // The five getters return different numbers, so an answer taken from the wrong one shows up in
    // the test.
    int getSpeed() override { return 11; }
    int getAcceleration() override { return 12; }
    int getDeceleration() override { return 13; }
    int getGravity() override { return 14; }
    int getDir() override { return 15; }
};

// Builds the chain object, CMoveExtension, Recorder. The extension gets its object before
// initMovement, which calls its initialize.
struct Extended : MoveStage {
    CMoveDefExtension def;
    Recorder* rec;
    CMoveExtension* mv;
    Extended() {
        auto r = std::make_unique<Recorder>();
        // Ownership moves on twice, from here into the CMoveExtension and from there into
        // rmMovement. The raw pointers rec and mv stay usable for as long as the object keeps this
        // movement.
        rec = r.get();
        r->setObject(&o);
        auto m = std::make_unique<CMoveExtension>(std::move(r));
        mv = m.get();
        m->hoPtr = &o;
        o.rom->rmMovement = std::move(m);
        def.data = {42, 1, 2};
        // As long as this differs from the movement's rmCollisionCount, stop reaches the extension
        // with false, which is the "stop 0" of the forwarding cases.
        run.rh3CollisionCount = 5;  // the collision under way is not its own
        mv->initMovement(&o, &def);
    }
};

TEST(CMoveExtensionForwarding, OperationsReachTheExtension) {
    struct Case {
        const char* call;
        void (*op)(CMove&);
        const char* expected;
    } cases[] = {
        {"kill", [](CMove& m) { m.kill(); }, "kill 0"},
        {"move", [](CMove& m) { m.move(); }, "move 0"},
        {"stop", [](CMove& m) { m.stop(); }, "stop 0"},
        {"bounce", [](CMove& m) { m.bounce(); }, "bounce 0"},
        {"reverse", [](CMove& m) { m.reverse(); }, "reverse 0"},
        {"start", [](CMove& m) { m.start(); }, "start 0"},
        {"setSpeed", [](CMove& m) { m.setSpeed(5); }, "setSpeed 5"},
        {"setMaxSpeed", [](CMove& m) { m.setMaxSpeed(6); }, "setMaxSpeed 6"},
        {"setXPosition", [](CMove& m) { m.setXPosition(7); }, "setXPosition 7"},
        {"setYPosition", [](CMove& m) { m.setYPosition(8); }, "setYPosition 8"},
        {"setDir", [](CMove& m) { m.setDir(9); }, "setDir 9"},
        {"setAcc", [](CMove& m) { m.setAcc(10); }, "setAcc 10"},
        {"setDec", [](CMove& m) { m.setDec(20); }, "setDec 20"},
        {"setRotSpeed", [](CMove& m) { m.setRotSpeed(30); }, "setRotSpeed 30"},
        {"set8Dirs", [](CMove& m) { m.set8Dirs(255); }, "set8Dirs 255"},
        {"setGravity", [](CMove& m) { m.setGravity(40); }, "setGravity 40"},
    };
    for (const Case& c : cases) {
        // A new stage for each case keeps the log down to the one call under test. The initialize
        // call of the setup is not logged, so a size of 1 is exact.
        Extended e;
        e.o.roc->rcChanged = false;
        c.op(*e.mv);
        ASSERT_EQ(e.rec->calls.size(), 1u) << c.call;
        EXPECT_EQ(e.rec->calls[0], c.expected) << c.call;
    }
}

TEST(CMoveExtensionForwarding, GettersStateAndCalls) {
    Extended e;
    EXPECT_EQ(e.rec->firstByte, 42) << "the private data reaches initialize";
    EXPECT_TRUE(e.o.roc->rcChanged && e.o.roc->rcCheckCollides);
    EXPECT_EQ(e.mv->getSpeed(), 11);
    EXPECT_EQ(e.mv->getAcc(), 12);
    EXPECT_EQ(e.mv->getDec(), 13);
    EXPECT_EQ(e.mv->getGravity(), 14);
    EXPECT_EQ(e.mv->getDir(), 15);
    // setAcc is forwarded, and the movement also keeps the value itself, together with the
    // per-loop step derived from it: 50 gives 768.
    e.mv->setAcc(50);
    EXPECT_EQ(e.mv->rmAcc, 50);
    EXPECT_EQ(e.mv->rmAccValue, 768);
    EXPECT_EQ(e.mv->callMovement(0x4400, 3.0), 0x4400 + 3.0);
    EXPECT_EQ(e.mv->callMovement2(0x4600, 1.0, 2.0), 0x4600 + 3.0);
    // A stop raised by this object's own move tells the extension so.
    e.run.rh3CollisionCount = e.mv->rmCollisionCount;
    // The two collision counts are equal now, so the same call that was logged as "stop 0" before
    // passes true.
    e.mv->stop();
    EXPECT_EQ(e.rec->calls.back(), "stop 1");
}

TEST(CMoveExtensionForwarding, BaseDefaults) {
    MoveStage s;
    CRunMvtExtension base;
    base.setObject(&s.o);
    // Without an override, getDir answers with the direction stored in the object; the other
    // getters answer 0.
    s.o.roc->rcDir = 21;
    EXPECT_EQ(base.getDir(), 21);
    EXPECT_EQ(base.actionEntry(5), 0.0);
    EXPECT_FALSE(base.move());
    EXPECT_EQ(base.getSpeed() + base.getAcceleration() + base.getDeceleration() + base.getGravity(), 0);
    EXPECT_EQ(base.getJoystick(), 0);
    EXPECT_TRUE(base.colMaskTestPoint(3, 3, 0, 0)) << "no background mask: free";
}

// The background tests go through the given layer: layer 0 and "every
// layer" (-1) read the mask, a layer the frame does not have meets nothing.
TEST(CMoveExtensionForwarding, BackgroundTestsReadTheGivenLayer) {
    MoveStage s;
    CRunFrame frame(nullptr);
    frame.nLayers = 1;
    frame.colMask = CColMask::create(0, 0, 100, 100, 3);
    ASSERT_NE(frame.colMask, nullptr);
    // The obstacle covers 10 to 20 on both axes of a 100 x 100 mask.
    frame.colMask->fillRectangle(10, 10, 20, 20, 3);
    s.run.rhFrame = &frame;
    CRunMvtExtension ext;
    ext.setObject(&s.o);
    struct Case {
        const char* what;
        int layer;
        bool free;
    } cases[] = {{"layer 0", 0, false}, {"every layer", -1, false}, {"a layer beyond the frame's", 3, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ext.colMaskTestPoint(15, 15, c.layer, 0), c.free) << c.what;
        // The rectangle starts outside the obstacle, at (5, 5), and still counts as blocked:
        // overlapping a corner is enough.
        EXPECT_EQ(ext.colMaskTestRect(5, 5, 10, 10, c.layer, 0), c.free) << c.what;
    }
    EXPECT_TRUE(ext.colMaskTestPoint(25, 15, 0, 0)) << "beside the obstacle";
    // The frame was declared after the stage and is destroyed before it, so the run must not keep
    // its address.
    s.run.rhFrame = nullptr;
}

TEST(CMoveExtensionCreation, TypeFourteenStandsStillWithoutAnExtension) {
    MoveStage s;
    CObjectCommon oc;
    oc.ocMovements = std::make_unique<CMoveDefList>();
    auto d = std::make_unique<CMoveDefExtension>();
    d->mvType = 14;
    oc.ocMovements->moveList.push_back(std::move(d));
    oc.ocMovements->nMovements = 1;
    s.o.hoCommon = &oc;
    // Movement 0 of the list is the type 14 definition pushed above.
    s.o.rom->initMovement(0, &s.o, &oc, nullptr, -1);
    EXPECT_NE(dynamic_cast<CMoveStatic*>(s.o.rom->rmMovement.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CMoveExtension*>(s.o.rom->rmMovement.get()), nullptr);
    // The recorded type remains that of the definition, although the object behind it is a
    // CMoveStatic.
    EXPECT_EQ(s.o.roc->rcMovementType, 14);
    s.o.rom->movement().setAcc(70);
    EXPECT_EQ(s.o.rom->movement().getAcc(), 70) << "answers like a static movement";
}

}  // namespace

}  // namespace runtime_movements_CMoveExtension_test
