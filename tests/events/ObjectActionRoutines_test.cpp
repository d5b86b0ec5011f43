// The common object actions on position, direction, movement and animation,
// the active object's own routines, the common expressions, the font and
// layer routines and the extension-movement routines, called on a running
// frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "dwzwriter/Routines.h"
#include "events/ActiveRoutines.h"
#include "events/CRoutines.h"
#include "events/CommonMotionActions.h"
#include "events/ObjectGame.h"
#include "graphics/CFont.h"
#include "graphics/CFontFace.h"
#include "graphics/CFontInfo.h"
#include "graphics/CImage.h"
#include "graphics/CSprite.h"
#include "host/GLTestContext.h"
#include "runtime/CBkd2.h"
#include "runtime/CLayer.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"
#include "runtime/CText.h"
#include "services/Strings.h"

namespace events_ObjectActionRoutines_test {

namespace {

using namespace dwzw;

// The object kind, for tests that build actions and tokens from plain routine numbers instead of
// named codes.
constexpr int16_t ACTIVE = 2;

// Parameters holding one constant as an expression. A routine can treat this form differently from
// a raw parameter: setDirection reads number(35) as a direction, but intParam(29, 1 << 8) as a
// mask of directions.
Param number(int32_t v) { return expression({num(v)}); }
Param real(double v) { return expression({dbl(v)}); }
// An action that only carries expressions, for ObjectGame::value to read.
Event reading(std::vector<Param> expressions) { return action(act::setGlobalValue, 0, std::move(expressions)); }

// A game of actives whose images are red (20 x 10, pointing right) and
// green (10 x 20, pointing up); image 0 is a spare so that no active shows
// image handle 0.
struct Pictures {
    // Must be filled before an ObjectGame is built from it. Image handles are given out in the
    // order of the addImage calls, so the spare has to be added first, and the tests compare
    // rcImage with the handles kept in red and green.
    Application a;
    int16_t red = 0, green = 0;
    Pictures() {
        a.header.gaCxWin = 320;
        a.header.gaCyWin = 240;
        a.addImage(solidImage(1, 1, 0x000000FF));
        red = a.addImage(solidImage(20, 10, 0xFF0000FF));
        green = a.addImage(solidImage(10, 20, 0x00FF00FF));
    }
    // An arrow: red facing right (direction 0), green facing up (8).
    int16_t arrow(const std::string& name = "Arrow") {
        // The plain images entry serves animation 0 in direction 0, and the extra entry adds
        // direction 8 to the same animation. No other direction has an image of its own.
        return a.add(Active{.name = name, .images = {red}, .animations = {{.anim = 0, .dir = 8, .images = {green}}}});
    }
};

// The frame has the same 320 x 240 size as the window in Pictures. Objects created at the start
// are found through g.obj() by their position in this list, from 0.
Frame frameWith(std::vector<LevelObject> objects) {
    Frame f{.width = 320, .height = 240};
    f.objects = std::move(objects);
    return f;
}

TEST(ObjectActionRoutines, NoSlotOfTheseRoutinesIsStillAPlaceholder) {
    // The placeholders are first stored with the routine type of the table they are compared with.
    // cnd_Pending is taken twice, once for each of the two condition tables.
    const ActRoutine actPending = act_Pending;
    const ExpRoutine expPending = exp_Pending;
    const CndRoutine cndPending = cnd_Pending;
    const CwoRoutine cwoPending = cnd_Pending;
    // Actions and expressions use their number directly as the table index. Numbers missing from
    // these lists are not checked. The at() calls make a table that is too short throw instead of
    // being read past its end.
    std::vector<int> actions = {0, 62, 64, 67};
    for (int n = 1; n <= 23; n++) actions.push_back(n);
    for (int n : {25, 29, 30}) actions.push_back(n);
    for (int n = 40; n <= 48; n++) actions.push_back(n);
    for (int n = 50; n <= 61; n++) actions.push_back(n);
    for (int n : {68, 69, 70, 71, 72, 73, 74, 75, 78, 79}) actions.push_back(n);
    for (int n : actions) EXPECT_NE(routineTables.commonAct.at(static_cast<size_t>(n)), actPending) << "action " << n;
    std::vector<int> expressions;
    for (int n = 1; n <= 44; n++)
        if (n != 32 && n != 33 && n != 34) expressions.push_back(n);
    for (int n : expressions)
        EXPECT_NE(routineTables.commonExp.at(static_cast<size_t>(n)), expPending) << "expression " << n;
    // Conditions have negative numbers, and the slot is -n - 1: condition -37 is in slot 36 and
    // -40 in slot 39. Both condition tables share this numbering.
    for (int n = -40; n <= -37; n++) {
        EXPECT_NE(routineTables.commonCnd.at(static_cast<size_t>(-n - 1)), cndPending) << "condition " << n;
        EXPECT_NE(routineTables.commonCwo.at(static_cast<size_t>(-n - 1)), cwoPending) << "condition " << n;
    }
    // The active object's own tables start at number 80, so slot 0 is reported as 80. All their
    // slots are checked, which means a routine added later is covered without a change here.
    for (size_t i = 0; i < routineTables.activeAct.size(); i++)
        EXPECT_NE(routineTables.activeAct[i], actPending) << "active action " << 80 + i;
    for (size_t i = 0; i < routineTables.activeExp.size(); i++)
        EXPECT_NE(routineTables.activeExp[i], expPending) << "active expression " << 80 + i;
}

TEST(ObjectActionRoutines, SetPositionTurnsOnlyToANewDirectionAndTheImageFollows) {
    Pictures p;
    int16_t oi = p.arrow();
    // The masks name one direction each: bit 0 is direction 0, which the arrow already faces, and
    // bit 8 is direction 8, which has the green image. The first action therefore only moves the
    // object, while the second moves and turns it.
    ObjectGame g(p.a, frameWith({{.oi = oi, .x = 50, .y = 50}}),
                 {{action(act::setPosition, oi, {positionWithMask(80, 90, 1 << 0)})},
                  {action(act::setPosition, oi, {positionWithMask(10, 20, 1 << 8)})}});
    CObject* o = g.obj(0);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->roc->rcImage, p.red);
    g.act(0);
    EXPECT_EQ(o->hoX, 80);
    EXPECT_EQ(o->hoY, 90);
    EXPECT_EQ(o->roc->rcDir, 0);
    EXPECT_EQ(o->roc->rcImage, p.red) << "the same direction changes nothing";
    g.act(1);
    EXPECT_EQ(o->hoX, 10);
    EXPECT_EQ(o->roc->rcDir, 8);
    EXPECT_TRUE(o->roc->rcChanged);
    EXPECT_EQ(o->roc->rcImage, p.green) << "an active's image follows its new direction at once";
}

TEST(ObjectActionRoutines, LookAtTurnsTowardThePointWithoutTakingTheImage) {
    // Directions divide a turn into 32 and run anticlockwise from the right. Because y grows
    // downward, the point (100, 40) lies above the object at (100, 100) and gives 8; the points to
    // the left and below give 16 and 24.
    struct Case {
        int16_t x, y;
        int dir;
    } cases[] = {{100, 40, 8}, {30, 100, 16}, {180, 100, 0}, {100, 170, 24}};
    for (const Case& c : cases) {
        // A new game for each case, so every turn starts from direction 0 with the red image.
        Pictures p;
        int16_t oi = p.arrow();
        ObjectGame g(p.a, frameWith({{.oi = oi, .x = 100, .y = 100}}),
                     {{action(act::lookAt, oi, {positionParam(-1, 0, c.x, c.y)})}});
        g.act(0);
        CObject* o = g.obj(0);
        EXPECT_EQ(o->roc->rcDir, c.dir) << "looking at (" << c.x << ", " << c.y << ")";
        // The first case is the telling one: direction 8 has the green image, yet red is still
        // shown. SetPosition and setDirection, by contrast, switch the image within the action.
        EXPECT_EQ(o->roc->rcImage, p.red) << "the image waits for the next animation step";
    }
}

TEST(ObjectActionRoutines, SetDirectionFromAMaskOfOneBitOrAny) {
    Pictures p;
    int16_t oi = p.arrow();
    // Parameter forms the action must tell apart: a mask with one bit, an empty mask, and an
    // expression. 1 << 8 gives direction 8, and 35 gives 35 - 32 = 3.
    ObjectGame g(p.a, frameWith({{.oi = oi, .x = 100, .y = 100}}),
                 {{action(act::setDirection, oi, {intParam(29, 1 << 8)})},
                  {action(act::setDirection, oi, {intParam(29, 0)})},
                  {action(act::setDirection, oi, {number(35)})}});
    g.act(0);
    EXPECT_EQ(g.obj(0)->roc->rcDir, 8);
    EXPECT_EQ(g.obj(0)->roc->rcImage, p.green);
    // The drawn direction may happen to be the 8 the object already has, so comparing directions
    // could not show that a draw took place. The random seed is kept and must have moved on
    // instead.
    const uint16_t seed = g.run()->rh3Graine;
    g.act(1);
    EXPECT_NE(g.run()->rh3Graine, seed) << "the mask 0 draws one of the 32 directions";
    EXPECT_GE(g.obj(0)->roc->rcDir, 0);
    EXPECT_LT(g.obj(0)->roc->rcDir, 32);
    g.act(2);
    EXPECT_EQ(g.obj(0)->roc->rcDir, 3) << "an expression's direction is taken modulo 32";
}

TEST(ObjectActionRoutines, AngleWrapsIntoOneTurnAndTheBoxTurnsWithIt) {
    // The stored angle lies from 0 up to but not including 360: 370 becomes 10, -30 becomes 330
    // and 720 becomes 0. A width of -1 means that the box is not compared. At 90 degrees the 20 x
    // 10 image needs a box of 10 x 20, and -270 must give the same.
    struct Case {
        double angle;
        float stored;
        int width, height;
    } cases[] = {{370, 10, -1, -1}, {-30, 330, -1, -1}, {720, 0, 20, 10}, {90, 90, 10, 20}, {-270, 90, 10, 20}};
    for (const Case& c : cases) {
        Pictures p;
        int16_t oi = p.arrow();
        ObjectGame g(p.a, frameWith({{.oi = oi, .x = 100, .y = 100}}),
                     {{action(act::setAngle, oi, {real(c.angle), number(0)})}});
        g.act(0);
        CObject* o = g.obj(0);
        EXPECT_FLOAT_EQ(o->roc->rcAngle, c.stored) << "angle " << c.angle;
        if (c.width >= 0) {
            EXPECT_EQ(o->hoImgWidth, c.width) << "angle " << c.angle;
            EXPECT_EQ(o->hoImgHeight, c.height) << "angle " << c.angle;
        }
    }
}

TEST(ObjectActionRoutines, TheSameScaleTwiceChangesNothingTheSecondTime) {
    Pictures p;
    int16_t oi = p.arrow();
    // The second parameter chooses resampling, which is kept in RSFLAG_SCALE_RESAMPLE. Groups 0
    // and 1 ask for the same scale and differ only in this choice.
    ObjectGame g(p.a, frameWith({{.oi = oi, .x = 100, .y = 100}}),
                 {{action(act::setScale, oi, {real(2.0), number(0)})},
                  {action(act::setScale, oi, {real(2.0), number(1)})},
                  {action(act::setXScale, oi, {real(3.0), number(1)})},
                  {action(act::setYScale, oi, {real(0.5), number(1)})}});
    CObject* o = g.obj(0);
    // The steps build on each other, so their order matters. Playing group 0 again changes
    // nothing, but group 1 counts as a change although the scale stays 2, because the quality
    // differs. The box follows the 20 x 10 image: 20 * 3 = 60 wide, then 10 * 0.5 = 5 high.
    struct Step {
        size_t group;
        bool changed;
        float sx, sy;
        bool quality;
        int width, height;
    } steps[] = {{0, true, 2, 2, false, 40, 20},
                 {0, false, 2, 2, false, 40, 20},
                 {1, true, 2, 2, true, 40, 20},
                 {2, true, 3, 2, true, 60, 20},
                 {3, true, 3, 0.5f, true, 60, 5}};
    int n = 0;
    for (const Step& s : steps) {
        n++;
        // Cleared before each step, since the flag would otherwise still be set from the step
        // before and hide an action that changed nothing.
        o->roc->rcChanged = false;
        g.act(s.group);
        EXPECT_EQ(o->roc->rcChanged, s.changed) << "step " << n;
        EXPECT_FLOAT_EQ(o->roc->rcScaleX, s.sx) << "step " << n;
        EXPECT_FLOAT_EQ(o->roc->rcScaleY, s.sy) << "step " << n;
        EXPECT_EQ((o->ros->rsFlags & RSFLAG_SCALE_RESAMPLE) != 0, s.quality) << "step " << n;
        EXPECT_EQ(o->hoImgWidth, s.width) << "step " << n;
        EXPECT_EQ(o->hoImgHeight, s.height) << "step " << n;
    }
    // Reads the parameter of the last action back as a number, to show that 0.5 reaches the
    // routine with its fraction.
    EXPECT_DOUBLE_EQ(g.value(3, 0, 0).getDouble(), 0.5);
}

// A turned bar meets a dot that its unturned box missed: the overlap test of
// the next group uses the turned mask.
TEST(ObjectActionRoutines, TurningAndScalingChangeWhatTheNextCollisionTestMeets) {
    // The bar covers y 98 to 101 and the dot y 104 to 107, both around x 100, so they start apart.
    // Turned by 90 degrees the bar is 40 high and covers about y 80 to 120. Scaled by 4 it is 16
    // high and reaches from 92 to about 108. Either way it now meets the dot.
    struct Case {
        const char* what;
        RoutineCode action;
        double value;
        bool meets;
    } cases[] = {{"unchanged", act::setAngle, 0, false},
                 {"turned", act::setAngle, 90, true},
                 {"scaled", act::setScale, 4, true}};
    for (const Case& c : cases) {
        Application a;
        ImageRecord bar = solidImage(40, 4, 0xFFFFFFFF);
        bar.xSpot = 20;
        bar.ySpot = 2;
        ImageRecord dot = solidImage(4, 4, 0xFFFFFFFF);
        dot.xSpot = 2;
        dot.ySpot = 2;
        int16_t barOi = a.add(Active{.name = "Bar", .images = {a.addImage(bar)}});
        int16_t dotOi = a.add(Active{.name = "Dot", .images = {a.addImage(dot)}});
        // The order of the groups is the point of the test: the first turns or scales the bar, and
        // the second must already see the result. Both have run by the time the ObjectGame is
        // built, so no tick follows.
        std::vector<Group> live = {
            {.conditions = {once()}, .actions = {action(c.action, barOi, {real(c.value), number(0)})}},
            {.conditions = {overlaps(barOi, dotOi)}, .actions = {setGlobalValue(1, {num(1)})}}};
        ObjectGame g(a, frameWith({{.oi = barOi, .x = 100, .y = 100}, {.oi = dotOi, .x = 100, .y = 106}}), {}, live);
        // The list of global values may be absent or empty when nothing has set one, and that
        // counts as no meeting. Global value 1 of the action is the first entry of the list.
        const CValue* met = g.played->app.getGlobalValues() != nullptr && !g.played->app.getGlobalValues()->empty()
                                ? g.played->app.getGlobalValues()->front().get()
                                : nullptr;
        EXPECT_EQ(met != nullptr && met->getInt() == 1, c.meets) << c.what;
    }
}

TEST(ObjectActionRoutines, AProjectileIsCreatedHiddenAndShowsWhenItFlies) {
    Pictures p;
    int16_t gun = p.arrow("Gun");
    // The flag keeps the bullet out of the frame at the start even though the frame lists it. The
    // object found at index 1 below is therefore the one the shoot action made.
    int16_t bullet = p.a.add(Active{.name = "Bullet",
                                    .images = {p.red},
                                    .oeFlags = oe::movements | oe::animations | oe::sprite | oe::notCreatedAtStart});
    std::vector<Group> live = {
        {.conditions = {once()},
         .actions = {
             action(act::shootToward, gun, {shootParam(bullet, 40, -1, 0, 60, 100), positionParam(-1, 0, 60, 20)})}}};
    ObjectGame g(p.a, frameWith({{.oi = gun, .x = 50, .y = 100}, {.oi = bullet, .x = 0, .y = 0}}), {}, live);
    CObject* shot = g.obj(1);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->roc->rcMovementType, 13) << "a bullet movement";
    EXPECT_EQ(shot->roc->rcDir, 8) << "toward the point straight above the start";
    EXPECT_EQ(shot->roc->rcSpeed, 40);
    EXPECT_NE(shot->ros->rsFlags & RSFLAG_HIDDEN, 0) << "hidden until it moves";
    // One loop is enough for the first movement step. It must show the bullet and lower its y from
    // 100, with x still at 60.
    g.played->tick();
    EXPECT_EQ(shot->ros->rsFlags & RSFLAG_HIDDEN, 0);
    EXPECT_LT(shot->hoY, 100);
    EXPECT_EQ(shot->hoX, 60);
}

TEST(ObjectActionRoutines, PixelColourReadsTheCurrentImage) {
    Application a;
    a.addImage(solidImage(1, 1, 0x000000FF));
    ImageRecord img = solidImage(4, 1, 0xFF0000FF);
    // Four bytes make one pixel, so indexes 4 to 7 are the pixel at x = 1.
    img.rgba[4] = 0, img.rgba[5] = 0, img.rgba[6] = 255, img.rgba[7] = 128;  // half-transparent blue
    int16_t handle = a.addImage(img);
    int16_t oi = a.add(Active{.name = "Strip", .images = {handle}});
    int16_t none = a.add(Active{.name = "Absent",
                                .images = {handle},
                                .oeFlags = oe::movements | oe::animations | oe::sprite | oe::notCreatedAtStart});
    // The routine's token also opens its argument list, so only the comma and the closing token
    // are added. The arguments are expressions of their own.
    auto pixel = [](int16_t on, int32_t x, int32_t y) {
        return expression({objectValue(expr::pixelColour, on), num(x), comma(), num(y), close()});
    };
    ObjectGame g(a, frameWith({{.oi = oi, .x = 100, .y = 100}}),
                 {{reading({pixel(oi, 0, 0), pixel(oi, 1, 0), pixel(oi, 4, 0), pixel(oi, -1, 0),
                            expression({objectValue(expr::pixelColour, none), num(1), op(2), num(2), comma(), num(3),
                                        close(), op(2), num(5)})})}});
    // Colours come back with red in the lowest byte, so opaque red is 0x0000FF. Blue at alpha 128
    // reads as 0x800000, scaled down by its alpha. The x values 4 and -1 lie outside the 4 x 1
    // image and give 0. The last parameter asks an object that does not exist: its arguments must
    // still be consumed, or the 5 after them would not come out as the result.
    struct Case {
        int param;
        int32_t colour;
    } cases[] = {{0, 0x0000FF}, {1, 0x800000}, {2, 0}, {3, 0}, {4, 5}};
    for (const Case& c : cases) {
        CValue v = g.value(0, 0, c.param);
        EXPECT_EQ(v.getType(), CValue::TYPE_INT);
        EXPECT_EQ(v.getInt(), c.colour) << "parameter " << c.param;
    }
}

TEST(ObjectActionRoutines, InkCoefficientsReadBack) {
    // Alpha runs opposite to the coefficient in the top byte of the parameter: 0x7F is 127 and
    // gives 255 - 127 = 128, and 0xFF gives 0. The semi-transparency is half of that, 64. The
    // colour part changes its byte order on the way, so red is written 0xFF0000 and read back as
    // 0x0000FF. With effect 0 the colour is white although the parameter is 0.
    struct Case {
        const char* what;
        int32_t effect, param;
        int32_t semi, alpha, rgb;
    } cases[] = {{"plain", 0, 0, 0, 0, 0xFFFFFF},
                 {"semi-transparent 64", 1, 64, 64, 128, 0xFFFFFF},
                 {"coefficient alpha 127, red", 0x1000, 0x7FFF0000, 64, 128, 0x0000FF},
                 {"effect 13, opaque green", 13, static_cast<int32_t>(0xFF00FF00u), 0, 0, 0x00FF00}};
    for (const Case& c : cases) {
        Pictures p;
        int16_t oi =
            p.a.add(Active{.name = "Inked", .images = {p.red}, .inkEffect = c.effect, .inkEffectParam = c.param});
        auto exp = [&](RoutineCode c) { return expression({objectValue(c, oi)}); };
        ObjectGame g(
            p.a, frameWith({{.oi = oi, .x = 10, .y = 10}}),
            {{reading({exp(expr::semiTransparency), exp(expr::alphaCoefficient), exp(expr::rgbCoefficient)})}});
        EXPECT_EQ(g.value(0, 0, 0).getInt(), c.semi) << c.what;
        EXPECT_EQ(g.value(0, 0, 1).getInt(), c.alpha) << c.what;
        EXPECT_EQ(g.value(0, 0, 2).getInt(), c.rgb) << c.what;
    }
}

TEST(ObjectActionRoutines, ExpressionsOfTheBoxValuesAndFlags) {
    Application a;
    a.addImage(solidImage(1, 1, 0x000000FF));
    ImageRecord img = solidImage(32, 16, 0xFF0000FF);
    img.xSpot = 10;
    img.ySpot = 4;
    img.xAP = 30;
    img.yAP = 1;
    int16_t oi = a.add(Active{.name = "Boxed", .images = {a.addImage(img)}, .values = {42, 7}, .strings = {"one"}});
    int16_t empty =
        a.add(Active{.name = "Empty",
                     .images = {1},
                     .oeFlags = oe::movements | oe::animations | oe::values | oe::sprite | oe::notCreatedAtStart});
    auto exp = [&](RoutineCode c) { return expression({objectValue(c, oi)}); };
    // Two ways to name a slot: withNumber puts the number inside the token itself, while
    // withArgument passes it as an expression that is evaluated before the closing token.
    auto withNumber = [&](RoutineCode c, int16_t number) {
        return expression({token(code(c), words({oi, -1, number}))});
    };
    auto withArgument = [&](int16_t on, RoutineCode c, int32_t arg) {
        return expression({objectValue(c, on), num(arg), close()});
    };
    const RoutineCode valueByNumber = expr::alterableValueByNumber, stringByNumber = expr::alterableStringByNumber;
    ObjectGame g(a, frameWith({{.oi = oi, .x = 100, .y = 50}}),
                 {{reading({exp(expr::leftEdge), exp(expr::rightEdge), exp(expr::topEdge), exp(expr::bottomEdge),
                            exp(expr::width), exp(expr::height), exp(expr::actionPointX), exp(expr::actionPointY),
                            exp(expr::objectName), exp(expr::objectCount), withNumber(expr::alterableValue, 1),
                            withNumber(expr::alterableValue, 40), withNumber(expr::alterableString, 0),
                            withNumber(expr::alterableString, 12), withArgument(oi, valueByNumber, 0),
                            withArgument(oi, valueByNumber, 26), withArgument(oi, stringByNumber, 0),
                            withArgument(oi, stringByNumber, 10), withArgument(oi, expr::flag, 32),
                            expression({objectValue(expr::flag, empty), num(3), op(2), num(4), close(), op(2), num(1)}),
                            // A value token too short for its number: the bytes after it are not read.
                            expression({objectValue(expr::alterableValue, oi)}), exp(expr::alwaysZero),
                            exp(expr::yPosition), exp(expr::xPosition)})}});
    // Set after the game is built, because the object exists only then, and before any g.value
    // call, because the expressions are evaluated when they are asked for. Only bit 0 is on.
    g.obj(0)->rov->rvValueFlags = 1;
    // The hot spot (10, 4) sits at (100, 50), so the box starts at (90, 46) and ends at 90 + 32 =
    // 122 and 46 + 16 = 62. The action point (30, 1) is measured from that corner and gives (120,
    // 47). Slots count from 0, and those outside the range read as 0 or as an empty string. Flag
    // 32 wraps round to flag 0, which is set. The last two entries are y first, then x.
    struct Case {
        int param;
        CValue expected;
    } cases[] = {{0, CValue(90)},
                 {1, CValue(122)},
                 {2, CValue(46)},
                 {3, CValue(62)},
                 {4, CValue(32)},
                 {5, CValue(16)},
                 {6, CValue(120)},
                 {7, CValue(47)},
                 {8, CValue(std::u16string(u"Boxed"))},
                 {9, CValue(1)},
                 {10, CValue(7)},
                 {11, CValue(0)},
                 {12, CValue(std::u16string(u"one"))},
                 {13, CValue(std::u16string())},
                 {14, CValue(42)},
                 {15, CValue(0)},
                 {16, CValue(std::u16string(u"one"))},
                 {17, CValue(std::u16string())},
                 {18, CValue(1)},
                 {19, CValue(1)},
                 {20, CValue(0)},
                 {21, CValue(0)},
                 {22, CValue(50)},
                 {23, CValue(100)}};
    for (const Case& c : cases) {
        CValue v = g.value(0, 0, c.param);
        // The type is compared before the value, since it decides whether the string or the number
        // is read.
        EXPECT_EQ(v.getType(), c.expected.getType()) << "parameter " << c.param;
        if (c.expected.getType() == CValue::TYPE_STRING)
            EXPECT_EQ(toUtf8(v.getString()), toUtf8(c.expected.getString())) << "parameter " << c.param;
        else
            EXPECT_EQ(v.getInt(), c.expected.getInt()) << "parameter " << c.param;
    }
}

// Replacing colours uploads the image's texture again, so these tests need the GL context of the
// fixture.
class ColourReplacement : public GLTest {};

// Replacements through the action, in turn; the image's pixels afterwards
// and again after a reload (alpha kept), and the length of its list: the
// colours that were really changed.
TEST_F(ColourReplacement, RepeatedReplacementsKeepTheListShortAndThePixelsRight) {
    const uint32_t red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255);
    // One call of the action: pixels of colour from become colour to. The steps of a case run in
    // order, each on the result of the one before.
    struct Step {
        uint32_t from, to;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int times;           // the steps are played this many times over
        uint32_t pixels[4];  // 0xAABBGGRR of red, blue, green, half-transparent red
        size_t records;
    } cases[] = {
        // The colours the flashes change are red and blue; blue goes back to
        // red last.
        {"500 red and blue flashes",
         {{red, blue}, {blue, red}},
         500,
         {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0x80000080},
         1},
        {"the same replacement 500 times", {{red, blue}}, 500, {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0x80800000}, 1},
        // Red and blue swap through green; green ends blue.
        {"a swap through a third colour",
         {{red, green}, {blue, red}, {green, blue}},
         1,
         {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0x80800000},
         3},
        {"a replacement by itself", {{green, green}}, 3, {0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0x80000080}, 0},
    };
    for (const Case& c : cases) {
        Application a;
        a.addImage(solidImage(1, 1, 0x000000FF));
        ImageRecord picture = solidImage(4, 1, 0xFF0000FF);
        // The last pixel is red at alpha 128. It is read back with its red scaled to 0x80, yet it
        // must still match full red in a replacement and keep its alpha when it turns blue.
        const uint8_t rgba[16] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 128};
        picture.rgba.assign(rgba, rgba + 16);
        int16_t image = a.addImage(picture);
        int16_t oi = a.add(Active{.name = "Flash", .images = {image}});
        // Every step gets its own group, because g.act(s) plays the first action of group s.
        std::vector<std::vector<Event>> groups;
        for (const Step& s : c.steps)
            groups.push_back(
                {action(act::replaceColor, oi,
                        {intParam(24, static_cast<int32_t>(s.from)), intParam(24, static_cast<int32_t>(s.to))})});
        ObjectGame g(a, frameWith({{.oi = oi, .x = 10, .y = 10}}), groups);
        CImage* img = g.played->app.imageBank->getImageFromHandle(image);
        ASSERT_NE(img, nullptr) << c.name;
        for (int t = 0; t < c.times; t++)
            for (size_t s = 0; s < c.steps.size(); s++) g.act(s);
        // A record stands for a colour of the source image that ends up different, not for a call.
        // After a red and blue flash red is red again and only blue differs, so one record remains
        // after 1000 calls. The swap leaves red as blue, blue as red and green as blue: three
        // records.
        EXPECT_EQ(img->replacedColors.size(), c.records) << c.name;
        // The first pass reads the pixels the actions changed. The second drops them, so they are
        // built again from the source image and the records alone; a wrong or missing record would
        // show up here.
        for (bool reloaded : {false, true}) {
            if (reloaded) img->cleanPixelBuffer();
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(img->getPixel(x, 0), c.pixels[x])
                    << c.name << ": pixel " << x << (reloaded ? " after a reload" : "");
        }
    }
}

// Four animations share one image: one action changes it once, with one
// record and one upload; the same action again adds nothing.
TEST_F(ColourReplacement, ASharedImageChangesOnceAndTheRecordsDoNotGrow) {
    Application a;
    a.addImage(solidImage(1, 1, 0x000000FF));
    int16_t shared = a.addImage(solidImage(4, 4, 0xFF0000FF));
    // The plain images entry is animation 0, which makes four animations with the three listed. An
    // action that visits the images by animation meets this one four times.
    int16_t oi = a.add(
        Active{.name = "Four",
               .images = {shared},
               .animations = {
                   {.anim = 1, .images = {shared}}, {.anim = 2, .images = {shared}}, {.anim = 3, .images = {shared}}}});
    Param red = intParam(24, static_cast<int32_t>(rgb(255, 0, 0)));
    Param blue = intParam(24, static_cast<int32_t>(rgb(0, 0, 255)));
    ObjectGame g(a, frameWith({{.oi = oi, .x = 10, .y = 10}}),
                 {{action(act::replaceColor, oi, {red, blue})}, {action(act::replaceColor, oi, {blue, red})}});
    CImage* img = g.played->app.imageBank->getImageFromHandle(shared);
    ASSERT_NE(img, nullptr);
    // The texture is uploaded before the count is taken, so that a first upload is not mistaken
    // for one caused by the replacement.
    img->uploadTexture();
    const uint32_t uploads = img->textureUploads;
    g.act(0);
    EXPECT_EQ(img->replacedColors.size(), 1u);
    EXPECT_EQ(img->textureUploads, uploads + 1) << "one upload for the one change";
    EXPECT_EQ(img->getPixel(1, 1), 0xFFFF0000u) << "opaque blue";
    // The mark on the image is down again when the action returns, so the next replacement starts
    // without it.
    EXPECT_FALSE(img->isReplacedColorFlag());
    g.act(0);
    EXPECT_EQ(img->replacedColors.size(), 1u) << "the same replacement again adds no record";
    EXPECT_EQ(img->textureUploads, uploads + 1);
    g.act(1);
    EXPECT_EQ(img->replacedColors.size(), 1u) << "red is red again: only blue, which goes red, is named";
    EXPECT_EQ(img->getPixel(1, 1), 0xFF0000FFu) << "opaque red again";
    // Dropped pixels come back with the replacements.
    img->cleanPixelBuffer();
    EXPECT_EQ(img->getPixel(2, 2), 0xFF0000FFu);
}

TEST(ObjectActionRoutines, PastingKeepsOneRecordAndRefusesAMissingImage) {
    Pictures p;
    int16_t oi = p.arrow();
    // The parameter ends up as the obstacle type of the backdrop: 1 from the paste, 0 from
    // addBackdrop. The two actions put the same image at the same place, so the second must update
    // the existing record.
    ObjectGame g(p.a, frameWith({{.oi = oi, .x = 60, .y = 70}}),
                 {{action(act::pasteIntoBackground, oi, {shortParam(17, 1)})},
                  {action(act::addBackdrop, oi, {shortParam(17, 0)})}});
    CLayer* layer = g.run()->layerAt(0);
    ASSERT_NE(layer, nullptr);
    // Cleared so that the bits checked after the two actions can only come from them.
    g.run()->rh3Scrolling = 0;
    g.act(0);
    ASSERT_EQ(layer->pBkd2.size(), 1u);
    EXPECT_EQ(layer->pBkd2[0]->img, p.red);
    EXPECT_EQ(layer->pBkd2[0]->obstacleType, 1);
    EXPECT_EQ(layer->pBkd2[0]->x, 60);
    g.act(1);
    ASSERT_EQ(layer->pBkd2.size(), 1u) << "the same image at the same place is one backdrop";
    EXPECT_EQ(layer->pBkd2[0]->obstacleType, 0);
    EXPECT_EQ(g.run()->rh3Scrolling & 0x6, 0) << "no redraw of the whole level";
    // Handle 77 is in no bank of this game. The object is also moved to x = 5, so that an
    // unchanged count cannot be explained by a backdrop already standing at the same place.
    g.obj(0)->roc->rcImage = 77;
    g.obj(0)->hoX = 5;
    g.act(0);
    EXPECT_EQ(layer->pBkd2.size(), 1u) << "an image the bank lacks is not pasted";
}

TEST(ObjectActionRoutines, AnimationForcedAndRestored) {
    Pictures p;
    int16_t oi = p.a.add(
        Active{.name = "Anim", .images = {p.red}, .animations = {{.anim = 2, .images = {p.green, p.red, p.green}}}});
    // The groups are played in order on one object, and each relies on the state left by the one
    // before. Animation 2 has the frames green, red, green, numbered 0 to 2, so the forced frame 9
    // becomes 2.
    ObjectGame g(p.a, frameWith({{.oi = oi, .x = 10, .y = 10}}),
                 {{action(act::forceAnimation, oi, {shortParam(10, 2)})},
                  {action(act::forceAnimationFrame, oi, {number(9)})},
                  {action(act::restoreAnimationFrame, oi)},
                  {action(act::restoreAnimation, oi)},
                  {action(act::stopAnimation, oi)},
                  {action(act::startAnimation, oi)}});
    CObject* o = g.obj(0);
    g.act(0);
    EXPECT_EQ(o->roa->raAnimOn, 2);
    EXPECT_EQ(o->roc->rcImage, p.green);
    g.act(1);
    EXPECT_EQ(o->roa->raAnimFrame, 2) << "a forced frame is clamped to the last";
    g.act(2);
    // Restoring the frame only lifts the forcing. The animation itself stays forced until the next
    // action, which goes back to animation 0 and its red image.
    EXPECT_EQ(o->roa->raAnimFrameForced, 0);
    g.act(3);
    EXPECT_EQ(o->roa->raAnimOn, 0);
    EXPECT_EQ(o->roc->rcImage, p.red);
    g.act(4);
    EXPECT_TRUE(o->roa->raAnimStopped);
    g.act(5);
    EXPECT_FALSE(o->roa->raAnimStopped);
}

TEST(ObjectActionRoutines, FontsOfTextsAndOfObjectsWithoutOne) {
    Pictures p;
    p.a.addFont(FontRecord{.lfHeight = 10, .faceName = "DejaVu Sans"});
    int16_t arrow = p.arrow();
    int16_t text = p.a.add(Text{.name = "Label", .text = "Hi", .width = 100, .height = 20});
    // Gives a routine code the kind of a text object. The plain codes are used for the arrow, so
    // the same routines are tried on an object with a font and on one without.
    auto ofText = [](RoutineCode c) { return ofKind(c, kind::text); };
    // The last argument's groups are numbered after the four played by hand, so the two bold
    // conditions are groups 4 and 5. In group 3 the first event changes the arrow's font and the
    // second only carries the expressions that g.value(3, 1, n) reads.
    ObjectGame g(
        p.a, frameWith({{.oi = arrow, .x = 10, .y = 10}, {.oi = text, .x = 50, .y = 50}}),
        {{action(ofText(act::setBold), text, {number(1)})},
         {action(ofText(act::setFontSize), text, {number(20), number(1)})},
         {action(ofText(act::setFontName), text, {expression({str("NoSuchFaceAnywhere")})})},
         {action(act::setBold, arrow, {number(1)}),
          reading({expression({objectValue(expr::fontName, arrow)}), expression({objectValue(expr::fontSize, arrow)}),
                   expression({objectValue(ofText(expr::fontSize), text)}),
                   expression({objectValue(ofText(expr::fontName), text)}),
                   expression({objectValue(expr::layerNumber, arrow)})})}},
        {{.conditions = {condition(cnd::fontIsBold, arrow)}},
         {.conditions = {condition(ofText(cnd::fontIsBold), text)}}});
    CObject* label = g.obj(1);
    ASSERT_NE(dynamic_cast<CText*>(label), nullptr);
    // Calls the first event of a group as a condition, outside the normal event loop. The event
    // count is raised first, so that no two calls share the same count.
    auto bold = [&](size_t group) {
        g.ev()->rh2EventCount++;
        return callCondition(g.ev()->eventAt(g.layout.events[group][0]), g.run());
    };
    EXPECT_FALSE(bold(4)) << "an active has the default weight 400";
    EXPECT_FALSE(bold(5));
    g.act(0);
    EXPECT_TRUE(bold(5));
    g.act(3, 0);
    EXPECT_FALSE(bold(4)) << "an object without font ignores font changes";
    // An object without a font still answers, with the name Arial and the size 8.
    EXPECT_EQ(toUtf8(g.value(3, 1, 0).getString()), "Arial");
    EXPECT_EQ(g.value(3, 1, 1).getInt(), 8);
    // The box is compared with its own earlier size rather than with fixed numbers. The second
    // parameter of setFontSize asks for the box to grow with the font.
    const int w = label->hoImgWidth, h = label->hoImgHeight;
    g.act(1);
    EXPECT_EQ(g.value(3, 1, 2).getInt(), 20);
    EXPECT_EQ(label->hoImgWidth, 2 * w) << "size 10 to 20 with resize doubles the box";
    EXPECT_EQ(label->hoImgHeight, 2 * h);
    g.act(2);
    EXPECT_EQ(toUtf8(g.value(3, 1, 3).getString()), "NoSuchFaceAnywhere");
    // The label reports the name it was given even though no such face exists. Both its own font
    // and the one used for drawing must still produce a usable face, and a width above 0 shows
    // that the letters have glyphs.
    EXPECT_NE(CRun::getObjectFont(label)->createFont(), nullptr) << "an unknown face falls back to a system font";
    CFont* drawing = static_cast<CText*>(label)->drawingFont();
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->createFont(), nullptr);
    EXPECT_GT(drawing->createFont()->textWidth(u"Hi"), 0) << "the text is still drawn";
    EXPECT_EQ(g.value(3, 1, 4).getInt(), 1) << "layers count from 1";
}

TEST(ObjectActionRoutines, DisplayOrderWithinTheLayer) {
    Pictures p;
    int16_t first = p.arrow("First");
    int16_t second = p.arrow("Second");
    ObjectGame g(p.a, frameWith({{.oi = first, .x = 10, .y = 10}, {.oi = second, .x = 20, .y = 20}}),
                 {{action(act::bringToFront, first)},
                  {action(act::bringToBack, first)},
                  {action(act::placeInFrontOf, first, {objectParam(second, ACTIVE)})},
                  {action(act::placeBehind, first, {objectParam(second, ACTIVE)})},
                  {action(act::moveToFront, second)},
                  {action(act::moveToBack, second)}});
    CSprite* a = g.obj(0)->roc->rcSprite;
    CSprite* b = g.obj(1)->roc->rcSprite;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Sprites are linked from back to front, so s is in front of other when it is found by
    // following objNext from other. The search does not wrap round: at the end of the list the
    // answer is false.
    auto inFront = [&](CSprite* s, CSprite* other) {
        for (CSprite* n = other->objNext; n != nullptr; n = n->objNext)
            if (n == s) return true;
        return false;
    };
    // The object created later starts in front. The first step therefore has to change the order
    // to pass.
    ASSERT_TRUE(inFront(b, a));
    // Each step starts from the order the last one left. In group 4 the second object is already
    // in front and must stay there; group 5 then sends it back, which puts the first one in front.
    struct Step {
        size_t group;
        bool firstInFront;
    } steps[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, false}, {5, true}};
    for (const Step& s : steps) {
        g.act(s.group);
        EXPECT_EQ(inFront(a, b), s.firstInFront) << "group " << s.group;
    }
}

TEST(ObjectActionRoutines, LayerChangesOnlyToAnotherExistingLayer) {
    Pictures p;
    int16_t oi = p.arrow();
    Frame f = frameWith({{.oi = oi, .x = 10, .y = 10}});
    // Three layers, the last with options 0, which hides it. The action counts layers from 1 while
    // hoLayer counts from 0, so 2 leads to layer 1 and 3 to the hidden layer 2.
    f.layers = {Layer{}, Layer{.name = "Second"}, Layer{.options = 0, .name = "Hidden"}};
    ObjectGame g(p.a, f,
                 {{action(act::setLayer, oi, {number(0)})},
                  {action(act::setLayer, oi, {number(4)})},
                  {action(act::setLayer, oi, {number(2)})},
                  {action(act::setLayer, oi, {number(3)})}});
    CObject* o = g.obj(0);
    // Layers 0 and 4 do not exist among three, so both requests must leave the object where it is.
    g.act(0);
    g.act(1);
    EXPECT_EQ(o->hoLayer, 0);
    g.act(2);
    EXPECT_EQ(o->hoLayer, 1);
    EXPECT_EQ(o->ros->rsLayer, 1);
    // The sprite takes the highest order number of its new layer, which puts it in front there.
    EXPECT_EQ(o->roc->rcSprite->sprZOrder, g.run()->layerAt(1)->nZOrderMax);
    EXPECT_EQ(o->ros->rsFlags & RSFLAG_HIDDEN, 0);
    g.act(3);
    EXPECT_EQ(o->hoLayer, 2);
    EXPECT_NE(o->ros->rsFlags & RSFLAG_HIDDEN, 0) << "a hidden layer hides the object";
}

TEST(ObjectActionRoutines, ExtensionMovementRoutinesChangeNothingAndAnswerZero) {
    Pictures p;
    int16_t oi = p.arrow();
    std::vector<Event> actions;
    // All the actions share group 0, so they are played by their index within the group. Their
    // parameters are not zero, so a position or speed taken from them would show in the checks
    // below.
    for (int n : {68, 69, 70, 71, 72, 73, 74, 75, 78, 79})
        actions.push_back(action(ACTIVE, static_cast<int16_t>(n), oi, {number(5), number(6)}));
    std::vector<Param> reads;
    for (int n : {35, 36, 37, 38, 39}) reads.push_back(expression({object(ACTIVE, static_cast<int16_t>(n), oi)}));
    ObjectGame g(p.a, frameWith({{.oi = oi, .x = 10, .y = 10}}), {actions, {reading(reads)}});
    CObject* o = g.obj(0);
    for (size_t i = 0; i < actions.size(); i++) g.act(0, i);
    EXPECT_EQ(o->hoX, 10);
    EXPECT_EQ(o->roc->rcSpeed, 0);
    for (int i = 0; i < 5; i++) {
        CValue v = g.value(1, 0, i);
        // Index 3 is expression 38, the only one that answers with a double. The others return an
        // int, and the value is zero in both cases.
        EXPECT_EQ(v.getType(), i == 3 ? CValue::TYPE_DOUBLE : CValue::TYPE_INT) << "expression " << 35 + i;
        EXPECT_EQ(v.getDouble(), 0.0);
    }
}

// Every routine of these tables, asked of an object that has no movement,
// animation, display part or values, leaves it alone.
TEST(ObjectActionRoutines, ObjectsWithoutPartsAreLeftAlone) {
    Application a;
    // With oeFlags at 0 the object is created without its optional parts, so a routine that used
    // one unchecked would follow a null pointer.
    int16_t bare = a.add(Plain{.name = "Bare", .oeFlags = 0});
    std::vector<Event> actions;
    // Skipped numbers add no entry, so an index in actions is not the number of the routine.
    for (int n = 1; n <= 89; n++) {
        if ((n >= 24 && n <= 28) || (n >= 31 && n <= 39) || n == 49 || n == 63 || n == 65 || n == 66 || n == 76 ||
            n == 77)
            continue;
        actions.push_back(action(ACTIVE, static_cast<int16_t>(n), bare, {number(1), number(1)}));
    }
    std::vector<Param> reads;
    // Expressions 13 and 30 to 34 take an argument and need the closing token after it. The others
    // carry a 3 inside the token, for those that read a slot number there.
    for (int n = 1; n <= 44; n++) {
        if (n == 13 || n == 30 || n == 31 || (n >= 32 && n <= 34))
            reads.push_back(expression({token(code(ACTIVE, n), words({bare, -1})), num(2), close()}));
        else
            reads.push_back(expression({token(code(ACTIVE, n), words({bare, -1, 3}))}));
    }
    // Expression 80 takes two arguments separated by a comma, while 81 to 83 take none.
    for (int n = 80; n <= 83; n++)
        reads.push_back(n == 80
                            ? expression({token(code(ACTIVE, n), words({bare, -1})), num(0), comma(), num(0), close()})
                            : expression({object(ACTIVE, static_cast<int16_t>(n), bare)}));
    ObjectGame g(a, frameWith({{.oi = bare, .x = 10, .y = 10}}), {actions, {reading(reads)}});
    // The object must exist, or the calls below would have nothing to act on and would prove
    // nothing.
    ASSERT_NE(g.obj(0), nullptr);
    // The results are not compared: getting through both loops is the check. The last line adds
    // that no routine has given the object a part it did not have.
    for (size_t i = 0; i < actions.size(); i++) g.act(0, i);
    for (size_t i = 0; i < reads.size(); i++) g.value(1, 0, static_cast<int>(i));
    EXPECT_FALSE(g.obj(0)->roc);
}

}  // namespace

}  // namespace events_ObjectActionRoutines_test
