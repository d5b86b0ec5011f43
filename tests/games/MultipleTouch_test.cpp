// The multiple-touch object end to end: a two-finger pinch raises its
// condition once and its distance is traced every tick; a touch that begins
// on a box raises the touch-on-object condition for the box; a stroke drawn
// inside the object's rectangle is recognised against the game's templates,
// its name and score read into globals.
#include "dwzwriter/MultipleTouch.h"

#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_MultipleTouch_test {

namespace {

using namespace dwzw;

constexpr int16_t TYPE_MT = 32;

// The templates as the definition holds them, lines ending in CR LF. The
// vee is written where the test draws it, so that the stroke's cloud is the
// template's own.
const char* const kTemplates = "[flat]\r\nstroke=(0,0)(100,0)\r\n[vee]\r\nstroke=(100,50)(150,150)(200,50)\r\n";

Event mtCondition(int16_t mt, int number, std::vector<Param> params = {}) {
    return multipleTouchCondition(TYPE_MT, mt, number, std::move(params));
}
std::vector<Token> mtExp(int16_t mt, int number) { return {multipleTouchExpression(TYPE_MT, mt, number)}; }

Application touchGame(bool recognition) {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.globalValues = {0, 0, 0, 0, 0, 0};
    a.globalStrings = {""};
    a.addExtension({.name = "MultipleTouch.mfx"});
    int16_t grey = a.addImage(solidImage(20, 20, 0x808080FF));
    int16_t box = a.add(Active{.name = "Box", .images = {grey}});
    int16_t mt = addMultipleTouch(
        a, {.width = 320, .height = 240, .flags = recognition ? 1 : 0, .depth = 1, .templates = kTemplates}, TYPE_MT);

    EventProgram p;
    p.nConditions.fill(40);
    auto addOne = [](int global) { return addToGlobalValue(global, {num(1)}); };
    // Global 1 counts new pinches, 2 holds the pinch distance, 3 its percent.
    p.groups.push_back({.conditions = {mtCondition(mt, mtouch::newPinch)}, .actions = {addOne(1)}});
    p.groups.push_back({.conditions = {always()},
                        .actions = {setGlobalValue(2, mtExp(mt, mtouch::pinchDistance)),
                                    setGlobalValue(3, mtExp(mt, mtouch::pinchPercentage))}});
    // Global 4 counts touches that begin on the box.
    p.groups.push_back({.conditions = {mtCondition(mt, mtouch::newTouchOnObject, {objectParam(box, kind::active)})},
                        .actions = {addOne(4)}});
    // Global 6 counts the loops in which touch 0 is held over the box.
    Event overBox =
        mtCondition(mt, mtouch::touchActiveOnObject, {expression({num(0)}), objectParam(box, kind::active)});
    overBox.flags = testedEveryLoop;
    p.groups.push_back({.conditions = {overBox}, .actions = {addOne(6)}});
    // Every touch that ends asks for recognition; a gesture found writes its
    // name into global string 1 and its score into global 5.
    p.groups.push_back({.conditions = {mtCondition(mt, mtouch::endTouchAny)},
                        .actions = {multipleTouchAction(TYPE_MT, mt, mtouch::recognize, {expression({num(0)})})}});
    p.groups.push_back({.conditions = {mtCondition(mt, mtouch::newGesture)},
                        .actions = {setGlobalString(1, mtExp(mt, mtouch::gestureName)),
                                    setGlobalValue(5, mtExp(mt, mtouch::gesturePercent))}});

    Frame f{.width = 320,
            .height = 240,
            .name = "Touches",
            .objects = {{.oi = mt, .x = 0, .y = 0}, {.oi = box, .x = 20, .y = 20}}};
    // The pinch needs two fingers at once: multi-touch, no joystick.
    f.joystick = 0;
    f.iPhoneOptions = 0x8;
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// A touch that begins on an object of a qualifier raises condition 6 named
// with the qualifier, which then holds the touched object alone: Box at
// (20, 20) and Ball at (200, 100) share qualifier 0. Global 1 counts the
// touches on them, global 2 takes the X of the qualifier's object.
constexpr int16_t kQualifier = static_cast<int16_t>(0x8000);

Application qualifierGame() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.globalValues = {0, 0};
    a.addExtension({.name = "MultipleTouch.mfx"});
    int16_t grey = a.addImage(solidImage(20, 20, 0x808080FF));
    ObjectInfo box = objectInfo(Active{.name = "Box", .images = {grey}});
    ObjectInfo ball = objectInfo(Active{.name = "Ball", .images = {grey}});
    box.common->qualifiers[0] = 0;
    ball.common->qualifiers[0] = 0;
    int16_t boxOi = a.add(box), ballOi = a.add(ball);
    int16_t mt = addMultipleTouch(a, {.width = 320, .height = 240}, TYPE_MT);
    EventProgram p;
    p.nConditions.fill(40);
    p.qualifiers = {{.oi = kQualifier, .type = kind::active}};
    p.groups.push_back(
        {.conditions = {mtCondition(mt, mtouch::newTouchOnObject, {objectParam(kQualifier, kind::active)})},
         .actions = {addToGlobalValue(1, {num(1)}), setGlobalValue(2, {objectValue(expr::xPosition, kQualifier)})}});
    Frame f{.width = 320, .height = 240, .name = "Qualified"};
    f.objects = {{.oi = mt}, {.oi = boxOi, .x = 20, .y = 20}, {.oi = ballOi, .x = 200, .y = 100}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// Finger 1 joins at tick 3 (50 apart), moves away (100), finger 0 moves
// (150), finger 1 lifts at tick 6 and finger 0 at tick 7. Finger 2 then taps
// the box at tick 8 and beside it at tick 10, alone: no new pinch.
const char* const kPinch =
    "2 touch-began 0 100 100\n"
    "3 touch-began 1 130 140\n"
    "4 touch-moved 1 160 180\n"
    "5 touch-moved 0 70 60\n"
    "6 touch-ended 1 160 180\n"
    "7 touch-ended 0 70 60\n"
    "8 touch-began 2 30 30\n"
    "9 touch-ended 2 30 30\n"
    "10 touch-began 2 60 60\n"
    "11 touch-ended 2 60 60\n";

const char* const kVee =
    "2 touch-began 0 100 50\n"
    "3 touch-moved 0 150 150\n"
    "4 touch-moved 0 200 50\n"
    "5 touch-ended 0 200 50\n";

const GameCase kCases[] = {
    {.name = "PinchRaisesItsConditionOnceAndTracesItsDistance",
     .game = [] { return touchGame(false); },
     .ticks = 12,
     .input = kPinch,
     .expect = {{2, "globals[0]", 0},
                {2, "globals[1]", -1},
                {3, "globals[0]", 1},
                {3, "globals[1]", 50},
                {3, "globals[2]", 100},
                {4, "globals[1]", 100},
                {4, "globals[2]", 200},
                {5, "globals[1]", 150},
                {5, "globals[2]", 300},
                {6, "globals[1]", -1},
                {6, "globals[2]", -1},
                {12, "globals[0]", 1},
                {7, "globals[3]", 0},
                {8, "globals[3]", 1},
                {12, "globals[3]", 1},
                // Finger 2 took slot 0, free again, and was over the box
                // for one loop only.
                {7, "globals[5]", 0},
                {8, "globals[5]", 1},
                {12, "globals[5]", 1}}},
    {.name = "StrokeIsRecognisedAgainstTheGamesTemplates",
     .game = [] { return touchGame(true); },
     .ticks = 6,
     .input = kVee,
     .expect = {{4, "globalStrings[0]", ""},
                {4, "globals[4]", 0},
                {5, "globalStrings[0]", "vee"},
                {5, "globals[4]", 100},
                {6, "globalStrings[0]", "vee"}}},
    {.name = "TouchOnAQualifiersObjectSelectsThatObject",
     .game = qualifierGame,
     .ticks = 6,
     .input = "2 touch-began 0 205 105\n3 touch-ended 0 205 105\n4 touch-began 0 25 25\n"
              "5 touch-ended 0 25 25\n6 touch-began 0 100 200\n",
     .expect = {{1, "globals[0]", 0},
                {2, "globals[0]", 1},
                {2, "globals[1]", 200},
                {4, "globals[0]", 2},
                {4, "globals[1]", 20},
                {6, "globals[0]", 2}}},
};

INSTANTIATE_TEST_SUITE_P(MultipleTouch, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_MultipleTouch_test
