// Sub-applications and the pause, played by the runner: a frame showing
// another frame of its own file (picture and the child's globals), the
// parent's events remote-controlling the child, a pause whose timer goes on
// from where it stopped, and a modal child that holds its parent until it
// ends.
#include "dwzwriter/SubApplications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_SubApplications_test {

namespace {

using namespace dwzw;

constexpr int kWidth = 160, kHeight = 120;
constexpr uint32_t kOuter = 0x0000FF;  // display layout 0xRRGGBB
constexpr uint32_t kInner = 0xFF0000;
constexpr uint32_t kSquare = 0x00FF00;
// The sub-application's box in the parent, and the square in the child.
constexpr int kSubX = 40, kSubY = 30, kSubW = 80, kSubH = 60;
constexpr int kSquareX = 10, kSquareY = 10, kSquareSide = 20;

uint32_t fileColour(uint32_t c) {
    return rgb(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
}
Event timerReaches(int32_t ms) { return condition(cnd::timerReached, 0, {timeParam(ms)}); }
std::vector<Token> timerValue() { return functionCall(expr::timerValue); }
Event endOfPause() { return condition(cnd::endOfPause); }
Event pauseFrame() { return action(act::pauseFrame); }
Event endApplication() { return action(act::endApplication); }
Event polled(Event e) {
    e.flags |= testedEveryLoop;
    return e;
}

// Frame 0 shows frame 1 in a sub-application; the child counts its loops
// in its own global 1, the parent its loops in global 2. The child's frame
// is red with a green square.
Application embedded(int32_t options) {
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    a.header.frameRate = 50;
    a.globalValues = {0, 0, 0, 0};
    int16_t sub = a.add(objectInfo(
        SubApplication{.name = "Inner", .width = kSubW, .height = kSubH, .startFrame = 1, .options = options}));
    int16_t green = a.addImage(solidImage(kSquareSide, kSquareSide, kSquare << 8 | 0xFF));
    int16_t square = a.add(Active{.name = "Square", .images = {green}});

    EventProgram outer;
    outer.nConditions.fill(40);
    outer.groups.push_back({.conditions = {always()}, .actions = {addToGlobalValue(2, {num(1)})}});
    Frame first{.width = kWidth, .height = kHeight, .background = fileColour(kOuter), .name = "Outer"};
    first.objects = {{.oi = sub, .x = kSubX, .y = kSubY}};
    first.events = eventChunk(outer, a.unicode);
    a.frames.push_back(first);

    EventProgram inner;
    inner.nConditions.fill(40);
    inner.groups.push_back({.conditions = {always()}, .actions = {addToGlobalValue(1, {num(1)})}});
    // A modal child ends its application once it has counted 5 loops.
    inner.groups.push_back(
        {.conditions = {globalValueIs(1, cmp::greaterOrEqual, {num(5)})}, .actions = {endApplication()}});
    Frame second{.width = kWidth, .height = kHeight, .background = fileColour(kInner), .name = "Inner"};
    second.objects = {{.oi = square, .x = kSquareX, .y = kSquareY}};
    second.events = eventChunk(inner, a.unicode);
    a.frames.push_back(second);
    return a;
}
// The child's window takes the object's size.
constexpr int32_t kBoxed = pxeopt::play | pxeopt::parentSize;
Application embeddedFrame() { return embedded(kBoxed); }

// The parent's picture: its background, the child's frame in the
// sub-application's box, the child's square inside it.
std::vector<uint8_t> embeddedPicture() {
    std::vector<uint8_t> p(static_cast<size_t>(kWidth * kHeight * 4));
    auto fill = [&](int x0, int y0, int w, int h, uint32_t c) {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) {
                uint8_t* d = &p[static_cast<size_t>((y * kWidth + x) * 4)];
                d[0] = (c >> 16) & 0xFF;
                d[1] = (c >> 8) & 0xFF;
                d[2] = c & 0xFF;
                d[3] = 255;
            }
    };
    fill(0, 0, kWidth, kHeight, kOuter);
    fill(kSubX, kSubY, kSubW, kSubH, kInner);
    fill(kSubX + kSquareX, kSubY + kSquareY, kSquareSide, kSquareSide, kSquare);
    return p;
}

// The parent remote-controls its child and asks about it: global value 2 of the child is set
// to 2.5 and read back into the parent's global 3; global string 1 of the
// child is set and its length read back into the parent's global 4. At
// the parent's loop 3 it asks the child for its frame numbered 1 (index 0),
// which is the parent's own frame: the child then plays it, with a child of
// its own that plays frame 1.
Application remoteControl() {
    Application a = embedded(kBoxed);
    a.globalStrings = {""};
    const int16_t sub = 0;
    EventProgram outer;
    outer.nConditions.fill(40);
    outer.groups.push_back({.conditions = {always()}, .actions = {addToGlobalValue(2, {num(1)})}});
    outer.groups.push_back(
        {.conditions = {always()},
         .actions = {subAppAction(sub, subapp::setGlobalValue, {expression({num(2)}), expression({dbl(2.5)})}),
                     subAppAction(sub, subapp::setGlobalString, {expression({num(1)}), expression({str("four")})}),
                     setGlobalValue(3, {subAppExpression(sub, subapp::globalValue), num(2), close()}),
                     setGlobalValue(4, functionCall(expr::len, {{subAppExpression(sub, subapp::globalString), num(1),
                                                                 close()}}))}});
    // Global 1 counts the loops in which the child shows and has not
    // finished, and 100 more for each loop in which it changed frame.
    Event notFinished = polled(subAppCondition(sub, subapp::finished));
    notFinished.flags2 |= 1;
    outer.groups.push_back({.conditions = {polled(subAppCondition(sub, subapp::visible)), notFinished},
                            .actions = {addToGlobalValue(1, {num(1)})}});
    outer.groups.push_back({.conditions = {polled(subAppCondition(sub, subapp::frameChanged))},
                            .actions = {addToGlobalValue(1, {num(100)})}});
    outer.groups.push_back({.conditions = {globalValueIs(2, cmp::equal, {num(3)})},
                            .actions = {subAppAction(sub, subapp::jumpFrame, {expression({num(1)})})}});
    a.frames[0].events = eventChunk(outer, a.unicode);
    return a;
}

// A frame that counts its loops in global 4 and pauses itself at loop 20;
// global 1 holds the timer, global 2 counts the timer reaching 2000 ms,
// global 3 the ends of pause.
Application pausedTimer() {
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    a.header.frameRate = 50;
    a.globalValues = {0, 0, 0, 0};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back({.conditions = {always()}, .actions = {addToGlobalValue(4, {num(1)})}});
    p.groups.push_back({.conditions = {always()}, .actions = {setGlobalValue(1, timerValue())}});
    p.groups.push_back({.conditions = {timerReaches(2000)}, .actions = {addToGlobalValue(2, {num(1)})}});
    p.groups.push_back({.conditions = {endOfPause()}, .actions = {addToGlobalValue(3, {num(1)})}});
    p.groups.push_back({.conditions = {globalValueIs(4, cmp::equal, {num(20)})}, .actions = {pauseFrame()}});
    Frame f{.width = kWidth, .height = kHeight};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// The timer, read back as an int, is within a millisecond of the value
// expected at each tick (the clock adds up fiftieths of a second).
std::string timerNear(const std::vector<nlohmann::json>& trace, int tick, int ms) {
    const nlohmann::json& got = trace.at(static_cast<size_t>(tick - 1))["globals"][0];
    if (!got.is_number() || std::abs(got.get<int>() - ms) > 1)
        return "tick " + std::to_string(tick) + ": timer " + got.dump() + ", expected " + std::to_string(ms);
    return "";
}

const GameCase kCases[] = {
    // The child starts at the parent's first loop and plays one loop per
    // parent loop; it keeps globals of its own.
    {.name = "SubAppPlaysAnotherFrame",
     .game = embeddedFrame,
     .ticks = 3,
     .expect = {{1, "objects[0].subApp.frame", 1},
                {1, "objects[0].subApp.globals[0]", 1},
                {3, "objects[0].subApp.globals[0]", 3},
                {3, "objects[0].subApp.state", 3},  // running
                {3, "objects[0].visible", true},
                {3, "frame", 0},
                {3, "globals[0]", 0},
                {3, "globals[1]", 3}},
     .pictureTolerance = 2},
    {.name = "SubAppRemoteControl",
     .game = remoteControl,
     .ticks = 4,
     .expect = {{1, "objects[0].subApp.globals[1]", 2.5},
                {1, "objects[0].subApp.globalStrings[0]", "four"},
                {1, "globals[2]", 2.5},
                {1, "globals[3]", 4},
                {3, "objects[0].subApp.frame", 1},
                // Asked at loop 3, the jump happens at the end of the child's
                // next loop: it then plays frame 0 with a child of its own.
                {4, "objects[0].subApp.frame", 0},
                // The child's first loop is a change of frame too (from 0).
                {3, "globals[0]", 103},
                {4, "globals[0]", 204},
                {4, "objects[0].subApp.objects[0].subApp.frame", 1}}},
    // Paused at loop 20 (timer 390 ms: 19 loops of 20 ms after the 10 ms
    // stall), resumed by a touch 41 ticks later: the timer goes on from
    // 390, so 2000 ms is reached at tick 142 rather than 101.
    {.name = "PauseShiftsTheTimer",
     .game = pausedTimer,
     .ticks = 143,
     .input = "2 stall 10\n61 touch-began 1 5 5\n62 touch-ended 1 5 5\n",
     .expect = {{19, "pause", 0},
                {20, "pause", 1},
                {21, "globals[3]", 20},
                {60, "pause", 1},
                {60, "globals[3]", 20},
                {60, "globals[2]", 0},
                {61, "pause", 0},
                {61, "globals[2]", 1},
                {61, "globals[3]", 21},
                {141, "globals[1]", 0},
                {142, "globals[1]", 1},
                {143, "globals[1]", 1}},
     .traceCheck =
         [](const std::vector<nlohmann::json>& t) {
             for (auto [tick, ms] : {std::pair{20, 390}, {60, 390}, {61, 390}, {62, 410}, {142, 2010}}) {
                 std::string problem = timerNear(t, tick, ms);
                 if (!problem.empty()) return problem;
             }
             return std::string();
         }},
    // A modal child pauses its parent: the parent's loops do not count until
    // the child ends at its loop 5; the object goes at the end of the next
    // loop.
    {.name = "ModalSubAppHoldsItsParent",
     .game = [] { return embedded(kBoxed | pxeopt::modal); },
     .ticks = 7,
     .expect = {{1, "pause", 1},
                {1, "objects[0].subApp.globals[0]", 1},
                {4, "pause", 1},
                {4, "globals[1]", 0},
                {4, "objects[0].subApp.globals[0]", 4},
                {5, "pause", 0},
                {5, "objects[0].subApp", nullptr},
                {5, "objects.size", 1},
                {5, "globals[1]", 0},
                {6, "globals[1]", 1},
                {6, "objects.size", 0},
                {7, "globals[1]", 2}}},
};

INSTANTIATE_TEST_SUITE_P(SubApplications, GameCases, testing::ValuesIn(kCases), caseName);

// The kept picture is the one painted here.
TEST(SubApplications, KeptPictureIsThePaintedOne) {
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/SubAppPlaysAnotherFrame.png", kWidth,
                                        kHeight, embeddedPicture(), 2),
              "");
}

}  // namespace

}  // namespace games_SubApplications_test
