// The raised play-area and backdrop conditions: side masks and the
// no-repeat memory of lasting contacts, with and without a bounce in the
// group.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/LoadedProgram.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

namespace events_MovementRoutines_test {

namespace {

using namespace dwzw;

struct Program : LoadedProgram {
    CActive o;
    CObjInfo oil;

    explicit Program(std::vector<Group> groups) : LoadedProgram(std::move(groups)) {
        o.hoAdRunHeader = &run;
        o.hoOiList = &oil;
        o.roc = std::make_unique<CRCom>();
    }
    // Raises the group's first condition on the object.
    bool raise(size_t g, int32_t param = 0) {
        ev.rhEventGroup = ev.groupAt(layout.groups[g]);
        ev.rh3DoStop = false;
        ev.rhCurParam = param;
        return callTriggeredCondition(ev.eventAt(layout.events[g][0]), &run, &o);
    }
    void nextLoop() { run.rhLoopCount++; }
};

TEST(MovementConditions, PlayAreaSidesMeetTheMask) {
    struct Case {
        int16_t mask;
        int32_t sides;
        bool holds;
    } cases[] = {{2, 1, false}, {3, 1, true}, {15, 8, true}, {4, 8, false}, {15, 0x10000 | 2, true}};
    for (auto c : cases) {
        Program p({{.conditions = {condition(cnd::leftPlayArea, 0, {shortParam(20, c.mask)})}}});
        EXPECT_EQ(p.raise(0, c.sides), c.holds) << "side mask " << c.mask << ", sides crossed " << c.sides;
    }
}

TEST(MovementConditions, LastingContactIsNewOnlyOnce) {
    // Loops in which the backdrop contact is raised, and what the condition
    // answers each time; a loop without it makes the contact new again.
    Program p({{.conditions = {collidesWithBackdrop(0)}}});
    struct Step {
        bool raised;
        bool holds;
    } steps[] = {{true, true}, {true, false}, {true, false}, {false, false}, {false, false}, {true, true}};
    int loop = 0;
    for (auto s : steps) {
        loop++;
        if (s.raised) {
            EXPECT_EQ(p.raise(0), s.holds) << "loop " << loop;
        }
        p.nextLoop();
    }
    p.nextLoop();
    p.nextLoop();
    EXPECT_TRUE(p.raise(0));
    EXPECT_FALSE(p.raise(0)) << "twice in one loop";
}

TEST(MovementConditions, LastingContactStillBouncesInABouncingGroup) {
    Program p({{.conditions = {collidesWithBackdrop(0)}, .actions = {bounce(0)}}});
    EXPECT_TRUE(p.raise(0));
    EXPECT_FALSE(p.ev.rh3DoStop) << "a new contact runs all the actions";
    p.nextLoop();
    EXPECT_TRUE(p.raise(0));
    EXPECT_TRUE(p.ev.rh3DoStop) << "a lasting one runs only the stop and bounce actions";
}

}  // namespace

}  // namespace events_MovementRoutines_test
