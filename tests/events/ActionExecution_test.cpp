// Group restrictions on a hand-driven clock, repeat passes over selected
// objects, and the named timers' catch-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {

// A group record followed by n actions without parameters.
struct GroupBytes {
    std::vector<uint8_t> bytes;
    GroupBytes(uint16_t flags, std::vector<std::pair<int32_t, int16_t>> actions) : bytes(16 + 14 * actions.size()) {
        tagEVG* g = group();
        g->evgSize = static_cast<int16_t>(-static_cast<int>(bytes.size()));
        g->evgNAct = static_cast<uint8_t>(actions.size());
        g->evgFlags = flags;
        for (size_t i = 0; i < actions.size(); i++) {
            tagEVT* e = reinterpret_cast<tagEVT*>(bytes.data() + 16 + 14 * i);
            e->evtSize = 14;
            e->evtCode = actions[i].first;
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
    GroupBytes g(0, {{eventCode(2, 1), 0}, {eventCode(2, 2), -1}});
    r.act(g);
    routineTables.commonAct[1] = saved1;
    routineTables.commonAct[2] = saved2;
    std::string got;
    for (const std::string& c : calls) got += c + " ";
    EXPECT_EQ(got, "1:0 2:- 1:1 1:2 ") << "the action on three objects runs three times, the other once";
    EXPECT_FALSE(r.ev.rh2ActionOn);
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
    tagTimerEvent* add(int32_t type, const char16_t* name, int32_t fire, int32_t interval, int32_t loops) {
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

}  // namespace
