// Animated actives played by the runner: the animation frame of each object,
// traced tick by tick.
#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "games/GameCase.h"

namespace games_Animation_test {

namespace {

// "Pulse" loops four frames at half speed (a frame every second loop);
// "Once" plays three frames at full speed once and stays on the last.
dwzw::Application animatedGame() {
    dwzw::Application a;
    a.header.gaCxWin = 160;
    a.header.gaCyWin = 120;
    std::vector<int16_t> images;
    for (int k = 1; k <= 4; k++) images.push_back(a.addImage(dwzw::solidImage(4 * k, 4 * k, 0x20A040FF)));
    a.add(
        dwzw::Active{.handle = 1, .name = "Pulse", .animations = {{.images = images, .minSpeed = 50, .maxSpeed = 50}}});
    a.add(dwzw::Active{
        .handle = 2, .name = "Once", .animations = {{.images = {images[0], images[1], images[2]}, .repeat = 1}}});
    dwzw::Frame f{.width = 160, .height = 120};
    f.objects = {{.oi = 1, .x = 40, .y = 60}, {.oi = 2, .x = 120, .y = 60}};
    a.frames.push_back(f);
    return a;
}

std::vector<Seen> frames(const char* object, const std::vector<int>& perTick) {
    std::vector<Seen> s;
    for (size_t t = 0; t < perTick.size(); t++)
        s.push_back({static_cast<int>(t) + 1, std::string(object) + ".frame", perTick[t]});
    return s;
}

GameCase animatedCase() {
    GameCase c{.name = "AnimationFrames", .game = animatedGame, .ticks = 9};
    for (auto& s : frames("objects[0]", {0, 1, 1, 2, 2, 3, 3, 0, 0})) c.expect.push_back(s);
    for (auto& s : frames("objects[1]", {1, 2, 2, 2, 2, 2, 2, 2, 2})) c.expect.push_back(s);
    c.expect.push_back({9, "objects[0].anim", 0});
    c.expect.push_back({9, "objects[0].dir", 0});
    c.expect.push_back({1, "objects[1].anim", 0});
    return c;
}

const GameCase kCases[] = {
    animatedCase(),
    // The default game's gem pulses: a frame every 100 / 16 loops.
    {.name = "DefaultGamePulses",
     .file = DWZ_BINARY_DIR + "/Application.dwz",
     .ticks = 12,
     .expect = {{5, "objects[3].name", "Gem"},
                {5, "objects[3].frame", 0},
                {6, "objects[3].frame", 1},
                {12, "objects[3].frame", 2}}},
};

INSTANTIATE_TEST_SUITE_P(Animation, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_Animation_test
