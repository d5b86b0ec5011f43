// Objects moved, turned, animated, shot, recoloured and pasted by their
// events, and their expressions copied into globals, played by the runner.
#include <string>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_ObjectActions_test {

namespace {

using namespace dwzw;

Event globalIs(int n, int value) { return globalValueIs(n, cmp::equal, {num(value)}); }
// Counts the loops in global 1: it holds the tick's number in its events.
Group countTicks() { return {.conditions = {always()}, .actions = {addToGlobalValue(1, {num(1)})}}; }
Event setGlobal(int n, std::vector<Token> value) { return setGlobalValue(n, std::move(value)); }
Param number(int32_t v) { return expression({num(v)}); }
// An absolute position whose direction is chosen from a mask.
Param positionWithMask(int16_t x, int16_t y, int32_t mask) {
    Param p = positionParam(-1, 0, x, y);
    for (int i = 0; i < 4; i++) p.data[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(mask >> (8 * i));
    return p;
}

Application oneFrame(Application a, std::vector<LevelObject> objects, std::vector<Group> groups) {
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = std::move(groups);
    Frame f{.width = 320, .height = 240};
    f.objects = std::move(objects);
    f.events = eventChunk(p, a.unicode);
    a.frames = {f};
    return a;
}

// The arrow steps 10 right and 1 down every loop; it is put at (100, 200)
// facing left in the first loop, looks at a point straight on its right when
// at x 130, and turns down from x 150 on.
Application movedArrow() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    int16_t img = a.addImage(solidImage(8, 8, 0x2060FFFF));
    int16_t arrow = a.add(Active{.name = "Arrow", .images = {img}});
    auto x = objectValue(expr::xPosition, arrow);
    auto y = objectValue(expr::yPosition, arrow);
    auto arrowXIs = [&](int v, int16_t comparison) { return xIs(arrow, comparison, {num(v)}); };
    return oneFrame(
        a, {{.oi = arrow, .x = 50, .y = 50}},
        {{.conditions = {always()},
          .actions = {action(act::setX, arrow, {expression({x, op(2), num(10)})}),
                      action(act::setY, arrow, {expression({y, op(2), num(1)})})}},
         {.conditions = {once()}, .actions = {action(act::setPosition, arrow, {positionWithMask(100, 200, 1 << 16)})}},
         {.conditions = {arrowXIs(130, cmp::equal)},
          .actions = {action(act::lookAt, arrow, {positionParam(-1, 0, 300, 203)})}},
         {.conditions = {arrowXIs(150, cmp::greaterOrEqual)},
          .actions = {action(act::setDirection, arrow, {number(24)})}}});
}

GameCase movedArrowCase() {
    GameCase c{.name = "ArrowSetLookedAndTurned", .game = movedArrow, .ticks = 6};
    // Tick: x, y, direction.
    const int steps[][3] = {{100, 200, 16}, {110, 201, 16}, {120, 202, 16},
                            {130, 203, 0},  {140, 204, 0},  {150, 205, 24}};
    for (int t = 0; t < 6; t++) {
        c.expect.push_back({t + 1, "objects[0].x", steps[t][0]});
        c.expect.push_back({t + 1, "objects[0].y", steps[t][1]});
        c.expect.push_back({t + 1, "objects[0].dir", steps[t][2]});
    }
    return c;
}

// A gun at (50, 100) shoots once toward (250, 100), from 10 pixels to its
// right.
Application gunAndBullet() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    int16_t grey = a.addImage(solidImage(16, 16, 0x808080FF));
    int16_t yellow = a.addImage(solidImage(4, 4, 0xFFFF00FF));
    int16_t gun = a.add(Active{.name = "Gun", .images = {grey}});
    int16_t bullet = a.add(Active{.name = "Bullet",
                                  .images = {yellow},
                                  .oeFlags = oe::movements | oe::animations | oe::sprite | oe::notCreatedAtStart});
    return oneFrame(a, {{.oi = gun, .x = 50, .y = 100}, {.oi = bullet, .x = 0, .y = 0}},
                    {{.conditions = {once()},
                      .actions = {action(act::shootToward, gun,
                                         {shootParam(bullet, 50, -1, 0, 60, 100), positionParam(-1, 0, 250, 100)})}}});
}

GameCase bulletCase() {
    GameCase c{.name = "BulletShotTowardAPoint", .game = gunAndBullet, .ticks = 5};
    c.expect = {{1, "objects.size", 2},   {1, "objects[1].name", "Bullet"}, {1, "objects[1].x", 60},
                {1, "objects[1].y", 100}, {1, "objects[1].dir", 0},         {5, "objects[1].y", 100}};
    // It flies right from the second loop on, a little every loop.
    c.traceCheck = [](const std::vector<nlohmann::json>& trace) -> std::string {
        int last = 60;
        for (size_t t = 1; t < trace.size(); t++) {
            auto x = traceField(trace[t], "objects[1].x");
            if (!x || x->get<int>() <= last) return "tick " + std::to_string(t + 1) + ": the bullet did not move on";
            last = x->get<int>();
        }
        return {};
    };
    return c;
}

// A gun at (50, 100) whose action point lies 12 right and 5 below its hot
// spot shoots once from its action point, with the shoot action or toward
// (250, 105); its shooting animation (6) has two frames.
Application gunShootingFromItsActionPoint(RoutineCode how) {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    ImageRecord grey = solidImage(16, 16, 0x808080FF);
    grey.xSpot = 2;
    grey.ySpot = 3;
    grey.xAP = 14;
    grey.yAP = 8;
    const int16_t still = a.addImage(grey);
    const int16_t flash1 = a.addImage(solidImage(16, 16, 0xFFA000FF));
    const int16_t flash2 = a.addImage(solidImage(16, 16, 0xFFFF00FF));
    const int16_t gun =
        a.add(Active{.name = "Gun",
                     .images = {still},
                     .animations = {{.anim = 6, .images = {flash1, flash2}, .minSpeed = 100, .maxSpeed = 100}}});
    const int16_t bullet =
        a.add(Active{.name = "Bullet",
                     .images = {a.addImage(solidImage(4, 4, 0xFFFF00FF))},
                     .oeFlags = oe::movements | oe::animations | oe::sprite | oe::notCreatedAtStart});
    // From the gun's action point, in the gun's own direction.
    Param shot = shootParam(bullet, 50, gun, kind::active, 0, 0);
    shot.data[2] = 0x02 | 0x04;
    std::vector<Param> params = {shot};
    if (how.num == act::shootToward.num) params.push_back(positionParam(-1, 0, 250, 105));
    return oneFrame(a, {{.oi = gun, .x = 50, .y = 100}, {.oi = bullet, .x = 0, .y = 0}},
                    {{.conditions = {once()}, .actions = {action(how, gun, params)}}});
}

GameCase shotFromTheActionPointCase(const std::string& name, RoutineCode how) {
    GameCase c{.name = name, .game = [how] { return gunShootingFromItsActionPoint(how); }, .ticks = 5};
    c.expect = {
        {1, "objects[1].name", "Bullet"}, {1, "objects[1].x", 62}, {1, "objects[1].y", 105}, {1, "objects[1].dir", 0}};
    // Forced in the shooting loop at frame 0; +100 a loop, a frame passes
    // above 100: frame 1 in loop 3, and the one loop ends in loop 4 on its
    // last frame. The still animation is back in loop 5.
    const int anims[] = {6, 6, 6, 6, 0};
    const int frames[] = {0, 0, 1, 1, 0};
    for (int t = 0; t < 5; t++) {
        c.expect.push_back({t + 1, "objects[0].anim", anims[t]});
        c.expect.push_back({t + 1, "objects[0].frame", frames[t]});
    }
    return c;
}

// Animation 2 (three frames, one a loop) is forced in the first loop and the
// walk animation restored in the fifth.
Application forcedAnimation() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    std::vector<int16_t> frames;
    for (int k = 1; k <= 3; k++) frames.push_back(a.addImage(solidImage(4 * k, 4, 0x40A040FF)));
    int16_t still = a.addImage(solidImage(6, 6, 0xA04040FF));
    int16_t blink = a.add(Active{.name = "Blink",
                                 .images = {still},
                                 .animations = {{.anim = 2, .images = frames, .minSpeed = 100, .maxSpeed = 100}}});
    return oneFrame(
        a, {{.oi = blink, .x = 40, .y = 40}},
        {countTicks(),
         {.conditions = {globalIs(1, 1)}, .actions = {action(act::forceAnimation, blink, {shortParam(10, 2)})}},
         {.conditions = {globalIs(1, 5)}, .actions = {action(act::restoreAnimation, blink)}}});
}

GameCase forcedAnimationCase() {
    GameCase c{.name = "AnimationForcedThenRestored", .game = forcedAnimation, .ticks = 6};
    // Forced in loop 1 at frame 0 with the counter at 0; +100 a loop, a
    // frame passes above 100: frame 1 in loop 3, frame 2 in loop 4, back to
    // 0 in loop 5, where the restore shows the still animation.
    const int anims[] = {2, 2, 2, 2, 0, 0};
    const int frames[] = {0, 0, 1, 2, 0, 0};
    for (int t = 0; t < 6; t++) {
        c.expect.push_back({t + 1, "objects[0].anim", anims[t]});
        c.expect.push_back({t + 1, "objects[0].frame", frames[t]});
    }
    return c;
}

// A red square is pasted into the background at (40, 60), its colour is
// replaced by blue, and it moves to (100, 60): the pasted copy shares the
// image, so both squares show blue.
Application pastedAndRecoloured() {
    Application a;
    a.header.gaCxWin = 160;
    a.header.gaCyWin = 120;
    a.addImage(solidImage(1, 1, 0x000000FF));
    ImageRecord square = solidImage(16, 16, 0xFF0000FF);
    square.xSpot = 8;
    square.ySpot = 8;
    int16_t painter = a.add(Active{.name = "Painter", .images = {a.addImage(square)}});
    Frame f{.width = 160, .height = 120};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {{.conditions = {once()},
                 .actions = {action(act::pasteIntoBackground, painter, {shortParam(17, 0)}),
                             action(act::replaceColor, painter,
                                    {intParam(24, static_cast<int32_t>(rgb(255, 0, 0))),
                                     intParam(24, static_cast<int32_t>(rgb(0, 0, 255)))}),
                             action(act::setX, painter, {number(100)})}}};
    f.objects = {{.oi = painter, .x = 40, .y = 60}};
    f.events = eventChunk(p, a.unicode);
    a.frames = {f};
    return a;
}

// What the pasted-and-recoloured frame must show: white, with two blue
// squares of 16 pixels centred on (40, 60) and (100, 60); RGBA, top-down.
std::vector<uint8_t> twoBlueSquares() {
    const int w = 160, h = 120;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
    for (int y = 52; y < 68; y++)
        for (int x = 0; x < w; x++)
            if ((x >= 32 && x < 48) || (x >= 92 && x < 108)) {
                size_t i = static_cast<size_t>((y * w + x) * 4);
                px[i] = 0;
                px[i + 1] = 0;
            }
    return px;
}

// Expressions of a 32 x 16 image with its hot spot at (10, 4) and its action
// point at (30, 1), shown at (100, 50), with values 42 and 7.
Application boxExpressions() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.addImage(solidImage(1, 1, 0x000000FF));
    ImageRecord img = solidImage(32, 16, 0xFF8000FF);
    img.xSpot = 10;
    img.ySpot = 4;
    img.xAP = 30;
    img.yAP = 1;
    int16_t box = a.add(Active{.name = "Box", .images = {a.addImage(img)}, .values = {42, 7}});
    std::vector<Event> copies;
    const RoutineCode read[] = {expr::leftEdge,     expr::rightEdge,    expr::topEdge, expr::bottomEdge,
                                expr::actionPointX, expr::actionPointY, expr::width,   expr::height};
    for (int i = 0; i < 8; i++) copies.push_back(setGlobal(i + 1, {objectValue(read[i], box)}));
    // The value's number follows the object info and its list position.
    const uint8_t valueOne[] = {static_cast<uint8_t>(box), static_cast<uint8_t>(box >> 8), 0xFF, 0xFF, 1, 0};
    copies.push_back(setGlobal(9, {token(code(expr::alterableValue.type, expr::alterableValue.num),
                                         {std::begin(valueOne), std::end(valueOne)})}));
    copies.push_back(setGlobal(10, {objectValue(expr::alterableValueByNumber, box), num(0), close()}));
    return oneFrame(a, {{.oi = box, .x = 100, .y = 50}}, {{.conditions = {once()}, .actions = copies}});
}

GameCase boxExpressionsCase() {
    GameCase c{.name = "ExpressionsCopiedIntoGlobals", .game = boxExpressions, .ticks = 1};
    // Left, right, top, bottom, action point x and y, width, height, value 1
    // and value 0 by number.
    const int want[] = {90, 122, 46, 62, 120, 47, 32, 16, 7, 42};
    for (int i = 0; i < 10; i++) c.expect.push_back({1, "globals[" + std::to_string(i) + "]", want[i]});
    return c;
}

// Three red and four blue squares, both of qualifier 0; their counts are
// copied into globals 1 (through the qualifier), 2 and 3.
Application countedThroughAQualifier() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    const int16_t img = a.addImage(solidImage(8, 8, 0xFF0000FF));
    ObjectInfo red = objectInfo(Active{.name = "Red", .images = {img}});
    ObjectInfo blue = objectInfo(Active{.name = "Blue", .images = {img}});
    red.common->qualifiers[0] = 0;
    blue.common->qualifiers[0] = 0;
    const int16_t r = a.add(red), b = a.add(blue);
    const int16_t qualifier = static_cast<int16_t>(0x8000);
    EventProgram p;
    p.nConditions.fill(40);
    p.qualifiers = {{.oi = qualifier, .type = kind::active}};
    p.groups = {{.conditions = {once()},
                 .actions = {setGlobalValue(1, {objectValue(expr::objectCount, qualifier)}),
                             setGlobalValue(2, {objectValue(expr::objectCount, r)}),
                             setGlobalValue(3, {objectValue(expr::objectCount, b)})}}};
    Frame f{.width = 320, .height = 240};
    for (int i = 0; i < 7; i++)
        f.objects.push_back({.oi = i < 3 ? r : b, .x = static_cast<int16_t>(20 + 20 * i), .y = 40});
    f.events = eventChunk(p, a.unicode);
    a.frames = {f};
    return a;
}

const GameCase kCases[] = {
    movedArrowCase(),
    bulletCase(),
    shotFromTheActionPointCase("ShotFromTheActionPoint", act::shoot),
    shotFromTheActionPointCase("ShotTowardAPointFromTheActionPoint", act::shootToward),
    forcedAnimationCase(),
    {.name = "PastedAndRecoloured",
     .game = pastedAndRecoloured,
     .ticks = 2,
     .expect = {{2, "objects[0].x", 100}},
     .pictureTolerance = 2},
    boxExpressionsCase(),
    {.name = "ObjectsCountedThroughAQualifier",
     .game = countedThroughAQualifier,
     .ticks = 1,
     .expect = {{1, "globals[0]", 7}, {1, "globals[1]", 3}, {1, "globals[2]", 4}}},
};

INSTANTIATE_TEST_SUITE_P(ObjectActions, GameCases, testing::ValuesIn(kCases), caseName);

// The kept picture is the one painted here, not merely what the player once
// drew.
TEST(ObjectActions, KeptPictureIsThePaintedOne) {
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/PastedAndRecoloured.png", 160, 120,
                                        twoBlueSquares(), 2),
              "");
}

}  // namespace

}  // namespace games_ObjectActions_test
