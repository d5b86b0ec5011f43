// Evaluation of hand-listed groups: plain and OR groups, filtered OR, and
// inactive groups, with recording routines in the common slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/HandBuiltFrame.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

namespace events_EventEvaluation_test {

namespace {

std::string trace;
std::vector<bool> answers(4, true);  // by condition number -1 to -4
bool recordCondition(tagEVT* evt, CRun*) {
    int n = -evt->evtNum();
    trace += "c" + std::to_string(n) + " ";
    return answers[static_cast<size_t>(n - 1)];
}
void recordAction(tagEVT*, CRun*) { trace += "act "; }

struct Listed {
    CRunApp app;
    CRun run{&app};
    CEventProgram ev{&app};
    std::vector<uint32_t> list;

    // listed: (group, event) indexes of the listed conditions.
    Listed(const dwzw::EventProgram& p, const std::vector<std::pair<int, int>>& listed) {
        ev.rhPtr = &run;
        run.rhEvtProg = &ev;
        ev.pEvents = dwzw::eventRecords(p, false);
        dwzw::EventLayout layout = dwzw::eventLayout(p, false);
        for (auto [g, e] : listed) {
            list.push_back(layout.groups[static_cast<size_t>(g)]);
            list.push_back(layout.events[static_cast<size_t>(g)][static_cast<size_t>(e)]);
        }
        list.push_back(0xFFFFFFFFu);
    }
};

TEST(EventEvaluation, PlainFilteredAndInactiveGroups) {
    using namespace dwzw;
    // Conditions 1 to 3 and the action of the trace: the first common slots, which record.
    const RoutineCode recorded[] = {cnd::compareAnimationFrame, cnd::animationOver, cnd::animationPlaying};
    auto c = [&](int n) { return condition(recorded[n - 1], 1); };
    const Event recordedAction = action(act::setPosition, 1);
    struct Case {
        const char* name;
        Group group;
        std::vector<std::pair<int, int>> listed;
        std::vector<bool> answers;
        const char* expected;
    };
    const Case cases[] = {
        {"plain, all hold", {{c(1), c(2)}, {recordedAction}}, {{0, 0}}, {true, true, true, true}, "c1 c2 act "},
        {"plain, second fails", {{c(1), c(2)}, {recordedAction}}, {{0, 0}}, {true, false, true, true}, "c1 c2 "},
        {"plain OR: A2 still polled, B1 holds",
         {{c(1), c(2), orMarker(false), c(3)}, {recordedAction}, 0x0400},
         {{0, 0}, {0, 3}},
         {false, true, true, true},
         "c1 c2 c3 act "},
        {"filtered OR: A2 not polled",
         {{c(1), c(2), orMarker(true), c(3)}, {recordedAction}, 0x0400 | 0x1000},
         {{0, 0}, {0, 3}},
         {false, true, true, true},
         "c1 c3 act "},
        {"OR, no alternative holds",
         {{c(1), orMarker(false), c(3)}, {recordedAction}, 0x0400},
         {{0, 0}, {0, 2}},
         {false, true, false, true},
         "c1 c3 "},
        {"inactive group consumes its pairs",
         {{c(1), orMarker(false), c(3)}, {recordedAction}, 0x0400 | 0x4000},
         {{0, 0}, {0, 2}},
         {true, true, true, true},
         ""},
    };
    CndRoutine saved[3] = {routineTables.commonCnd[0], routineTables.commonCnd[1], routineTables.commonCnd[2]};
    ActRoutine savedAct = routineTables.commonAct[1];
    for (int i = 0; i < 3; i++) routineTables.commonCnd[static_cast<size_t>(i)] = recordCondition;
    routineTables.commonAct[1] = recordAction;
    for (const Case& k : cases) {
        EventProgram p;
        p.groups = {k.group};
        Listed l(p, k.listed);
        answers = k.answers;
        trace.clear();
        l.ev.computeEventList(l.list.data(), nullptr);
        EXPECT_EQ(trace, k.expected) << k.name;
    }
    for (int i = 0; i < 3; i++) routineTables.commonCnd[static_cast<size_t>(i)] = saved[i];
    routineTables.commonAct[1] = savedAct;
}

// Puts a routine in a routine slot for the scope of a test.
template <typename R>
struct SlotSwap {
    R& slot;
    R saved;
    SlotSwap(R& s, R r) : slot(s), saved(s) { slot = r; }
    ~SlotSwap() { slot = saved; }
    SlotSwap(const SlotSwap&) = delete;
    SlotSwap& operator=(const SlotSwap&) = delete;
};

// A triggered condition that holds; with identifier 1 it is a collision
// already reported in a group that stops its object, which sets rh3DoStop.
// The tests put it in the triggered slot of the first common condition.
bool raisedStopping(tagEVT* evt, CRun* rhPtr, CObject*) {
    trace += "t" + std::to_string(-evt->evtNum()) + " ";
    if (evt->evtIdentifier == 1) rhPtr->rhEvtProg->rh3DoStop = true;
    return answers[static_cast<size_t>(-evt->evtNum() - 1)];
}
// Actions that say what they are and the object info they name.
void recordNamed(tagEVT* evt, CRun*) {
    trace += "a" + std::to_string(evt->evtNum()) + ":" + std::to_string(evt->evtOi) + " ";
}

// The groups of p, listed by (group, event) pairs, over a frame of two
// object infos (handles 1 and 2) of one object each.
struct ListedInFrame {
    HandBuiltFrame f{{{{0, 0}}, {{50, 50}}}};
    dwzw::EventLayout layout;
    std::vector<uint32_t> list;
    ListedInFrame(const dwzw::EventProgram& p, const std::vector<std::pair<int, int>>& listed)
        : layout(dwzw::eventLayout(p, false)), list(listOf(listed)) {
        f.ev.pEvents = dwzw::eventRecords(p, false);
    }
    std::vector<uint32_t> listOf(const std::vector<std::pair<int, int>>& listed) const {
        std::vector<uint32_t> l;
        for (auto [g, e] : listed) {
            l.push_back(layout.groups[static_cast<size_t>(g)]);
            l.push_back(layout.events[static_cast<size_t>(g)][static_cast<size_t>(e)]);
        }
        l.push_back(0xFFFFFFFFu);
        return l;
    }
    tagEVT* event(size_t g, size_t e) { return f.ev.eventAt(layout.events[g][e]); }
    std::string raise(CObject* object, const std::vector<uint32_t>& other = {}) {
        trace.clear();
        f.ev.computeEventList(other.empty() ? list.data() : other.data(), object);
        return trace;
    }
};

// Once a collision of a group that stops its object has set rh3DoStop, the
// groups after it in the same list run only their stop and bounce actions
// for the object that raised the list, and a group raised for A runs only
// the stop of A.
TEST(EventEvaluation, APendingStopRoutesTheRestOfTheListToTheStops) {
    using namespace dwzw;
    auto raised = [](int16_t identifier) {
        Event e = condition(cnd::compareAnimationFrame, 1);
        e.identifier = identifier;
        return e;
    };
    // stop A, set a value of A, bounce B; stop A, bounce A.
    const Group first{.conditions = {raised(1)}, .actions = {stop(1), action(act::setAlterableValue, 1), bounce(2)}};
    const Group later{.conditions = {raised(0)}, .actions = {action(act::setAlterableValue, 1), stop(1), bounce(1)}};
    struct Case {
        const char* name;
        std::vector<Group> groups;
        std::vector<std::pair<int, int>> listed;
        const char* expected;
    };
    const Case cases[] = {
        {"stop A, set a value of A, bounce B, raised for A", {first}, {{0, 0}}, "t1 a4:1 "},
        {"a later group of the same list", {first, later}, {{0, 0}, {1, 0}}, "t1 a4:1 t1 a4:1 a9:1 "},
        {"the later group alone runs every action", {later}, {{0, 0}}, "t1 a31:1 a4:1 a9:1 "},
    };
    SlotSwap cwo(routineTables.commonCwo[0], CwoRoutine{raisedStopping});
    SlotSwap stopSlot(routineTables.commonAct[4], ActRoutine{recordNamed});
    SlotSwap bounceSlot(routineTables.commonAct[9], ActRoutine{recordNamed});
    SlotSwap valueSlot(routineTables.commonAct[31], ActRoutine{recordNamed});
    answers = {true, true, true, true};
    for (const Case& c : cases) {
        EventProgram p;
        p.groups = c.groups;
        ListedInFrame l(p, c.listed);
        EXPECT_EQ(l.raise(l.f.obj(0)), c.expected) << c.name;
    }
}

// The stops reach the actions naming a qualifier that holds the raiser's
// object info; a pending stop ends with its list, so the next list runs
// its groups' actions.
TEST(EventEvaluation, StopsReachQualifiersAndEndWithTheirList) {
    using namespace dwzw;
    auto raised = [](int16_t identifier) {
        Event e = condition(cnd::compareAnimationFrame, 1);
        e.identifier = identifier;
        return e;
    };
    const int16_t qualifierOi = static_cast<int16_t>(0x8000);
    EventProgram p;
    // Stop by the qualifier of A, bounce by the qualifier of B; then set a
    // value of A, stop A, bounce A.
    p.groups = {{.conditions = {raised(1)}, .actions = {stop(qualifierOi), bounce(qualifierOi)}},
                {.conditions = {raised(0)}, .actions = {action(act::setAlterableValue, 1), stop(1), bounce(1)}}};
    SlotSwap cwo(routineTables.commonCwo[0], CwoRoutine{raisedStopping});
    SlotSwap stopSlot(routineTables.commonAct[4], ActRoutine{recordNamed});
    SlotSwap bounceSlot(routineTables.commonAct[9], ActRoutine{recordNamed});
    SlotSwap valueSlot(routineTables.commonAct[31], ActRoutine{recordNamed});
    answers = {true, true, true, true};
    ListedInFrame l(p, {{0, 0}});
    l.f.qualifier({0});
    l.f.qualifier({1});
    l.event(0, 1)->evtOiList = static_cast<int16_t>(0x8000);
    l.event(0, 2)->evtOiList = static_cast<int16_t>(0x8001);
    EXPECT_EQ(l.raise(l.f.obj(0)), "t1 a4:-32768 ") << "the stop of the qualifier holding A";
    EXPECT_EQ(l.raise(l.f.obj(0), l.listOf({{1, 0}})), "t1 a31:1 a4:1 a9:1 ") << "the next list runs every action";
}

// An OR group raised by the code of its first alternative evaluates that
// alternative alone: the second one waits for its own list.
TEST(EventEvaluation, ARaisedOrGroupAsksOnlyTheRaisedAlternative) {
    using namespace dwzw;
    struct Case {
        const char* name;
        uint16_t flags;
        std::vector<bool> answers;
        const char* expected;
    };
    const Case cases[] = {
        {"plain OR, first alternative holds", 0x0400, {true, true, true, true}, "t1 c2 act "},
        {"plain OR, first alternative fails", 0x0400, {false, true, true, true}, "t1 c2 "},
        {"filtered OR, first alternative fails", 0x0400 | 0x1000, {false, true, true, true}, "t1 "},
    };
    SlotSwap cwo(routineTables.commonCwo[0], CwoRoutine{raisedStopping});
    SlotSwap cnd2(routineTables.commonCnd[1], CndRoutine{recordCondition});
    SlotSwap cnd3(routineTables.commonCnd[2], CndRoutine{recordCondition});
    SlotSwap act(routineTables.commonAct[1], ActRoutine{recordAction});
    for (const Case& c : cases) {
        EventProgram p;
        p.groups = {{.conditions = {condition(cnd::compareAnimationFrame, 1), condition(cnd::animationOver, 1),
                                    orMarker((c.flags & 0x1000) != 0), condition(cnd::animationPlaying, 1)},
                     .actions = {action(act::setPosition, 1)},
                     .flags = c.flags}};
        ListedInFrame l(p, {{0, 0}});
        answers = c.answers;
        EXPECT_EQ(l.raise(l.f.obj(0)), c.expected) << c.name;
    }
}

// A click raises the click conditions with its code; a double tap gives
// 0x100; a paused frame raises nothing.
TEST(EventEvaluation, ClicksRaiseTheClickConditions) {
    using namespace dwzw;
    EventProgram p;
    p.nConditions.fill(40);
    // Global 1 plus 1 on a single click, plus 100 on a double click.
    auto addOnClick = [](bool doubleClick, int32_t amount) {
        return Group{.conditions = {clicked(doubleClick)}, .actions = {addToGlobalValue(1, {num(amount)})}};
    };
    p.groups = {addOnClick(false, 1), addOnClick(true, 100)};
    std::vector<uint8_t> bytes = eventChunk(p, false);
    std::unique_ptr<CFile> file = CFile::initWithBytes(bytes.data(), bytes.size());
    CRunApp app;
    app.file = file.get();
    app.initGlobal();
    CRun run{&app};
    CEventProgram ev{&app};
    run.rhEvtProg = &ev;
    ASSERT_TRUE(ev.load(bytes.size()));
    ev.setCRun(&run);
    ev.prepareProgram();
    ev.assemblePrograms();
    struct Step {
        int taps;
        int paused;
        int global;
    };
    const Step steps[] = {{1, 0, 1}, {2, 0, 101}, {1, 1, 101}, {1, 0, 102}};
    for (const Step& s : steps) {
        run.rh2PauseCompteur = s.paused;
        run.rh4TimeOut = 50;
        ev.onMouseButton(s.taps);
        EXPECT_EQ(app.getGlobalValueAt(0)->getInt(), s.global)
            << "onMouseButton(" << s.taps << "), paused " << s.paused;
        EXPECT_EQ(run.rh4TimeOut, s.paused ? 50 : 0);
    }
}

// Stands in for the destroy action: the object of this pass is marked
// destroyed; it stays in the table until the end of the loop.
void markDestroyed(tagEVT* evt, CRun* rhPtr) {
    if (CObject* o = rhPtr->rhEvtProg->get_ActionObjects(evt)) o->hoFlags |= HOF_DESTROYED;
}

// Objects under the mouse raise the click-on-object conditions one after
// the other; an object destroyed by the groups of an earlier object of the
// same click raises nothing.
TEST(EventEvaluation, AnObjectDestroyedByAnEarlierClickGroupRaisesNothing) {
    using namespace dwzw;
    struct Case {
        const char* name;
        bool destroyB;
        const char* expected;  // global values 1 (A clicked) and 2 (B clicked)
    };
    const Case cases[] = {
        {"A and B under the mouse", false, "1 1"},
        {"A's group destroys B", true, "1 0"},
    };
    SlotSwap destroy(routineTables.commonAct[24], ActRoutine{markDestroyed});
    for (const Case& c : cases) {
        // A (handle 1) is walked before B (handle 2); both lie under (15, 15).
        HandBuiltFrame f({{{10, 10}}, {{12, 12}}});
        EventProgram p;
        p.nConditions.fill(40);
        Group onA{.conditions = {clickedOn(1)}, .actions = {addToGlobalValue(1, {num(1)})}};
        if (c.destroyB) onA.actions.push_back(action(act::destroy, 2));
        p.groups = {onA, {.conditions = {clickedOn(2)}, .actions = {addToGlobalValue(2, {num(1)})}}};
        std::vector<uint8_t> bytes = eventChunk(p, false);
        std::unique_ptr<CFile> file = CFile::initWithBytes(bytes.data(), bytes.size());
        f.app.file = file.get();
        f.app.initGlobal();
        ASSERT_TRUE(f.ev.load(bytes.size()));
        f.ev.setCRun(&f.run);
        f.ev.prepareProgram();
        f.ev.assemblePrograms();
        f.run.rh2MouseX = 15;
        f.run.rh2MouseY = 15;
        f.ev.onMouseButton(1);
        const std::string got = std::to_string(f.app.getGlobalValueAt(0)->getInt()) + " " +
                                std::to_string(f.app.getGlobalValueAt(1)->getInt());
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(f.obj(1)->hoFlags & HOF_DESTROYED, c.destroyB ? HOF_DESTROYED : 0) << c.name;
    }
}

}  // namespace

}  // namespace events_EventEvaluation_test
