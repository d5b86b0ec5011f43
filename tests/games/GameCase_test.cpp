// The case harness itself: field paths, play-state names, and failures that
// say what was seen, with the runner's own words.
#include "games/GameCase.h"

#include <gtest/gtest.h>

namespace games_GameCase_test {

namespace {

// These tests call traceField, playState and runGameCase directly, outside the parameterised case
// tables. Two walk tables of inputs, some of which must be refused; the last plays games meant to
// fail and searches the returned messages for fixed wording, so rewording a message in the harness
// breaks it.
TEST(GameCaseHarness, FieldPathsIntoATraceLine) {
    const nlohmann::json line = nlohmann::json::parse(
        R"({"tick":4,"state":3,"globals":[7,8],"objects":[{"x":1,"values":[0,0,5]},{"x":2,"name":"B"}]})");
    struct Row {
        const char* path;
        std::optional<nlohmann::json> value;
    };
    // The last five rows must lead nowhere: index 2 is past the two objects, the second object has
    // no values, state is a number and so has no length, and x is not an index.
    const Row rows[] = {
        {"state", 3},
        {"globals[1]", 8},
        {"objects[1].x", 2},
        {"objects[1].name", "B"},
        {"objects.size", 2},
        {"objects[0].values.size", 3},
        {"objects[0].values[2]", 5},
        {"objects[2].x", std::nullopt},
        {"objects[1].values", std::nullopt},
        {"nothing", std::nullopt},
        {"state.size", std::nullopt},
        {"objects[x].x", std::nullopt},
    };
    for (const Row& r : rows) {
        auto got = traceField(line, r.path);
        EXPECT_EQ(got, r.value) << r.path << " gave " << (got ? got->dump() : "nothing");
    }
}

TEST(GameCaseHarness, PlayStatesByName) {
    const std::pair<const char*, int> rows[] = {
        {"start of application", 0}, {"start", 0}, {"frame start", 1}, {"fade-in", 2}, {"running", 3}, {"fade-out", 4},
        {"end of frame", 5},         {"end", 6},   {"walking", -1}};
    for (const auto& [name, state] : rows) EXPECT_EQ(playState(name), state) << name;
}

TEST(GameCaseHarness, FailuresSayWhatWasSeen) {
    auto oneFrame = [] {
        dwzw::Application a;
        a.frames.push_back({});
        return a;
    };
    // Both expectations fail on purpose: at tick 2 the game is still running (3, not 6), and tick
    // 3 lies past the two played. Messages come in the order of the expectations.
    std::vector<std::string> wrong =
        runGameCase({.name = "Wrong", .game = oneFrame, .ticks = 2, .expect = {{2, "state", "end"}, {3, "frame", 0}}});
    ASSERT_EQ(wrong.size(), 2u);
    EXPECT_NE(wrong[0].find("tick 2 state is 3, expected 6"), std::string::npos) << wrong[0];
    EXPECT_NE(wrong[1].find("the trace has 2 ticks"), std::string::npos) << wrong[1];

    // With no game set the file path is played, and the default status of 0 makes the exit status
    // the one failure.
    std::vector<std::string> missing = runGameCase({.name = "Missing", .file = "/nonexistent/game.dwz"});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("exited with 1, expected 0"), std::string::npos) << missing[0];
    EXPECT_NE(missing[0].find("the runner said:"), std::string::npos) << missing[0];
}

}  // namespace

}  // namespace games_GameCase_test
