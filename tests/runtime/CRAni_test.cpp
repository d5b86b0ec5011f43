/*
 * Plays a one-object game for one loop, then writes the object's speed, direction and animation
 * fields by hand and steps its animation, so each case starts from known state rather than from
 * what the game loop left. Requests go in through `roc` and the `ra` methods; results are read
 * back as the frame number, the image shown or the frame table chosen. The game's event receiver
 * is swapped for a recorder before the first loop, so events raised at an animation's end can be
 * counted. The last tests let whole loops run, to follow an object from its first animation to its
 * removal.
 */
#include "runtime/CRAni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/CAnimHeader.h"
#include "application/CObjectCommon.h"
#include "dwzwriter/Routines.h"
#include "runtime/CRCom.h"
#include "runtime/PlayFixture.h"

namespace runtime_CRAni_test {

namespace {

// Images 1 to 4, each k * 10 pixels wide, so the box tells the image.
dwzw::Application animApp(dwzw::Active def) {
    dwzw::Application a;
    for (int16_t k = 1; k <= 4; k++) {
        dwzw::ImageRecord img = dwzw::solidImage(10 * k, 8, 0xFF0000FF);
        // The handle is fixed by hand because the tests' image lists name pictures by number.
        img.handle = k;
        a.addImage(img);
    }
    def.handle = 1;
    def.name = "Anim";
    // This overwrites flags a test may have put in its definition; movements must stay on, since
    // the cases set speeds and directions.
    def.oeFlags = dwzw::oe::movements | dwzw::oe::animations | dwzw::oe::sprite;
    a.add(def);
    dwzw::Frame f;
    f.objects = {{.oi = 1, .x = 100, .y = 100}};
    a.frames.push_back(f);
    return a;
}

// The object of an animated definition, after the frame's first loop.
struct Animated {
    PlayedApp p;
    // The three pointers are borrowed: the recorder, the object and its animation state belong to
    // the played game, so none may be used once the object is destroyed.
    RecordingEvents* events = nullptr;
    CObject* o = nullptr;
    CRAni* ra = nullptr;

    explicit Animated(const dwzw::Active& def) : p(animApp(def)) {
        EXPECT_TRUE(p.loaded);
        // The raw pointer is taken before the move, which empties `rec`. The recorder goes in
        // before the first tick because that tick creates the object, which may already raise
        // events.
        auto rec = std::make_unique<RecordingEvents>(&p.app);
        events = rec.get();
        p.app.events = std::move(rec);
        EXPECT_TRUE(p.tick());
        o = p.app.run->objectAt(0);
        // Without an object `ra` stays null, which is why each test asserts it before stepping.
        if (o != nullptr) ra = o->roa.get();
    }
    // Steps n times; the frames shown after each step.
    std::string steps(int n) {
        // Frame numbers here stay below 10, so the string holds exactly one character per step.
        std::string s;
        for (int i = 0; i < n; i++) {
            ra->animIn(true);
            s += std::to_string(ra->raAnimFrame);
        }
        return s;
    }
};

// Equal minimum and maximum speeds make the rate independent of the object's own speed. At 100, a
// counter resting at 100 goes to 200 and back to 100, exactly one frame per step.
dwzw::AnimFrames threeFrames(int16_t anim = 0, int16_t repeat = 0, int16_t repeatFrame = 0, uint8_t speed = 100) {
    return {.anim = anim,
            .images = {1, 2, 3},
            .minSpeed = speed,
            .maxSpeed = speed,
            .repeat = repeat,
            .repeatFrame = repeatFrame};
}

TEST(CRAniChoice, WalkingBecomesStoppedOrRunningBySpeed) {
    Animated f(dwzw::Active{.animations = {threeFrames(0), threeFrames(1), threeFrames(2)}});
    ASSERT_NE(f.ra, nullptr);
    struct Case {
        int speed, anim;
    } cases[] = {{0, 0}, {1, 1}, {74, 1}, {75, 2}, {100, 2}, {-5, 1}};
    for (const Case& c : cases) {
        f.o->roc->rcAnim = ANIMID_WALK;
        f.o->roc->rcSpeed = c.speed;
        f.ra->animIn(false);
        EXPECT_EQ(f.ra->raAnimOn, c.anim) << "walking at speed " << c.speed;
    }
}

TEST(CRAniSteps, CounterAdvancesAFrameEachTimeItPassesOneHundred) {
    Animated f(dwzw::Active{.animations = {{.images = {1, 2, 3, 4}}}});
    ASSERT_NE(f.ra, nullptr);
    // The counter must pass 100, not just reach it: 80 + 20 = 100 stays on the frame. 0 + 250
    // takes off 100 twice and leaves 50. 1 + 100 = 101 advances from the last frame, 3, to 0 and
    // leaves 1. 60 + 255 = 315 advances three times from frame 2, through 3 and 0 to 1, and leaves
    // 15.
    struct Case {
        int delta, counter, frame, wantFrame, wantCounter;
    } cases[] = {
        {30, 80, 0, 1, 10}, {250, 0, 0, 2, 50}, {20, 80, 0, 0, 100}, {100, 1, 3, 0, 1}, {255, 60, 2, 1, 15},
    };
    for (const Case& c : cases) {
        f.ra->raAnimSpeed = f.o->roc->rcSpeed;  // keep the rate as set
        f.ra->raAnimDelta = c.delta;
        f.ra->raAnimCounter = c.counter;
        f.ra->raAnimFrame = c.frame;
        f.ra->animIn(true);
        EXPECT_EQ(f.ra->raAnimFrame, c.wantFrame) << "delta " << c.delta << " counter " << c.counter;
        EXPECT_EQ(f.ra->raAnimCounter, c.wantCounter) << "delta " << c.delta << " counter " << c.counter;
        EXPECT_EQ(f.o->roc->rcImage, c.wantFrame + 1);
        EXPECT_EQ(f.o->hoImgWidth, 10 * (c.wantFrame + 1)) << "box of the image shown";
    }
}

TEST(CRAniSteps, RateFollowsTheSpeedWithinTheDirectionsRange) {
    Animated f(
        dwzw::Active{.animations = {threeFrames(0), {.anim = 1, .images = {1, 2}, .minSpeed = 20, .maxSpeed = 80}}});
    ASSERT_NE(f.ra, nullptr);
    // The rate is 20 + 60 * speed / (maxSpeed - minSpeed), kept at 80 or below; an empty range
    // counts as 100. Speed 20 in 10..30 gives 20 + 60 * 20 / 20 = 80, since the minimum is not
    // taken off the speed. Speed 100 in 0..50 would give 140 and is cut to 80.
    struct Case {
        int speed, minSpeed, maxSpeed, forced, want;
    } cases[] = {
        {50, 0, 100, 0, 20 + 60 * 50 / 100},
        {50, 0, 0, 0, 20 + 30},
        {50, 0, 0, 51, 20 + 30},
        {100, 0, 50, 0, 80},
        {10, 0, 0, 101, 80},
        {20, 10, 30, 0, 80},
    };
    for (const Case& c : cases) {
        f.ra->animSpeed_Restore();
        f.o->roc->rcAnim = ANIMID_WALK;
        f.o->roc->rcSpeed = c.speed;
        f.o->roc->rcMinSpeed = c.minSpeed;
        f.o->roc->rcMaxSpeed = c.maxSpeed;
        // A forced speed is stored one higher, so that 0 can mean not forced: 51 forces 50, and
        // 101 forces 100 whatever the object's speed.
        f.ra->raAnimSpeedForced = c.forced;
        // No case has speed -1, so the remembered speed differs and the rate is worked out again
        // instead of being kept.
        f.ra->raAnimSpeed = -1;
        f.ra->animIn(true);
        EXPECT_EQ(f.ra->raAnimDelta, c.want)
            << "speed " << c.speed << " range " << c.minSpeed << ".." << c.maxSpeed << " forced " << c.forced;
    }
}

TEST(CRAniRepeat, PlaysItsLoopsThenEndsOnTheLastFrameWithItsEvent) {
    Animated f(dwzw::Active{.animations = {threeFrames(0, 2)}});
    ASSERT_NE(f.ra, nullptr);
    f.ra->init_Animation(0);  // frame 0 shown, counter at 100
    // Drops whatever the first loop raised, so the count below covers these seven steps alone.
    f.events->objectEvents.clear();
    // The first pass shows 0 (before the steps), 1, 2 and the second 0, 1, 2. The sixth step finds
    // no pass left and ends on frame 2; the seventh must neither move nor raise the event again.
    EXPECT_EQ(f.steps(7), "1201222");
    EXPECT_EQ(f.ra->raAnimNumberOfFrame, 0) << "an animation that ended counts as over";
    ASSERT_EQ(f.events->objectEvents.size(), 1u);
    EXPECT_EQ(f.events->objectEvents[0].second, dwzw::code(dwzw::cnd::animationOver));
    EXPECT_EQ(f.events->params[0], 0) << "the event carries the animation number";

    f.ra->anim_Restart();
    EXPECT_EQ(f.ra->raAnimFrame, 0);
    EXPECT_EQ(f.ra->raAnimNumberOfFrame, 3) << "a restart plays the animation again";
    // The leading 0 is the difference from `init_Animation`: after a restart the first step does
    // not advance yet, so both passes fit in the string with one step held at the end.
    EXPECT_EQ(f.steps(7), "0120122");
}

TEST(CRAniRepeat, NothingIsRaisedWhileTheFramesObjectsAreCreated) {
    Animated f(dwzw::Active{.animations = {threeFrames(0, 1)}});
    ASSERT_NE(f.ra, nullptr);
    f.ra->init_Animation(0);
    f.events->objectEvents.clear();
    // The third step ends the single pass just as in play; only this flag keeps the event back.
    f.p.app.run->rhGameFlags |= GAMEFLAGS_INITIALISING;
    EXPECT_EQ(f.steps(3), "122");
    EXPECT_TRUE(f.events->objectEvents.empty());
}

TEST(CRAniRepeat, OneFrameAtNoSpeedIsOverAtOnce) {
    Animated f(dwzw::Active{.animations = {threeFrames(0), {.anim = 1, .images = {4}, .minSpeed = 0, .maxSpeed = 50}}});
    ASSERT_NE(f.ra, nullptr);
    // At speed 0 the walk would turn into the stopped animation, and the one-frame definition
    // under test would not be reached.
    f.o->roc->rcSpeed = 50;
    f.ra->init_Animation(ANIMID_WALK);
    EXPECT_EQ(f.ra->raAnimOn, 1);
    EXPECT_EQ(f.o->roc->rcImage, 4);
    EXPECT_EQ(f.ra->raAnimNumberOfFrame, 0);
    EXPECT_EQ(f.steps(3), "000");
}

TEST(CRAniDirections, MissingDirectionsTakeTheNearestPresentOne) {
    Animated f(dwzw::Active{.animations = {{.dir = 0, .images = {1}}, {.dir = 16, .images = {2}}}});
    ASSERT_NE(f.ra, nullptr);
    const CAnim* anim = f.o->hoCommon->ocAnimations->getAnim(0);
    // There are 32 directions in a circle, so 28 is 4 away from 0 and 12 away from 16. Directions
    // 8 and 24 lie 8 from both: the previous direction then decides, and without one (-1)
    // direction 0 is taken.
    struct Case {
        int dir, previous, shown;
    } cases[] = {{4, 0, 0}, {12, 0, 16}, {28, 16, 0}, {8, 0, 0}, {8, 16, 16}, {24, -1, 0}};
    for (const Case& c : cases) {
        // No valid direction equals -1, so the frames are looked up anew in each case.
        f.ra->raAnimDir = -1;
        f.ra->raAnimPreviousDir = c.previous;
        f.o->roc->rcDir = c.dir;
        f.ra->animIn(false);
        EXPECT_EQ(f.ra->raAnimDirOffset, anim->anDirs[static_cast<size_t>(c.shown)].get())
            << "direction " << c.dir << " after " << c.previous << " should show " << c.shown;
    }
}

TEST(CRAniDirections, AutomaticRotationTurnsDirectionZero) {
    Animated f(dwzw::Active{.animations = {threeFrames(0)}, .flags2 = 0x40});
    ASSERT_NE(f.ra, nullptr);
    f.o->roc->rcDir = 8;
    f.ra->animIn(false);
    // Direction 8 of 32 is a quarter turn, 8 * 360 / 32 = 90.
    EXPECT_FLOAT_EQ(f.o->roc->rcAngle, 90.0f);
    // 33 wraps round the 32 directions to 1, which is stored as 2 because 0 means not forced.
    f.ra->animDir_Force(33);
    EXPECT_EQ(f.ra->raAnimDirForced, 2);
    EXPECT_FLOAT_EQ(f.o->roc->rcAngle, 11.0f) << "(1 x 360) / 32 in integers";
    // The object turns by its angle alone; the frames stay those of direction 0.
    EXPECT_EQ(f.ra->raAnimDirOffset, f.o->hoCommon->ocAnimations->getAnim(0)->anDirs[0].get());
}

TEST(CRAniForce, ForcedValuesAreClampedAndRestored) {
    Animated f(dwzw::Active{.animations = {threeFrames(0), {.dir = 8, .images = {4}}}});
    ASSERT_NE(f.ra, nullptr);
    f.ra->animSpeed_Force(250);
    EXPECT_EQ(f.ra->raAnimSpeedForced, 101);
    f.ra->animSpeed_Force(-3);
    EXPECT_EQ(f.ra->raAnimSpeedForced, 1);
    f.ra->animFrame_Force(9);
    EXPECT_EQ(f.ra->raAnimFrame, 2) << "a forced frame beyond the count shows the last";
    EXPECT_EQ(f.o->roc->rcImage, 3);
    f.ra->animDir_Force(8);  // one frame there
    EXPECT_EQ(f.ra->raAnimFrameForced, 0) << "the forced frame is beyond the new direction's frames";
    EXPECT_EQ(f.o->roc->rcImage, 4);
    f.ra->animDir_Restore();
    // `raAnimOn` keeps the number asked for while the frames come from an animation that exists,
    // so it must not be used as an index into the table.
    f.ra->animation_Force(9);  // beyond the count: the last animation
    EXPECT_EQ(f.ra->raAnimOn, 9);
    EXPECT_EQ(f.ra->raAnimOffset, f.o->hoCommon->ocAnimations->getAnim(0));
    f.ra->animation_Restore();
    EXPECT_EQ(f.ra->raAnimForced, 0);
}

TEST(CRAniLifecycle, AppearingThenNormalOrDisappearing) {
    // Appearing (3) plays once at creation, then the object's own animation.
    Animated appear(dwzw::Active{.animations = {{.anim = 0, .images = {4}}, {.anim = 3, .images = {1, 2}}}});
    ASSERT_NE(appear.ra, nullptr);
    EXPECT_EQ(appear.ra->raRoutineAnimation, 1);
    EXPECT_EQ(appear.ra->raAnimForced, ANIMID_APPEAR + 1);
    ASSERT_TRUE(appear.p.tick());
    ASSERT_TRUE(appear.p.tick());
    EXPECT_EQ(appear.ra->raRoutineAnimation, 0);
    EXPECT_EQ(appear.ra->raAnimOn, 0);
    EXPECT_EQ(appear.o->roc->rcImage, 4);

    // Only a disappearing animation (4): played once, then the object goes.
    Animated only4(dwzw::Active{.animations = {{.anim = 4, .images = {1, 2}, .minSpeed = 50, .maxSpeed = 50}}});
    ASSERT_NE(only4.ra, nullptr);
    EXPECT_EQ(only4.ra->raRoutineAnimation, 2);
    // The loop is bounded so that an object that never goes fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 4 && only4.p.app.run->objectAt(0) != nullptr; i++) ASSERT_TRUE(only4.p.tick());
    EXPECT_EQ(only4.p.app.run->objectAt(0), nullptr);
}

// Damaged or odd definitions: nothing is read outside the tables.
TEST(CRAniMended, FramelessDirectionsAndLoopFramesBeyondTheCount) {
    Animated empty(dwzw::Active{.animations = {{.images = {}}}});
    ASSERT_NE(empty.ra, nullptr);
    EXPECT_EQ(empty.steps(3), "000");
    empty.ra->animFrame_Force(2);
    // -1 stands for no image: a forced frame has nothing to show where the direction holds no
    // frames.
    EXPECT_EQ(empty.o->roc->rcImage, -1);

    Animated loop(dwzw::Active{.animations = {threeFrames(0, 0, 7)}});
    ASSERT_NE(loop.ra, nullptr);
    loop.ra->init_Animation(0);
    EXPECT_EQ(loop.steps(4), "1201") << "a loop frame beyond the count loops to the first";

    dwzw::Application a = animApp(dwzw::Active{});
    // The object's flags still ask for animations, so the animation state is created with no table
    // behind it, and the force calls must cope with that.
    a.objectInfos[0].common->animations.reset();  // animations asked for, none defined
    PlayedApp none(a);
    ASSERT_TRUE(none.loaded);
    ASSERT_TRUE(none.tick());
    CObject* o = none.app.run->objectAt(0);
    ASSERT_NE(o, nullptr);
    o->roa->animation_Force(3);
    o->roa->animFrame_Force(5);
    EXPECT_EQ(o->roc->rcImage, -1);
    ASSERT_TRUE(none.tick());
}

}  // namespace

}  // namespace runtime_CRAni_test
