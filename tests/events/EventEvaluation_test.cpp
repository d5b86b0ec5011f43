// Evaluation of hand-listed groups: plain and OR groups, filtered OR, and
// inactive groups, with recording routines in the common slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Events.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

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

// A click raises the click conditions with its code; a double tap gives
// 0x100; a paused frame raises nothing.
TEST(EventEvaluation, ClicksRaiseTheClickConditions) {
    using namespace dwzw;
    EventProgram p;
    p.nConditions.fill(40);
    // Global 1 plus 1 on a single click, plus 100 on a double click.
    auto addOnClick = [](int16_t click, int32_t amount) {
        return Group{.conditions = {condition(-6, -5, 0, {shortParam(37, click)})},
                     .actions = {action(-1, 5, 0, {expression({num(1)}, 0, 59), expression({num(amount)})})}};
    };
    p.groups = {addOnClick(0, 1), addOnClick(0x100, 100)};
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

}  // namespace
