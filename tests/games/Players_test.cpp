// Events that give points and take lives: a score and lives shown by their
// objects follow, and losing the last life raises its own event.
#include "dwzwriter/Events.h"
#include "dwzwriter/Objects.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_Players_test {

namespace {

dwzw::Application pointsAndLives() {
    using namespace dwzw;
    Application a;
    a.header.livesInit = 2;
    FontRecord font;
    font.lfHeight = -16;
    font.faceName = "DejaVu Sans";
    int16_t face = a.addFont(font);
    CounterLook look{.display = display::text, .font = face, .color = 0xFFFFFF, .width = 100, .height = 24};
    int16_t score = a.add(Score{.name = "Score", .player = 1, .look = look});
    int16_t lives = a.add(Lives{.name = "Lives", .player = 1, .look = look});
    EventProgram p;
    p.nConditions.fill(40);
    auto every = [](int ms) { return polledCondition(cnd::every, 0, {timeParam(ms)}); };
    // Player 1 (number 0): ten points a second, a life lost every two.
    p.groups.push_back({.conditions = {every(1000)}, .actions = {action(act::addToScore, 0, {expression({num(10)})})}});
    p.groups.push_back(
        {.conditions = {every(2000)}, .actions = {action(act::subFromLives, 0, {expression({num(1)})})}});
    // No lives left: a bonus of 500 on top of the score.
    p.groups.push_back({.conditions = {condition(cnd::noLivesLeft)},
                        .actions = {action(act::addToScore, 0, {expression({num(500)})})}});
    Frame f{.name = "Players", .objects = {{.oi = score, .x = 10, .y = 10}, {.oi = lives, .x = 10, .y = 40}}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "EventsGivePointsAndTakeLives",
     .game = pointsAndLives,
     .ticks = 130,
     .expect = {{1, "players.scores[0]", 10},
                {1, "players.lives[0]", 1},
                {1, "objects[0].value", 10},
                {1, "objects[1].value", 1},
                {62, "players.scores[0]", 20},
                {121, "players.lives[0]", 1},
                {122, "players.lives[0]", 0},
                {122, "players.scores[0]", 530},
                {122, "objects[0].value", 530},
                {122, "objects[1].value", 0},
                {130, "players.scores[0]", 530},
                {130, "players.scores[1]", 0},
                {130, "players.lives[1]", 2}}},
};

INSTANTIATE_TEST_SUITE_P(Players, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_Players_test
