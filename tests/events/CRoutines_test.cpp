/*
 * Checks how an event code, built from a type and a number, is turned into a table slot and a
 * routine call for actions, polled and triggered conditions, and expressions. The tests build a
 * code, hand it to a dispatcher in an event or a token, and read the outcome from a return value,
 * a global set by a probe, or a result entry of the CRun. The routine tables, the extension routes
 * and the record of invalid codes outlive a test, so replaced routines are put back and the record
 * is reset or compared by difference.
 */
#include "events/CRoutines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "events/CValue.h"
#include "events/ExpressionTokens.h"
#include "runtime/CRun.h"
#include "services/Log.h"
#include "support/LogCapture.h"

namespace events_CRoutines_test {

namespace {

// What the probes saw.
std::string gReached;
// Set to -1 before each checked call, a value no expected extension number takes, since those
// start at 0.
int gExtensionNum = -1;
CObject* gObject = nullptr;

// Puts a routine in a slot for the length of a test.
template <typename R>
struct Probe {
    // The old routine is copied before the slot is overwritten. Users spell out R, so that a
    // lambda without captures converts to the slot's routine type.
    Probe(R& slot, R routine) : slot(slot), saved(slot) { slot = routine; }
    // Runs at the end of each loop turn or block, so the next case finds the tables as they were,
    // even after a failed expectation.
    ~Probe() { slot = saved; }
    R& slot;
    R saved;
};

struct Event {
    explicit Event(int32_t code) {
        evt = {};
        evt.evtSize = sizeof(tagEVT);
        evt.evtCode = code;
    }
    tagEVT evt;
};

// Log lines of a test, with the once-only logging of bad codes reset.
struct CodeLog : LogCapture {
    CodeLog() { resetInvalidCodes(); }
};

// Sets the result entry to a marker, calls the operand routine of a lone
// token with the code and answers what was written.
CValue callOperand(CRun& run, int32_t code) {
    TokenStream s;
    s.token(code, 8).end();
    run.rh4ExpToken = s.first();
    run.rh4PosPile = 1;
    // With 99 in the entry, a routine that writes nothing cannot pass for one that wrote 0 or the
    // expected number.
    run.rh4Results[1].forceInt(99);
    callExpression(&run);
    return run.rh4Results[1];
}

// Common numbers index their table directly for actions and expressions, and as -num - 1 for
// conditions: -43 lands in slot 42. The own numbers of an object kind start at 80 or -81 and are
// counted from there: 9/94 gives 94 - 80 = 14, and 9/-84 gives 84 - 81 = 3. System expressions
// start at -3, so 67 sits in slot 70.
TEST(CRoutines, CodesReachTheirLevel2Slots) {
    CRun run(nullptr);
    struct ActCase {
        int type, num;
        ActRoutine* slot;
        const char* what;
    } actions[] = {
        {2, 79, &routineTables.commonAct[79], "common action 79"},
        {2, 80, &routineTables.activeAct[0], "active action 80"},
        {9, 94, &routineTables.subAppAct[14], "sub-application action 94"},
        {32, 5, &routineTables.commonAct[5], "common action 5 of an extension"},
        {-1, 38, &routineTables.systemAct[38], "system action 38"},
        {-2, 0, &routineTables.soundAct[0], "sound action 0"},
    };
    for (const auto& c : actions) {
        Probe<ActRoutine> p(*c.slot, [](tagEVT* e, CRun*) { gReached = std::to_string(e->evtCode); });
        Event e(eventCode(c.type, c.num));
        gReached.clear();
        callAction(&e.evt, &run);
        EXPECT_EQ(gReached, std::to_string(eventCode(c.type, c.num)))
            << "action " << c.type << "/" << c.num << " did not reach the " << c.what;
    }

    struct CndCase {
        int type, num;
        CndRoutine* polled;
        const char* what;
    } conditions[] = {
        {7, -43, &routineTables.commonCnd[42], "common condition -43"},
        {7, -81, &routineTables.counterCnd[0], "counter condition -81"},
        {9, -84, &routineTables.subAppCnd[3], "sub-application condition -84"},
        {-1, -40, &routineTables.systemCnd[39], "system condition -40"},
        {-5, -23, &routineTables.createCnd[22], "creation condition -23"},
    };
    for (const auto& c : conditions) {
        Probe<CndRoutine> p(*c.polled, [](tagEVT*, CRun*) { return true; });
        Event e(eventCode(c.type, c.num));
        EXPECT_TRUE(callCondition(&e.evt, &run)) << "condition " << c.type << "/" << c.num << ": " << c.what;
    }
    // Sound and creation conditions share one table for both kinds.
    for (auto [type, slot] : {std::pair{-2, &routineTables.soundCnd[8]}, std::pair{-5, &routineTables.createCnd[0]}}) {
        // The probe has the two-argument form, yet the call below goes through
        // callTriggeredCondition, so for these types the raising object is not handed on to the
        // routine.
        Probe<CndRoutine> p(*slot, [](tagEVT*, CRun*) { return true; });
        Event e(eventCode(type, slot == &routineTables.soundCnd[8] ? -9 : -1));
        EXPECT_TRUE(callTriggeredCondition(&e.evt, &run, globalEventObject())) << "triggered, type " << type;
    }
    {
        Probe<CwoRoutine> p(routineTables.questionCwo[2], [](tagEVT*, CRun*, CObject* o) {
            gObject = o;
            return true;
        });
        Event e(eventCode(4, -83));
        gObject = nullptr;
        EXPECT_TRUE(callTriggeredCondition(&e.evt, &run, globalEventObject()));
        EXPECT_EQ(gObject, globalEventObject()) << "the raising object is passed on unchanged";
    }

    struct ExpCase {
        int type, num;
        ExpRoutine* slot;
    } expressions[] = {
        {2, 44, &routineTables.commonExp[44]}, {2, 83, &routineTables.activeExp[3]},
        {7, 84, &routineTables.counterExp[4]}, {-1, 67, &routineTables.systemExp[70]},
        {-7, 4, &routineTables.playersExp[4]}, {-4, 0, &routineTables.timerExp[0]},
    };
    for (const auto& c : expressions) {
        Probe<ExpRoutine> p(*c.slot, [](CRun* r) { r->rh4Results[static_cast<size_t>(r->rh4PosPile)].forceInt(7); });
        EXPECT_EQ(callOperand(run, eventCode(c.type, c.num)).getInt(), 7) << "expression " << c.type << "/" << c.num;
    }
}

// Actions and expressions are passed on as num - 80, conditions as -num - 81: 127/95 gives 15 and
// 40/-90 gives 9. The two kinds of conditions have separate routes.
TEST(CRoutines, ExtensionNumbersFrom80GoToTheExtensionObject) {
    CRun run(nullptr);
    ExtensionRoutes saved = extensionRoutes;
    extensionRoutes.action = [](tagEVT*, CRun*, int num) { gExtensionNum = num; };
    extensionRoutes.triggered = [](tagEVT*, CRun*, CObject*, int num) {
        gExtensionNum = num;
        return true;
    };
    extensionRoutes.polled = [](tagEVT*, CRun*, int num) {
        gExtensionNum = num;
        return true;
    };
    extensionRoutes.expression = [](CRun* r, int num) {
        gExtensionNum = num;
        r->rh4Results[static_cast<size_t>(r->rh4PosPile)].forceInt(num);
    };
    struct Case {
        int type, num, expected;
        int kind;  // 0 action, 1 triggered, 2 polled, 3 expression
    } cases[] = {
        {32, 80, 0, 0}, {127, 95, 15, 0}, {40, -81, 0, 1}, {40, -90, 9, 2}, {33, 80, 0, 3}, {33, 86, 6, 3},
    };
    for (const auto& c : cases) {
        gExtensionNum = -1;
        Event e(eventCode(c.type, c.num));
        if (c.kind == 0) {
            callAction(&e.evt, &run);
        } else if (c.kind == 1) {
            EXPECT_TRUE(callTriggeredCondition(&e.evt, &run, globalEventObject()));
        } else if (c.kind == 2) {
            EXPECT_TRUE(callCondition(&e.evt, &run));
        } else {
            EXPECT_EQ(callOperand(run, eventCode(c.type, c.num)).getInt(), c.expected);
        }
        EXPECT_EQ(gExtensionNum, c.expected)
            << "code " << c.type << "/" << c.num << " reached number " << gExtensionNum;
    }
    // Numbers below 80 stay with the common routines.
    gExtensionNum = -1;
    // 79 is the last common action number, one short of the first extension number, so a wrong
    // comparison at the border shows here.
    Event common(eventCode(50, 79));
    callAction(&common.evt, &run);
    EXPECT_EQ(gExtensionNum, -1) << "action 50/79 went to the extension object";
    // A failed EXPECT does not leave the test, so this line is still reached. An ASSERT added
    // above could return early and leave the probes installed for later tests.
    extensionRoutes = saved;
}

TEST(CRoutines, CodesOutsideTheTablesReachAStubLoggedOnce) {
    CodeLog log;
    CRun run(nullptr);
    // A case misses in one of three ways: the type lies outside the level-1 tables, the type has
    // no entry, or the number falls outside the tables of a valid type. 7/-80 falls in the gap
    // between the common conditions, which end at -43, and the counter's own, which start at -81.
    struct Case {
        int type, num;
        const char* why;
    } cases[] = {
        {1, -1, "type 1 has no entry"},
        {8, 0, "type 8 has no entry"},
        {31, 80, "types 10 to 31 have no entry"},
        {128, 0, "beyond the level-1 tables"},
        {-8, 0, "below the level-1 tables"},
        {-1, 39, "system actions end at 38"},
        {-1, -41, "system conditions end at -40"},
        {-2, -10, "sound conditions end at -9"},
        {2, 90, "active actions end at 89"},
        {5, 80, "score has no own actions"},
        {3, -81, "text has no own conditions"},
        {7, -80, "common conditions end at -43"},
        {2, -44, "common conditions end at -43"},
        {2, 5000, "far beyond the active table"},
        {-6, 0x7FFF, "far beyond the mouse table"},
    };
    for (const auto& c : cases) {
        int before = invalidCodeCount();
        Event e(eventCode(c.type, c.num));
        // The negative numbers here are conditions. Both dispatchers are asked and each call
        // counts, so the difference is 2; an invalid action has no answer to check and adds 1.
        if (c.num < 0) {
            EXPECT_FALSE(callCondition(&e.evt, &run)) << c.why;
            EXPECT_FALSE(callTriggeredCondition(&e.evt, &run, globalEventObject())) << c.why;
            EXPECT_EQ(invalidCodeCount() - before, 2) << c.type << "/" << c.num << ": " << c.why;
        } else {
            callAction(&e.evt, &run);
            EXPECT_EQ(invalidCodeCount() - before, 1) << c.type << "/" << c.num << ": " << c.why;
        }
    }
    // Expressions can also fail inside a table: 2/0 and -6/2 are within the table sizes but have
    // no routine. The operator and parenthesis codes are refused because an operand is wanted at
    // this place.
    struct ExpCase {
        int type, num;
        const char* why;
    } expressions[] = {
        {2, 0, "common expression 0 is empty"},
        {-1, -2, "the closing parenthesis is no operand"},
        {-1, 68, "system expressions end at 67"},
        {-1, -4, "system expressions start at -3"},
        {0, 2, "add is no operand"},
        {0, 5, "odd operator number"},
        {4, 80, "question has no own expressions"},
        {-5, 1, "creation has one expression"},
        {1, 0, "type 1 has no entry"},
        {-6, 2, "mouse expression 2 is empty"},
    };
    for (const auto& c : expressions) {
        int before = invalidCodeCount();
        CValue v = callOperand(run, eventCode(c.type, c.num));
        EXPECT_EQ(v.getType(), CValue::TYPE_INT) << c.why;
        EXPECT_EQ(v.getInt(), 0) << "expression " << c.type << "/" << c.num << " (" << c.why << ") wrote "
                                 << v.description();
        EXPECT_EQ(invalidCodeCount() - before, 1) << c.type << "/" << c.num << ": " << c.why;
    }
    // An invalid operator leaves the left operand as it was.
    TokenStream s;
    s.num(6).token(eventCode(0, 20), 0).num(3).end();
    run.rh4PosPile = 0;
    run.rh4ExpToken = s.first();
    EXPECT_EQ(run.getExpression().getInt(), 6) << "6 <operator 20> 3";
    // The operator above was a bad code too, yet the log still holds just the line from the first
    // case.
    ASSERT_EQ(log.lines.size(), 1u) << "only the first invalid code is logged";
}

TEST(CRoutines, AlwaysTrueStubsAreExactlyThoseOfTheTables) {
    CodeLog log;
    CRun run(nullptr);
    std::set<std::pair<int, int>> triggered, polled;
    // Written system conditions read their parameters: only stubs are asked.
    auto systemStub = [](int num) {
        // Numbers past the 40 entries end in the invalid-code stub and may be called. Returning
        // here also keeps the index below in range: -40 gives 39.
        if (num < -40) return true;
        const auto i = static_cast<size_t>(-num - 1);
        CndRoutine cnd = routineTables.systemCnd[i];
        CwoRoutine cwo = routineTables.systemCwo[i];
        const bool cndStub =
            cnd == CndRoutine{cnd_True} || cnd == CndRoutine{cnd_False} || cnd == CndRoutine{cnd_Pending};
        const bool cwoStub =
            cwo == CwoRoutine{cnd_True} || cwo == CwoRoutine{cnd_False} || cwo == CwoRoutine{cnd_Pending};
        // One answer covers both calls of the loop, so a number with a written routine in either
        // table is skipped altogether.
        return cndStub && cwoStub;
    };
    // The same for the common conditions of the object kinds, each form on
    // its own.
    auto common = [](int type, int num) {
        // The types that share the common tables are 2 to 7, 9 and 32 to 127. The bound of -43
        // keeps -num - 1 at 42 or less, the last slot.
        return type >= 2 && type <= 127 && type != 8 && (type <= 9 || type >= 32) && num >= -43;
    };
    auto commonCndStub = [&](int type, int num) {
        if (!common(type, num)) return true;
        CndRoutine cnd = routineTables.commonCnd[static_cast<size_t>(-num - 1)];
        return cnd == CndRoutine{cnd_True} || cnd == CndRoutine{cnd_False} || cnd == CndRoutine{cnd_Pending};
    };
    auto commonCwoStub = [&](int type, int num) {
        if (!common(type, num)) return true;
        CwoRoutine cwo = routineTables.commonCwo[static_cast<size_t>(-num - 1)];
        return cwo == CwoRoutine{cnd_True} || cwo == CwoRoutine{cnd_False} || cwo == CwoRoutine{cnd_Pending};
    };
    // The frame's, the timer's and the creation object's written conditions
    // read their parameters and the frame: only stubs are asked.
    auto ownStub = [](int type, int num) {
        auto stub = [](const auto& polledTable, const auto& triggeredTable, int n) {
            const auto i = static_cast<size_t>(-n - 1);
            // Numbers past the table may be called, as they have no written routine. The triggered
            // table is indexed under this same bound, so unless empty it must be at least as long
            // as the polled one.
            if (i >= polledTable.size()) return true;
            CndRoutine cnd = polledTable[i];
            // The creation type has one table for both kinds and passes an empty array; cnd_False
            // then stands in, so the polled routine alone decides.
            CwoRoutine cwo = triggeredTable.empty() ? CwoRoutine{cnd_False} : triggeredTable[i];
            return (cnd == CndRoutine{cnd_True} || cnd == CndRoutine{cnd_False} || cnd == CndRoutine{cnd_Pending}) &&
                   (cwo == CwoRoutine{cnd_True} || cwo == CwoRoutine{cnd_False} || cwo == CwoRoutine{cnd_Pending});
        };
        const std::array<CwoRoutine, 0> none{};
        if (type == -3) return stub(routineTables.frameCnd, routineTables.frameCwo, num);
        if (type == -4) return stub(routineTables.timerCnd, routineTables.timerCwo, num);
        if (type == -5) return stub(routineTables.createCnd, none, num);
        return true;
    };
    // The range goes one type past the level-1 tables on each side. For types 32 to 127 the
    // numbers from -81 down go to extensionRoutes, so routes left behind by another test that
    // answer true would add entries to the sets.
    for (int type = -8; type <= 128; type++) {
        for (int num = -1; num >= -130; num--) {
            if (type == -1 && !systemStub(num)) continue;
            if (!ownStub(type, num)) continue;
            Event e(eventCode(type, num));
            if (commonCwoStub(type, num) && callTriggeredCondition(&e.evt, &run, globalEventObject()))
                triggered.insert({type, num});
            if (commonCndStub(type, num) && callCondition(&e.evt, &run)) polled.insert({type, num});
        }
    }
    // The question's right and wrong answers are raised only when true.
    std::set<std::pair<int, int>> wantTriggered = {{-6, -9}, {-6, -11}, {-6, -12}, {-3, -2}, {-3, -4},
                                                   {-1, -1}, {-1, -15}, {4, -81},  {4, -82}};
    // -20 and -21 sit in the common triggered table, so they answer true for each type that uses
    // it. Type 8 is left out because it has no entry.
    for (int type : {2, 3, 4, 5, 6, 7, 9})
        for (int num : {-20, -21}) wantTriggered.insert({type, num});
    for (int type = 32; type <= 127; type++)
        for (int num : {-20, -21}) wantTriggered.insert({type, num});
    EXPECT_EQ(triggered, wantTriggered) << "triggered conditions that answer true";
    EXPECT_EQ(polled, (std::set<std::pair<int, int>>{{-3, -2}, {-1, -1}})) << "polled conditions that answer true";
}

TEST(CRoutines, NoRoutineOfTheSystemObjectIsPending) {
    const RoutineTables& t = routineTables;
    std::vector<std::string> pending;
    // first and step turn a table index back into the code's number for the message: condition
    // index 4 is -1 - 4 = -5, expression index 70 is -3 + 70 = 67.
    auto scan = [&](const auto& table, auto stub, const char* kind, int first, int step) {
        for (size_t i = 0; i < table.size(); i++)
            if (table[i] == stub) pending.push_back(std::string(kind) + " " + std::to_string(first + step * int(i)));
    };
    scan(t.systemCwo, CwoRoutine{cnd_Pending}, "triggered condition", -1, -1);
    scan(t.systemCnd, CndRoutine{cnd_Pending}, "polled condition", -1, -1);
    scan(t.systemAct, ActRoutine{act_Pending}, "action", 0, 1);
    scan(t.systemExp, ExpRoutine{exp_Pending}, "expression", -3, 1);
    std::string list;
    for (const std::string& p : pending) list += p + "; ";
    EXPECT_TRUE(pending.empty()) << "system routines still pending: " << list;
}

TEST(CRoutines, TablesHaveTheirSizes) {
    const RoutineTables& t = routineTables;
    // The sizes fix the last valid number of a table: 80 common actions end at 79, and 10 active
    // actions run from 80 to 89. Changing one moves the border between valid and invalid codes
    // tested above.
    struct Case {
        const char* name;
        size_t size, expected;
    } cases[] = {
        {"common triggered", t.commonCwo.size(), 43},
        {"common polled", t.commonCnd.size(), 43},
        {"common actions", t.commonAct.size(), 80},
        {"common expressions", t.commonExp.size(), 45},
        {"sound conditions", t.soundCnd.size(), 9},
        {"sound actions", t.soundAct.size(), 34},
        {"sound expressions", t.soundExp.size(), 12},
        {"mouse triggered", t.mouseCwo.size(), 12},
        {"mouse actions", t.mouseAct.size(), 2},
        {"mouse expressions", t.mouseExp.size(), 3},
        {"timer triggered", t.timerCwo.size(), 8},
        {"timer actions", t.timerAct.size(), 3},
        {"timer expressions", t.timerExp.size(), 6},
        {"frame triggered", t.frameCwo.size(), 10},
        {"frame actions", t.frameAct.size(), 37},
        {"frame expressions", t.frameExp.size(), 19},
        {"creation conditions", t.createCnd.size(), 23},
        {"creation actions", t.createAct.size(), 2},
        {"players polled", t.playersCnd.size(), 6},
        {"players actions", t.playersAct.size(), 11},
        {"players expressions", t.playersExp.size(), 5},
        {"system triggered", t.systemCwo.size(), 40},
        {"system actions", t.systemAct.size(), 39},
        {"system expressions", t.systemExp.size(), 71},
        {"operators", t.operatorExp.size(), 10},
        {"active actions", t.activeAct.size(), 10},
        {"active expressions", t.activeExp.size(), 4},
        {"text actions", t.textAct.size(), 9},
        {"text expressions", t.textExp.size(), 5},
        {"question triggered", t.questionCwo.size(), 3},
        {"counter actions", t.counterAct.size(), 7},
        {"counter expressions", t.counterExp.size(), 5},
        {"sub-application polled", t.subAppCnd.size(), 4},
        {"sub-application actions", t.subAppAct.size(), 15},
        {"sub-application expressions", t.subAppExp.size(), 3},
    };
    for (const auto& c : cases) EXPECT_EQ(c.size, c.expected) << c.name;
    // One entry for each type from -7 to 127: 7 + 1 + 127 = 135.
    EXPECT_EQ(routineTable_Exp.size(), 135u);
}

}  // namespace

}  // namespace events_CRoutines_test
