// Data files that fuzzing damaged, played by the runner: expressions whose
// function arguments the end of the stream cuts off. Under the sanitizers
// any read past the end stops the runner, and the case fails.
#include "BuildPaths.h"
#include "games/GameCase.h"

namespace games_DamagedExpressions_test {

namespace {

#define FUZZ_SEED(name) DWZ_SOURCE_DIR "/fuzz/corpus/play/" name

const GameCase kCases[] = {
    // Every loop sets global string 1 to Left$("seed" with no count: the
    // missing count reads 0.
    {.name = "LeftCutOffBeforeItsCount",
     .file = FUZZ_SEED("expression-cut-in-arguments.dwz"),
     .ticks = 8,
     .expect = {{8, "state", "running"}, {8, "globalStrings[0]", ""}}},
    // An edit box's set-text action reads Left$( with no arguments at all.
    {.name = "EditBoxTextCutOffBeforeItsArguments",
     .file = FUZZ_SEED("expression-read-past-fuzzed.dwz"),
     .ticks = 8,
     .expect = {{8, "state", "running"}, {8, "objects[0].name", "Edit"}}},
};

INSTANTIATE_TEST_SUITE_P(DamagedExpressions, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_DamagedExpressions_test
