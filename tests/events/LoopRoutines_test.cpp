// Fast loops and for-each loops played in written frames: the events count
// into global values, which show what ran and in which order.
#include "events/LoopRoutines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Objects.h"
#include "dwzwriter/Routines.h"
#include "events/CLoop.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "runtime/CRun.h"
#include "runtime/PlayFixture.h"

namespace events_LoopRoutines_test {

namespace {

using namespace dwzw;

// Global value n (counted from 1) set to, or increased by, an expression.
Event setGlobal(int n, std::vector<Token> value) { return setGlobalValue(n, std::move(value)); }
Event addGlobal(int n, std::vector<Token> value) { return addToGlobalValue(n, std::move(value)); }
// The name is a token list, so a test can pass a literal or an expression built up from parts,
// such as "Lo" + "op". The name goes first and the count second.
Event startLoop(std::vector<Token> name, int count) {
    return action(act::startLoop, 0, {expression(std::move(name)), expression({num(count)})});
}
Event startLoop(const std::string& name, int count) { return startLoop({str(name)}, count); }
// Tokens rather than a string, because a loop can be stopped by its name or by its number: the
// cases below pass both str("L") and num(0).
Event stopLoop(std::vector<Token> name) { return action(act::stopLoop, 0, {expression(std::move(name))}); }
// Takes effect within the running iteration, and the loop then advances from the new value: an
// index set to 8 is followed by iteration 9.
Event setLoopIndex(const std::string& name, int index) {
    return action(act::setLoopIndex, 0, {loopName(name), expression({num(index)})});
}
Event onLoop(std::vector<Token> name) { return condition(cnd::onLoop, 0, {expression(std::move(name))}); }
Event onLoop(const std::string& name) { return onLoop(std::vector<Token>{str(name)}); }
// The first value compared with the second by a comparison code.
Event compare(std::vector<Token> a, int16_t comparison, std::vector<Token> b) {
    // The comparison code travels with the second expression; the first carries none.
    return condition(cnd::compare, 0, {expression(std::move(a)), expression(std::move(b), comparison)});
}

// Joins two token lists end to end and adds no operator between them, so the caller must put an
// op() token at the seam. The left list is taken by value, which lets calls be chained on
// temporaries.
std::vector<Token> operator+(std::vector<Token> a, const std::vector<Token>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Counts from 1, as the event program does, whereas Played::global reads the same values counting
// from 0: global(1) here is p.global(0) there.
std::vector<Token> global(int n) { return globalValueOf(n); }
std::vector<Token> loopIndex(const std::string& name) { return functionCall(expr::loopIndex, {{str(name)}}); }
// g * 10 + digit: the digits of a global value record an order.
std::vector<Token> appendDigit(int g, std::vector<Token> digit) {
    // A digit made of several tokens joins the same flat expression, so it relies on operator
    // precedence: g * 10 + x / 10 divides only x. A leading 0 leaves no trace (0, 1, 2 gives 12),
    // which is why some cases append the index plus 1. The global value must start at 0.
    return global(g) + std::vector<Token>{op(6), num(10), op(2)} + digit;
}

Group group(std::vector<Event> conditions, std::vector<Event> actions) {
    return Group{.conditions = std::move(conditions), .actions = std::move(actions)};
}

// Owns one running application for the length of a test. The index given to global counts from 0,
// so global(0) is the event program's global value 1.
struct Played {
    explicit Played(Application a) : played(a) {}
    PlayedApp played;
    int global(int i) { return played.app.getGlobalValueAt(i)->getInt(); }
};

// Builds an application with a single frame, whose events are the given groups. The four global
// values start at 0, which the counts and the appended digits depend on. The event chunk is
// written with the application's own unicode flag, so both use the same form of string.
Application gameOf(std::vector<Group> groups, std::vector<ObjectInfo> ois = {}, std::vector<LevelObject> objects = {}) {
    Application a;
    a.globalValues = {0, 0, 0, 0};
    a.objectInfos = std::move(ois);
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = std::move(groups);
    Frame f;
    f.objects = std::move(objects);
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

struct LoopCase {
    const char* name;
    std::vector<Group> groups;
    std::vector<int> globals;  // global values 1, 2, 3... after one tick
};

TEST(FastLoops, OneTickOfEachProgram) {
    // Some expected values, traced. In the first case the index is read right after the start
    // action and is already 3, so the loop ran to its end inside that action. With the index set
    // to 8, iteration 0 appends 0 + 1 and iteration 9 appends 9 + 1: 1 * 10 + 10 = 20. In the
    // nested case the inner groups read the outer index, so outer iterations 0, 1, 2 append 1, 2
    // and 3 twice each: 112233. The negative count is stopped in the iteration that brings the
    // counter to 5.
    const LoopCase cases[] = {
        {"count 3 runs its groups with index 0, 1, 2 and leaves the index at 3; names ignore case",
         {group({always()}, {startLoop("Loop", 3), setGlobal(2, loopIndex("LOOP"))}),
          group({onLoop("lOOP")}, {addGlobal(1, {num(1)}), setGlobal(3, appendDigit(3, loopIndex("loop")))})},
         {3, 3, 12}},
        {"names differing in the case of letters beyond ASCII are the same loop",
         {group({always()}, {startLoop("Über", 2), setGlobal(2, loopIndex("ÜBER"))}),
          group({onLoop("üBER")}, {addGlobal(1, {num(1)})})},
         {2, 2, 0}},
        {"a stop in the first iteration ends a loop of 10 with the index at 0",
         {group({always()}, {startLoop("L", 10), setGlobal(2, loopIndex("L"))}),
          group({onLoop("L")}, {addGlobal(1, {num(1)}), stopLoop({str("L")})})},
         {1, 0, 0}},
        {"a stop by loop number",
         {group({always()}, {startLoop("A", 5)}), group({onLoop("A")}, {addGlobal(1, {num(1)}), stopLoop({num(0)})})},
         {1, 0, 0}},
        {"index set to 8 in iteration 0 makes iteration 9 the second and last",
         {group({always()}, {startLoop("L", 10)}),
          group({onLoop("L")},
                {addGlobal(1, {num(1)}), setGlobal(3, appendDigit(3, loopIndex("L") + std::vector{op(2), num(1)}))}),
          group({onLoop("L"), compare(loopIndex("L"), 0, {num(0)})}, {setLoopIndex("L", 8)})},
         {2, 0, 20}},
        {"nested loops: the inner one runs in full for each outer iteration",
         {group({always()}, {startLoop("Outer", 3)}), group({onLoop("Outer")}, {startLoop("Inner", 2)}),
          group({onLoop("Inner")}, {addGlobal(1, {num(1)}),
                                    setGlobal(3, appendDigit(3, loopIndex("Outer") + std::vector{op(2), num(1)}))})},
         {6, 0, 112233}},
        {"a negative count runs until stopped",
         {group({always()}, {startLoop("L", -1)}), group({onLoop("L")}, {addGlobal(1, {num(1)})}),
          group({onLoop("L"), compare(global(1), 4, {num(5)})}, {stopLoop({str("L")})})},
         {5, 0, 0}},
        {"a count of 0 runs nothing",
         {group({always()}, {startLoop("L", 0)}), group({onLoop("L")}, {addGlobal(1, {num(1)})})},
         {0, 0, 0}},
        {"an OR group goes through the global on-loop event (loop named second)",
         {group({always()}, {startLoop("L", 3)}),
          group({onLoop("M"), orMarker(), onLoop("L")}, {addGlobal(1, {num(1)})})},
         {3, 0, 0}},
        {"an OR group goes through the global on-loop event (loop named first)",
         {group({always()}, {startLoop("L", 3)}),
          group({onLoop("L"), orMarker(), onLoop("M")}, {addGlobal(1, {num(1)})})},
         {3, 0, 0}},
        {"a name given by an expression goes through the global on-loop event",
         {group({always()}, {startLoop({str("Lo"), op(2), str("op")}, 2)}),
          group({onLoop({str("LO"), op(2), str("OP")})}, {addGlobal(1, {num(1)})}),
          group({onLoop("other")}, {addGlobal(2, {num(1)})})},
         {2, 0, 0}},
        {"the index of a loop never named is 0, and a loop's index stays after it",
         {group({always()}, {startLoop("L", 4), setGlobal(1, loopIndex("none")), setGlobal(2, loopIndex("L"))}),
          group({onLoop("L")}, {})},
         {0, 4, 0}},
        {"the loop-index form with a loop number in the next token",
         {group({always()}, {startLoop("L", 4), setGlobal(1, functionCall(expr::loopIndexByNumber, {{num(0)}})),
                             setGlobal(2, functionCall(expr::loopIndexByNumber, {{num(7)}}))}),
          group({onLoop("L")}, {})},
         {4, 0, 0}},
        {"a loop that starts itself stops at the nesting limit",
         {group({always()}, {startLoop("R", 1)}), group({onLoop("R")}, {addGlobal(1, {num(1)}), startLoop("R", 1)})},
         {MAX_LOOP_NESTING, 0, 0}},
    };
    for (const LoopCase& c : cases) {
        // A new application for each case, so no global value, loop or loop index carries over
        // from the case before.
        Played p(gameOf(c.groups));
        ASSERT_TRUE(p.played.loaded) << c.name;
        // One tick only: the always groups start their loops again on each tick, and a second one
        // would add to the counters.
        ASSERT_TRUE(p.played.tick()) << c.name;
        // Checks just the values a case lists; the fourth global value is not compared.
        for (size_t i = 0; i < c.globals.size(); i++)
            EXPECT_EQ(p.global(static_cast<int>(i)), c.globals[i])
                << c.name << ": global value " << i + 1 << " after one tick";
    }
}

TEST(FastLoops, LoopsAreNamedByAssemblyAndByStartActions) {
    // The expected order differs from the order of the groups: "Second" is in the last group but
    // comes first, because its name is in an action. "dynamic" exists only once the tick has
    // evaluated its expression, so it is last. The number after the colon is the loop's index: 1
    // for "dynamic", which ran a count of 1, and 0 for the two that were never started.
    Played p(gameOf({group({always()}, {startLoop({str("dyn"), op(2), str("amic")}, 1)}), group({onLoop("First")}, {}),
                     group({always()}, {stopLoop({str("Second")})})}));
    ASSERT_TRUE(p.played.tick());
    std::vector<std::string> names;
    for (const auto& loop : p.played.app.run->rh4FastLoops) names.push_back(loop->description());
    EXPECT_EQ(names, (std::vector<std::string>{"Loop['Second':0]", "Loop['First':0]", "Loop['dynamic':1]"}))
        << "constant names in block order (actions while binding, then on-loop conditions), then a started one";
}

// The loops and the names looked up belong to one frame: the next frame
// starts without them.
TEST(FastLoops, ANewFrameStartsWithoutLoops) {
    // The two counts differ so that an index left over from this frame could be recognised in the
    // next: A ends at 2 and B at 5.
    Application a = gameOf({group({always()}, {startLoop("A", 2), startLoop("B", 5), setGlobal(1, loopIndex("A"))}),
                            group({onLoop("A")}, {}), group({onLoop("B")}, {})});
    EventProgram second;
    second.nConditions.fill(40);
    // Reads both names without starting either loop. The results go to global values 2 and 3,
    // leaving value 1 as the first frame's record.
    second.groups = {group({always()}, {setGlobal(2, loopIndex("B")), setGlobal(3, loopIndex("A"))})};
    Frame f;
    f.events = eventChunk(second, a.unicode);
    a.frames.push_back(f);
    Played p(std::move(a));
    ASSERT_TRUE(p.played.tick());
    EXPECT_EQ(p.global(0), 2) << "loop A's index in the first frame";
    p.played.requestQuit(1);
    // Two ticks are played before the frame number is checked; the assertion on currentFrame makes
    // sure that the values below are read in the second frame.
    ASSERT_TRUE(p.played.tick());
    ASSERT_TRUE(p.played.tick());
    ASSERT_EQ(p.played.app.currentFrame, 1);
    EXPECT_EQ(p.global(1), 0) << "loop B in the second frame";
    EXPECT_EQ(p.global(2), 0) << "loop A in the second frame";
    // Also shows that reading the index of an unknown loop does not create one.
    EXPECT_TRUE(p.played.app.run->rh4FastLoops.empty());
}

// A row of three objects at x = 10, 20, 30 (handle 1) and two at x = 40,
// 50 (handle 2).
std::vector<ObjectInfo> rowInfos() {
    return {objectInfo(Active{.handle = 1, .name = "Row"}), objectInfo(Active{.handle = 2, .name = "Other"})};
}
std::vector<LevelObject> rowObjects() {
    // The order matters: the selection starts with the object created last, so handle 1 is visited
    // at x = 30, 20, 10 and handle 2 at x = 50, 40.
    return {{.oi = 1, .x = 10, .y = 0},
            {.oi = 1, .x = 20, .y = 0},
            {.oi = 1, .x = 30, .y = 0},
            {.oi = 2, .x = 40},
            {.oi = 2, .x = 50}};
}
Event forEach(int16_t oi, const std::string& name) { return action(act::forEach, oi, {loopName(name)}); }
Event forEachPair(int16_t oi, int16_t other, const std::string& name) {
    // The first object info is the action's own object and the second is passed as a parameter,
    // ahead of the loop name.
    return action(act::forEachPair, oi, {objectParam(other, kind::active), loopName(name)});
}
Event onEach(int16_t oi, const std::string& name) { return condition(cnd::onEachObject, oi, {loopName(name)}); }
// The distance of the object from (0, 0): here its x.
std::vector<Token> xOf(int16_t oi) {
    // Equals x only while y is 0 and x is not negative: an object at (30, 0) gives 30, but one at
    // (30, 40) would give 50. The object token opens the argument list, so close() has to end it.
    return std::vector<Token>{objectValue(expr::distanceToObject, oi), num(0), comma(), num(0), close()};
}
std::vector<Token> eachIndex(int16_t oi) { return {objectValue(expr::forEachIndex, oi)}; }

// Destroys the objects of the action, as the destroy action does: marked
// now, removed at the end of the loop.
void destroyForTest(tagEVT* evt, CRun* rhPtr) {
    // With no object selected the action does nothing. Since destroy_Add only marks the object,
    // the rest of its iteration can still use it.
    if (CObject* o = rhPtr->rhEvtProg->get_ActionObjects(evt)) rhPtr->destroy_Add(o->hoNumber);
}
// The routine table is shared by the whole program, so the replacement lasts only as long as this
// object. It must be created before the tick that runs a destroy action.
struct DestroyAction {
    // The member initialiser reads the old routine before the body overwrites the slot; the
    // destructor depends on that order.
    DestroyAction() : saved(routineTables.commonAct[24]) { routineTables.commonAct[24] = destroyForTest; }
    ~DestroyAction() { routineTables.commonAct[24] = saved; }
    ActRoutine saved;
};

TEST(ForEachLoops, EachCollectedObjectRunsAloneAfterTheActionList) {
    struct Case {
        const char* name;
        std::vector<Group> groups;
        std::vector<int> globals;
    };
    // In the first case global value 3 goes 7, 70, 701, 7012: the 7 is set by the action after
    // forEach, so had the iterations run inside forEach, it would have wiped out their digits. In
    // the destroy case the object with index 1 (x = 20) goes, yet x = 10 still follows. In the
    // pair case the second record visits x = 50, 40, 50, giving 545, while its index keeps rising
    // through 0, 1, 2, giving 123 rather than starting over with the objects.
    const Case cases[] = {
        {"each of the three objects once, in the order of the selection (last created first), with its index; after "
         "the list's other actions",
         {group({always()}, {forEach(1, "E"), setGlobal(3, {num(7)})}),
          group({onEach(1, "e")},
                {addGlobal(1, {num(1)}), setGlobal(2, appendDigit(2, xOf(1) + std::vector{op(8), num(10)})),
                 setGlobal(3, appendDigit(3, eachIndex(1)))})},
         {3, 321, 7012}},
        {"an object destroyed in its iteration does not stop the others",
         {group({always()}, {forEach(1, "E")}),
          group({onEach(1, "E")}, {setGlobal(2, appendDigit(2, xOf(1) + std::vector{op(8), num(10)}))}),
          group({onEach(1, "E"), compare(eachIndex(1), 0, {num(1)})},
                {action(act::destroy, 1), addGlobal(1, {num(1)})})},
         {1, 321, 0}},
        {"the polled form, asked inside an iteration, picks the record's current object",
         {group({always()}, {forEach(1, "E")}), group({onEach(1, "E")}, {addGlobal(1, {num(1)}), startLoop("Q", 1)}),
          group({onLoop("Q"), onEach(1, "E")}, {setGlobal(2, appendDigit(2, xOf(1) + std::vector{op(8), num(10)}))})},
         {3, 321, 0}},
        {"another name does not run",
         {group({always()}, {forEach(1, "E")}), group({onEach(1, "F")}, {addGlobal(1, {num(1)})})},
         {0, 0, 0}},
        {"pairs: three objects with two; the other record starts over: its first object twice",
         {group({always()}, {forEachPair(1, 2, "P")}),
          group({onEach(1, "P")}, {setGlobal(1, appendDigit(1, xOf(1) + std::vector{op(8), num(10)}))}),
          group({onEach(2, "P")}, {setGlobal(2, appendDigit(2, xOf(2) + std::vector{op(8), num(10)})),
                                   setGlobal(3, appendDigit(3, eachIndex(2) + std::vector{op(2), num(1)}))})},
         {321, 545, 123}},
    };
    // Declared outside the loop, so the replaced routine stays in place until the last application
    // has been destroyed.
    DestroyAction destroy;
    for (const Case& c : cases) {
        Played p(gameOf(c.groups, rowInfos(), rowObjects()));
        ASSERT_TRUE(p.played.loaded) << c.name;
        ASSERT_TRUE(p.played.tick()) << c.name;
        for (size_t i = 0; i < c.globals.size(); i++)
            EXPECT_EQ(p.global(static_cast<int>(i)), c.globals[i])
                << c.name << ": global value " << i + 1 << " after one tick";
        EXPECT_TRUE(p.played.app.run->rh4ForEachs.empty()) << c.name << ": records freed after their run";
    }
}

TEST(ForEachLoops, ADestroyedObjectIsGoneTheNextTick) {
    DestroyAction destroy;
    // The second on-each group destroys the object with index 0, after the first group has counted
    // it. Each tick therefore counts every object left and then loses one.
    Played p(gameOf({group({always()}, {forEach(1, "E")}), group({onEach(1, "E")}, {addGlobal(1, {num(1)})}),
                     group({onEach(1, "E"), compare(eachIndex(1), 0, {num(0)})}, {action(act::destroy, 1)})},
                    rowInfos(), rowObjects()));
    std::vector<int> counts;
    for (int tick = 0; tick < 3; tick++) {
        ASSERT_TRUE(p.played.tick());
        // The counter is never reset, so these are running totals: 3, 3 + 2 = 5, 5 + 1 = 6.
        counts.push_back(p.global(0));
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 5, 6})) << "objects run per tick: 3, then 2, then 1";
}

// A collected object removed before the run is passed over, not used.
TEST(ForEachLoops, AnObjectRemovedBeforeTheRunIsPassedOver) {
    // No action here starts a for-each loop, so the tick leaves the counter at 0 and the test adds
    // the records itself.
    Played p(gameOf({group({onEach(1, "E")}, {addGlobal(1, {num(1)})})}, rowInfos(), rowObjects()));
    ASSERT_TRUE(p.played.tick());
    CRun* rh = p.played.app.run.get();
    std::vector<CObject*> row;
    rh->forEachObject([&](CObject* o) {
        if (o->hoOi == 1) row.push_back(o);
    });
    ASSERT_EQ(row.size(), 3u);
    // Adds the objects one at a time under the same name, as a for-each action would collect them.
    // This must raise bEndForEach, the sign that collected loops are waiting to run.
    for (CObject* o : row) evt_AddForEachObject(u"E", o, 1, rh);
    ASSERT_TRUE(rh->rhEvtProg->bEndForEach);
    // Removes the middle object, so the run has to step over a gap and still reach the one after
    // it. The pointer row[1] is not used after this call.
    rh->f_KillObject(row[1]->hoNumber, false);
    // Called directly, outside a tick, so nothing can come between the removal and the run. It
    // must also free the records and lower the flag, or the same objects would be run again.
    rh->rhEvtProg->runForEachLoops();
    EXPECT_EQ(p.global(0), 2) << "on-each groups run for the two objects left";
    EXPECT_TRUE(rh->rh4ForEachs.empty());
    EXPECT_FALSE(rh->rhEvtProg->bEndForEach);
}

}  // namespace

}  // namespace events_LoopRoutines_test
