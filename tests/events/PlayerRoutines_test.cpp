// The players' conditions, actions and expressions, called through the
// routine tables on written programs.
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
#include "runtime/CRun.h"
#include "services/CFile.h"

namespace events_PlayerRoutines_test {

namespace {

using namespace dwzw;

// Code expected on the event pushed when a player's lives drop to zero. The cast is needed because
// the literal is too large for a signed 32-bit value.
constexpr int32_t kNoMoreLives = static_cast<int32_t>(0xFFFBFFF9);

// A loaded and assembled program with a run and the application's players.
struct Program : LoadedProgram {
    // As a data file starting with no points and three lives would.
    explicit Program(std::vector<Group> groups)
        : LoadedProgram(std::move(groups), [](CRunApp& app) {
              app.getScores().fill(0);
              app.getLives().fill(3);
          }) {}
    // The group is made current before the call, as it would be while a program runs. Event 0 of a
    // group is its condition, since the groups in these tests have exactly one.
    bool condition(size_t g) {
        ev.rhEventGroup = ev.groupAt(layout.groups[g]);
        return callCondition(event(g, 0), &run);
    }
    // Goes through the table for raised events, where the routine may look at rhCurOi and
    // rhCurParam; a test that depends on them sets them first. The global event object is passed
    // because no frame object is involved.
    bool triggered(size_t g) {
        ev.rhEventGroup = ev.groupAt(layout.groups[g]);
        return callTriggeredCondition(event(g, 0), &run, globalEventObject());
    }
    // Event 1 is the first action, right after the group's single condition. The condition isn't
    // evaluated, so the action runs even in a group that is never true.
    void act(size_t g) { callAction(event(g, 1), &run); }
    // The list of pushed events may not exist yet, which counts as none.
    size_t pushed() const { return ev.rh2PushedEvents ? ev.rh2PushedEvents->size() : 0; }
};

// One action of player `player` after an always condition.
Group playerAct(RoutineCode routine, int16_t player, std::vector<Param> params) {
    // The condition is there to keep the action at event 1, where act() looks for it.
    return Group{.conditions = {condition(cnd::always)}, .actions = {action(routine, player, params)}};
}

TEST(PlayerRoutines, ScoreAndLivesActions) {
    struct Case {
        RoutineCode routine;
        bool lives;
        int32_t start, value, expected;
        size_t pushes;
    };
    // Results below zero are held at 0: 3 - 5 gives 0 for a score, and 2 - 3 gives 0 for lives. An
    // event is pushed only when lives go from above zero to zero, so setting 0 on 0 pushes
    // nothing.
    const Case cases[] = {
        {act::setScore, false, 3, 42, 42, 0},   {act::addToScore, false, 3, 5, 8, 0},
        {act::subFromScore, false, 3, 5, 0, 0}, {act::subFromScore, false, 9, 4, 5, 0},
        {act::setLives, true, 2, 0, 0, 1},      {act::setLives, true, 0, 0, 0, 0},
        {act::setLives, true, 2, 7, 7, 0},      {act::subFromLives, true, 2, 3, 0, 1},
        {act::subFromLives, true, 0, 1, 0, 0},  {act::addToLives, true, 2, -2, 0, 1},
        {act::addToLives, true, 2, 1, 3, 0},    {act::subFromLives, true, 5, 2, 3, 0},
    };
    for (const Case& c : cases) {
        Program p({playerAct(c.routine, 1, {expression({num(c.value)})})});
        // Bound by reference, so the start value goes straight into the application's players and
        // the result is read from the same place. Index 1 is player 2.
        auto& numbers = c.lives ? p.app.getLives() : p.app.getScores();
        numbers[1] = c.start;
        p.act(0);
        const std::string what = "action -7/" + std::to_string(c.routine.num) + " with " + std::to_string(c.value) +
                                 " on " + std::to_string(c.start);
        EXPECT_EQ(numbers[1], c.expected) << what;
        EXPECT_EQ(numbers[0], c.lives ? p.app.getLives()[0] : 0) << what << ": player 1 untouched";
        // Stops the test on a wrong count, so at(0) below is reached only when there is one event
        // to read.
        ASSERT_EQ(p.pushed(), c.pushes) << what;
        if (c.pushes == 1) {
            EXPECT_EQ(p.ev.rh2PushedEvents->at(0).code, kNoMoreLives) << what;
            // The pushed event carries the zero-based player number in oi.
            EXPECT_EQ(p.ev.rh2PushedEvents->at(0).oi, 1) << what;
        }
    }
}

TEST(PlayerRoutines, PlayersOutOfRangeAreLeftAlone) {
    // Players are numbered 0 to 3, so 4 is the first number past the end and -1 lies just below
    // the start.
    for (int16_t player : {int16_t{4}, int16_t{5}, int16_t{-1}}) {
        Program p({playerAct(act::addToScore, player, {expression({num(5)})}),
                   playerAct(act::setLives, player, {expression({num(0)})}),
                   playerAct(act::setPlayerName, player, {expression({str("Ann")})}),
                   Group{.conditions = {condition(cnd::compareScore, player, {expression({num(0)}, cmp::equal)})}}});
        p.act(0);
        p.act(1);
        p.act(2);
        // Looks at all four players, so a number wrapped or clamped onto a real player would show
        // up as a changed score, life count or name.
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(p.app.getScores()[static_cast<size_t>(i)], 0) << "player " << player;
            EXPECT_EQ(p.app.getLives()[static_cast<size_t>(i)], 3) << "player " << player;
            EXPECT_EQ(p.app.playerNames[static_cast<size_t>(i)], u"") << "player " << player;
        }
        EXPECT_EQ(p.pushed(), 0u) << "player " << player;
        // All scores are 0 and the condition asks for 0, so reading any real player's score would
        // make it true. False shows that the player number itself is refused.
        EXPECT_FALSE(p.condition(3)) << "score of player " << player;
    }
}

TEST(PlayerRoutines, ConditionsCompareScoreAndLives) {
    // Score 5, lives 0 for player 0.
    Program p({Group{.conditions = {condition(cnd::compareScore, 0, {expression({num(5)}, cmp::equal)})}},
               Group{.conditions = {condition(cnd::compareScore, 0, {expression({num(5)}, cmp::lower)})}},
               Group{.conditions = {condition(cnd::compareLives, 0, {expression({num(1)}, cmp::lower)})}},
               Group{.conditions = {condition(cnd::noLivesLeft, 0)}},
               Group{.conditions = {condition(cnd::noLivesLeft, 1)}},
               Group{.conditions = {condition(cnd::compareScore, 0, {expression({num(5)}, 9)})}}});
    p.app.getScores()[0] = 5;
    p.app.getLives()[0] = 0;
    // Group by group: 5 equals 5, 5 is not lower than 5, 0 lives is lower than 1, player 0 has no
    // lives left, player 1 still has three, and comparison 9 is false even with equal values.
    const bool expected[] = {true, false, true, true, false, false};
    for (size_t g = 0; g < std::size(expected); g++) {
        EXPECT_EQ(p.condition(g), expected[g]) << "polled condition of group " << g;
        EXPECT_EQ(p.triggered(g), expected[g]) << "triggered condition of group " << g;
    }
}

TEST(PlayerRoutines, JoystickConditionsAndIgnoredControls) {
    Event notUp = condition(cnd::joystickHeld, 0, {shortParam(29, 0x01)});
    // This flag negates the condition, so it holds while the 0x01 bit is absent from the input.
    notUp.flags2 = 0x01;
    Program p({Group{.conditions = {condition(cnd::joystickPressed, 0, {shortParam(29, 0x11)})}},
               Group{.conditions = {condition(cnd::joystickHeld, 0, {shortParam(29, 0x05)})}},
               Group{.conditions = {notUp}},
               Group{.conditions = {condition(cnd::never)}, .actions = {action(act::ignoreControls)}},
               Group{.conditions = {condition(cnd::never)}, .actions = {action(act::restoreControls)}}});
    struct Case {
        uint8_t player, changed;
        bool pressed, held, notUp;
    };
    // The pressed condition needs both bits of 0x11 among the changed ones, so the second row
    // fails with 0x10 alone. The held condition needs both bits of 0x05, so 0x11, which lacks
    // 0x04, fails there.
    const Case cases[] = {
        {0x11, 0x11, true, false, false},   // up and fire 1 pressed together
        {0x11, 0x10, false, false, false},  // up was already held
        {0x05, 0x00, false, true, false},   // up and left held
        {0x04, 0x04, false, false, true},
    };
    for (const Case& c : cases) {
        // Polled conditions read the input from the run: the controls now down, and those that
        // changed since the last look.
        p.run.rhPlayer = c.player;
        p.run.rh2NewPlayer = c.changed;
        const std::string what = "input " + std::to_string(c.player) + " changed " + std::to_string(c.changed);
        EXPECT_EQ(p.condition(0), c.pressed) << "joystick pressed, " << what;
        EXPECT_EQ(p.condition(1), c.held) << "joystick held, " << what;
        EXPECT_EQ(p.condition(2), c.notUp) << "not up, " << what;
    }
    // Raised: the player and every bit of the mask among the changed bits.
    p.ev.rhCurOi = 0;
    // 0x31 contains both bits of 0x11 plus 0x20, so an extra changed bit does no harm.
    p.ev.rhCurParam = 0x31;
    EXPECT_TRUE(p.triggered(0));
    // The changed bits stay at 0x31, so the player number is the only reason for the refusal.
    p.ev.rhCurOi = 1;
    EXPECT_FALSE(p.triggered(0)) << "raised for player 2";
    p.ev.rhCurOi = 0;
    p.ev.rhCurParam = 0x10;
    EXPECT_FALSE(p.triggered(0)) << "raised with fire 1 alone";

    p.act(3);
    // The mask works on the input bits: 0 lets none through, and 255 after restoring lets all
    // eight through.
    EXPECT_EQ(p.run.rh2InputMask, 0) << "after ignoring the controls";
    p.act(4);
    EXPECT_EQ(p.run.rh2InputMask, 255) << "after restoring the controls";
}

TEST(PlayerRoutines, ExpressionsAndNames) {
    // Global 1 = score of player 2 + lives of player 2; global string 1 = name.
    Program p({playerAct(act::setPlayerName, 1, {expression({str("Ann")})}),
               Group{.conditions = {condition(cnd::always)},
                     .actions = {setGlobalValue(1, {objectValue(expr::score, 1), op(2), objectValue(expr::lives, 1)})}},
               Group{.conditions = {condition(cnd::always)},
                     .actions = {setGlobalString(1, {objectValue(expr::playerName, 1)})}}});
    // Distinct values make a mix-up visible: 40 + 2 gives 42, while the other players have score 0
    // and three lives.
    p.app.getScores()[1] = 40;
    p.app.getLives()[1] = 2;
    // Has to run before act(2), which copies the name into the global string.
    p.act(0);
    EXPECT_EQ(p.app.playerNames[1], u"Ann");
    p.act(1);
    // The written program counts globals from 1 and the application from 0, so global value 1 is
    // read at index 0.
    EXPECT_EQ(p.app.getGlobalValueAt(0)->getInt(), 42) << "score + lives of player 2";
    p.act(2);
    // The list of global strings may be absent or empty, and at(0) needs both ruled out first.
    ASSERT_NE(p.app.getGlobalStrings(), nullptr);
    ASSERT_FALSE(p.app.getGlobalStrings()->empty());
    EXPECT_EQ(p.app.getGlobalStrings()->at(0), u"Ann") << "name of player 2 in global string 1";
}

}  // namespace

}  // namespace events_PlayerRoutines_test
