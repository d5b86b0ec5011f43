// Collisions on a layer that scrolls at half the window's speed: objects
// meet where they are seen. Two actives of that layer overlap in its own
// coordinates and so on screen, wherever the window stands; a counter on the
// first layer meets the layer's active only once the scroll has brought them
// over each other.
#include <algorithm>
#include <string>

#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_LayerCollisions_test {

namespace {

using namespace dwzw;

Application halfSpeedLayer() {
    Application a;
    a.header.gaCxWin = 160;
    a.header.gaCyWin = 120;
    int16_t square = a.addImage(solidImage(16, 16, 0xFF0000FF));
    int16_t ball = a.add(Active{.name = "Ball", .images = {square}});
    int16_t box = a.add(Active{.name = "Box", .images = {square}});
    int16_t bar = a.add(Counter{
        .name = "Bar",
        .init = 10,
        .min = 0,
        .max = 10,
        .look = {.display = display::horizontalBar, .color = rgb(0, 0, 255), .width = 40, .height = 8, .fillType = 1}});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back({.conditions = {collidesWith(ball, box)}});
    p.groups.push_back({.conditions = {collidesWith(ball, bar, kind::active, kind::counter)}});
    Frame f{.width = 480, .height = 240, .name = "HalfSpeed"};
    f.layers = {Layer{}, Layer{.xCoef = 0.5, .yCoef = 0.5, .name = "Far"}};
    // The bar on the first layer at frame x 300; the ball and the box on
    // the far layer at x 200 and 210 of that layer.
    f.objects = {{.oi = bar, .x = 300, .y = 60},
                 {.oi = ball, .x = 200, .y = 56, .layer = 1},
                 {.oi = box, .x = 210, .y = 60, .layer = 1}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// The names of what the ball meets at a tick, sorted.
std::string metByTheBall(const nlohmann::json& line) {
    std::vector<std::string> names;
    for (const auto& o : line["objects"]) {
        if (o["name"] != "Ball") continue;
        if (!o.contains("collisions")) return "the ball asks for no collisions";
        for (const auto& n : o["collisions"])
            for (const auto& p : line["objects"])
                if (p["number"] == n) names.push_back(p["name"]);
    }
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += (all.empty() ? "" : " ") + n;
    return all;
}

// Tick 1: the window at 0, the far layer's x 200 is frame x 200, clear of
// the bar at 300. The scroll centres the window on x 280: window x 200,
// where the far layer shows its x 200 at frame x 200 + 200 - 100 = 300,
// over the bar.
std::string meetsWhereSeen(const std::vector<nlohmann::json>& trace) {
    struct Want {
        int tick;
        int windowX;
        const char* met;
    } wants[] = {{1, 0, "Box"}, {4, 200, "Bar Box"}};
    for (const Want& w : wants) {
        const nlohmann::json& line = trace.at(static_cast<size_t>(w.tick - 1));
        if (line["window"]["x"] != w.windowX)
            return "tick " + std::to_string(w.tick) + ": window x " + line["window"]["x"].dump();
        std::string met = metByTheBall(line);
        if (met != w.met)
            return "tick " + std::to_string(w.tick) + ": the ball meets \"" + met + "\", expected \"" + w.met + "\"";
    }
    return "";
}

const GameCase kCases[] = {
    {.name = "ObjectsOfAHalfSpeedLayerMeetWhereTheyAreSeen",
     .game = halfSpeedLayer,
     .ticks = 4,
     .input = "2 scroll 280 60\n",
     .traceCheck = meetsWhereSeen},
};

INSTANTIATE_TEST_SUITE_P(LayerCollisions, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_LayerCollisions_test
