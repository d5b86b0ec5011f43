// The writer's table of named routines against the player's routine tables:
// every name is one code, and every code reaches a routine the player has
// (not a slot still waiting for its routine, nor a code outside the
// tables). The named events carry the codes and parameters of their
// routines.
#include "dwzwriter/Routines.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <tuple>

#include "events/CRoutines.h"

namespace dwzwriter_Routines_test {

namespace {

using namespace dwzw;

// Turns any index outside the table into null, which the callers treat as no routine. R has to be
// a pointer type for that. The sign is tested before the cast, since a negative index would
// otherwise become a huge unsigned one.
template <typename R, size_t N>
R slot(const std::array<R, N>& table, int index) {
    return index >= 0 && static_cast<size_t>(index) < N ? table[static_cast<size_t>(index)] : nullptr;
}

// Looks a condition up in two tables: one of routines that are polled and one of routines raised
// with an object. A real routine in either is enough.
bool builtCondition(int type, int num) {
    const RoutineTables& t = routineTables;
    CndRoutine polled = nullptr;
    CwoRoutine raised = nullptr;
    // Condition numbers run downwards from -1, so -1 is slot 0 and -14 is slot 13. An object
    // kind's own conditions start at -81, which becomes slot 0 of that kind's table. The 81 must
    // stay one more than NUM_OWN for this to line up with the test further down.
    const int i = -num - 1, own = -num - 81;
    switch (type) {
        case -7:
            polled = slot(t.playersCnd, i), raised = slot(t.playersCwo, i);
            break;
        case -6:
            polled = slot(t.mouseCnd, i), raised = slot(t.mouseCwo, i);
            break;
        case -5:
            // Conditions of this type have only a polled table here, so raised stays null and
            // cannot count.
            polled = slot(t.createCnd, i);
            break;
        case -4:
            polled = slot(t.timerCnd, i), raised = slot(t.timerCwo, i);
            break;
        case -3:
            polled = slot(t.frameCnd, i), raised = slot(t.frameCwo, i);
            break;
        case -2:
            polled = slot(t.soundCnd, i);
            break;
        case -1:
            polled = slot(t.systemCnd, i), raised = slot(t.systemCwo, i);
            break;
        default:
            // Object types share the common numbers down to -NUM_OWN, and anything lower belongs
            // to the kind itself. A kind without a branch below leaves both pointers null, so its
            // own numbers count as not built.
            if (num >= -NUM_OWN) {
                polled = slot(t.commonCnd, i), raised = slot(t.commonCwo, i);
            } else if (type == 2) {
                polled = slot(t.activeCnd, own), raised = slot(t.activeCwo, own);
            } else if (type == 4) {
                polled = slot(t.questionCnd, own), raised = slot(t.questionCwo, own);
            } else if (type == 7) {
                polled = slot(t.counterCnd, own), raised = slot(t.counterCwo, own);
            } else if (type == 9) {
                polled = slot(t.subAppCnd, own), raised = slot(t.subAppCwo, own);
            }
    }
    // The same names serve both signatures. Assigning them to typed pointers picks the matching
    // overload, which a direct comparison could leave ambiguous.
    const CndRoutine pendingPolled = cnd_Pending, invalidPolled = cnd_Invalid;
    const CwoRoutine pendingRaised = cnd_Pending, invalidRaised = cnd_Invalid;
    return (polled != nullptr && polled != pendingPolled && polled != invalidPolled) ||
           (raised != nullptr && raised != pendingRaised && raised != invalidRaised);
}

// Action numbers count upwards from 0 and index their table directly, without the sign change that
// conditions need.
bool builtAction(int type, int num) {
    const RoutineTables& t = routineTables;
    ActRoutine a = nullptr;
    switch (type) {
        case -7:
            a = slot(t.playersAct, num);
            break;
        case -6:
            a = slot(t.mouseAct, num);
            break;
        case -5:
            a = slot(t.createAct, num);
            break;
        case -4:
            a = slot(t.timerAct, num);
            break;
        case -3:
            a = slot(t.frameAct, num);
            break;
        case -2:
            a = slot(t.soundAct, num);
            break;
        case -1:
            a = slot(t.systemAct, num);
            break;
        default:
            // Numbers below NUM_OWN are common to all object kinds. From there on the kind's own
            // table starts again at 0, so type 2 with number NUM_OWN reads activeAct[0].
            if (num < NUM_OWN)
                a = slot(t.commonAct, num);
            else if (type == 2)
                a = slot(t.activeAct, num - NUM_OWN);
            else if (type == 3)
                a = slot(t.textAct, num - NUM_OWN);
            else if (type == 4)
                a = slot(t.questionAct, num - NUM_OWN);
            else if (type == 7)
                a = slot(t.counterAct, num - NUM_OWN);
            else if (type == 9)
                a = slot(t.subAppAct, num - NUM_OWN);
    }
    // A slot filled with the pending or invalid routine is not null, so both have to be ruled out
    // by name.
    return a != nullptr && a != ActRoutine{act_Pending} && a != ActRoutine{act_Invalid};
}

// Works like the action lookup, but with the expression tables. Type 4 has no branch for its own
// numbers, so such an expression is reported as missing.
bool builtExpression(int type, int num) {
    const RoutineTables& t = routineTables;
    ExpRoutine e = nullptr;
    switch (type) {
        case -7:
            e = slot(t.playersExp, num);
            break;
        case -6:
            e = slot(t.mouseExp, num);
            break;
        case -5:
            e = slot(t.createExp, num);
            break;
        case -4:
            e = slot(t.timerExp, num);
            break;
        case -3:
            e = slot(t.frameExp, num);
            break;
        case -2:
            e = slot(t.soundExp, num);
            break;
        case -1:
            // System expressions begin at -3, so the index is shifted by three: -3 is slot 0, -1
            // is slot 2 and 0 is slot 3.
            e = slot(t.systemExp, num + 3);
            break;
        default:
            if (num < NUM_OWN)
                e = slot(t.commonExp, num);
            else if (type == 2)
                e = slot(t.activeExp, num - NUM_OWN);
            else if (type == 3)
                e = slot(t.textExp, num - NUM_OWN);
            else if (type == 7)
                e = slot(t.counterExp, num - NUM_OWN);
            else if (type == 9)
                e = slot(t.subAppExp, num - NUM_OWN);
    }
    return e != nullptr && e != ExpRoutine{exp_Pending} && e != ExpRoutine{exp_Invalid};
}

// Walks the writer's whole table. The kind letter is part of both keys, so a condition and an
// action may share a name or a code, but two conditions may not.
TEST(NamedRoutines, EveryNameIsOneCodeThePlayerCarriesOut) {
    std::set<std::tuple<char, int, int>> codes;
    std::set<std::pair<char, std::string>> names;
    for (const NamedRoutine& r : routineTable) {
        const std::string what = std::string(1, r.what) + " " + r.name + " " + std::to_string(r.code.type) + "/" +
                                 std::to_string(r.code.num);
        // insert() reports false in .second when the key is already there, which makes the set
        // itself the test for duplicates.
        EXPECT_TRUE(codes.insert({r.what, r.code.type, r.code.num}).second) << what << ": code named twice";
        EXPECT_TRUE(names.insert({r.what, r.name}).second) << what << ": name given twice";
        // Letters other than c and a are looked up as expressions.
        const bool built = r.what == 'c'   ? builtCondition(r.code.type, r.code.num)
                           : r.what == 'a' ? builtAction(r.code.type, r.code.num)
                                           : builtExpression(r.code.type, r.code.num);
        EXPECT_TRUE(built) << what << ": no routine of the player's tables";
    }
    // An empty or badly shortened table would pass the loop without a complaint, so a lower bound
    // on the distinct codes is required too.
    EXPECT_GT(codes.size(), 150u);
}

TEST(NamedRoutines, NamedEventsCarryTheirCodesAndParameters) {
    // Holds an event made by a named helper beside the raw fields it must have. kinds lists the
    // parameter kinds in order, so a swapped or missing parameter fails.
    struct Case {
        const char* name;
        Event event;
        RoutineCode code;
        int16_t oi;
        uint8_t flags;
        std::vector<int16_t> kinds;
    };
    // Where the object number goes depends on the event. collidesWith(3, 5) keeps 3 as the event's
    // own object and adds a parameter of kind 1, while clickedOn(4) leaves the event's object at 0
    // and needs parameters of kinds 37 and 1.
    const Case cases[] = {
        {"always", always(), cnd::always, 0, testedEveryLoop, {}},
        {"every half second", every(500), cnd::every, 0, testedEveryLoop, {13}},
        {"global 2 is 5",
         globalValueIs(2, cmp::equal, {num(5)}),
         cnd::compareGlobalValue,
         0,
         testedEveryLoop,
         {52, 15}},
        {"crate hits a backdrop", collidesWithBackdrop(4), cnd::collidesWithBackdrop, 4, 0, {}},
        {"a counter hits a backdrop", collidesWithBackdrop(4, kind::counter), {kind::counter, -13}, 4, 0, {}},
        {"ball hits the hoop", collidesWith(3, 5), cnd::collidesWith, 3, 0, {1}},
        {"on loop", onLoop("l"), cnd::onLoop, 0, 0, {15}},
        {"click on the crate", clickedOn(4), cnd::clickOnObject, 0, 0, {37, 1}},
        {"set global 1", setGlobalValue(1, {num(7)}), act::setGlobalValue, 0, 0, {59, 15}},
        {"add to global 1", addToGlobalValue(1, {num(7)}), act::addToGlobalValue, 0, 0, {59, 15}},
        {"start loop", startLoop("l", {num(3)}), act::startLoop, 0, 0, {15, 15}},
        {"create a dot", createObject(6, 10, 20), act::createObject, 6, 0, {21}},
        {"stop the crate", stop(4), act::stop, 4, 0, {}},
        {"add to a counter", addToCounter(8, {num(1)}), act::addToCounter, 8, 0, {15}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event.type, c.code.type) << c.name;
        EXPECT_EQ(c.event.num, c.code.num) << c.name;
        EXPECT_EQ(c.event.oi, c.oi) << c.name;
        EXPECT_EQ(c.event.flags, c.flags) << c.name;
        std::vector<int16_t> kinds;
        // Only the kinds are gathered, so the values inside the parameters are not compared here.
        for (const Param& p : c.event.params) kinds.push_back(p.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
    // A function's arguments: separated, then closed.
    const std::vector<Token> call = functionCall(expr::left, {{str("abc")}, {num(2)}});
    // The five tokens are the function, "abc", the comma, 2 and the closing parenthesis. The count
    // is asserted first because the lines below index up to 4.
    ASSERT_EQ(call.size(), 5u);
    // Spelled out as numbers instead of through expr::left, so a change of the named constant
    // would be noticed.
    EXPECT_EQ(call[0].code, code(-1, 19));
    EXPECT_EQ(call[2].code, comma().code);
    EXPECT_EQ(call[4].code, close().code);
    EXPECT_EQ(functionCall(expr::clipboard).size(), 1u) << "no arguments, no closing token";
}

}  // namespace

}  // namespace dwzwriter_Routines_test
