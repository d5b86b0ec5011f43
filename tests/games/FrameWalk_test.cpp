// Three frames walked through by quit codes: next, a jump back by index, a
// restart in place, previous, and the end of the application; and what the
// runner refuses to play.
#include "games/GameCase.h"

namespace games_FrameWalk_test {

namespace {

dwzw::Application threeFrames() {
    dwzw::Application a;
    for (int i = 0; i < 3; i++) a.frames.push_back({.name = "Frame " + std::to_string(i + 1)});
    // The second frame fades in and out: transitions pass at once.
    a.frames[1].fadeIn = dwzw::Transition{.flags = 1};
    a.frames[1].fadeOut = dwzw::Transition{};
    return a;
}

// Frame, state and quit code at a tick.
std::vector<Seen> at(int tick, int frame, const char* state, int quit) {
    return {{tick, "tick", tick}, {tick, "frame", frame}, {tick, "state", state}, {tick, "quit", quit}};
}

std::vector<Seen> walk() {
    std::vector<Seen> rows;
    for (const auto& r :
         {at(1, 0, "running", 0), at(2, 1, "running", 1), at(3, 1, "running", 1), at(4, 2, "running", 1),
          at(6, 0, "running", 3), at(8, 0, "running", 3), at(9, 1, "running", 1), at(10, 0, "running", 2),
          at(11, -1, "end", -2), at(12, -1, "end", -2)})
        rows.insert(rows.end(), r.begin(), r.end());
    return rows;
}

const GameCase kCases[] = {
    {.name = "QuitCodesMoveFromFrameToFrame",
     .game = threeFrames,
     .ticks = 12,
     .input = "# tick kind code parameter\n"
              "2 quit 1 0\n"
              "4 quit 1 0\n"
              "6 quit 3 32768\n"
              "8 quit 101 0\n"
              "9 quit 1 0\n"
              "10 quit 2 0\n"
              "11 quit -2 0\n",
     .expect = walk()},
    {.name = "MissingFile", .file = "/nonexistent/missing.dwz", .status = 1},
    {.name = "UnknownInputKind", .game = threeFrames, .input = "1 bogus\n", .status = 2},
    {.name = "OutOfRangeNumber", .game = threeFrames, .input = "1 touch-began 1 1e300 5\n", .status = 2},
    {.name = "InputBeforeTheFirstTick", .game = threeFrames, .input = "0 quit 1 0\n", .status = 2},
    {.name = "PictureOfTwoTicks",
     .game = threeFrames,
     .ticks = 2,
     .expect = {{2, "state", "running"}},
     .pictureTolerance = 2},
};

INSTANTIATE_TEST_SUITE_P(FrameWalk, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_FrameWalk_test
