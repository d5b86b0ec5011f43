// Clicks on objects named through a qualifier: the clicked object alone is
// selected, and the qualifier's other object infos count as selected and
// empty for the rest of the event.
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_MouseRoutines_test {

namespace {

using namespace dwzw;

constexpr int16_t kQualifier = static_cast<int16_t>(0x8000);

// Red squares at (40, 40) and (100, 40), blue ones at (40, 120) and
// (100, 120), all 20 x 20 and of qualifier 0. A click on the qualifier moves
// the qualifier's selected objects down to y 200 and the blue ones right to x
// 300.
Application squaresOfAQualifier() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    const int16_t img = a.addImage(solidImage(20, 20, 0xFF0000FF));
    ObjectInfo redInfo = objectInfo(Active{.name = "Red", .images = {img}});
    ObjectInfo blueInfo = objectInfo(Active{.name = "Blue", .images = {img}});
    redInfo.common->qualifiers[0] = 0;
    blueInfo.common->qualifiers[0] = 0;
    const int16_t red = a.add(redInfo), blue = a.add(blueInfo);
    EventProgram p;
    p.nConditions.fill(40);
    p.qualifiers = {{.oi = kQualifier, .type = kind::active}};
    p.groups = {{.conditions = {clickedOn(kQualifier)},
                 .actions = {action(act::setY, kQualifier, {expression({num(200)})}),
                             action(act::setX, blue, {expression({num(300)})})}}};
    Frame f{.width = 320, .height = 240};
    f.objects = {{.oi = red, .x = 40, .y = 40},
                 {.oi = red, .x = 100, .y = 40},
                 {.oi = blue, .x = 40, .y = 120},
                 {.oi = blue, .x = 100, .y = 120}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "ClickOnAQualifiersObjectSelectsItAlone",
     .game = squaresOfAQualifier,
     .ticks = 3,
     .input = "2 touch-began 0 45 45\n3 touch-ended 0 45 45\n",
     .expect = {{1, "objects[0].y", 40},
                {2, "objects[0].y", 200},
                {2, "objects[1].y", 40},
                {2, "objects[2].x", 40},
                {2, "objects[2].y", 120},
                {2, "objects[3].x", 100},
                {2, "objects[3].y", 120}}},
};

INSTANTIATE_TEST_SUITE_P(MouseRoutines, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_MouseRoutines_test
