// Movements that run by themselves, played by the runner: a ball bouncing
// inside a box of obstacle backdrops, balls bouncing inside the play area,
// an object on a looping path with a pause, and a shot bullet that leaves
// the frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_AutoMovements_test {

namespace {

// A 320 x 240 frame walled by 16-pixel obstacle backdrops (their inner
// edges at x 16 and 304, y 16 and 224); a 16 x 16 ball, hot spot at its top
// left corner, starts at (100, y) and bounces on the walls.
dwzw::Application ballInABox(const dwzw::Ball& movement, int y) {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t ball = a.addImage(solidImage(16, 16, 0xFF0000FF));
    int16_t wide = a.addImage(solidImage(320, 16, 0x404040FF));
    int16_t tall = a.addImage(solidImage(16, 240, 0x404040FF));
    int16_t top = a.add(Backdrop{.name = "Top", .image = wide, .obstacle = 1});
    int16_t side = a.add(Backdrop{.name = "Side", .image = tall, .obstacle = 1});
    int16_t b = a.add(Active{.name = "Ball", .images = {ball}, .movements = {movement}});
    EventProgram p;
    p.groups.push_back({.conditions = {collidesWithBackdrop(b)}, .actions = {bounce(b)}});
    Frame f{.width = 320, .height = 240, .name = "Box", .layers = {Layer{.nBkdLOs = 4}}};
    f.objects = {{.oi = top, .x = 0, .y = 0},
                 {.oi = top, .x = 0, .y = 224},
                 {.oi = side, .x = 0, .y = 0},
                 {.oi = side, .x = 304, .y = 0},
                 {.oi = b, .x = 100, .y = y}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// Speed 60 with some randomness, starting in direction 5 from (100, 80).
dwzw::Application randomBallInABox() {
    return ballInABox(dwzw::Ball{.speed = 60, .bounce = 10, .angles = 2, .security = 50, .start = {.dirs = 1 << 5}},
                      80);
}

// Speed 60 is a single step of 60 x 32 = 1920 units a tick; direction 5
// moves by (142, -212) x 1920 in 16.16: 4.16 pixels right and 6.21 up. The
// ball meets the top wall at tick 11; until then its place is fixed.
struct Place {
    int tick, x, y;
};
const Place kBeforeTheFirstBounce[] = {{1, 104, 73}, {2, 108, 67}, {3, 112, 61}, {4, 116, 55}, {5, 120, 48},
                                       {6, 124, 42}, {7, 129, 36}, {8, 133, 30}, {9, 137, 24}, {10, 141, 17}};

std::string placeOfBall(const nlohmann::json& line, int x, int y) {
    for (const auto& o : line["objects"]) {
        if (o["name"] != "Ball") continue;
        if (o["x"] == x && o["y"] == y) return "";
        return "tick " + line["tick"].dump() + ": the ball is at (" + o["x"].dump() + ", " + o["y"].dump() +
               "), expected (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return "tick " + line["tick"].dump() + ": no ball";
}

// The ball's first ticks are exact; every tick its box lies inside the
// walls; over the run it reaches near every wall.
std::string ballStaysInside(const std::vector<nlohmann::json>& trace) {
    for (const Place& p : kBeforeTheFirstBounce) {
        if (static_cast<size_t>(p.tick) > trace.size()) return "the trace is too short";
        std::string wrong = placeOfBall(trace[static_cast<size_t>(p.tick - 1)], p.x, p.y);
        if (!wrong.empty()) return wrong;
    }
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (const auto& line : trace) {
        for (const auto& o : line["objects"]) {
            if (o["name"] != "Ball") continue;
            int x = o["x"], y = o["y"];
            if (x < 16 || x + 16 > 304 || y < 16 || y + 16 > 224)
                return "tick " + line["tick"].dump() + ": the ball is at (" + std::to_string(x) + ", " +
                       std::to_string(y) + "), outside the walls";
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (minX > 24 || maxX < 280 || minY > 24 || maxY < 200)
        return "the ball only covered x " + std::to_string(minX) + ".." + std::to_string(maxX) + ", y " +
               std::to_string(minY) + ".." + std::to_string(maxY) + ": it did not bounce off every wall";
    return "";
}

// Speed 64 (8 pixels a tick) to the right from (100, 100), no randomness
// and no security: a path fixed tick by tick.
dwzw::Application straightBallInABox() {
    return ballInABox(dwzw::Ball{.speed = 64, .angles = 2, .start = {.dirs = 1 << 0}}, 100);
}

// Right from 100: x = 100 + 8t, free up to 284 (tick 23). Tick 24 reaches
// 292, into the right wall: the approach halves between 292 and the place
// before the loop, 284 (288 free, 290 and 289 blocked), and stops at 288;
// corners 2 and 4 are blocked (row 6), direction 0 rebounds to 16. Left 8 a
// tick reaches 16 at tick 58; tick 59 reaches 8, in the left wall: the
// approach (12, 14, 15 blocked, then 16 free) puts it back on 16; corners 1
// and 8 blocked (row 9) turn direction 16 to 0. Right again: 288 at tick 93,
// and tick 94 bounces as tick 24 did.
std::string ballGoesStraightBetweenTheWalls(const std::vector<nlohmann::json>& trace) {
    auto expected = [](int t) -> std::pair<int, int> {
        if (t <= 23) return {100 + 8 * t, 0};
        if (t == 24) return {288, 16};
        if (t <= 59) return {std::max(16, 288 - 8 * (t - 24)), t == 59 ? 0 : 16};
        if (t <= 94) return {std::min(288, 16 + 8 * (t - 59)), t == 94 ? 16 : 0};
        return {288 - 8 * (t - 94), 16};
    };
    for (const auto& line : trace) {
        int t = line["tick"];
        auto [x, dir] = expected(t);
        std::string wrong = placeOfBall(line, x, 100);
        if (!wrong.empty()) return wrong;
        if (line["objects"][0]["dir"] != dir)
            return "tick " + std::to_string(t) + ": direction " + line["objects"][0]["dir"].dump() + ", expected " +
                   std::to_string(dir);
    }
    return "";
}

// Thirty balls in a 200 x 150 frame without walls: leaving the play area
// on any side bounces them (the rule of the bunnymark).
dwzw::Application ballsInThePlayArea() {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t img = a.addImage(solidImage(8, 8, 0xFFFF00FF));
    int16_t b = a.add(Active{.name = "Ball", .images = {img}, .movements = {Ball{.speed = 50, .start = {.dirs = -1}}}});
    EventProgram p;
    p.groups.push_back({.conditions = {condition(cnd::leftPlayArea, b, {shortParam(20, 15)})}, .actions = {bounce(b)}});
    Frame f{.width = 200, .height = 150, .name = "Area"};
    for (int i = 0; i < 30; i++) f.objects.push_back({.oi = b, .x = 10 + (i * 37) % 180, .y = 10 + (i * 53) % 130});
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// Until a ball comes near a side its place is fixed by its direction: speed
// 50 is one step of 1600 units a tick, (Cosinus32[d], Sinus32[d]) x 1600 in
// 16.16 from its start, the tables holding trunc(256 cos) and
// -trunc(256 sin) of d x 11.25 degrees.
std::string ballsMoveStraightUntilASide(const std::vector<nlohmann::json>& trace) {
    int checked = 0;
    for (int i = 0; i < 30; i++) {
        const int64_t x0 = 10 + (i * 37) % 180, y0 = 10 + (i * 53) % 130;
        // A ball within a step of a side may bounce in its first tick, and
        // the trace then shows only its new direction.
        if (x0 < 7 || x0 + 8 > 193 || y0 < 7 || y0 + 8 > 143) continue;
        int dir = -1;
        for (const auto& line : trace) {
            const auto& o = line["objects"][static_cast<size_t>(i)];
            if (dir < 0) dir = o["dir"];
            const int64_t t = line["tick"];
            const double angle = dir * 11.25 * 3.14159265358979323846 / 180;
            const int64_t cx = static_cast<int64_t>(256 * std::cos(angle));
            const int64_t sy = -static_cast<int64_t>(256 * std::sin(angle));
            const int64_t x = ((x0 << 16) + cx * 1600 * t) >> 16;
            const int64_t y = ((y0 << 16) + sy * 1600 * t) >> 16;
            if (x < 0 || x + 8 > 200 || y < 0 || y + 8 > 150) break;
            if (o["x"] != x || o["y"] != y || o["dir"] != dir)
                return "tick " + std::to_string(t) + ": ball " + std::to_string(i) + " at (" + o["x"].dump() + ", " +
                       o["y"].dump() + ") in direction " + o["dir"].dump() + ", expected (" + std::to_string(x) + ", " +
                       std::to_string(y) + ") in " + std::to_string(dir);
            checked++;
        }
    }
    return checked >= 100 ? "" : "only " + std::to_string(checked) + " places checked";
}

std::string ballsStayInThePlayArea(const std::vector<nlohmann::json>& trace) {
    std::string straight = ballsMoveStraightUntilASide(trace);
    if (!straight.empty()) return straight;
    int touches = 0;
    for (const auto& line : trace) {
        if (line["objects"].size() != 30) return "tick " + line["tick"].dump() + ": not 30 balls";
        for (const auto& o : line["objects"]) {
            int x = o["x"], y = o["y"];
            if (x < 0 || x + 8 > 200 || y < 0 || y + 8 > 150)
                return "tick " + line["tick"].dump() + ": ball " + o["number"].dump() + " is at (" + std::to_string(x) +
                       ", " + std::to_string(y) + "), out of the play area";
            if (x < 4 || x + 8 > 196 || y < 4 || y + 8 > 146) touches++;
        }
    }
    return touches > 30 ? "" : "the balls came near the edges only " + std::to_string(touches) + " times";
}

dwzw::PathStepDef step(int dir, int dx, int dy, int speed, int pause = 0) {
    double length = std::sqrt(dx * dx + dy * dy);
    return {.speed = static_cast<uint8_t>(speed),
            .dir = static_cast<uint8_t>(dir),
            .dx = static_cast<int16_t>(dx),
            .dy = static_cast<int16_t>(dy),
            .cosinus = static_cast<int16_t>(std::lround(dx / length * 16384)),
            .sinus = static_cast<int16_t>(std::lround(dy / length * 16384)),
            .length = static_cast<int16_t>(length),
            .pause = static_cast<int16_t>(pause)};
}

// Ticks of 20 ms. Right 32 pixels at speed 16 (2 a tick): ticks 1-16.
// The next node pauses 5 x 20 ms: ticks 17-20 wait, tick 21 moves on.
// Down 32 at speed 32 (4 a tick): ticks 21-28. Back up-left (-32, -32),
// length 45, at speed 45 (5.625 a tick): ticks 29-36 end on the start.
dwzw::Application pathLoop() {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t img = a.addImage(solidImage(8, 8, 0x00FF00FF));
    int16_t o = a.add(
        Active{.name = "Walker",
               .images = {img},
               .movements = {
                   Path{.loop = true, .steps = {step(0, 32, 0, 16), step(24, 0, 32, 32, 5), step(12, -32, -32, 45)}}}});
    Frame f{.width = 320, .height = 240, .name = "Path"};
    f.objects = {{.oi = o, .x = 100, .y = 50}};
    a.frames.push_back(f);
    return a;
}

// A path of three 20-pixel steps to the right through nodes "A", "B" and
// "C" at speed 16 (2 pixels a tick); an event sends the walker to node
// "b" (names compare without case): it stops on B, 20 pixels on.
dwzw::Application goToNode() {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t img = a.addImage(solidImage(8, 8, 0x00FFFFFF));
    auto named = [](PathStepDef s, const char* name) {
        s.name = name;
        return s;
    };
    int16_t o =
        a.add(Active{.name = "Walker",
                     .images = {img},
                     .movements = {Path{.steps = {named(step(0, 20, 0, 16), "A"), named(step(0, 20, 0, 16), "B"),
                                                  named(step(0, 20, 0, 16), "C")}}}});
    EventProgram p;
    p.groups.push_back(
        {.conditions = {once()}, .actions = {action(act::gotoNode, o, {expression({str("b")}, 0, 45)})}});
    Frame f{.width = 320, .height = 240, .name = "GoTo"};
    f.objects = {{.oi = o, .x = 100, .y = 50}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// A still shooter fires once to the right at speed 64 (8 pixels a tick):
// the events run after the moves, so the bullet flies from tick 2; at
// 384 it lies 64 pixels beyond the 320-pixel frame and stays, at 392 it is
// destroyed.
dwzw::Application shot() {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t img = a.addImage(solidImage(8, 8, 0x0000FFFF));
    int16_t gun = a.add(Active{.name = "Gun", .images = {img}, .movements = {Stationary{}}});
    // In the frame but not created at start: the shot makes it.
    int16_t bullet =
        a.add(Active{.name = "Bullet",
                     .images = {img},
                     .movements = {Stationary{}},
                     .oeFlags = oe::movements | oe::animations | oe::values | oe::sprite | oe::notCreatedAtStart});
    Param shoot = shootParam(bullet, 64, gun, kind::active);
    // The shot goes right: the position's direction mask holds direction 0.
    shoot.data[12] = 1, shoot.data[13] = 0, shoot.data[14] = 0, shoot.data[15] = 0;
    EventProgram p;
    p.groups.push_back({.conditions = {once()}, .actions = {action(act::shoot, gun, {shoot})}});
    Frame f{.width = 320, .height = 240, .name = "Shot"};
    f.objects = {{.oi = gun, .x = 200, .y = 100}, {.oi = bullet, .x = 0, .y = 0}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "BallBouncesInsideObstacleWalls", .game = randomBallInABox, .ticks = 400, .traceCheck = ballStaysInside},
    {.name = "BallGoesStraightBetweenTwoWalls",
     .game = straightBallInABox,
     .ticks = 100,
     .traceCheck = ballGoesStraightBetweenTheWalls},
    {.name = "BallsBounceInsideThePlayArea",
     .game = ballsInThePlayArea,
     .ticks = 300,
     .traceCheck = ballsStayInThePlayArea},
    {.name = "LoopingPathWithPauseReturnsToItsStart",
     .game = pathLoop,
     .ticks = 37,
     .expect = {{16, "objects[0].x", 132},
                {16, "objects[0].y", 50},
                {20, "objects[0].y", 50},
                {21, "objects[0].y", 54},
                {28, "objects[0].y", 82},
                {35, "objects[0].x", 105},
                {36, "objects[0].x", 100},
                {36, "objects[0].y", 50},
                {37, "objects[0].x", 102}}},
    {.name = "GoToNodeStopsOnTheNamedNode",
     .game = goToNode,
     .ticks = 40,
     .expect =
         {{5, "objects[0].x", 110}, {10, "objects[0].x", 120}, {11, "objects[0].x", 120}, {40, "objects[0].x", 120}}},
    {.name = "ShotBulletLeavesTheFrameAndIsDestroyed",
     .game = shot,
     .ticks = 30,
     .expect = {{1, "objects.size", 2},
                {1, "objects[1].name", "Bullet"},
                {1, "objects[1].x", 200},
                {2, "objects[1].x", 208},
                {24, "objects[1].x", 384},
                {25, "objects.size", 1}}},
};

INSTANTIATE_TEST_SUITE_P(AutoMovements, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_AutoMovements_test
