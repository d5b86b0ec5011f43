// The frame's and the timer's events played by the runner: frames left by
// their own events, objects made by name every second and counted, timers
// through a stalled loop, a question asked by the events and answered from
// the input script, and lives running out.
#include <string>
#include <utility>
#include <vector>

#include "dwzwriter/DefaultGameFrames.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_FramesAndTimers_test {

namespace {

using namespace dwzw;

Event globalIs(int n, int16_t comparison, int value) { return globalValueIs(n, comparison, {num(value)}); }
Event setGlobal(int n, std::vector<Token> value) { return setGlobalValue(n, std::move(value)); }
Event addGlobal(int n, int value) { return addToGlobalValue(n, {num(value)}); }
Event startOfFrame() { return condition(cnd::startOfFrame); }
Event timerEvery(int32_t ms) { return polledCondition(cnd::timerEvery, 0, {everyParam(ms)}); }

// Three frames at 50 loops a second. Every loop counts in global 1 and
// writes the frame's number (from 1) in global 3; each start of the second
// frame counts in global 4.
//   frame 1: global 1 reaches 3: next frame;
//   frame 2: global 1 reaches 6 with fewer than 2 restarts (global 2):
//            restart the frame; after 2 restarts: jump to the frame of
//            handle 0, the third;
//   frame 3: global 1 reaches 12: end of the application.
Application threeFrames() {
    Application a;
    a.header.frameRate = 50;
    a.globalValues = {0, 0, 0, 0};
    // Handle 0 names the third frame.
    a.frameHandles = std::vector<int16_t>{2, 0, 1};
    auto counting = [](EventProgram& p) {
        p.nConditions.fill(40);
        p.groups.push_back({.conditions = {always()}, .actions = {addGlobal(1, 1)}});
        p.groups.push_back({.conditions = {always()}, .actions = {setGlobal(3, functionCall(expr::frameNumber))}});
    };
    EventProgram first, second, third;
    counting(first);
    first.groups.push_back({.conditions = {globalIs(1, cmp::greaterOrEqual, 3)}, .actions = {action(act::nextFrame)}});
    counting(second);
    second.groups.push_back({.conditions = {startOfFrame()}, .actions = {addGlobal(4, 1)}});
    Param handle0 = rawParam(26, {0, 0});
    second.groups.push_back(
        {.conditions = {globalIs(2, cmp::greaterOrEqual, 2)}, .actions = {action(act::jumpToFrame, 0, {handle0})}});
    second.groups.push_back({.conditions = {globalIs(1, cmp::greaterOrEqual, 6), globalIs(2, cmp::lower, 2)},
                             .actions = {addGlobal(2, 1), action(act::restartFrame)}});
    counting(third);
    third.groups.push_back(
        {.conditions = {globalIs(1, cmp::greaterOrEqual, 12)}, .actions = {action(act::endApplication)}});
    for (EventProgram* p : {&first, &second, &third}) {
        Frame f{.width = 320, .height = 240};
        f.events = eventChunk(*p, a.unicode);
        a.frames.push_back(f);
    }
    return a;
}

std::vector<Seen> at(int tick, int frame, const char* state) {
    return {{tick, "frame", frame}, {tick, "state", state}};
}
std::vector<Seen> join(std::vector<std::vector<Seen>> parts) {
    std::vector<Seen> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Two ships; every second the timer makes a dot beside each, by name in
// other letters; global 1 holds the number of objects, global 2 counts the
// loops in which there are at least four actives.
Application dotsEverySecond() {
    Application a;
    a.header.frameRate = 50;
    a.globalValues = {0, 0};
    int16_t blue = a.addImage(solidImage(10, 10, 0x2040FFFF));
    int16_t red = a.addImage(solidImage(4, 4, 0xFF0000FF));
    int16_t ship = a.add(Active{.name = "Ship", .images = {blue}});
    int16_t dot =
        a.add(Active{.name = "Dot",
                     .images = {red},
                     .oeFlags = oe::movements | oe::animations | oe::values | oe::sprite | oe::notCreatedAtStart});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(
        {.conditions = {timerEvery(1000)},
         .actions = {action(act::createObjectByName, 0,
                            {expression({str("dOT")}, 0, 45), positionParam(ship, kind::active, 0, 20)})}});
    p.groups.push_back(
        {.conditions = {always()}, .actions = {setGlobal(1, functionCall(expr::objectCountOfAllKinds))}});
    p.groups.push_back(
        {.conditions = {polledCondition(cnd::compareActiveCount, 0, {expression({num(4)}, cmp::greaterOrEqual)})},
         .actions = {addGlobal(2, 1)}});
    Frame f{.width = 320, .height = 240};
    f.objects = {{.oi = ship, .x = 50, .y = 50}, {.oi = ship, .x = 150, .y = 50}, {.oi = dot, .x = 0, .y = 0}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// At 50 loops a second: every 500 ms counts in global 1, the timer reaching
// 2000 ms in global 2, a named timer every 250 ms (scheduled at the start
// of the frame, endless) in global 3; global 4 holds the timer.
Application timers() {
    Application a;
    a.header.frameRate = 50;
    a.globalValues = {0, 0, 0, 0};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(
        {.conditions = {startOfFrame()},
         .actions = {action(act::namedTimerRepeating, 0,
                            {timeParam(0), expression({num(0)}), timeParam(250), expression({str("Beat")}, 0, 45)})}});
    p.groups.push_back({.conditions = {timerEvery(500)}, .actions = {addGlobal(1, 1)}});
    p.groups.push_back(
        {.conditions = {condition(cnd::timerReached, 0, {timeParam(2000)})}, .actions = {addGlobal(2, 1)}});
    p.groups.push_back({.conditions = {condition(cnd::onNamedTimer, 0, {expression({str("beat")}, 0, 45)})},
                        .actions = {addGlobal(3, 1)}});
    p.groups.push_back({.conditions = {always()}, .actions = {setGlobal(4, functionCall(expr::timerValue))}});
    Frame f{.width = 320, .height = 240};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// The frame rate set to 25 at the start of the frame: the clock moves 40 ms
// a tick from then on; global 1 holds the timer, global 2 the frame rate
// measured.
Application slowerFrameRate() {
    Application a;
    a.header.frameRate = 50;
    a.globalValues = {0, 0};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back({.conditions = {globalIs(1, cmp::greaterOrEqual, 100)},
                        .actions = {action(act::setFrameRate, 0, {expression({num(25)})})}});
    p.groups.push_back({.conditions = {always()}, .actions = {setGlobal(1, functionCall(expr::timerValue))}});
    Frame f{.width = 320, .height = 240};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// The events ask the question at the start of the frame; answer 2 (right)
// sets global 1 to 22 and global 2 to 1; a wrong answer sets global 2 to 2.
Application askedQuestion() {
    Application a;
    a.header.gaCxWin = 240;
    a.header.gaCyWin = 180;
    a.globalValues = {0, 0};
    int16_t q = a.add(Question{.name = "Quiz",
                               .paragraphs = {"Which?", "This one", "That one"},
                               .correct = {2},
                               .oeFlags = oe::notCreatedAtStart});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(
        {.conditions = {startOfFrame()}, .actions = {action(act::askQuestion, q, {createParam(q, -1, 0, 20, 20)})}});
    p.groups.push_back({.conditions = {condition(cnd::questionAnswered, q, {expression({num(2)})})},
                        .actions = {setGlobal(1, {num(22)})}});
    p.groups.push_back({.conditions = {condition(cnd::answeredCorrectly, q)}, .actions = {setGlobal(2, {num(1)})}});
    p.groups.push_back({.conditions = {condition(cnd::answeredWrongly, q)}, .actions = {setGlobal(2, {num(2)})}});
    Frame f{.width = 240, .height = 180};
    f.objects = {{.oi = q, .x = 0, .y = 0}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// Two lives, one taken every 100 ms even when none are left: losing the
// last counts once in global 1.
Application livesRunOut() {
    Application a;
    a.header.frameRate = 50;
    a.header.livesInit = 2;
    a.globalValues = {0};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(
        {.conditions = {timerEvery(100)}, .actions = {action(act::subFromLives, 0, {expression({num(1)})})}});
    p.groups.push_back({.conditions = {condition(cnd::noLivesLeft)}, .actions = {addGlobal(1, 1)}});
    Frame f{.width = 320, .height = 240};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// The default game's way from frame to frame on a small stand-in: the hero
// placed at x (the door is at the left wall) and, with points, five points
// every 100 ms.
Application leavingTheFirstFrame(int heroX, bool points) {
    Application a;
    a.header.frameRate = 50;
    int16_t square = a.addImage(solidImage(16, 16, 0x40C040FF));
    DefaultGameObjects oi;
    oi.sky = a.add(QuickBackdrop{.name = "Sky", .width = 640, .height = 448, .color1 = 0x402010});
    oi.ground = a.add(QuickBackdrop{.name = "Ground", .width = 640, .height = 32, .obstacle = 1, .colMode = 1});
    oi.sideWall = a.add(QuickBackdrop{.name = "Wall", .width = 16, .height = 448, .obstacle = 1, .colMode = 1});
    oi.hero = a.add(Active{.name = "Hero", .images = {square}});
    oi.patrol = a.add(Active{.name = "Patrol", .images = {square}});
    oi.lives = a.add(Lives{.name = "Lives", .player = 1});
    oi.score = a.add(Score{.name = "Score", .player = 1});
    oi.title = a.add(Text{.name = "Title", .text = "Title"});
    EventProgram first;
    first.nConditions.fill(40);
    if (points)
        first.groups.push_back(
            {.conditions = {timerEvery(100)}, .actions = {action(act::addToScore, 0, {expression({num(5)})})}});
    addFrameChanges(a, first, oi);
    Frame f{.width = 640, .height = 480};
    f.objects = {{.oi = oi.hero, .x = heroX, .y = 448}};
    f.events = eventChunk(first, a.unicode);
    a.frames.insert(a.frames.begin(), f);
    return a;
}
Application heroAtTheDoor() { return leavingTheFirstFrame(20, false); }
Application heroScoring() { return leavingTheFirstFrame(100, true); }

const GameCase kCases[] = {
    {.name = "EventsWalkThreeFrames",
     .game = threeFrames,
     .ticks = 14,
     // Global 1 reaches 3 in the third loop: the second frame starts in the
     // same tick and plays its first loop. It reaches 6 in the fifth: the
     // frame restarts in place and plays again from the next tick, where
     // the second restart is asked; after it the jump by handle 0 takes the
     // third frame, which ends the application when global 1 reaches 12.
     .expect = join({at(1, 0, "running"),
                     {{1, "globals[0]", 1}, {1, "globals[2]", 1}, {1, "quit", 0}},
                     at(2, 0, "running"),
                     at(3, 1, "running"),
                     {{3, "quit", 1}, {3, "globals[0]", 4}, {3, "globals[2]", 2}, {3, "globals[3]", 1}},
                     at(5, 1, "running"),
                     // A restart in place stays inside the frame: the quit
                     // code the application saw last is still 1.
                     {{5, "quit", 1}, {5, "globals[1]", 1}, {5, "globals[3]", 1}},
                     at(6, 1, "running"),
                     {{6, "globals[3]", 2}, {6, "globals[1]", 2}},
                     at(7, 2, "running"),
                     {{7, "quit", 3}, {7, "globals[3]", 3}, {7, "globals[0]", 9}, {7, "globals[2]", 3}},
                     at(9, 2, "running"),
                     at(10, -1, "end"),
                     {{10, "quit", -2}, {10, "globals[0]", 12}},
                     at(14, -1, "end")})},
    {.name = "DotsMadeByNameEverySecond",
     .game = dotsEverySecond,
     .ticks = 101,
     .expect = {{1, "objects.size", 2},
                {1, "globals[0]", 2},
                // The timer is 0 in the first loop: 1000 ms in the 51st.
                {50, "objects.size", 2},
                {51, "objects.size", 4},
                {51, "globals[0]", 4},
                {51, "objects[2].name", "Dot"},
                // The parents are walked from the last made.
                {51, "objects[2].x", 150},
                {51, "objects[2].y", 70},
                {51, "objects[3].x", 50},
                {51, "objects[3].y", 70},
                {51, "globals[1]", 1},
                {100, "objects.size", 4},
                {101, "objects.size", 6},
                {101, "globals[0]", 6},
                {101, "globals[1]", 51}}},
    {.name = "TimersCatchUpAfterAStall",
     .game = timers,
     .ticks = 91,
     .input = "# the sixtieth loop takes 1.2 s more\n60 stall 1200\n",
     .expect = {{1, "globals[3]", 0},
                {1, "globals[2]", 1},
                {13, "globals[2]", 1},
                {14, "globals[2]", 2},
                {25, "globals[0]", 0},
                {26, "globals[0]", 1},
                {51, "globals[0]", 2},
                {59, "globals[3]", 1160},
                {59, "globals[1]", 0},
                {59, "globals[2]", 5},
                // 2380 ms: the every-500 condition fires, the timer passes
                // 2000 and the named timer catches up five beats.
                {60, "globals[3]", 2380},
                {60, "globals[0]", 3},
                {60, "globals[1]", 1},
                {60, "globals[2]", 10},
                {61, "globals[0]", 4},
                {65, "globals[0]", 4},
                {66, "globals[0]", 5},
                {90, "globals[1]", 1},
                {90, "globals[0]", 5},
                {91, "globals[0]", 6}}},
    {.name = "FrameRateSetByTheEvents",
     .game = slowerFrameRate,
     .ticks = 10,
     // The rate changes in the seventh loop (the timer at 120 ms): from the
     // next tick on the clock moves 40 ms a tick.
     .expect = {{1, "globals[0]", 0},
                {5, "globals[0]", 80},
                {6, "globals[0]", 100},
                {7, "globals[0]", 120},
                {8, "globals[0]", 160},
                {10, "globals[0]", 240}}},
    {.name = "QuestionAskedByTheEvents",
     .game = askedQuestion,
     .ticks = 5,
     .input = "3 answer 2\n",
     .expect = {{2, "objects.size", 1},
                {2, "objects[0].type", 4},
                {2, "globals[0]", 0},
                {3, "globals[0]", 22},
                {3, "globals[1]", 1},
                {5, "objects.size", 0}}},
    {.name = "QuestionAskedByTheEventsAnsweredWrong",
     .game = askedQuestion,
     .ticks = 5,
     .input = "3 answer 1\n",
     .expect = {{3, "globals[0]", 0}, {3, "globals[1]", 2}}},
    {.name = "LosingTheLastLifeCountsOnce",
     .game = livesRunOut,
     .ticks = 40,
     .expect = {{5, "players.lives[0]", 2},
                {6, "players.lives[0]", 1},
                {10, "players.lives[0]", 1},
                {11, "players.lives[0]", 0},
                {10, "globals[0]", 0},
                {11, "globals[0]", 1},
                {40, "globals[0]", 1}}},
    {.name = "DefaultGameDoorLeadsToTheSecondFrame",
     .game = heroAtTheDoor,
     .ticks = 3,
     .expect = {{1, "frame", 1}, {3, "frame", 1}, {3, "state", "running"}, {3, "objects.size", 5}}},
    {.name = "DefaultGameScoreLeadsToTheSecondFrame",
     .game = heroScoring,
     .ticks = 32,
     .expect = {{30, "frame", 0}, {30, "players.scores[0]", 25}, {31, "frame", 1}, {32, "frame", 1}}},
    {.name = "StallNeedsMilliseconds", .game = timers, .input = "1 stall -5\n", .status = 2},
};

INSTANTIATE_TEST_SUITE_P(FramesAndTimers, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_FramesAndTimers_test
