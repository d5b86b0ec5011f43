// The common object conditions on values and states, called through the
// routine tables on hand-built frames.
#include "events/CommonConditions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "events/CExpression.h"
#include "events/CommonRoutines.h"

namespace events_CommonConditions_test {

// The sanitizer runtime's allocation hook (it takes several hooks), when the
// player's sanitizer runtime is linked in.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));

namespace {

using dwzw::RoutineCode;
namespace cnd = dwzw::cnd;

// The hook runs on whichever thread allocates, so the counter is atomic. Relaxed order is enough
// because the test only takes the difference of two reads.
std::atomic<long> gAllocated{0};
// The body must not allocate, as that would enter the hook again from inside itself.
void countAllocation(const volatile void*, size_t) { gAllocated.fetch_add(1, std::memory_order_relaxed); }
// Frees are left uncounted, so memory taken and given back within one call still shows up as an
// allocation.
void ignoreFree(const volatile void*) {}
// A weak symbol has a null address when nothing defines it, so the address test must come first
// and && keeps the call from running through null. A zero answer means the hooks were not
// installed, and the allocation test is then skipped.
const bool gCounting = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                       __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) != 0;

// Counts the operand routines that the evaluator calls.
int gLongs = 0, gRandoms = 0;
// The original table entries. The counting lambdas capture nothing, so they reach the routines
// they wrap through these globals.
ExpRoutine gLong = nullptr, gRandom = nullptr;
// Swaps one routine table entry for as long as the probe lives. The tables are shared by all tests
// in the program, so the destructor puts the old entry back however the test's scope is left.
template <typename R>
struct Probe {
    // The old entry is copied in the initializer list, before the body overwrites the slot; the
    // other way round, the destructor would restore the replacement.
    Probe(R& slot, R routine) : slot(slot), saved(slot) { slot = routine; }
    ~Probe() { slot = saved; }
    R& slot;
    R saved;
};

// Each number is followed by a space, so objects 0 and 1 give "0 1 " and an empty selection gives
// "". A stale object info, which selected() answers as -1, gives "-1 " and can't be mistaken for
// an empty one.
std::string list(const std::vector<int>& v) {
    std::string s;
    for (int n : v) s += std::to_string(n) + " ";
    return s;
}

// The comparison codes, as the cases use them, are 0 equal, 1 different, 2 lower or equal, 3
// lower, 4 greater or equal and 5 greater. The object's value stands on the left: "x lower than
// 20" keeps object 0 because 10 < 20 and drops object 1 because 50 is not.
TEST(CommonConditions, ComparisonsKeepTheObjectsThatCompareTrue) {
    // Two objects: x 10 and 50, animation frames 2 and -2.
    const RoutineCode x = cnd::compareX, y = cnd::compareY, frame = cnd::compareAnimationFrame,
                      speed = cnd::compareSpeed;
    struct Case {
        const char* name;
        RoutineCode routine;
        std::string expression;
        int16_t code;
        std::vector<int> kept;
    } cases[] = {
        {"x lower than 20", x, "20", 3, {0}},
        {"x greater than 100", x, "100", 5, {}},
        {"x lower or equal 10", x, "10", 2, {0}},
        {"x lower than 10", x, "10", 3, {}},
        {"x different from 50", x, "50", 1, {0}},
        {"x greater or equal to an expression", x, "25 * 2", 4, {1}},
        {"an unknown code", x, "0", 6, {}},
        {"frame equal to double 2.9 taken as 2", frame, "2.9", 0, {0}},
        {"frame equal to double -2.9 taken as -2", frame, "-2.9", 0, {1}},
        {"speed equal 0", speed, "0", 0, {0, 1}},
        // Doubles beyond the int range saturate, as an evaluated one does.
        {"x lower than the double 3e9", x, "3000000000.0", 3, {0, 1}},
        {"y greater than the double 3e9", y, "3000000000.0", 5, {}},
        {"speed lower than the double 3e9", speed, "3000000000.0", 3, {0, 1}},
    };
    // A fresh frame for each case keeps one case's selection out of the next. The speeds are never
    // set here, so the cases on speed rely on a new common part starting at 0.
    for (const Case& c : cases) {
        PartsFrame f({{{10, 0}, {50, 0}}});
        f.roa(0).raAnimFrame = 2;
        f.roa(1).raAnimFrame = -2;
        f.roc(0);
        f.roc(1);
        EventBytes e(c.routine, 0, {exprParam(c.expression, c.code)});
        // The condition must answer true exactly when at least one object stays selected, so the
        // expected answer follows from the expected list.
        EXPECT_EQ(f.polled(e), !c.kept.empty()) << c.name;
        EXPECT_EQ(list(f.selected(0)), list(c.kept)) << c.name;
    }
}

// Counts how often the operand routines run, to tell a constant that is read straight from the
// parameter from an expression that is evaluated again for each of the 1000 objects.
TEST(CommonConditions, AConstantIsReadOnceAnyOtherExpressionForEachObject) {
    gLongs = gRandoms = 0;
    // The originals must be saved before the probes below replace the slots. Saved afterwards,
    // they would be the counting lambdas, which would then call themselves without end.
    gLong = routineTables.systemExp[3];
    gRandom = routineTables.systemExp[4];
    Probe<ExpRoutine> longs(routineTables.systemExp[3], [](CRun* r) {
        gLongs++;
        gLong(r);
    });
    Probe<ExpRoutine> randoms(routineTables.systemExp[4], [](CRun* r) {
        gRandoms++;
        gRandom(r);
    });
    // Objects at x 0 to 999 with the speeds 0 to 999.
    std::vector<Spot> spots(1000);
    for (int i = 0; i < 1000; i++) spots[static_cast<size_t>(i)] = {i, 0};
    PartsFrame f({spots});
    for (int i = 0; i < 1000; i++) f.roc(i).rcSpeed = i;
    const RoutineCode x = cnd::compareX, speed = cnd::compareSpeed, flagOff = cnd::flagIsOff;
    // An expression's operands are counted once per object: "500 + 0" holds two integers, so 2 *
    // 1000 = 2000 calls, while a lone constant gives 0. The double 499.5 is taken as 499, so x 0
    // to 498 pass, which is 499 objects. The random cases keep exactly 500 only if "random 1"
    // yields 0 for every object. The flag cases keep all 1000, as no object has alterable data.
    struct Case {
        RoutineCode routine;
        std::string expression;
        int longs, randoms;
        size_t kept;
    } cases[] = {
        {x, "500", 0, 0, 500},        {x, "499.5", 0, 0, 499},
        {x, "500 + 0", 2000, 0, 500}, {x, "random 1 ) + 500", 2000, 1000, 500},
        {speed, "500", 0, 0, 500},    {speed, "random 1 ) + 500", 2000, 1000, 500},
        {flagOff, "3", 0, 0, 1000},   {flagOff, "1 + 2", 2000, 0, 1000},
    };
    for (const Case& c : cases) {
        // The counters run on across calls, so each case starts them again from 0.
        gLongs = gRandoms = 0;
        EventBytes e(c.routine, 0, {exprParam(c.expression, 3)});
        const std::string what = std::to_string(c.routine.num) + " with " + c.expression;
        EXPECT_TRUE(f.polled(e)) << what;
        EXPECT_EQ(f.selected(0).size(), c.kept) << what;
        EXPECT_EQ(gLongs, c.longs) << "integer constants evaluated for " << what;
        EXPECT_EQ(gRandoms, c.randoms) << "random numbers drawn for " << what;
    }
}

// Needs the hooks to be installed; without them the counter would stay at 0 and the test would
// pass without having measured anything.
TEST(CommonConditions, PolledComparisonsOverAThousandObjectsAllocateNothing) {
    if (!gCounting) GTEST_SKIP() << "allocations are counted under the address sanitizer";
    std::vector<Spot> spots(1000);
    for (int i = 0; i < 1000; i++) spots[static_cast<size_t>(i)] = {i, 0};
    PartsFrame f({spots});
    f.ev.allocatedStrings = std::make_unique<std::vector<std::u16string>>(std::vector<std::u16string>{u"ab"});
    // The parts are created here, ahead of the measurement, since rov() and roc() allocate a part
    // on first use.
    for (int n = 0; n < 1000; n++) {
        f.rov(n).getValue(1).forceInt(n);
        f.rov(n).setString(2, u"ab");
        f.roc(n);
    }
    // Each condition holds for all 1000 objects, so the whole selection is walked and kept. For
    // example, x runs from 0 to 999 and is never below -1, and alterable value 1 is n, which is
    // above -1. The list covers constants, an evaluated expression, a string and a flag.
    std::vector<EventBytes> conditions = {
        EventBytes(cnd::compareX, 0, {exprParam("-1", 4)}),
        EventBytes(cnd::compareX, 0, {exprParam("random 1 ) - 1", 4)}),
        EventBytes(cnd::compareSpeed, 0, {exprParam("0", 0)}),
        EventBytes(cnd::compareAlterableValue, 0, {rawParam(3, words({1})), exprParam("-1", 5)}),
        EventBytes(cnd::compareAlterableValueToConstant, 0, {rawParam(3, words({1})), exprParam("-1", 5)}),
        EventBytes(cnd::compareAlterableString, 0, {rawParam(3, words({2})), exprParam("'0", 0)}),
        EventBytes(cnd::flagIsOff, 0, {exprParam("3")}),
    };
    // Every condition runs once before any is measured, so that storage set up on a first call and
    // then reused is not charged to the measured call.
    for (EventBytes& c : conditions) EXPECT_TRUE(f.polled(c)) << "warm-up of " << c.evt()->evtNum();
    for (EventBytes& c : conditions) {
        // Only the condition itself may stand between the two reads. The checks come after the
        // second one, because selected() fills a vector and would add allocations of its own.
        const long before = gAllocated.load();
        const bool held = f.polled(c);
        const long during = gAllocated.load() - before;
        EXPECT_TRUE(held);
        EXPECT_EQ(f.selected(0).size(), 1000u) << "condition " << c.evt()->evtNum();
        EXPECT_EQ(during, 0) << "allocations by condition " << c.evt()->evtNum();
    }
}

// Object 0 has every part, object 1 every part in the other state, object 2
// none.
struct States : PartsFrame {
    // Objects 0 and 1 get the same set of parts, so that a case which separates them does so by
    // state. Object 2 is left bare to show what each condition makes of a missing part.
    States() : PartsFrame({{{0, 0}, {0, 0}, {0, 0}}}) {
        for (int n : {0, 1}) {
            roc(n);
            rom(n);
            roa(n);
            rov(n);
            ros(n);
        }
        rom(0).rmReverse = 1;
        rom(0).rmBouncing = true;
        // Object 0 keeps the starting speed 0 and so counts as stopped, while object 1 counts as
        // moving.
        roc(1).rcSpeed = 4;
        roa(0).raAnimOn = 3;
        // Both objects are on animation 3, and the frame count tells them apart: 0 means the
        // animation has ended, 5 that it is still playing.
        roa(0).raAnimNumberOfFrame = 0;
        roa(1).raAnimOn = 3;
        roa(1).raAnimNumberOfFrame = 5;
        // 0x2 is bit 1, that is flag 1. Flag numbers wrap at 32, so 33 AND 31 = 1 reaches the same
        // bit.
        rov(0).rvValueFlags = 0x2;
        // ros() has already set the visible flag, and the OR leaves it in place. Object 1
        // therefore carries both flags, and the hidden one is expected to decide.
        ros(1).rsFlags |= RSFLAG_HIDDEN;
    }
};

// NOT is not always the complement. "Reversed" keeps object 0 and "not reversed" only object 1,
// since object 2 has no movement part and fails both ways. The flag-off and visible conditions
// give the same list with and without NOT.
TEST(CommonConditions, StatesWithAndWithoutNot) {
    const RoutineCode over = cnd::animationOver, playing = cnd::animationPlaying;
    struct Case {
        const char* name;
        RoutineCode routine;
        std::vector<std::vector<uint8_t>> params;
        bool negated;
        std::vector<int> kept;
    } cases[] = {
        {"reversed", cnd::isReversed, {}, false, {0}},
        {"not reversed: the object without movement fails", cnd::isReversed, {}, true, {1}},
        {"bouncing", cnd::isBouncing, {}, false, {0}},
        {"stopped", cnd::isStopped, {}, false, {0}},
        {"not stopped", cnd::isStopped, {}, true, {1}},
        {"flag 33 is flag 1, on", cnd::flagIsOn, {exprParam("33")}, false, {0}},
        {"flag 1 off: no alterable data counts as off", cnd::flagIsOff, {exprParam("1")}, false, {1, 2}},
        {"flag off ignores NOT", cnd::flagIsOff, {exprParam("1")}, true, {1, 2}},
        {"invisible", cnd::isInvisible, {}, false, {1}},
        {"visible", cnd::isVisible, {}, false, {0}},
        {"visible ignores NOT", cnd::isVisible, {}, true, {0}},
        {"animation 3 over", over, {rawParam(10, words({3}))}, false, {0}},
        {"animation 3 playing", playing, {rawParam(10, words({3}))}, false, {1}},
        {"animation 3 not playing: the ended one at once", playing, {rawParam(10, words({3}))}, true, {0}},
        {"animation from an expression", over, {exprParam("1 + 2")}, false, {0}},
    };
    for (const Case& c : cases) {
        States f;
        EventBytes e(c.routine, 0, c.params, c.negated);
        EXPECT_EQ(f.polled(e), !c.kept.empty()) << c.name;
        EXPECT_EQ(list(f.selected(0)), list(c.kept)) << c.name;
    }
}

// The direction comes either as a mask with one bit for each direction or as a single number. The
// mask 1 << 0 | 1 << 16 accepts 0 and 16, so it keeps objects 2 and 0. The number 40 becomes 40
// AND 31 = 8, the direction of object 1. Here NOT gives the exact complement, because the object
// without a common part counts as facing 0 instead of failing.
TEST(CommonConditions, FacingTheDirectionsOfAMaskOrANumber) {
    // Directions 16, 8, and 0 for the object without a common part.
    struct Case {
        const char* name;
        std::vector<uint8_t> param;
        bool negated;
        std::vector<int> kept;
    } cases[] = {
        {"right or left", dwordParam(29, 1 << 0 | 1 << 16), false, {0, 2}},
        {"not right or left", dwordParam(29, 1 << 0 | 1 << 16), true, {1}},
        {"40 AND 31 is up", exprParam("40"), false, {1}},
        {"not up", exprParam("8"), true, {0, 2}},
    };
    for (const Case& c : cases) {
        PartsFrame f({{{0, 0}, {0, 0}, {0, 0}}});
        f.roc(0).rcDir = 16;
        f.roc(1).rcDir = 8;
        EventBytes e(cnd::isFacing, 0, {c.param}, c.negated);
        EXPECT_EQ(f.polled(e), !c.kept.empty()) << c.name;
        EXPECT_EQ(list(f.selected(0)), list(c.kept)) << c.name;
    }
}

// The creation id fills the high 16 bits and the object number the low ones: 7 << 16 | 1 = 458753
// names object 1 only while its creation id is 7.
TEST(CommonConditions, FixedValueIsCreationIdAndNumber) {
    PartsFrame f({{{0, 0}, {0, 0}}});
    f.obj(1)->hoCreationId = 7;
    EventBytes e(cnd::compareFixedValue, 0, {exprParam(std::to_string(7 << 16 | 1), 0)});
    EXPECT_TRUE(f.polled(e));
    EXPECT_EQ(list(f.selected(0)), "1 ");
}

TEST(CommonConditions, AlterableValuesAndStrings) {
    // Builds the same three objects for every case. Object 0 has the int 7 and a string, object 1
    // the double 2.5 and no string 4, and object 2 no alterable data at all, which is why no case
    // below keeps it.
    auto frame = [] {
        auto f = std::make_unique<PartsFrame>(std::vector<std::vector<Spot>>{{{0, 0}, {0, 0}, {0, 0}}});
        f->rov(0).getValue(2).forceInt(7);
        f->rov(1).getValue(2).forceDouble(2.5);
        f->rov(0).setString(4, u"abc");
        return f;
    };
    const RoutineCode value = cnd::compareAlterableValue, string = cnd::compareAlterableString;
    // The first parameter says which value or string, as a plain number or an expression; the
    // second holds the comparison. A number past the end and a negative one differ: value 30 reads
    // as 0 and equals 0, while value -1 fails even though the comparison with 0 is the same.
    // String 10 fails even for "different", which a string read as empty would have passed.
    struct Case {
        const char* name;
        RoutineCode routine;
        std::vector<std::vector<uint8_t>> params;
        std::vector<int> kept;
    } cases[] = {
        {"value 2 equal 7", value, {rawParam(3, words({2})), exprParam("7", 0)}, {0}},
        {"value 2 greater than 2", value, {rawParam(3, words({2})), exprParam("2", 5)}, {0, 1}},
        {"value number from an expression", value, {exprParam("1 + 1", 0, 53), exprParam("2.5", 0)}, {1}},
        {"value 30 of 26 compares as 0", value, {rawParam(3, words({30})), exprParam("0", 0)}, {0, 1}},
        {"value -1 fails", value, {rawParam(3, words({-1})), exprParam("0", 0)}, {}},
        {"constant int", cnd::compareAlterableValueToConstant, {rawParam(3, words({2})), exprParam("7", 2)}, {0, 1}},
        {"constant double", cnd::compareAlterableValueToDouble, {rawParam(3, words({2})), exprParam("2.5", 0)}, {1}},
        {"string equal", string, {rawParam(3, words({4})), exprParam("'0", 0)}, {0}},
        {"string equal to a number: no", string, {rawParam(3, words({4})), exprParam("1", 0)}, {}},
        {"string different from a number: yes", string, {rawParam(3, words({4})), exprParam("1", 1)}, {0, 1}},
        {"string 10 fails", string, {rawParam(3, words({10})), exprParam("'0", 1)}, {}},
        {"string number from an expression", string, {exprParam("2 * 2", 0, 62), exprParam("'0", 0)}, {0}},
    };
    for (const Case& c : cases) {
        auto f = frame();
        // The string constant 0 is "abc".
        f->ev.allocatedStrings = std::make_unique<std::vector<std::u16string>>(std::vector<std::u16string>{u"abc"});
        EventBytes e(c.routine, 0, c.params);
        EXPECT_EQ(f->polled(e), !c.kept.empty()) << c.name;
        EXPECT_EQ(list(f->selected(0)), list(c.kept)) << c.name;
    }
}

// The constant form read without evaluation: a double against the values
// int 0, double 2.5 and int 7 by every comparison code; a stream holding no
// constant (its end alone) compares with 0.
TEST(CommonConditions, AlterableValueAgainstADoubleConstant) {
    // After the four-byte header come two zero bytes for comparison code 0, equal, and four for
    // the end of the stream. With 0 as the value compared against, only the object holding int 0
    // is kept.
    const std::vector<uint8_t> endOnly = rawParam(PARAM_EXPRESSION, {0, 0, 0, 0, 0, 0});
    struct Case {
        const char* name;
        std::vector<uint8_t> constant;
        std::vector<int> kept;
    } cases[] = {
        {"equal to 2.5", exprParam("2.5", 0), {1}},
        {"different from 2.5", exprParam("2.5", 1), {0, 2}},
        {"lower than or equal to 2.5", exprParam("2.5", 2), {0, 1}},
        {"lower than 2.5", exprParam("2.5", 3), {0}},
        {"greater than or equal to 2.5", exprParam("2.5", 4), {1, 2}},
        {"greater than 2.5", exprParam("2.5", 5), {2}},
        {"an unknown code", exprParam("2.5", 6), {}},
        {"equal to an empty stream", endOnly, {0}},
    };
    for (const Case& c : cases) {
        PartsFrame f({{{0, 0}, {0, 0}, {0, 0}}});
        // The three values lie below, at and above 2.5, so each of the six codes keeps a different
        // set and a mix-up of two codes can't go unnoticed.
        f.rov(0).getValue(2).forceInt(0);
        f.rov(1).getValue(2).forceDouble(2.5);
        f.rov(2).getValue(2).forceInt(7);
        EventBytes e(cnd::compareAlterableValueToDouble, 0, {rawParam(3, words({2})), c.constant});
        EXPECT_EQ(f.polled(e), !c.kept.empty()) << c.name;
        EXPECT_EQ(list(f.selected(0)), list(c.kept)) << c.name;
    }
}

// The conditions' own window: a mark counts in its loop and the next. In
// play the path movement clears the node mark at the start of every loop,
// so a node holds one loop and only the end of the path two (the runner
// case NodeHoldsOneLoopAndTheEndOfThePathTwo); here the marks are set by
// hand and nothing clears them.
TEST(CommonConditions, PathMarksCountInTheirLoopAndTheNext) {
    const RoutineCode node = cnd::pathNodeReached, end = cnd::pathEndReached, named = cnd::namedNodeReached;
    // The marks are set to loop 100, so the conditions hold in loops 100 and 101 and no longer in
    // 102. Loop 99 fails as well: a mark ahead of the current loop does not count.
    struct Case {
        int loop;
        RoutineCode routine;
        bool held;
    } cases[] = {{100, node, true}, {101, node, true}, {102, node, false}, {99, node, false},
                 {101, end, true},  {102, end, false}, {101, named, true}};
    for (const Case& c : cases) {
        PartsFrame f({{{0, 0}, {0, 0}}});
        const std::u16string name = u"abc";
        for (int n : {0, 1}) {
            // Both objects get the same marks and node name and differ only in movement type, so
            // the type alone must keep object 1 out of the selection.
            f.roc(n).rcMovementType = n == 0 ? 5 : 2;
            f.obj(n)->hoMark1 = 100;
            f.obj(n)->hoMark2 = 100;
            // The object holds a pointer to the string, so name has to stay alive until the
            // condition has run.
            f.obj(n)->hoMT_NodeName = &name;
        }
        f.ev.allocatedStrings = std::make_unique<std::vector<std::u16string>>(std::vector<std::u16string>{u"abc"});
        f.run.rhLoopCount = c.loop;
        // Only the named condition takes a parameter, the string constant 0; the other two are
        // built with none.
        const bool byName = c.routine.num == named.num;
        EventBytes e(c.routine, 0,
                     byName ? std::vector<std::vector<uint8_t>>{exprParam("'0")} : std::vector<std::vector<uint8_t>>{});
        EXPECT_EQ(f.polled(e), c.held) << "condition " << c.routine.num << " in loop " << c.loop;
        if (c.held) {
            EXPECT_EQ(list(f.selected(0)), "0 ") << "only the object on a path";
        }
    }
}

// The triggered form is called with the object that raised the event and judges that object alone,
// instead of walking the object info as the polled form does.
TEST(CommonConditions, TriggeredFormsAndTheirSelection) {
    PartsFrame f({{{0, 0}, {0, 0}}});
    const std::u16string name = u"abc";
    f.obj(1)->hoMT_NodeName = &name;
    f.ev.allocatedStrings = std::make_unique<std::vector<std::u16string>>(std::vector<std::u16string>{u"abc"});
    // polled() starts a new event count by itself, but callTriggeredCondition is called directly
    // here, so the test must do it for selections to start out stale.
    f.ev.rh2EventCount++;
    // The event's current parameter is the number of the animation that ended. It is compared with
    // the condition's own, so 4 matches the first record and 5 does not match the second.
    f.ev.rhCurParam = 4;
    EventBytes over(cnd::animationOver, 0, {rawParam(10, words({4}))});
    EXPECT_TRUE(callTriggeredCondition(over.evt(), &f.run, f.obj(1)));
    EXPECT_EQ(list(f.selected(0)), "1 ") << "the raiser is selected";
    EventBytes other(cnd::animationOver, 0, {rawParam(10, words({5}))});
    EXPECT_FALSE(callTriggeredCondition(other.evt(), &f.run, f.obj(1)));

    // The new count makes the selection left by the animation condition stale. It is still stale
    // after the node conditions, which the list shows as "-1 ".
    f.ev.rh2EventCount++;
    EventBytes node(cnd::namedNodeReached, 0, {exprParam("'0")});
    EXPECT_TRUE(callTriggeredCondition(node.evt(), &f.run, f.obj(1)));
    EXPECT_FALSE(callTriggeredCondition(node.evt(), &f.run, f.obj(0))) << "no node name";
    EXPECT_EQ(list(f.selected(0)), "-1 ") << "the named node selects nothing";
}

}  // namespace

namespace {

// Gathers every entry still pointing at the pending placeholder into one string, so that a failure
// names all of them at once.
TEST(CommonRoutines, NoCommonConditionOrActionOfTheObjectsIsPending) {
    const RoutineTables& t = routineTables;
    std::string pending;
    // Conditions -1 to -43 but the font, z-order and layer ones (-37 to -40).
    for (int num = -1; num >= -43; num--) {
        if (num <= -37 && num >= -40) continue;
        // Condition numbers run downwards from -1 and the table upwards from 0: -1 is slot 0 and
        // -43 is slot 42.
        const auto i = static_cast<size_t>(-num - 1);
        if (t.commonCnd[i] == CndRoutine{cnd_Pending}) pending += "polled " + std::to_string(num) + "; ";
        // The polled and triggered forms sit in separate tables, so a condition can be done in one
        // and still pending in the other.
        if (t.commonCwo[i] == CwoRoutine{cnd_Pending}) pending += "triggered " + std::to_string(num) + "; ";
    }
    // Actions are indexed by their number as it stands, with no offset.
    for (int num : {24, 26, 27, 28, 31, 32, 33, 34, 35, 36, 37, 38, 39, 49, 63, 65, 66})
        if (t.commonAct[static_cast<size_t>(num)] == ActRoutine{act_Pending})
            pending += "action " + std::to_string(num) + "; ";
    EXPECT_EQ(pending, "") << "common routines still pending";
}

}  // namespace

}  // namespace events_CommonConditions_test
