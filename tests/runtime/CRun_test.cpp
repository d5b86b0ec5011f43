/*
 * Checks the core of the run header: creating, chaining and destroying objects, the game loop with
 * its clock, input and events, and the setting up and ending of a frame. Most tests use a fixture
 * that has already run one loop, so loop counts start at 1 and the first created object gets slot
 * 0. Objects are then made by direct calls, and a tick carries out whatever waits for the loop,
 * such as destructions, input and queued system events. Raised events are read from a recorder
 * that the application owns.
 */
#include "runtime/CRun.h"

#include <gtest/gtest.h>

#include "application/CRunFrame.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "platform/CJoystick.h"
#include "platform/CRunView.h"
#include "platform/CSysEvent.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRSpr.h"
#include "runtime/PlayFixture.h"
#include "support/ScopedInputDevices.h"

namespace runtime_CRun_test {

namespace {

// A frame of one active object info (handle 1, "Ball") and one text (2).
struct OneFrame {
    PlayedApp p;
    RecordingEvents* events = nullptr;

    explicit OneFrame(std::vector<dwzw::LevelObject> los = {}, int16_t joystick = 0)
        : p(objectApp({dwzw::objectInfo(dwzw::Active{.handle = 1, .name = "Ball"}),
                       dwzw::objectInfo(dwzw::Plain{
                           .handle = 2, .type = dwzw::kind::text, .name = "Label", .oeFlags = dwzw::oe::sprite})},
                      frameWith(los, joystick))) {
        EXPECT_TRUE(p.loaded);
        auto rec = std::make_unique<RecordingEvents>(&p.app);
        events = rec.get();
        p.app.events = std::move(rec);
        EXPECT_TRUE(p.tick());
    }
    // Both object infos are placed in the frame, by level objects that the
    // frame itself does not create.
    static dwzw::Frame frameWith(std::vector<dwzw::LevelObject> los, int16_t joystick) {
        dwzw::Frame f;
        // An object info is current only when a level object of the frame names it; without these
        // two entries the fixture could not create object 1 by hand.
        for (int16_t oi : {1, 2}) {
            los.push_back({.oi = oi, .handle = static_cast<int16_t>(100 + oi), .parentType = 1});
        }
        f.objects = std::move(los);
        f.joystick = joystick;
        return f;
    }
    CRun& run() { return *p.app.run; }
    // Returns the slot, or -1 on failure. A num of -1 asks for the lowest free slot; any other
    // value asks for exactly that one.
    int create(int num = -1, int layer = 0) { return run().f_CreateObject(-1, 1, 10, 20, 0, 0, layer, num); }
};

TEST(CRunFrameObjects, LevelObjectsAreCreatedWithTheirCreationFlags) {
    dwzw::Frame f;
    f.objects = {{.oi = 1, .x = 5, .y = 6},
                 {.oi = 2, .x = 7, .y = 8},
                 {.oi = 3},
                 {.oi = 4},
                 {.oi = 5},
                 {.oi = 6},
                 {.oi = 1, .x = 9, .y = 9, .parentType = 2}};
    using dwzw::oe::sprite, dwzw::oe::notCreatedAtStart;
    dwzw::Application a;
    for (const dwzw::Plain& o :
         {dwzw::Plain{.handle = 1, .name = "Visible"}, dwzw::Plain{.handle = 2, .name = "Hidden", .visible = false},
          dwzw::Plain{.handle = 3, .type = dwzw::kind::text, .name = "HiddenText", .oeFlags = sprite, .visible = false},
          dwzw::Plain{
              .handle = 4, .type = dwzw::kind::question, .name = "HiddenQuestion", .oeFlags = sprite, .visible = false},
          dwzw::Plain{.handle = 5, .type = dwzw::kind::question, .name = "Question", .oeFlags = sprite},
          dwzw::Plain{.handle = 6, .name = "NotAtStart", .oeFlags = 0x230 | notCreatedAtStart}})
        a.add(o);
    a.frames = {f};
    PlayedApp p(a);
    ASSERT_TRUE(p.tick());
    CRun& rh = *p.app.run;
    // Three of the seven level objects create nothing: the hidden question, the one not created at
    // the start and the one with parentType 2. They use up no slot, so the question with handle 5
    // lands in slot 3.
    ASSERT_EQ(rh.rhNObjects, 4);
    CObject* visible = rh.objectAt(0);
    EXPECT_EQ(visible->hoOi, 1);
    EXPECT_EQ(visible->hoX, 5);
    EXPECT_EQ(visible->hoY, 6);
    EXPECT_EQ(visible->hoHFII, 0);
    EXPECT_EQ(visible->ros->rsFlags & 0x1, 0);
    CObject* hidden = rh.objectAt(1);
    EXPECT_EQ(hidden->hoOi, 2);
    // Hidden, and inactive as its movement is static.
    EXPECT_EQ(hidden->ros->rsFlags, 0x1 | 0x2);
    CObject* text = rh.objectAt(2);
    EXPECT_EQ(text->hoOi, 3);
    // A hidden text is marked in hoFlags, whereas the hidden object above carries the mark in its
    // sprite flags.
    EXPECT_NE(text->hoFlags & HOF_HIDDEN, 0);
    EXPECT_EQ(rh.objectAt(3)->hoOi, 5);
    // The text's object info takes the handle of its level object.
    EXPECT_EQ(text->hoOiList->oilHFII, 2);
    EXPECT_EQ(rh.rhGameFlags & GAMEFLAGS_INITIALISING, 0);
}

TEST(CRunObjects, SlotsAreGivenOrFirstFreeAndNeverOverwritten) {
    OneFrame f;
    CRun& rh = f.run();
    EXPECT_EQ(f.create(), 0);
    EXPECT_EQ(f.create(5), 5);
    CObject* five = rh.objectAt(5);
    // A taken slot is refused and its object kept. Slots run from 0 to rhMaxObjects - 1, so the
    // maximum itself is refused too.
    EXPECT_EQ(f.create(5), -1);
    EXPECT_EQ(rh.objectAt(5), five);
    EXPECT_EQ(f.create(rh.rhMaxObjects), -1);
    EXPECT_EQ(f.create(), 1);
    EXPECT_EQ(rh.rhNObjects, 3);
    // Unknown object infos fail.
    EXPECT_EQ(rh.f_CreateObject(-1, 77, 0, 0, 0, 0, 0, -1), -1);
    while (rh.rhNObjects < rh.rhMaxObjects) ASSERT_GE(f.create(), 0);
    EXPECT_EQ(f.create(), -1);
    // This kill frees the slot at once, unlike destroy_Add, so the full frame can take one more
    // object, and it goes into slot 3.
    rh.f_KillObject(3, false);
    EXPECT_EQ(f.create(), 3);
}

TEST(CRunObjects, ChainsListTheNewestFirstAndSurviveRemovals) {
    OneFrame f;
    CRun& rh = f.run();
    for (int i = 0; i < 4; i++) f.create();
    // The object info is read after its objects are gone, so it has to outlive them.
    CObjInfo* oil = rh.objectAt(0)->hoOiList;
    auto chain = [&] {
        std::vector<int> slots;
        for (int n = oil->oilObject; n >= 0; n = rh.objectAt(n)->hoNumNext) slots.push_back(n);
        return slots;
    };
    EXPECT_EQ(chain(), (std::vector<int>{3, 2, 1, 0}));
    // The removals cover each place in the chain: slot 2 from the middle, 3 from the head, 0 from
    // the tail and then 1 as the only one left, after which the head is negative.
    rh.f_KillObject(2, false);
    EXPECT_EQ(chain(), (std::vector<int>{3, 1, 0}));
    rh.f_KillObject(3, false);
    EXPECT_EQ(chain(), (std::vector<int>{1, 0}));
    rh.f_KillObject(0, false);
    EXPECT_EQ(chain(), (std::vector<int>{1}));
    EXPECT_EQ(oil->oilNObjects, 1);
    rh.f_KillObject(1, false);
    EXPECT_LT(oil->oilObject, 0);
}

TEST(CRunObjects, CreationIdsWrapAndFixedValuesResolve) {
    OneFrame f;
    CRun& rh = f.run();
    // The next id is 40000, which is negative as a signed 16-bit number, hence the cast below.
    // Looking up the fixed value must work with the sign bit set.
    rh.rh2CreationCount = 39999;
    int a = f.create();
    CObject* o = rh.objectAt(a);
    EXPECT_EQ(static_cast<uint16_t>(o->hoCreationId), 40000);
    EXPECT_EQ(rh.getObjectFromFixed(o->fixedValue()), o);
    EXPECT_EQ(o->getObjectFromFixed(o->fixedValue()), o);
    // Counting past 65535 skips 0 and gives 1. The fixed value holds the id above the slot number,
    // here 1 * 65536 + b.
    rh.rh2CreationCount = 65535;
    int b = f.create();
    EXPECT_EQ(rh.objectAt(b)->hoCreationId, 1);
    int32_t fixed = rh.objectAt(b)->fixedValue();
    EXPECT_EQ(fixed, 65536 + b);
    rh.f_KillObject(b, false);
    // The slot is used again but the new object has another id, so the old fixed value must find
    // nothing rather than the newcomer.
    EXPECT_EQ(f.create(), b);
    EXPECT_EQ(rh.getObjectFromFixed(fixed), nullptr);
    EXPECT_EQ(rh.getObjectFromFixed(0x7FFF), nullptr);
}

TEST(CRunObjects, DestructionWaitsForTheEndOfTheLoopAndCountsEachSlotOnce) {
    OneFrame f;
    CRun& rh = f.run();
    for (int i = 0; i < 3; i++) f.create();
    // Only the first of these four calls counts: the second repeats a slot already noted, and the
    // last two lie outside the slot range.
    rh.destroy_Add(0);
    rh.destroy_Add(0);
    rh.destroy_Add(-1);
    rh.destroy_Add(rh.rhMaxObjects);
    EXPECT_EQ(rh.rhDestroyPos, 1);
    EXPECT_NE(rh.objectAt(0), nullptr);
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(rh.objectAt(0), nullptr);
    EXPECT_EQ(rh.rhDestroyPos, 0);
    // Slots 1 and 2 still hold objects of the same kind, so the event for the last one is not
    // raised yet.
    EXPECT_TRUE(f.events->objectEvents.empty());
    // The last two in one loop: the event goes to the one destroyed last.
    rh.destroy_Add(1);
    rh.destroy_Add(2);
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(rh.rhNObjects, 0);
    ASSERT_EQ(f.events->objectEvents.size(), 1u);
    EXPECT_EQ(f.events->objectEvents[0].first, 2);
    EXPECT_EQ(f.events->objectEvents[0].second, dwzw::code(dwzw::cnd::lastObjectDestroyed));
}

TEST(CRunObjects, LayerIndexesOutsideTheFrameAreNeverUsed) {
    OneFrame f;
    CRun& rh = f.run();
    for (int layer : {-1, 1, 1000}) {
        int n = f.create(-1, layer);
        ASSERT_GE(n, 0);
        CObject* o = rh.objectAt(n);
        EXPECT_EQ(o->hoLayer, 0) << layer;
        EXPECT_EQ(o->getX(), 10);
        // Writing the field directly goes around the check made at creation, so getX, setPosition
        // and setLayer must each cope with a bad index themselves.
        o->hoLayer = layer;
        EXPECT_EQ(o->getX(), 10);
        o->setPosition(30, 40);
        EXPECT_EQ(o->hoX, 30);
        o->setLayer(0);
        EXPECT_EQ(o->hoY, 40);
    }
}

// An object whose handle creates another object in a given slot.
class Spawner : public CObject {
public:
    explicit Spawner(int slot) : slot(slot) {}
    void handle() override {
        CRun* rh = hoAdRunHeader;
        int n = rh->f_CreateObject(-1, 1, 0, 0, 0, 0, 0, slot);
        // A flash under way: its count runs down once the object is handled.
        if (n >= 0 && rh->objectAt(n)->ros) {
            // If the new object is handled in this pass, its count drops below 500; if its slot
            // has already gone by, it stays at exactly 500.
            rh->objectAt(n)->ros->rsFlash = 1000;
            rh->objectAt(n)->ros->rsFlashCpt = 500;
        }
        // The spawner asks not to be called again, since a second call would find its slot taken.
        hoCallRoutine = false;
    }
    int slot;
};

TEST(CRunLoop, ObjectsCreatedAboveTheCurrentSlotAreHandledInTheSamePass) {
    for (int target : {2, 9}) {
        OneFrame f;
        CRun& rh = f.run();
        // The spawner is put into slot 5 by hand, so its link to the run header, its call flag and
        // the object count must be set here as well. The end of the loop body takes it out again
        // and restores the count.
        rh.rhObjectList[5] = std::make_unique<Spawner>(target);
        rh.rhObjectList[5]->hoAdRunHeader = &rh;
        rh.rhObjectList[5]->hoCallRoutine = true;
        rh.rhNObjects++;
        ASSERT_TRUE(f.p.tick());
        CObject* made = rh.objectAt(target);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->ros);
        // These are two macro arguments, not a template: whether the count is below 500, and
        // whether the target is above 5. Slot 9 comes after slot 5 and gives true for both; slot 2
        // gives false for both.
        EXPECT_EQ(made->ros->rsFlashCpt<500, target> 5)
            << "object created in slot " << target << " by slot 5: flash count " << made->ros->rsFlashCpt;
        rh.rhObjectList[5].reset();
        rh.rhNObjects--;
    }
}

TEST(CRunLoop, ClockMeasuresLoopsFromTheFrameStart) {
    OneFrame f;
    CRun& rh = f.run();
    EXPECT_EQ(rh.rhLoopCount, 1);
    EXPECT_EQ(rh.rh4FrameRateArray[1], 20);
    // The clock is moved by hand and the application run directly, because tick() advances the
    // clock by its own step. The timer delta rounds 15.625 to 16, while the frame rate entry cuts
    // it to 15.
    f.p.clock.advance(1.0 / 64);  // 15.625 ms
    ASSERT_TRUE(f.p.app.playApplication(false));
    EXPECT_EQ(rh.rhTimerDelta, 16);
    EXPECT_EQ(rh.rh4FrameRateArray[1], 15);
    EXPECT_EQ(rh.rh4FrameRatePos, 2);
    rh.pause();
    f.p.clock.advance(1.0);
    ASSERT_TRUE(f.p.app.playApplication(false));
    EXPECT_EQ(rh.rhLoopCount, 2);
    rh.resume();
    f.p.clock.advance(1.0 / 64);
    ASSERT_TRUE(f.p.app.playApplication(false));
    // The second spent in the pause is left out; otherwise the delta would be near 1016.
    EXPECT_EQ(rh.rhTimerDelta, 16);
    EXPECT_EQ(rh.rhLoopCount, 3);
}

TEST(CRunLoop, InputByteRaisesThePlayersEvents) {
    OneFrame f;
    CRun& rh = f.run();
    f.p.app.joystickGamepad->bits = 0x04;
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(rh.rhPlayer, 0x04);
    EXPECT_TRUE(f.events->global.empty());  // directions only: the list, not the event
    // Going from 0x04 to 0x18 changes the bits 0x1C, so rh2NewPlayer holds releases as well as
    // presses. Bit 0x10 is no direction, which is why events are raised this time.
    f.p.app.joystickGamepad->bits = 0x18;
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(rh.rh2NewPlayer, 0x1C);
    ASSERT_EQ(f.events->global.size(), 2u);
    for (auto [code, param] : f.events->global) {
        EXPECT_EQ(static_cast<uint32_t>(code), 0xFFFCFFF9u);
        EXPECT_EQ(param, 0x1C);
    }
    // The mask is applied to the input before it is stored: 0x18 & 0x0F leaves 0x08.
    rh.rh2InputMask = 0x0F;
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(rh.rhPlayer, 0x08);
}

TEST(CRunLoop, AccelerometerReplacesTheDirections) {
    // Declared before the frame, the simulated device is there when the application starts and is
    // destroyed after it.
    ScopedAccelerometer tilt;
    OneFrame f({}, 2);
    ASSERT_NE(f.p.app.joystickAcc, nullptr);
    // The gamepad gives direction 0x01 and button 0x10. The tilt replaces only the direction, with
    // 0x08, and the button stays: 0x18.
    f.p.app.joystickGamepad->bits = 0x11;
    tilt.device.setSample({0.5, 0, -0.8});  // tilted right
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(f.run().rhPlayer, 0x18);
}

TEST(CRunLoop, EndingCodesRaiseTheirEvents) {
    OneFrame f;
    f.p.requestQuit(-2);
    EXPECT_FALSE(f.p.tick());
    ASSERT_EQ(f.events->global.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(f.events->global[0].first), 0xFFFEFFFDu);
    EXPECT_EQ(static_cast<uint32_t>(f.events->global[1].first), 0xFFFCFFFDu);
}

// A queued system event that queues another the first time it runs.
class Chain : public CSysEvent {
public:
    Chain(CRunApp* app, std::vector<int>* log, int id) : app(app), log(log), id(id) {}
    void execute(CRun* rh) override {
        // The entry joins the id and the loop number, so 102 is event 1 in loop 2, and 202 shows
        // that event 2 ran in that same loop.
        log->push_back(id * 100 + rh->rhLoopCount);
        // The queue grows while it is being run, so the code that runs it must allow for additions
        // and take them in the same round.
        if (id == 1) app->sysEvents.push_back(std::make_unique<Chain>(app, log, 2));
    }
    CRunApp* app;
    std::vector<int>* log;
    int id;
};

TEST(CRunLoop, SystemEventsRunAfterTheLoopAndMayQueueOthers) {
    OneFrame f;
    std::vector<int> log;
    f.p.app.sysEvents.push_back(std::make_unique<Chain>(&f.p.app, &log, 1));
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(log, (std::vector<int>{102, 202}));
    EXPECT_TRUE(f.p.app.sysEvents.empty());
}

TEST(CRunLifecycle, KillRunLoopPacksCodeAndParameter) {
    struct Case {
        int code, param;
        uint32_t packed;
    };
    // The low half holds the code and the high half the parameter: 3 with 0x8002 gives 0x80020003.
    // Code 101 is returned as -2, or 0xFFFE, and keeps its parameter 7. Each case needs a new
    // frame, because the call ends the run.
    for (Case c : {Case{1, 0, 1u}, Case{3, 0x8002, 0x80020003u}, Case{101, 7, 0x0007FFFEu}, Case{-2, 0, 0xFFFEu}}) {
        OneFrame f;
        f.run().rhQuitParam = c.param;
        EXPECT_EQ(static_cast<uint32_t>(f.run().killRunLoop(c.code, false)), c.packed) << c.code;
        EXPECT_FALSE(f.p.app.frame->rhOK);
    }
}

TEST(CRunLifecycle, FrameSetUpFollowsTheFrameDefinition) {
    dwzw::Frame fr;
    // A width of 2000 is taken as it stands, while the height of -1 stands for no limit and
    // becomes 0x7FFFF000. The kill limit across lies 480 beyond the width, at 2480.
    fr.virtualRect = dwzw::VirtualRect{0, 0, 2000, -1};
    fr.randomSeed = 1234;
    PlayedApp p(objectApp({dwzw::objectInfo(dwzw::Plain{.handle = 1, .name = "Ball"})}, fr));
    ASSERT_TRUE(p.tick());
    CRun& rh = *p.app.run;
    EXPECT_EQ(rh.rhLevelSx, 2000);
    EXPECT_EQ(rh.rhLevelSy, 0x7FFFF000);
    EXPECT_EQ(rh.rh3Graine, 1234);
    EXPECT_EQ(rh.rhMaxObjects, 300);
    EXPECT_EQ(rh.rhMaxOI, 0);  // no level object: the object info is not current
    EXPECT_EQ(rh.rh3XMaximumKill, 2480);
    EXPECT_TRUE(rh.runtimeIsReady);
}

// Platform controls over an object are placed with the view's scale, copied
// when the object is made.
TEST(CRunObjects, ControlScaleIsTheViewsAtCreation) {
    OneFrame f;
    int without = f.create();
    ASSERT_GE(without, 0);
    EXPECT_FLOAT_EQ(f.run().objectAt(without)->controlScaleX, 1.0f) << "no view";
    EXPECT_FLOAT_EQ(f.run().objectAt(without)->controlScaleY, 1.0f);
    {
        CRunView view(&f.p.app, nullptr);
        f.p.app.setView(&view);
        view.viewScaleX = 2.0f;
        view.viewScaleY = 0.5f;
        int made = f.create();
        ASSERT_GE(made, 0);
        EXPECT_FLOAT_EQ(f.run().objectAt(made)->controlScaleX, 2.0f);
        EXPECT_FLOAT_EQ(f.run().objectAt(made)->controlScaleY, 0.5f);
        view.viewScaleX = 3.0f;
        EXPECT_FLOAT_EQ(f.run().objectAt(made)->controlScaleX, 2.0f) << "changed after creation";
    }
}

// The prune list does not own its images: it is emptied with the run header,
// before the next frame's banks may drop them.
TEST(CRunLifecycle, FreeingTheRunHeaderEmptiesThePruneList) {
    OneFrame f;
    CRenderer renderer;
    CTexture chosen;
    // The list and the texture's pointer back to the renderer are set together by hand, and
    // emptying the list has to clear both.
    renderer.pruneList = {&chosen};
    chosen.trackingRenderer = &renderer;
    f.p.app.renderer = &renderer;
    f.run().killRunLoop(1, false);
    EXPECT_TRUE(renderer.pruneList.empty());
    EXPECT_EQ(chosen.trackingRenderer, nullptr);
    // The renderer is declared after the fixture and so is destroyed first; the application must
    // not keep a pointer to it while it is taken down.
    f.p.app.renderer = nullptr;
}

}  // namespace

}  // namespace runtime_CRun_test
