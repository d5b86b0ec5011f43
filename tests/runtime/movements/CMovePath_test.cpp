/*
 * Moves an object along paths of straight steps and checks where it stands after a number of
 * loops. makeStep turns a direction and a length into the vector fields of a CPathStep. Path fills
 * a definition with such steps, initializes the movement and then runs loops through the object's
 * CRMvt, while an EventLog collects the node events. Each loop has a budget of 256 units,
 * multiplied by the timer coefficient when movements are timer-based; steps consume it, and what
 * is left at a node passes to the next step.
 */
#include "runtime/movements/CMovePath.h"

#include <gtest/gtest.h>

#include <string>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "runtime/movements/MoveStage.h"

namespace runtime_movements_CMovePath_test {

namespace {

// A step along one of the four main directions.
struct Step {
    int dir;  // 0, 8, 16 or 24
    int length, speed;
    int pause = 0;
    std::u16string name;
};

std::unique_ptr<CPathStep> makeStep(const Step& s) {
    auto p = std::make_unique<CPathStep>();
    // Screen y grows downwards, so direction 24 (down) gives cy = 1 and direction 8 (up) gives cy
    // = -1. A direction outside the four main ones would leave both at 0.
    int cx = s.dir == 0 ? 1 : s.dir == 16 ? -1 : 0;
    int cy = s.dir == 24 ? 1 : s.dir == 8 ? -1 : 0;
    p->mdDir = static_cast<uint8_t>(s.dir);
    p->mdSpeed = static_cast<uint8_t>(s.speed);
    p->mdLength = static_cast<int16_t>(s.length);
    p->mdDx = static_cast<int16_t>(cx * s.length);
    p->mdDy = static_cast<int16_t>(cy * s.length);
    // Cosine and sine are fixed-point numbers in which 16384 stands for 1; direction 16 has a
    // cosine of -16384.
    p->mdCosinus = static_cast<int16_t>(cx * 16384);
    p->mdSinus = static_cast<int16_t>(cy * 16384);
    p->mdPause = static_cast<int16_t>(s.pause);
    p->mdName = s.name;
    return p;
}

struct PathEnd {
    // With all three off, the path stops on its last node.
    bool loop = false, repos = false, reverse = false;
};

// A path object starting at (100, 100); each loop lasts 20 ms.
struct Path : MoveStage {
    CMoveDefPath def;
    CMovePath& path;
    EventLog events;
    // The MoveStage base is constructed before the members, so install can already be called here.
    // The reference it returns points to the movement used by the object.
    Path(std::initializer_list<Step> steps, PathEnd end = {}) : path(install<CMovePath>()) {
        def.mvType = 5;
        def.mvMoveAtStart = 1;
        for (const Step& s : steps) def.steps.push_back(makeStep(s));
        // The step count is stored apart from the vector and must agree with it, so it is taken
        // after the last step was added.
        def.mtNumber = static_cast<int16_t>(def.steps.size());
        def.mtLoop = end.loop;
        def.mtRepos = end.repos;
        def.mtReverse = end.reverse;
        run.rhEvtProg = &events;
        run.rhTimerDelta = 20;
        o.hoType = 2;
        o.hoX = 100;
        o.hoY = 100;
        path.initMovement(&o, &def);
    }
    void loops(int n) {
        for (int i = 0; i < n; i++) {
            // Node marks are compared with this counter, so each loop needs its own value.
            run.rhLoopCount++;
            o.rom->move();
        }
    }
};

TEST(CMovePathBudget, DistancePerLoop) {
    struct Case {
        const char* what;
        int speed, loops, x;
    } cases[] = {
        {"speed 8: one pixel a loop", 8, 1, 101},
        {"speed 8, ten loops", 8, 10, 110},
        {"speed 64: eight pixels a loop", 64, 1, 108},
        // 3 sub-moves of 8 pixels (65 units each), then 61 units: 7.44 px.
        {"speed 250 in sub-moves", 250, 1, 131},
        {"speed 250, two loops", 250, 2, 162},
    };
    // Pixels are units x speed x 32 / 65536. At speed 8 a whole budget gives 256 x 8 x 32 / 65536
    // = 1 pixel, at speed 64 it gives 8.
    for (const Case& c : cases) {
        Path p({{0, 1000, c.speed}});
        p.loops(c.loops);
        EXPECT_EQ(p.o.hoX, c.x) << c.what;
        EXPECT_EQ(p.o.hoY, 100) << c.what;
    }
}

TEST(CMovePathBudget, SubMoveSteps) {
    Path p({{0, 1000, 250}});
    p.loops(1);
    // Three sub-moves of 65 units, then the last 61.
    EXPECT_EQ(p.path.rhMT_VBLStep, 256 - 3 * 65);
    // A move is at most 8 pixels long, which at speed 250 costs 524288 / (250 x 32) = 65 units,
    // rounded down. Three of them take 195 of the 256 and leave 61.
    EXPECT_EQ(p.path.rhMT_VBLCount, 256 - 3 * 65);
    EXPECT_EQ(p.path.rhMT_MoveStep, 61 * 250 * 32);
}

TEST(CMovePathBudget, TimeLeftAtANodeGoesToTheNextStep) {
    // At 8 pixels a loop the first step of 4 pixels takes half the budget; the other half carries
    // the object 4 pixels down within the same loop.
    Path p({{0, 4, 64}, {24, 100, 64}});
    p.loops(1);
    EXPECT_EQ(p.o.hoX, 104);
    EXPECT_EQ(p.o.hoY, 104) << "4 pixels into the second step";
}

TEST(CMovePathBudget, TimerBasedBudgetIsSpentWhole) {
    struct Case {
        const char* what;
        int speed;
        double coef;
        int x;
    } cases[] = {
        // A budget of 51200 units: 51200 x 8 x 32 / 65536 = 200 pixels.
        {"speed 8, coefficient 200", 8, 200.0, 300},
        // 5120 units: 78 sub-moves of 8 pixels (65 units each), then 50
        // units of 250 x 32: 624 + 6.1 pixels.
        {"speed 250, coefficient 20", 250, 20.0, 730},
        // 51200 units: 787 sub-moves of 8 pixels, then 45 units: 5.5 pixels.
        {"speed 250, coefficient 200", 250, 200.0, 6401},
    };
    for (const Case& c : cases) {
        // The step is longer than any distance in the table, so no node cuts the budget short, and
        // it still fits the 16-bit length.
        Path p({{0, 30000, c.speed}});
        CRunFrame frame(nullptr);
        frame.leFlags = 0x8000;
        p.run.rhFrame = &frame;
        p.run.rh4MvtTimerCoef = c.coef;
        p.loops(1);
        // The frame is destroyed before the path stage, so the run lets go of it here.
        p.run.rhFrame = nullptr;
        EXPECT_EQ(p.o.hoX, c.x) << c.what;
        EXPECT_EQ(p.o.hoY, 100) << c.what;
    }
}

TEST(CMovePathBudget, StepsWithoutLengthCannotHoldTheLoop) {
    // Steps of no length consume no budget and the path loops, so spending the budget alone could
    // not end the loop. That loops returns at all is part of the test.
    Path p({{0, 0, 100}, {24, 0, 100}}, {.loop = true});
    p.loops(3);
    EXPECT_EQ(p.o.hoX, 100);
    EXPECT_EQ(p.o.hoY, 100);
    EXPECT_GT(p.events.numbers.size(), 0u) << "the nodes are still reached";
}

// The last node, (108, 108), is reached after 16 loops. With loop alone the next 4 loops go right
// from there to x 112; with reverse they go up to y 104. The whole way back takes another 16
// loops, so with loop and reverse loop 36 is 4 pixels into the new forward run.
TEST(CMovePathEnd, EndModes) {
    // Two steps of 8 pixels at one pixel a loop: right, then down.
    struct Case {
        const char* what;
        PathEnd end;
        int loops, x, y, speed;
    } cases[] = {
        {"end: stops on the last node", {}, 20, 108, 108, 0},
        {"loop: goes on from the last node", {.loop = true}, 20, 112, 108, 8},
        {"loop and reposition: back to the start", {.loop = true, .repos = true}, 20, 104, 100, 8},
        {"reposition alone: back to the start and stops", {.repos = true}, 20, 100, 100, 0},
        {"reverse: travels the last step back", {.reverse = true}, 20, 108, 104, 8},
        {"reverse to the first node: stops there", {.reverse = true}, 40, 100, 100, 0},
        {"reverse and loop: forward again", {.loop = true, .reverse = true}, 36, 104, 100, 8},
    };
    for (const Case& c : cases) {
        Path p({{0, 8, 8}, {24, 8, 8}}, c.end);
        p.loops(c.loops);
        EXPECT_EQ(p.o.hoX, c.x) << c.what;
        EXPECT_EQ(p.o.hoY, c.y) << c.what;
        // The speed tells a path that has ended from one that happens to be at that position.
        EXPECT_EQ(p.path.MT_Speed, c.speed) << c.what;
    }
}

TEST(CMovePathEnd, EndedPathDoesNotStartAgain) {
    Path p({{0, 8, 8}});
    p.loops(10);
    EXPECT_EQ(p.o.hoX, 108);
    p.path.start();
    p.loops(5);
    EXPECT_EQ(p.o.hoX, 108);
}

TEST(CMovePathEnd, NoStepsNeverMoves) {
    Path p({});
    p.loops(3);
    p.path.start();
    p.loops(3);
    EXPECT_EQ(p.o.hoX, 100);
    EXPECT_EQ(p.path.MT_Speed, 0);
}

TEST(CMovePathNodes, EventsAndMarks) {
    // Each step takes two loops. Arriving at a node raises -20 and -35, and the last node adds
    // -21. The name reported at the first node is that of the step which begins there, so "B"
    // belongs to the second step.
    Path p({{0, 2, 8}, {24, 2, 8, 0, u"B"}});
    p.loops(2);
    EXPECT_EQ(p.events.numbers, (std::vector<int>{-20, -35}));
    EXPECT_EQ(p.o.hoMark1, p.run.rhLoopCount);
    ASSERT_NE(p.o.hoMT_NodeName, nullptr);
    EXPECT_EQ(*p.o.hoMT_NodeName, u"B");
    p.loops(1);
    EXPECT_EQ(p.o.hoMark1, 0) << "cleared at the start of each loop";
    p.loops(1);
    EXPECT_EQ(p.events.numbers, (std::vector<int>{-20, -35, -20, -35, -21}));
    EXPECT_EQ(p.o.hoMark2, p.run.rhLoopCount);
}

TEST(CMovePathNodes, PauseHoldsTheObject) {
    // The second node pauses 50 x 20 ms: 50 loops of 20 ms.
    Path p({{0, 1, 8}, {0, 100, 8, 50}});
    p.loops(1);
    EXPECT_EQ(p.o.hoX, 101);
    EXPECT_EQ(p.events.numbers.size(), 2u) << "node events on arrival";
    // The pause is 1000 ms and each loop takes 20 ms off. The loop that uses up the last 20 ms
    // already moves the object again.
    p.loops(49);
    EXPECT_EQ(p.o.hoX, 101) << "still paused";
    p.loops(1);
    EXPECT_EQ(p.o.hoX, 102) << "moving again once the pause ran out";
}

TEST(CMovePathNodes, StartEndsAPauseStopKeepsIt) {
    Path p({{0, 1, 8}, {0, 100, 8, 50}});
    p.loops(2);
    p.path.start();
    p.loops(1);
    EXPECT_EQ(p.o.hoX, 102);
    // This pause lasts 5 x 20 = 100 ms. One loop of it has passed before the stop and three
    // follow, which leaves 20 ms.
    Path q({{0, 1, 8}, {0, 100, 8, 5}});
    q.loops(2);
    q.path.stop();
    q.loops(3);
    EXPECT_EQ(q.o.hoX, 101) << "20 ms of the pause left";
    q.loops(1);
    EXPECT_EQ(q.o.hoX, 102) << "moves on when the pause runs out";
}

TEST(CMovePathReverse, MidStepReturnsToTheStepStart) {
    Path p({{0, 100, 8}});
    p.loops(30);
    EXPECT_EQ(p.o.hoX, 130);
    p.path.reverse();
    // The upper 16 bits hold the whole pixels travelled in the current step. Turning round after
    // 30 of 100 pixels counts as having done 70 of the way back.
    EXPECT_EQ(p.path.MT_Calculs >> 16, 70);
    EXPECT_EQ(p.o.roc->rcDir, 16);
    p.loops(30);
    EXPECT_EQ(p.o.hoX, 100);
    EXPECT_EQ(p.path.MT_Speed, 0) << "the first node travelling back ends the path";
}

TEST(CMovePathNodeActions, GoToStopsAtTheNamedNode) {
    struct Case {
        const char* name;
        int loops;  // before the action
        int x;
        bool stopped;
    } cases[] = {
        {"c", 1, 120, true},      // ahead: travels on and stops there
        {"B", 15, 110, true},     // behind while moving: reverses
        {"none", 1, 125, false},  // unknown: nothing
    };
    for (const Case& c : cases) {
        // The nodes lie at x 100, 110 and 120, and names match whatever their case. For "B" the
        // object is at 115 after 15 loops and turns back to 110; for an unknown name it travels on
        // for all 25 loops to 125.
        Path p({{0, 10, 8, 0, u"A"}, {0, 10, 8, 0, u"b"}, {0, 10, 8, 0, u"C"}});
        p.loops(c.loops);
        std::string n = c.name;
        // The names are plain ASCII, so widening them character by character gives correct UTF-16.
        p.path.mtGotoNode(std::u16string(n.begin(), n.end()));
        p.loops(25 - c.loops);
        EXPECT_EQ(p.o.hoX, c.x) << "go to " << c.name;
        EXPECT_EQ(p.path.MT_Speed == 0, c.stopped) << "go to " << c.name;
    }
}

TEST(CMovePathNodeActions, BranchContinuesFromTheNamedNodesStep) {
    Path p({{0, 10, 8, 0, u"A"}, {0, 10, 8, 0, u"B"}, {24, 10, 8, 0, u"C"}});
    p.loops(3);
    p.path.mtBranchNode(u"c");
    EXPECT_EQ(p.path.MT_MoveNumber, 2);
    // A branch sets the node mark in the current loop, just as an arrival does.
    EXPECT_EQ(p.o.hoMark1, p.run.rhLoopCount);
    p.loops(2);
    EXPECT_EQ(p.o.hoX, 103) << "the new step starts where the object stood";
    // The 3 pixels done in the left step count as done in the new one, while its start is moved to
    // the object at (103, 100); two more loops give y 105.
    EXPECT_EQ(p.o.hoY, 105) << "and goes on from the 3 pixels already travelled";
}

TEST(CMovePathSetters, PositionMovesTheWholePath) {
    Path p({{0, 10, 8}}, {.loop = true, .repos = true});
    p.loops(2);
    // The object was at 102, so the whole path shifts by 198: the start goes to 298 and the last
    // node to 308. The eighth loop from here reaches 308 and is put back to 298.
    p.path.setXPosition(300);
    p.loops(7);
    EXPECT_EQ(p.o.hoX, 307);
    p.loops(1);
    EXPECT_EQ(p.o.hoX, 298) << "the node moved with the object, and the start too";
    p.loops(1);
    EXPECT_EQ(p.o.hoX, 299);
}

}  // namespace

}  // namespace runtime_movements_CMovePath_test
