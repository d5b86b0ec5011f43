// Evaluation of hand-listed groups: plain and OR groups, filtered OR, and
// inactive groups, with recording routines in the common slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Events.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CRun.h"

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
    auto c = [](int n) { return condition(2, static_cast<int16_t>(-n), 1); };
    struct Case {
        const char* name;
        Group group;
        std::vector<std::pair<int, int>> listed;
        std::vector<bool> answers;
        const char* expected;
    };
    const Case cases[] = {
        {"plain, all hold", {{c(1), c(2)}, {action(2, 1, 1)}}, {{0, 0}}, {true, true, true, true}, "c1 c2 act "},
        {"plain, second fails", {{c(1), c(2)}, {action(2, 1, 1)}}, {{0, 0}}, {true, false, true, true}, "c1 c2 "},
        {"plain OR: A2 still polled, B1 holds",
         {{c(1), c(2), orMarker(false), c(3)}, {action(2, 1, 1)}, 0x0400},
         {{0, 0}, {0, 3}},
         {false, true, true, true},
         "c1 c2 c3 act "},
        {"filtered OR: A2 not polled",
         {{c(1), c(2), orMarker(true), c(3)}, {action(2, 1, 1)}, 0x0400 | 0x1000},
         {{0, 0}, {0, 3}},
         {false, true, true, true},
         "c1 c3 act "},
        {"OR, no alternative holds",
         {{c(1), orMarker(false), c(3)}, {action(2, 1, 1)}, 0x0400},
         {{0, 0}, {0, 2}},
         {false, true, false, true},
         "c1 c3 "},
        {"inactive group consumes its pairs",
         {{c(1), orMarker(false), c(3)}, {action(2, 1, 1)}, 0x0400 | 0x4000},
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

}  // namespace
