// The events meant for the default game, played in a small game of their
// own: the hero is set back at its start when it falls out of the play
// area, and a gem it touches is counted.
#include "dwzwriter/DefaultGameActions.h"

#include <vector>

#include "dwzwriter/Events.h"
#include "games/GameCase.h"

namespace games_DefaultGameActions_test {

namespace {

using namespace dwzw;

// A hero that moves right (a ball movement) from (x, y), and a gem at
// (160, 100).
Application heroAndGem(int16_t x, int16_t y) {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    int16_t blue = a.addImage(solidImage(10, 10, 0x2040FFFF));
    int16_t green = a.addImage(solidImage(10, 10, 0x20FF40FF));
    int16_t hero = a.add(Active{.name = "Hero",
                                .images = {blue},
                                .movements = {Ball{.speed = 50, .start = MoveStart{.dirs = 1 << 0, .moving = true}}}});
    int16_t gem = a.add(Active{.name = "Gem", .images = {green}});
    EventProgram p;
    p.nConditions.fill(40);
    addDefaultGameActions(p.groups, {.hero = hero, .gem = gem, .startX = 40, .startY = 100, .playAreaHeight = 240});
    Frame f{.width = 320, .height = 240};
    f.objects = {{.oi = hero, .x = x, .y = y}, {.oi = gem, .x = 160, .y = 100}};
    f.events = eventChunk(p, a.unicode);
    a.frames = {f};
    return a;
}

const GameCase kCases[] = {
    {.name = "HeroFallenOutIsSetBackAtTheStart",
     .game = [] { return heroAndGem(100, 300); },
     .ticks = 2,
     .expect = {{1, "objects[0].x", 40}, {1, "objects[0].y", 100}, {2, "objects[0].x", 40}}},
    {.name = "GemTouchedIsCounted",
     .game = [] { return heroAndGem(120, 100); },
     .ticks = 30,
     .expect = {{1, "players.scores[0]", 0}, {30, "players.scores[0]", 1}, {30, "globals[2]", 1}}},
};

INSTANTIATE_TEST_SUITE_P(DefaultGameActions, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_DefaultGameActions_test
