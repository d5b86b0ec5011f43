// Movements that run by themselves, played by the runner: a ball bouncing
// inside a box of obstacle backdrops, balls bouncing inside the play area,
// an object on a looping path with a pause, and a shot bullet that leaves
// the frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "dwzwriter/Events.h"
#include "games/GameCase.h"

namespace {

constexpr int16_t TYPE_ACTIVE = 2;

// A 320 x 240 frame walled by 16-pixel obstacle backdrops; a 16 x 16 ball
// starts in direction 5 and bounces on the walls.
dwzw::Application ballInABox() {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t ball = a.addImage(solidImage(16, 16, 0xFF0000FF));
    int16_t wide = a.addImage(solidImage(320, 16, 0x404040FF));
    int16_t tall = a.addImage(solidImage(16, 240, 0x404040FF));
    int16_t top = a.add(Backdrop{.name = "Top", .image = wide, .obstacle = 1});
    int16_t side = a.add(Backdrop{.name = "Side", .image = tall, .obstacle = 1});
    int16_t b = a.add(
        Active{.name = "Ball",
               .images = {ball},
               .movements = {Ball{.speed = 60, .bounce = 10, .angles = 2, .security = 50, .start = {.dirs = 1 << 5}}}});
    EventProgram p;
    p.groups.push_back({.conditions = {condition(TYPE_ACTIVE, -13, b)}, .actions = {action(TYPE_ACTIVE, 9, b)}});
    Frame f{.width = 320, .height = 240, .name = "Box", .layers = {Layer{.nBkdLOs = 4}}};
    f.objects = {{.oi = top, .x = 0, .y = 0},
                 {.oi = top, .x = 0, .y = 224},
                 {.oi = side, .x = 0, .y = 0},
                 {.oi = side, .x = 304, .y = 0},
                 {.oi = b, .x = 100, .y = 80}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// Every tick the ball's box lies inside the walls; over the run it reaches
// near every wall.
std::string ballStaysInside(const std::vector<nlohmann::json>& trace) {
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

// Thirty balls in a 200 x 150 frame without walls: leaving the play area
// on any side bounces them (the rule of the bunnymark).
dwzw::Application ballsInThePlayArea() {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t img = a.addImage(solidImage(8, 8, 0xFFFF00FF));
    int16_t b = a.add(Active{.name = "Ball", .images = {img}, .movements = {Ball{.speed = 50, .start = {.dirs = -1}}}});
    EventProgram p;
    p.groups.push_back(
        {.conditions = {condition(TYPE_ACTIVE, -12, b, {shortParam(20, 15)})}, .actions = {action(TYPE_ACTIVE, 9, b)}});
    Frame f{.width = 200, .height = 150, .name = "Area"};
    for (int i = 0; i < 30; i++) f.objects.push_back({.oi = b, .x = 10 + (i * 37) % 180, .y = 10 + (i * 53) % 130});
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

std::string ballsStayInThePlayArea(const std::vector<nlohmann::json>& trace) {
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
    Event once = condition(-1, -6);
    once.flags = 0x20;  // tested every loop
    p.groups.push_back(
        {.conditions = {once}, .actions = {action(TYPE_ACTIVE, 48, o, {expression({str("b")}, 0, 45)})}});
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
    Param shoot = shootParam(bullet, 64, gun, TYPE_ACTIVE);
    // The shot goes right: the position's direction mask holds direction 0.
    shoot.data[12] = 1, shoot.data[13] = 0, shoot.data[14] = 0, shoot.data[15] = 0;
    EventProgram p;
    Event once = condition(-1, -6);
    once.flags = 0x20;  // tested every loop
    p.groups.push_back({.conditions = {once}, .actions = {action(TYPE_ACTIVE, 29, gun, {shoot})}});
    Frame f{.width = 320, .height = 240, .name = "Shot"};
    f.objects = {{.oi = gun, .x = 200, .y = 100}, {.oi = bullet, .x = 0, .y = 0}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "BallBouncesInsideObstacleWalls", .game = ballInABox, .ticks = 400, .traceCheck = ballStaysInside},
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
