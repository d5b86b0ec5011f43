// The default game beside the player plays: the joystick walks its hero and
// makes it jump onto a ledge; a point a second goes to the score (global 1
// and player 1's score, shown in the top bar beside the lives and the title),
// and a group switched on three seconds in adds a bonus (global 2). Coins,
// a flashing sign, a gem, sounds and a second frame follow the first seven
// objects.
#include "BuildPaths.h"
#include "games/GameCase.h"

namespace games_DefaultGame_test {

namespace {

const GameCase kCases[] = {
    {.name = "DefaultGame",
     .file = DWZ_BINARY_DIR + "/Application.dwz",
     .ticks = 150,
     .input = "10 joystick 8\n40 joystick 0\n50 joystick 16\n52 joystick 0\n",
     .expect = {{1, "state", "running"},         {1, "objects.size", 13},          {1, "objects[4].name", "Lives"},
                {1, "objects[5].name", "Title"}, {1, "objects[6].name", "Score"},  {1, "objects[0].name", "Hero"},
                {1, "objects[1].name", "Ball"},  {1, "objects[2].name", "Patrol"}, {1, "objects[0].x", 80},
                {1, "objects[0].y", 448},        {40, "objects[0].x", 183},        {40, "objects[0].anim", 1},
                {60, "objects[0].anim", 7},      {150, "objects[0].x", 185},       {150, "objects[0].y", 390},
                {150, "objects[0].anim", 0},     {150, "globals[0]", 3},           {150, "globals[1]", 0},
                {150, "players.scores[0]", 3},   {150, "players.lives[0]", 3},     {150, "objects[4].value", 3},
                {150, "objects[6].value", 3}},
     .pictureTolerance = 2},
    {.name = "DefaultGameGroupSwitchesOn",
     .file = DWZ_BINARY_DIR + "/Application.dwz",
     .ticks = 250,
     .expect = {{1, "globals[0]", 1},
                {62, "globals[0]", 2},
                {181, "globals[0]", 3},
                {181, "players.scores[0]", 3},
                {181, "globals[1]", 0},
                {182, "globals[0]", 4},
                {182, "globals[1]", 5},
                {242, "globals[1]", 10},
                {250, "globals[1]", 10},
                {250, "players.scores[0]", 5}}},
};

INSTANTIATE_TEST_SUITE_P(DefaultGame, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_DefaultGame_test
