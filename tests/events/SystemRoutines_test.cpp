// The system object's conditions and actions, called through the routine
// tables on written programs, and block activation over nested blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/LoadedProgram.h"
#include "host/Clipboard.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

namespace events_SystemRoutines_test {

namespace {

using namespace dwzw;

// Writes small event programs, loads them and calls single conditions and actions through the
// routine tables, without running the event loop. Program gives access to the groups by index and
// makes a group current before one of its conditions is evaluated, since several conditions store
// their state in that group. The first tests check return values, group flags and globals. The
// later ones build nested blocks whose references are distances in bytes, so the program is laid
// out once to measure them and then built again with the real values.
template <typename T>
T value(T v) {
    return v;
}

// A loaded, prepared and assembled program with a run and globals.
struct Program : LoadedProgram {
    explicit Program(std::vector<Group> groups) : LoadedProgram(std::move(groups)) {}
    // Evaluates condition e of group g as the group being evaluated.
    bool condition(size_t g, size_t e = 0) {
        // Conditions such as every, repeat and once read and write the current group, so without
        // this step they would work on a group left over from an earlier call.
        ev.rhEventGroup = group(g);
        return callCondition(event(g, e), &run);
    }
    // Takes the other entry into the tables, where a condition is raised by an event and gets an
    // object, here the global one. The two entries may answer differently, as the clipboard test
    // shows.
    bool triggered(size_t g, size_t e = 0) {
        ev.rhEventGroup = group(g);
        return callTriggeredCondition(event(g, e), &run, globalEventObject());
    }
    // The index counts all events of the group, conditions included. In a group made by acts() the
    // first action is therefore number 1.
    void act(size_t g, size_t e) { callAction(event(g, e), &run); }
    // Refers to the value inside the application, so a check after an action sees the new content.
    // The slot must exist, because the pointer is dereferenced without a test.
    CValue& global(int i) { return *app.getGlobalValueAt(i); }
};

Group only(std::vector<Event> conditions, std::vector<Event> actions = {}) {
    return Group{.conditions = std::move(conditions), .actions = std::move(actions)};
}
// The leading condition takes index 0, which is why the action tests count from 1.
Group acts(std::vector<Event> actions) { return only({condition(cnd::always)}, std::move(actions)); }

// The comparison code travels with the expression, so conditions put it on their last parameter.
// Kinds 22, 52 and 59 are passed where an expression stands in place of a fixed time or a global's
// number.
Param exp(std::vector<Token> t, int16_t comparison = 0, int16_t kind = 15) {
    return expression(std::move(t), comparison, kind);
}
// Holds a 0-based slot, while an expression that names a global counts from 1: index16(0) and an
// expression of 1 mean the same global.
Param index16(int16_t i) { return shortParam(50, i); }

}  // namespace

// Each row is a code and each column a pair: 3 with 5, 3 with 7, and "a" with "b". In all of them
// the left side is smaller, so codes 1, 2 and 3 hold and the rest fail.
TEST(SystemConditions, ComparisonsByCode) {
    // 3 compared with 5, 5 and 7 by each code; code 6 is none.
    const bool expected[7][3] = {{false, false, false}, {true, true, true},    {true, true, true},   {true, true, true},
                                 {false, false, false}, {false, false, false}, {false, false, false}};
    for (int16_t code = 0; code < 7; code++) {
        Program p({
            only({condition(cnd::compare, 0, {exp({num(5)}), exp({num(5)}, code)})}),
            only({condition(cnd::compare, 0, {exp({num(3)}), exp({num(5)}, code)})}),
            only({condition(cnd::compareGlobalValue, 0, {index16(0), exp({num(7)}, code)})}),
            only({condition(cnd::compareGlobalValue, 0, {exp({num(1)}, 0, 52), exp({num(7)}, code)})}),
            only({condition(cnd::compareGlobalString, 0, {index16(0), exp({str("b")}, code)})}),
        });
        p.app.setGlobalValueAt(0, CValue(3));
        p.app.setGlobalStringAt(0, u"a");
        // Two equal numbers separate the codes that the table cannot. Together with the table this
        // gives 0 equal, 1 different, 2 lower or equal, 3 lower, 4 greater or equal and 5 greater.
        const bool equalCodes[7] = {true, false, true, false, true, false, false};
        EXPECT_EQ(p.condition(0), equalCodes[code]) << "compare: 5 against 5, code " << code;
        EXPECT_EQ(p.condition(1), expected[code][0]) << "compare: 3 against 5, code " << code;
        EXPECT_EQ(p.condition(2), expected[code][1]) << "global value 1 (3) against 7, code " << code;
        EXPECT_EQ(p.triggered(3), expected[code][1]) << "the same raised, its number by expression, code " << code;
        // A marker is planted in the scratch value just before the string comparison, so that any
        // write to it can be noticed afterwards.
        p.run.evaTmp->forceInt(99);
        EXPECT_EQ(p.condition(4), expected[code][2]) << "global string 1 ('a') against 'b', code " << code;
        EXPECT_EQ(p.run.evaTmp->getInt(), 99) << "the global string comparison leaves the scratch value alone";
    }
}

// A restriction marks its kind in the low four bits of the group's flags: 8 for every, 4 for
// repeat and 2 for notAlways. The first part checks what each one stores when it is evaluated in a
// fresh group. The last part plants the mark of another kind and expects a refusal.
TEST(SystemConditions, RestrictionsArmTheGroup) {
    Program p({
        only({condition(cnd::every, 0, {exp({num(250)}, 0, 22)})}),
        only({condition(cnd::every, 0, {timeParam(5)})}),
        only({condition(cnd::repeat, 0, {exp({num(3)})})}),
        only({condition(cnd::notAlways)}),
        only({condition(cnd::once)}),
        only({condition(cnd::every, 0, {timeParam(100)})}),
    });
    EXPECT_TRUE(p.condition(0));
    EXPECT_EQ(p.group(0)->evgFlags & 0x000F, 0x0008);
    // 250 ms are stored as 25 hundredths of a second. The value is copied first, so the check does
    // not bind a reference to the group's own field.
    EXPECT_EQ(value(p.group(0)->evgRestrictValue), 25u);
    EXPECT_EQ(value(p.group(0)->evgRestrictCounter), 0u);
    EXPECT_TRUE(p.condition(1));
    EXPECT_EQ(value(p.group(1)->evgRestrictValue), 0u) << "5 ms is 0 hundredths: every loop";

    // The count of 3 is evaluated once here and put into the counter.
    EXPECT_TRUE(p.condition(2));
    EXPECT_EQ(p.group(2)->evgFlags & 0x000F, 0x0004);
    EXPECT_EQ(value(p.group(2)->evgRestrictCounter), 3u);
    EXPECT_TRUE(p.condition(3));
    EXPECT_EQ(p.group(3)->evgFlags & 0x000F, 0x0002);
    EXPECT_EQ(value(p.group(3)->evgRestrictValue), 0xFFFFFFFEu);

    // Once: true on the first evaluation only.
    EXPECT_TRUE(p.condition(4));
    EXPECT_FALSE(p.condition(4));
    // The group has already used up its single turn, and the raised form respects that too.
    EXPECT_FALSE(p.triggered(4));

    // Restrictions of different kinds exclude each other.
    p.group(5)->evgFlags |= 0x0004;
    EXPECT_FALSE(p.condition(5)) << "every period in a group armed by N times";
    // The old mark is removed before the new one is set, so each check meets exactly one foreign
    // kind. The cast is needed because the bit operations produce an int.
    p.group(5)->evgFlags = static_cast<uint16_t>((p.group(5)->evgFlags & ~0x0004) | 0x0002);
    EXPECT_FALSE(p.condition(5)) << "every period in a group armed by not twice in a row";
    // Group 2 carried its own mark 4 from the evaluation above. Swapping it for 8 turns a group
    // that had accepted the condition into one that must refuse it.
    p.group(2)->evgFlags = static_cast<uint16_t>((p.group(2)->evgFlags & ~0x0004) | 0x0008);
    EXPECT_FALSE(p.condition(2)) << "N times in a group armed by every period";
    p.group(3)->evgFlags = static_cast<uint16_t>((p.group(3)->evgFlags & ~0x0002) | 0x0008);
    EXPECT_FALSE(p.condition(3)) << "not twice in a row in a group armed by every period";
}

// A chance of a in b is certain when a >= b and impossible when a is 0, and neither may use the
// random generator. The order of the calls matters: the seed has to be still 1 when the fourth
// condition makes the first real draw.
TEST(SystemConditions, ChanceDrawsOnlyWhenItMust) {
    Program p({
        only({condition(cnd::chance, 0, {exp({num(3)}), exp({num(3)})})}),
        only({condition(cnd::chance, 0, {exp({num(0)}), exp({num(2)})})}),
        only({condition(cnd::chance, 0, {exp({num(1)}), exp({num(0)}, 0)})}),
        only({condition(cnd::chance, 0, {exp({num(1)}), exp({num(2)})})}),
    });
    p.run.rh3Graine = 1;
    EXPECT_TRUE(p.condition(0)) << "3 in 3";
    EXPECT_FALSE(p.condition(1)) << "0 in 2";
    EXPECT_TRUE(p.condition(2)) << "1 in 0: a >= b";
    EXPECT_EQ(p.run.rh3Graine, 1) << "no draw so far";
    // Seed 1 gives 31416; 31416 * 2 >> 16 = 0, and 1 > 0.
    EXPECT_TRUE(p.condition(3));
    // The changed seed proves that this condition did draw, which the true answer alone would not
    // show.
    EXPECT_EQ(p.run.rh3Graine, 31416);
}

TEST(SystemConditions, PlatformClipboardAndFastForms) {
    Event notPlatform = condition(cnd::platformIs, 0, {shortParam(67, 4)});
    // Bit 0 of the second flags negates the condition, so the same platform number has to give the
    // opposite answer.
    notPlatform.flags2 = 1;
    Program p({
        only({condition(cnd::platformIs, 0, {shortParam(67, 4)})}),
        only({notPlatform}),
        only({condition(cnd::platformIs, 0, {exp({num(3)})})}),
        only({condition(cnd::clipboardHasText)}),
        only({condition(cnd::globalEqualsInt, 0, {index16(1), exp({num(5)})}),
              condition(cnd::globalDiffersInt, 0, {index16(1), exp({num(5)})}),
              condition(cnd::globalLowerOrEqualInt, 0, {index16(1), exp({num(5)})}),
              condition(cnd::globalLowerInt, 0, {index16(1), exp({num(5)})}),
              condition(cnd::globalGreaterOrEqualInt, 0, {index16(1), exp({num(5)})}),
              condition(cnd::globalGreaterInt, 0, {index16(1), exp({num(5)})})}),
        only({condition(cnd::globalEqualsDouble, 0, {index16(1), exp({dbl(5.5)})}),
              condition(cnd::globalDiffersDouble, 0, {index16(1), exp({dbl(5.5)})}),
              condition(cnd::globalLowerOrEqualDouble, 0, {index16(1), exp({dbl(5.5)})}),
              condition(cnd::globalLowerDouble, 0, {index16(1), exp({dbl(5.5)})}),
              condition(cnd::globalGreaterOrEqualDouble, 0, {index16(1), exp({dbl(5.5)})}),
              condition(cnd::globalGreaterDouble, 0, {index16(1), exp({dbl(5.5)})})}),
    });
    EXPECT_TRUE(p.condition(0)) << "platform 4";
    EXPECT_FALSE(p.condition(1)) << "platform 4, negated";
    EXPECT_FALSE(p.condition(2)) << "platform 3";

    memoryClipboard().setText("x");
    EXPECT_TRUE(p.condition(3));
    // The text is still on the clipboard, so the false answer comes from the way of calling and
    // not from the content.
    EXPECT_FALSE(p.triggered(3)) << "the clipboard test is polled only";
    memoryClipboard().setText("");
    EXPECT_FALSE(p.condition(3)) << "an empty text";
    // An empty text and no text are two different states of the clipboard, and both must count as
    // having none.
    memoryClipboard().clear();
    EXPECT_FALSE(p.condition(3)) << "no text";

    p.app.setGlobalValueAt(1, CValue(5));
    // Both rows follow the order equal, different, lower or equal, lower, greater or equal,
    // greater. The integer 5 is compared with 5.5 as a double: if 5.5 were cut to 5, the second
    // row would equal the first.
    const bool ints[6] = {true, false, true, false, true, false};
    const bool doubles[6] = {false, true, true, true, false, false};
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(p.condition(4, i), ints[i]) << "global 5 against int 5, code " << -28 - static_cast<int>(i);
        EXPECT_EQ(p.condition(5, i), doubles[i]) << "global 5 against 5.5, code " << -34 - static_cast<int>(i);
    }
}

TEST(SystemActions, GlobalsSeedAndClipboard) {
    Program p({acts({
        action(act::setGlobalValue, 0, {index16(0), exp({num(10)})}),
        action(act::addToGlobalValue, 0, {exp({num(1)}, 0, 59), exp({dbl(0.5)})}),
        action(act::subFromGlobalValue, 0, {exp({num(1)}, 0, 52), exp({num(3)})}),
        action(act::setGlobalString, 0, {index16(2), exp({str("text")})}),
        action(act::setRandomSeed, 0, {exp({num(70000)})}),
        action(act::setClipboard, 0, {exp({str("copy")})}),
        action(act::setClipboard, 0, {exp({num(5)})}),
        action(act::clearClipboard),
        action(act::setGlobalValue, 0, {exp({num(0)}, 0, 52), exp({num(4)})}),
        action(act::setGlobalValue, 0, {index16(1001), exp({num(4)})}),
    })});
    // The three actions build on each other: 10 is stored, 0.5 makes it 10.5 and taking off 3
    // leaves 7.5. The global starts as an integer and becomes a double as soon as a double is
    // added.
    for (size_t i = 0; i < 3; i++) p.act(0, 1 + i);
    EXPECT_EQ(p.global(0).getType(), CValue::TYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(p.global(0).getDouble(), 7.5) << "10 + 0.5 - 3";
    p.act(0, 4);
    EXPECT_EQ(p.app.getGlobalStringAt(2), u"text");
    p.act(0, 5);
    // The seed keeps only its low 16 bits, so 70000 becomes 4464.
    EXPECT_EQ(p.run.rh3Graine, 70000 - 65536);
    p.act(0, 6);
    EXPECT_EQ(p.app.getClipboard(), u"copy");
    p.act(0, 7);
    EXPECT_EQ(p.app.getClipboard(), u"copy") << "a number leaves the clipboard alone";
    p.act(0, 8);
    // The action leaves an empty text behind, not a clipboard without text, so the optional still
    // has a value.
    EXPECT_TRUE(memoryClipboard().text().has_value());
    EXPECT_EQ(p.app.getClipboard(), u"");
    // Numbers outside the globals are ignored.
    p.act(0, 9);
    p.act(0, 10);
    // The expression 0 names slot -1 and index 1001 lies beyond the last slot. The count of 1
    // comes from the first action, which made slot 0.
    EXPECT_EQ(p.app.getNGlobalValues(), 1) << "no global was made for numbers 0 and 1002";
    // The clipboard is shared with other tests in the process, so it is emptied before this one
    // ends.
    memoryClipboard().clear();
}

// The forms come in pairs, one with a 0-based slot and one with a number from 1, and both of a
// pair work on the same global. Integer forms use slot 0 and double forms slot 1.
TEST(SystemActions, FastFormsWithConstants) {
    Program p({acts({
        action(act::setGlobalInt, 0, {index16(0), exp({num(10)})}),
        action(act::setGlobalIntByNumber, 0, {exp({num(1)}), exp({num(20)})}),
        action(act::setGlobalDouble, 0, {index16(1), exp({dbl(1.5)})}),
        action(act::setGlobalDoubleByNumber, 0, {exp({num(2)}), exp({dbl(2.5)})}),
        action(act::addGlobalInt, 0, {index16(0), exp({num(3)})}),
        action(act::addGlobalIntByNumber, 0, {exp({num(1)}), exp({num(4)})}),
        action(act::addGlobalDouble, 0, {index16(1), exp({dbl(0.25)})}),
        action(act::addGlobalDoubleByNumber, 0, {exp({num(2)}), exp({dbl(0.25)})}),
        action(act::subGlobalInt, 0, {index16(0), exp({num(1)})}),
        action(act::subGlobalIntByNumber, 0, {exp({num(1)}), exp({num(2)})}),
        action(act::subGlobalDouble, 0, {index16(1), exp({dbl(1.0)})}),
        action(act::subGlobalDoubleByNumber, 0, {exp({num(2)}), exp({dbl(1.0)})}),
    })});
    struct Step {
        size_t action;
        int global;
        double expected;
    } steps[] = {
        {1, 0, 10},   {2, 0, 20},  {3, 1, 1.5}, {4, 1, 2.5}, {5, 0, 23},   {6, 0, 27},
        {7, 1, 2.75}, {8, 1, 3.0}, {9, 0, 26},  {10, 0, 24}, {11, 1, 2.0}, {12, 1, 1.0},
    };
    // The steps must run in this order, because each expected value rests on those before it. Slot
    // 0 goes 10, 20, 23, 27, 26, 24, and slot 1 goes 1.5, 2.5, 2.75, 3, 2, 1.
    for (const Step& s : steps) {
        p.act(0, s.action);
        EXPECT_DOUBLE_EQ(p.global(s.global).getDouble(), s.expected)
            << "after action " << 26 + static_cast<int>(s.action) << ", global " << s.global;
    }
}

namespace {

// outer { body; inner { body; on activation } } and a group of actions and
// block tests.
enum : size_t { OUTER = 0, OUTER_BODY, INNER, INNER_BODY, INNER_ONCE, INNER_END, OUTER_END, ACTIONS, TESTS };

// The distance is a signed 32-bit number, lowest byte first. References to an earlier group are
// negative: -314 becomes the bytes C6 FE FF FF.
Param blockRef(int32_t distance) {
    return rawParam(39, {static_cast<uint8_t>(distance), static_cast<uint8_t>(distance >> 8),
                         static_cast<uint8_t>(distance >> 16), static_cast<uint8_t>(distance >> 24)});
}

std::vector<Group> blockGroups(const std::vector<int32_t>& distances) {
    // Missing distances read as 0, so the same function can build the draft with an empty list. A
    // reference takes four bytes whatever its value, so the draft and the final program have the
    // same layout.
    auto d = [&](size_t i) { return i < distances.size() ? distances[i] : 0; };
    Event notInner = condition(cnd::groupActivated, 0, {blockRef(d(8))});
    // Negates the test, so this event must answer the opposite of the one before it, which refers
    // to the same block.
    notInner.flags2 = 1;
    return {
        only({blockOpen(0)}),
        only({condition(cnd::always)}),
        only({blockOpen(0)}),
        only({condition(cnd::always)}),
        only({condition(cnd::onGroupActivation)}),
        only({blockClose()}),
        only({blockClose()}),
        acts({
            activateGroup(d(0)),    // outer
            deactivateGroup(d(1)),  // outer
            activateGroup(d(2)),    // inner
            deactivateGroup(d(3)),  // inner
            activateGroup(d(4)),    // not a block start
            deactivateGroup(d(5)),  // outside the program
        }),
        only({condition(cnd::groupActivated, 0, {blockRef(d(6))}), condition(cnd::groupActivated, 0, {blockRef(d(7))}),
              notInner, condition(cnd::groupActivated, 0, {blockRef(d(9))})}),
    };
}

// The program with its block references pointing where they should.
std::unique_ptr<Program> blockProgram() {
    // The distances depend on where the groups land, and that is known only after a layout. So a
    // draft is laid out first, the distances are measured in it, and the program is then built
    // with them.
    EventProgram draft;
    draft.groups = blockGroups({});
    EventLayout l = eventLayout(draft, false);
    // The distance is counted from the parameter, which follows the event's header: 14 bytes for
    // an action and 16 for a condition.
    auto from = [&](size_t g, size_t e, size_t header) { return l.events[g][e] + static_cast<uint32_t>(header); };
    // With an action at offset 400 and the block's group at 100, the distance is 100 - 414 = -314.
    // The subtraction is done on signed numbers because the target usually lies before the
    // reference.
    auto to = [&](size_t g, uint32_t at) { return static_cast<int32_t>(l.groups[g]) - static_cast<int32_t>(at); };
    // The first six entries serve the actions and the last four the tests, in the order
    // blockGroups reads them. Two references to OUTER_BODY lead to a real group that opens no
    // block, and 100000 leads past the end of the program.
    std::vector<int32_t> d = {
        to(OUTER, from(ACTIONS, 1, 14)),    to(OUTER, from(ACTIONS, 2, 14)),      to(INNER, from(ACTIONS, 3, 14)),
        to(INNER, from(ACTIONS, 4, 14)),    to(OUTER_BODY, from(ACTIONS, 5, 14)), 100000,
        to(OUTER, from(TESTS, 0, 16)),      to(INNER, from(TESTS, 1, 16)),        to(INNER, from(TESTS, 2, 16)),
        to(OUTER_BODY, from(TESTS, 3, 16)),
    };
    return std::make_unique<Program>(blockGroups(d));
}

// Bit 0x4000 marks a group as inactive, so a set bit prints 0. The groups of actions and tests are
// left out, since they lie outside both blocks.
std::string activity(Program& p) {
    std::string s;
    for (size_t g = OUTER; g <= OUTER_END; g++) s += (p.group(g)->evgFlags & 0x4000) != 0 ? '0' : '1';
    return s;
}

}  // namespace

// A block runs only when it and the block around it are on, yet each remembers its own state.
// Turning the outer one off hides the inner one without changing that state, so an inner block
// that was on returns with the outer one, and an inner one switched off stays off. Switching off
// twice is not counted: one activation undoes both.
TEST(SystemActions, NestedBlocksSwitchOnAndOff) {
    // Action indexes in the ACTIONS group.
    enum { A_OUTER = 1, D_OUTER, A_INNER, D_INNER, BAD_START, BAD_RANGE };
    struct Sequence {
        const char* what;
        std::vector<size_t> actions;
        const char* expected;  // OUTER to OUTER_END, 1 active
    } sequences[] = {
        {"nothing", {}, "1111111"},
        {"activate an active block", {A_OUTER}, "1111111"},
        {"deactivate outer", {D_OUTER}, "0000000"},
        {"deactivate twice, activate once", {D_OUTER, D_OUTER, A_OUTER}, "1111111"},
        {"inner alone", {D_INNER}, "1100001"},
        {"outer off, inner on: inner stays off", {D_OUTER, A_INNER}, "0000000"},
        {"then outer on brings back both", {D_OUTER, A_INNER, A_OUTER}, "1111111"},
        {"inner off survives the outer off and on", {D_INNER, D_OUTER, A_OUTER}, "1100001"},
        {"and comes back by itself", {D_INNER, D_OUTER, A_OUTER, A_INNER}, "1111111"},
        {"references that name no block change nothing", {D_OUTER, BAD_START, BAD_RANGE}, "0000000"},
        {"nor on an active program", {BAD_START, BAD_RANGE}, "1111111"},
    };
    for (const Sequence& s : sequences) {
        // A new program for each sequence, so no block state carries over.
        auto p = blockProgram();
        for (size_t a : s.actions) p->act(ACTIONS, a);
        EXPECT_EQ(activity(*p), s.expected) << s.what;
        // The block tests agree with the groups.
        const bool outer = s.expected[0] == '1', inner = s.expected[2] == '1';
        // The expected answers come from characters 0 and 2 of the string, which stand for the
        // groups that open the two blocks.
        EXPECT_EQ(p->condition(TESTS, 0), outer) << s.what << ": outer active";
        EXPECT_EQ(p->condition(TESTS, 1), inner) << s.what << ": inner active";
        EXPECT_EQ(p->condition(TESTS, 2), !inner) << s.what << ": inner not active";
        // The reference leads to a group that opens no block, so the test is false even when that
        // group is active.
        EXPECT_FALSE(p->condition(TESTS, 3)) << s.what << ": a reference to a plain group";
    }
}

TEST(SystemActions, OnActivationFiresOnceAfterEachActivation) {
    auto p = blockProgram();
    // The blocks are on from the start, so the first evaluation counts as following an activation
    // although no action has run.
    EXPECT_TRUE(p->condition(INNER_ONCE));
    EXPECT_FALSE(p->condition(INNER_ONCE));
    p->act(ACTIONS, 4);  // deactivate inner
    p->act(ACTIONS, 3);  // activate inner
    EXPECT_TRUE(p->condition(INNER_ONCE)) << "after the block was activated again";
    EXPECT_FALSE(p->condition(INNER_ONCE));
    // Through the outer block: the inner one is activated with it.
    p->act(ACTIONS, 2);
    // Only the outer block is named, yet the condition inside the inner one fires again, so
    // activation has to reach down into nested blocks and rearm them.
    p->act(ACTIONS, 1);
    EXPECT_TRUE(p->condition(INNER_ONCE)) << "after the outer block was activated again";
}

}  // namespace events_SystemRoutines_test
