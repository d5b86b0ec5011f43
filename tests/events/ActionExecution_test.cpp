// Group restrictions on a hand-driven clock, repeat passes over selected
// objects, the shuffle, the start-of-frame list and the named timers'
// catch-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/HandBuiltFrame.h"
#include "events/LoadedProgram.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace events_ActionExecution_test {

namespace {

// A group record followed by n actions without parameters, each on an
// object-list value.
struct GroupBytes {
    std::vector<uint8_t> bytes;
    GroupBytes(uint16_t flags, std::vector<std::pair<dwzw::RoutineCode, int16_t>> actions)
        : bytes(16 + 14 * actions.size()) {
        tagEVG* g = group();
        g->evgSize = static_cast<int16_t>(-static_cast<int>(bytes.size()));
        g->evgNAct = static_cast<uint8_t>(actions.size());
        g->evgFlags = flags;
        for (size_t i = 0; i < actions.size(); i++) {
            tagEVT* e = reinterpret_cast<tagEVT*>(bytes.data() + 16 + 14 * i);
            e->evtSize = 14;
            e->evtCode = dwzw::code(actions[i].first);
            e->evtOiList = actions[i].second;
        }
    }
    tagEVG* group() { return reinterpret_cast<tagEVG*>(bytes.data()); }
};

struct ActionRun {
    CRunApp app;
    CRun run{&app};
    CEventProgram ev{&app};
    ActionRun() {
        ev.rhPtr = &run;
        run.rhEvtProg = &ev;
    }
    // Runs the group's actions; answers whether they ran.
    bool act(GroupBytes& g) {
        int before = ev.rh2ActionCount;
        ev.rhEventGroup = g.group();
        ev.call_Actions(evgFirstAct(g.group()));
        return ev.rh2ActionCount != before;
    }
};

TEST(ActionExecution, RestrictionsOnAHandDrivenClock) {
    struct Step {
        int loop;
        double timer;
        bool acts;
    };
    struct Case {
        const char* name;
        uint16_t flags;
        uint32_t value, counter;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"not twice in a row", EVGFLAGS_NOTALWAYS, 0xFFFFFFFEu, 0, {{10, 0, true}, {11, 0, false}, {13, 0, true}}},
        {"two times", EVGFLAGS_REPEAT, 0, 2, {{1, 0, true}, {5, 0, true}, {9, 0, false}, {20, 0, false}}},
        {"every half second", EVGFLAGS_NOMORE, 50, 0, {{1, 1234, true}, {2, 1500, false}, {3, 1730, true}}},
    };
    for (const Case& c : cases) {
        ActionRun r;
        GroupBytes g(c.flags, {});
        g.group()->evgRestrictValue = c.value;
        g.group()->evgRestrictCounter = c.counter;
        for (const Step& s : c.steps) {
            r.run.rhLoopCount = s.loop;
            r.run.rhTimer = s.timer;
            EXPECT_EQ(r.act(g), s.acts) << c.name << ": loop " << s.loop << ", timer " << s.timer;
        }
    }
}

std::vector<std::string> calls;
void recordAction(tagEVT* evt, CRun* rhPtr) {
    CObject* o = rhPtr->rhEvtProg->get_ActionObjects(evt);
    calls.push_back(std::to_string(evt->evtNum()) + ":" + (o ? std::to_string(o->hoNumber) : "-"));
}

TEST(ActionExecution, RepeatPassesServeEverySelectedObject) {
    ActionRun r;
    auto oil = std::make_unique<CObjInfo>();
    oil->oilObject = 0;
    oil->oilNObjects = 3;
    oil->oilEventCount = -1;
    for (int n = 0; n < 3; n++) {
        auto o = std::make_unique<CObject>();
        o->hoNumber = static_cast<int16_t>(n);
        o->hoNumNext = static_cast<int16_t>(n < 2 ? n + 1 : -1);
        o->hoOiList = oil.get();
        r.run.rhObjectList.push_back(std::move(o));
    }
    r.run.rhOiList.push_back(std::move(oil));
    r.run.rhMaxObjects = 3;
    ActRoutine saved1 = routineTables.commonAct[1], saved2 = routineTables.commonAct[2];
    routineTables.commonAct[1] = recordAction;
    routineTables.commonAct[2] = recordAction;
    calls.clear();
    GroupBytes g(0, {{dwzw::act::setPosition, 0}, {dwzw::act::setX, -1}});
    r.act(g);
    routineTables.commonAct[1] = saved1;
    routineTables.commonAct[2] = saved2;
    std::string got;
    for (const std::string& c : calls) got += c + " ";
    EXPECT_EQ(got, "1:0 2:- 1:1 1:2 ") << "the action on three objects runs three times, the other once";
    EXPECT_FALSE(r.ev.rh2ActionOn);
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

// Records the object each pass hands out, and the qualifier's object that an
// expression inside the action reads in the same pass.
void recordWithQualifier(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    CObject* o = ev->get_ActionObjects(evt);
    CObject* q = ev->get_ExpressionObjects(static_cast<int16_t>(0x8000));
    calls.push_back(std::to_string(evt->evtNum()) + ":" + (o ? std::to_string(o->hoNumber) : "-") + "/" +
                    (q ? std::to_string(q->hoNumber) : "-"));
}

// An action on a qualifier over two object infos of 2 and 3 objects walks
// their five objects in list order, one a pass, and stops asking for passes
// after the fifth. An action of the same list on seven objects goes on; an
// expression that reads the qualifier in its passes 6 and 7 gets the
// qualifier's walk started over: its first objects again.
TEST(ActionExecution, AQualifierHandsOutItsObjectsOneAPassAndWraps) {
    // Objects 0 and 1, then 2, 3 and 4 in the qualifier; 5 to 11 beside it.
    HandBuiltFrame f({{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}, {4, 0}}, std::vector<Spot>(7)});
    f.qualifier({0, 1});
    SlotSwap first(routineTables.commonAct[1], recordWithQualifier);
    SlotSwap second(routineTables.commonAct[2], recordWithQualifier);
    calls.clear();
    GroupBytes g(0, {{dwzw::act::setPosition, static_cast<int16_t>(0x8000)}, {dwzw::act::setX, 2}});
    f.ev.rhEventGroup = g.group();
    f.ev.call_Actions(evgFirstAct(g.group()));
    std::string got;
    for (const std::string& c : calls) got += c + " ";
    EXPECT_EQ(got,
              "1:0/0 2:5/0 1:1/1 2:6/1 1:2/2 2:7/2 1:3/3 2:8/3 1:4/4 2:9/4 "
              "2:10/0 2:11/1 ");
}

// Stands in for the swap-position action: the object of this pass joins the
// running group's shuffle buffer.
std::vector<int> served;
void collectForShuffle(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    CObject* o = ev->get_ActionObjects(evt);
    if (o == nullptr) return;
    served.push_back(o->hoNumber);
    if (ev->rh2ShuffleBuffer) ev->rh2ShuffleBuffer->push_back(o);
}

// The objects whose position differs from where they were placed, each
// with the number of the object whose place it took (-1: someone else's).
std::string movedObjects(HandBuiltFrame& f, const std::vector<std::pair<int, int>>& placed) {
    std::string s;
    for (size_t n = 0; n < placed.size(); n++) {
        CObject* o = f.obj(static_cast<int>(n));
        if (std::pair<int, int>(o->hoX, o->hoY) == placed[n]) continue;
        int from = -1;
        for (size_t k = 0; k < placed.size(); k++)
            if (std::pair<int, int>(o->hoX, o->hoY) == placed[k]) from = static_cast<int>(k);
        s += std::to_string(n) + "<-" + std::to_string(from) + " ";
    }
    return s;
}

TEST(ActionExecution, ShuffleSwapsOnePairOfTheServedObjects) {
    struct Case {
        const char* name;
        int count;
        std::vector<int> kept;  // the selection; empty: no condition selected
    };
    const Case cases[] = {
        {"one object", 1, {}},
        {"two objects", 2, {}},
        {"three objects", 3, {}},
        {"six objects", 6, {}},
        {"two of five selected", 5, {1, 4}},
        {"one of four selected", 4, {2}},
    };
    SlotSwap shuffle(routineTables.commonAct[25], collectForShuffle);
    SlotSwap other(routineTables.commonAct[1], recordAction);
    for (const Case& c : cases) {
        std::vector<Spot> spots;
        std::vector<std::pair<int, int>> placed;
        for (int n = 0; n < c.count; n++) {
            spots.push_back({10 * (n + 1), 100 + n});
            placed.emplace_back(10 * (n + 1), 100 + n);
        }
        HandBuiltFrame f({spots});
        std::vector<int> expected;
        if (c.kept.empty()) {
            for (int n = 0; n < c.count; n++) expected.push_back(n);
        } else {
            f.ev.rh2EventCount = 1;
            for (CObject* o = f.ev.evt_FirstObject(0); o != nullptr; o = f.ev.evt_NextObject())
                if (std::find(c.kept.begin(), c.kept.end(), o->hoNumber) == c.kept.end())
                    f.ev.evt_DeleteCurrentObject();
            expected = c.kept;
        }
        served.clear();
        calls.clear();
        GroupBytes g(EVGFLAGS_SHUFFLE, {{dwzw::act::swapPosition, 0}, {dwzw::act::setPosition, 0}});
        f.ev.rhEventGroup = g.group();
        f.ev.call_Actions(evgFirstAct(g.group()));

        EXPECT_EQ(served, expected) << c.name << ": every selected object is collected once";
        std::string others;
        for (const std::string& s : calls) others += s + " ";
        std::string expectedOthers;
        for (int n : expected) expectedOthers += "1:" + std::to_string(n) + " ";
        EXPECT_EQ(others, expectedOthers) << c.name << ": the other action still serves each object once";
        EXPECT_EQ(f.ev.rh2ShuffleBuffer, nullptr) << c.name << ": the buffer is released";

        std::string moved = movedObjects(f, placed);
        if (expected.size() < 2) {
            EXPECT_EQ(moved, "") << c.name << ": nothing to swap with";
            continue;
        }
        // Exactly two served objects traded places.
        int a = -1, b = -1;
        for (int n : expected) {
            CObject* o = f.obj(n);
            if (std::pair<int, int>(o->hoX, o->hoY) == placed[static_cast<size_t>(n)]) continue;
            (a < 0 ? a : b) = n;
        }
        ASSERT_GE(b, 0) << c.name << ": two objects moved (" << moved << ")";
        EXPECT_EQ(moved, std::to_string(a) + "<-" + std::to_string(b) + " " + std::to_string(b) + "<-" +
                             std::to_string(a) + " ")
            << c.name;
    }
}

// Runs the group `nested` from inside an action, as a fast loop would.
GroupBytes* nested = nullptr;
void runNestedGroup(tagEVT*, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    tagEVG* outer = ev->rhEventGroup;
    ev->rhEventGroup = nested->group();
    ev->call_Actions(evgFirstAct(nested->group()));
    ev->rhEventGroup = outer;
}

TEST(ActionExecution, ANestedGroupLeavesTheOuterShuffleAlone) {
    // Objects 0 and 1 of the outer shuffle, one per object info, are
    // collected before and after the nested group runs; objects 2 and 3
    // belong to the nested group.
    struct Case {
        const char* name;
        uint16_t innerFlags;
        dwzw::RoutineCode innerAction;
        const char* moved;
    };
    const Case cases[] = {
        {"nested shuffle", EVGFLAGS_SHUFFLE, dwzw::act::swapPosition, "0<-1 1<-0 2<-3 3<-2 "},
        {"nested group without a shuffle", 0, dwzw::act::setPosition, "0<-1 1<-0 "},
    };
    SlotSwap shuffle(routineTables.commonAct[25], collectForShuffle);
    SlotSwap other(routineTables.commonAct[1], recordAction);
    SlotSwap runner(routineTables.commonAct[24], runNestedGroup);
    for (const Case& c : cases) {
        HandBuiltFrame f({{{10, 10}}, {{20, 20}}, {{30, 30}, {40, 40}}});
        const std::vector<std::pair<int, int>> placed = {{10, 10}, {20, 20}, {30, 30}, {40, 40}};
        GroupBytes inner(c.innerFlags, {{c.innerAction, 2}});
        nested = &inner;
        GroupBytes outer(EVGFLAGS_SHUFFLE,
                         {{dwzw::act::swapPosition, 0}, {dwzw::act::destroy, -1}, {dwzw::act::swapPosition, 1}});
        served.clear();
        calls.clear();
        f.ev.rhEventGroup = outer.group();
        f.ev.call_Actions(evgFirstAct(outer.group()));
        nested = nullptr;
        EXPECT_EQ(movedObjects(f, placed), c.moved) << c.name;
        EXPECT_EQ(f.ev.rh2ShuffleBuffer, nullptr) << c.name;
    }
}

// Records the named timer raised each time the timer list is evaluated.
struct TimerRecorder : CEventProgram {
    using CEventProgram::CEventProgram;
    std::vector<std::string> fired;
    void computeEventList(const uint32_t*, CObject*) override {
        std::string name(rhPtr->timerEventName.begin(), rhPtr->timerEventName.end());
        fired.push_back(name + "#" + std::to_string(rhCurParam2));
    }
};

struct TimerRun {
    CRunApp app;
    CRun run{&app};
    TimerRecorder ev{&app};
    TimerRun() {
        ev.rhPtr = &run;
        // One list, for the named-timer condition of the timer type.
        ev.nConditions[3] = 6;
        ev.rhEvents[4] = 0;
        ev.listPointers.assign(8, 0);
        ev.listPointers[6] = 4;
        ev.eventPointers = {0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu};
    }
    tagTimerEvent* add(int32_t type, const char16_t* name, int64_t fire, int32_t interval, int32_t loops) {
        auto te = std::make_unique<tagTimerEvent>();
        te->teType = type;
        te->teName = name;
        te->teFireTime = fire;
        te->teInterval = interval;
        te->teLoopsLeft = loops;
        std::unique_ptr<tagTimerEvent>* link = &run.rh4TimerEvents;
        while (*link) link = &(*link)->teNext;
        *link = std::move(te);
        return link->get();
    }
    std::string tick(double timer) {
        ev.fired.clear();
        run.rhTimer = timer;
        ev.handle_TimerEvents();
        std::string s;
        for (const std::string& f : ev.fired) s += f + " ";
        return s;
    }
    int count() const {
        int n = 0;
        for (tagTimerEvent* t = run.rh4TimerEvents.get(); t; t = t->teNext.get()) n++;
        return n;
    }
};

TEST(TimerEvents, OnceAndRepeatingTimersCatchUp) {
    TimerRun t;
    t.add(0, u"once", 1000, 0, 0);
    t.add(1, u"rep", 1000, 100, 3);
    EXPECT_EQ(t.tick(999), "");
    EXPECT_EQ(t.tick(1250), "once#0 rep#0 ");
    EXPECT_EQ(t.count(), 1) << "the once timer is removed after firing";
    EXPECT_EQ(t.tick(1300), "");
    EXPECT_EQ(t.tick(1460), "rep#1 rep#2 ") << "a late timer fires twice to catch up, then ends";
    EXPECT_EQ(t.count(), 0);
}

TEST(TimerEvents, EndlessTimerWithoutIntervalFiresOncePerLoop) {
    TimerRun t;
    t.add(1, u"z", 0, 0, 0);
    EXPECT_EQ(t.tick(10), "z#0 ");
    EXPECT_EQ(t.tick(20), "z#1 ");
    EXPECT_EQ(t.count(), 1);
    t.add(1, u"n", 0, -5, 2);
    EXPECT_EQ(t.tick(30), "z#2 n#0 n#1 ") << "a counted timer without interval still ends";
    EXPECT_EQ(t.count(), 1);
}

// Times past the int range: a once timer due 500 ms after it, a repeating
// one first fired beyond it.
TEST(TimerEvents, NamedTimersRunPastTheIntRange) {
    TimerRun t;
    t.add(0, u"late", 2147484000LL, 0, 0);
    t.add(1, u"far", 3000000000LL, 1000, 2);
    EXPECT_EQ(t.tick(2147483999.0), "") << "not due until 2147484000";
    EXPECT_EQ(t.tick(2147484000.0), "late#0 ");
    EXPECT_EQ(t.tick(3000000000.5), "far#0 ") << "one beat: the next is 1000 ms on";
    EXPECT_EQ(t.tick(3000000999.0), "");
    EXPECT_EQ(t.tick(3000001000.0), "far#1 ");
    EXPECT_EQ(t.count(), 0);
}

// Departure: a timer far behind (a huge count without an interval, a short
// interval after a long stall) catches up at most 1000 beats a loop, the
// rest in the loops after, so that one loop cannot run billions of event
// passes. Its count and indexes are kept.
TEST(TimerEvents, DepartureATimerCatchesUpAThousandBeatsALoop) {
    auto beats = [](const std::string& fired) { return std::count(fired.begin(), fired.end(), '#'); };
    struct Case {
        const char* name;
        int32_t interval, count;
        double first, second, third;
        long beats1, beats2, beats3;
        bool kept;
    };
    const Case cases[] = {
        {"2500 beats without an interval", 0, 2500, 10, 20, 30, 1000, 1000, 500, false},
        {"endless, every millisecond, after a 5 s stall", 1, 0, 0, 5000, 5001, 1, 1000, 1000, true},
        {"endless, every 10 ms, after a 5 s stall", 10, 0, 0, 5000, 5020, 1, 500, 2, true},
    };
    for (const Case& c : cases) {
        TimerRun t;
        tagTimerEvent* te = t.add(1, u"r", 0, c.interval, c.count);
        const std::string one = t.tick(c.first);
        const std::string two = t.tick(c.second);
        EXPECT_EQ(beats(one), c.beats1) << c.name;
        EXPECT_EQ(beats(two), c.beats2) << c.name;
        const std::string next = "r#" + std::to_string(c.beats1) + " ";
        EXPECT_EQ(two.substr(0, next.size()), next) << c.name << ": the indexes go on";
        EXPECT_EQ(beats(t.tick(c.third)), c.beats3) << c.name;
        EXPECT_EQ(t.count(), c.kept ? 1 : 0) << c.name;
        if (c.kept) {
            EXPECT_EQ(te->teIndex, c.beats1 + c.beats2 + c.beats3) << c.name;
        }
    }
}

bool holds(tagEVT*, CRun*) { return true; }

// The lists each loop raises on its own, in their order: the timer-equals
// conditions (asked as raised), the start of the frame, then the two
// timer comparisons.
std::string timerOrder;
template <char Name>
bool recordPolled(tagEVT*, CRun*) {
    timerOrder += std::string(1, Name) + " ";
    return false;
}
template <char Name>
bool recordRaised(tagEVT*, CRun*, CObject* o) {
    timerOrder += std::string(1, Name) + (o == globalEventObject() ? "!" : "?") + " ";
    return false;
}

TEST(TimerEvents, EachLoopRaisesTheTimerListsInOrder) {
    using namespace dwzw;
    SlotSwap equals(routineTables.timerCwo[2], CwoRoutine{recordRaised<'E'>});
    SlotSwap start(routineTables.frameCnd[0], CndRoutine{recordPolled<'S'>});
    SlotSwap later(routineTables.timerCnd[1], CndRoutine{recordPolled<'L'>});
    SlotSwap sooner(routineTables.timerCnd[0], CndRoutine{recordPolled<'G'>});
    // Listed in the block in another order than they are raised.
    LoadedProgram l({{.conditions = {condition(cnd::timerGreater)}},
                     {.conditions = {condition(cnd::timerLowerOrEqual)}},
                     {.conditions = {condition(cnd::startOfFrame)}},
                     {.conditions = {condition(cnd::timerReached, 0, {timeParam(0)})}}});
    timerOrder.clear();
    l.run.rhLoopCount = 1;
    l.ev.compute_TimerEvents();
    EXPECT_EQ(timerOrder, "E! S L G ");
    timerOrder.clear();
    l.run.rhLoopCount = 2;
    l.ev.compute_TimerEvents();
    EXPECT_EQ(timerOrder, "E! L G ") << "the start of the frame runs once";
}

// The start-of-frame list runs in the first loop only. When that loop comes
// before the frame's objects exist, the list runs again once they do (after
// reassembly), and then only the actions that found no object run again.
TEST(TimerEvents, StartOfFrameRunsOnceOnTheFirstLoop) {
    using namespace dwzw;
    struct Case {
        const char* name;
        bool firstLoopBeforeObjects;
        const char* expected;  // global value / calls of the object action, after each loop
    };
    const Case cases[] = {
        {"objects created at once", false, "1/1 1/1 1/1 "},
        {"objects created after the first loop", true, "1/1 1/2 1/2 "},
    };
    SlotSwap start(routineTables.frameCnd[0], holds);
    SlotSwap record(routineTables.commonAct[1], recordAction);
    for (const Case& c : cases) {
        // Add 1 to global 0, then an action on an object info the frame lacks.
        LoadedProgram l({{.conditions = {condition(cnd::startOfFrame)},
                          .actions = {addToGlobalValue(1, {num(1)}), action(act::setPosition, 7)}}});
        calls.clear();
        std::string got;
        for (int loop = 0; loop < 3; loop++) {
            if (loop == 0 && c.firstLoopBeforeObjects) l.run.rhGameFlags |= GAMEFLAGS_FIRSTLOOPFADEIN;
            if (loop == 1 && c.firstLoopBeforeObjects) {
                l.run.rhGameFlags &= static_cast<uint16_t>(~GAMEFLAGS_FIRSTLOOPFADEIN);
                l.ev.unBranchPrograms();
                l.ev.assemblePrograms();
            }
            l.run.rhLoopCount = loop + 1;
            l.ev.compute_TimerEvents();
            got += std::to_string(l.app.getGlobalValueAt(0)->getInt()) + "/" + std::to_string(calls.size()) + " ";
        }
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_FALSE(l.ev.rh4CheckDoneInstart) << c.name;
        for (size_t e = 1; e < 3; e++)
            EXPECT_EQ(l.event(0, e)->evtFlags & ACTFLAGS_DONE, 0) << c.name << ": no action stays marked done";
    }
}

}  // namespace

}  // namespace events_ActionExecution_test
