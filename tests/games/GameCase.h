#pragma once
// End-to-end cases as data. A case is a game written by the data-file writer
// (or a data file), played by the headless runner for a number of ticks with
// an optional input script, and what must be seen: values of the trace at
// given ticks, the runner's exit status, and the last picture compared with
// an expected one kept in tests/games/pictures/<name>.png.
//
//   {.name = "RedBallStaysPut", .game = twoBalls, .ticks = 3,
//    .expect = {{1, "state", "running"}, {3, "objects[0].x", 320}, {3, "objects.size", 2}}}
//
// A field is a path into the tick's trace line: names, [index] and ".size"
// (the length of an array). Play states are given by name (playStateNames).
// Set DWZ_UPDATE_PICTURES=1 to (re)write the expected pictures.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"

struct Seen {
    int tick;              // 1 for the first
    std::string field;     // e.g. "objects[0].x", "globals[0]", "state"
    nlohmann::json value;  // null: the field must be absent
};

struct GameCase {
    std::string name;  // letters and digits: the test's and the picture's name
    std::function<dwzw::Application()> game;
    std::string file;  // a data file to play when there is no game
    int ticks = 1;
    std::string input;  // the input script, one event a line
    std::vector<Seen> expect;
    int status = 0;                       // the runner's exit status
    std::optional<int> pictureTolerance;  // set: compare the last picture, per channel, alpha included
    bool knownFailure = false;            // turns red when the case starts passing
    // A check of the whole trace, one line a tick; answers what is wrong
    // (empty: nothing).
    std::function<std::string(const std::vector<nlohmann::json>&)> traceCheck;
};

// "start of application", "start of frame", "fade-in", "running",
// "fade-out", "end of frame", "end of application": states 0 to 6, also by
// their short names "start", "frame start", "fade-in", "running",
// "fade-out", "frame end", "end".
int playState(const std::string& name);

// Plays the case; the failures found, each a readable message (empty:
// passed). The runner's own error output is part of each message.
std::vector<std::string> runGameCase(const GameCase& c);

// Compares a kept picture with one painted by the test (RGBA, rows
// top-down, width * height * 4 bytes), per channel within the tolerance.
// Empty when they match, else the count and the first differing pixels.
std::string paintedPictureDifferences(const std::string& keptPng, int width, int height,
                                      const std::vector<uint8_t>& painted, int tolerance);

// The trace value at a path, or nullopt when the path leads nowhere.
std::optional<nlohmann::json> traceField(const nlohmann::json& line, const std::string& path);

inline void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

// The parameterised test every case file instantiates with its table:
//   INSTANTIATE_TEST_SUITE_P(FrameWalk, GameCases, testing::ValuesIn(kCases), caseName);
class GameCases : public testing::TestWithParam<GameCase> {};
inline std::string caseName(const testing::TestParamInfo<GameCase>& info) { return info.param.name; }
