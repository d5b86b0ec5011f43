// What events do to the objects they name: alterable values set, added,
// spread and compared; objects hidden, shown and flashed; objects destroyed
// and counted; ink effects; objects selected in a zone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/DefaultGameObjects.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_CommonObjects_test {

namespace {

using namespace dwzw;

constexpr int kWidth = 160, kHeight = 120;
constexpr uint32_t kBackground = 0x402010;  // data-file layout: red 0x10, green 0x20, blue 0x40

Param valueNumber(int16_t n) { return shortParam(50, n); }
Param value(std::vector<Token> tokens, int16_t comparison = 0) { return expression(std::move(tokens), comparison); }

Application withEvents(Application a, Frame f, std::vector<Group> groups) {
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = std::move(groups);
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// ---- Alterable values ----

// Two boxes. Every loop value 0 goes up by 1 and value 1 is spread from 10
// over the boxes in the order the action takes them; a box whose value 0 is
// at least 3 gets 100 in value 2; the box whose value 1 is 11 gets 7 in
// value 30, which grows its values to 40.
Application valuesGame() {
    Application a;
    int16_t image = a.addImage(solidImage(8, 8, 0xFFFFFFFF));
    int16_t box = a.add(Active{.name = "Box", .images = {image}, .values = {0, 0, 0}});
    Frame f{.width = kWidth, .height = kHeight};
    f.objects = {{.oi = box, .x = 10, .y = 10}, {.oi = box, .x = 30, .y = 10}};
    return withEvents(
        a, f,
        {{.conditions = {always()},
          .actions = {action(act::addToAlterableValue, box, {valueNumber(0), value({num(1)})}),
                      action(act::spreadValue, box, {valueNumber(1), value({num(10)}), intParam(25, 0)})}},
         {.conditions = {polledCondition(cnd::compareAlterableValue, box,
                                         {valueNumber(0), value({num(3)}, cmp::greaterOrEqual)})},
          .actions = {action(act::setAlterableValue, box, {valueNumber(2), value({num(60), op(2), num(40)})})}},
         {.conditions = {polledCondition(cnd::compareAlterableValueToConstant, box,
                                         {valueNumber(1), value({num(11)}, cmp::equal)})},
          .actions = {action(act::setAlterableValue, box, {valueNumber(30), value({num(7)})})}}});
}

// ---- Visibility ----

struct Shown {
    int x, y;
    uint32_t rrggbbaa;
};
constexpr Shown kHidden{10, 10, 0xFF0000FF}, kShown{50, 10, 0x00FF00FF}, kFlashing{90, 10, 0x0000FFFF};

// A red box hidden, a green one created hidden and shown, a blue one that
// flashes every 200 ms, all from the first loop.
Application visibilityGame() {
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    auto box = [&](const char* name, const Shown& s, bool visible) {
        int16_t image = a.addImage(solidImage(20, 10, s.rrggbbaa));
        return a.add(Active{.name = name, .images = {image}, .visible = visible});
    };
    int16_t hidden = box("Hidden", kHidden, true);
    int16_t shown = box("Shown", kShown, false);
    int16_t flashing = box("Flashing", kFlashing, true);
    Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    f.objects = {{.oi = hidden, .x = kHidden.x, .y = kHidden.y},
                 {.oi = shown, .x = kShown.x, .y = kShown.y},
                 {.oi = flashing, .x = kFlashing.x, .y = kFlashing.y}};
    return withEvents(a, f,
                      {{.conditions = {once()},
                        .actions = {action(act::hide, hidden), action(act::show, shown),
                                    action(act::flash, flashing, {timeParam(200)})}}});
}

// ---- Destruction ----

// Five coins; those left of x 30 are destroyed in the first loop. Global
// value 1 becomes 1 once three coins are counted.
Application coinsGame() {
    Application a;
    a.globalValues = {0};
    int16_t image = a.addImage(solidImage(6, 6, 0xFFD700FF));
    int16_t coin = a.add(Active{.name = "Coin", .images = {image}});
    Frame f{.width = kWidth, .height = kHeight};
    for (int x : {10, 20, 40, 50, 60}) f.objects.push_back({.oi = coin, .x = x, .y = 50});
    return withEvents(a, f,
                      {{.conditions = {xIs(coin, cmp::lower, {num(30)})}, .actions = {action(act::destroy, coin)}},
                       {.conditions = {polledCondition(cnd::compareObjectCount, coin, {value({num(3)}, cmp::equal)})},
                        .actions = {setGlobalValue(1, {num(1)})}}});
}

// ---- Ink effects ----

constexpr int kBlendX = 20, kTintX = 60, kInkY = 20;

// Two white squares: one semi-transparent (64 of 128), one given a green
// coefficient and then an alpha coefficient of 128.
Application inkGame() {
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    int16_t image = a.addImage(solidImage(20, 20, 0xFFFFFFFF));
    int16_t blend = a.add(Active{.name = "Blend", .images = {image}});
    int16_t tint = a.add(Active{.name = "Tint", .images = {image}});
    Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    f.objects = {{.oi = blend, .x = kBlendX, .y = kInkY}, {.oi = tint, .x = kTintX, .y = kInkY}};
    return withEvents(a, f,
                      {{.conditions = {once()},
                        .actions = {action(act::setSemiTransparency, blend, {value({num(64)})}),
                                    action(act::setRGBCoefficient, tint, {value({num(0x00FF00)})}),
                                    action(act::setAlphaCoefficient, tint, {value({num(128)})})}}});
}

// ---- Zones ----

// Four boxes; the ones whose hot spot lies in the zone 20..60 x 0..50 get 1
// in value 0.
Application zoneGame() {
    Application a;
    int16_t image = a.addImage(solidImage(8, 8, 0xFFFFFFFF));
    int16_t box = a.add(Active{.name = "Box", .images = {image}, .values = {0}});
    Frame f{.width = kWidth, .height = kHeight};
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {20, 10}, {59, 49}, {60, 10}})
        f.objects.push_back({.oi = box, .x = x, .y = y});
    std::vector<uint8_t> zone;
    for (int16_t v : {20, 0, 60, 50}) {
        zone.push_back(static_cast<uint8_t>(v & 0xFF));
        zone.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return withEvents(a, f,
                      {{.conditions = {polledCondition(cnd::selectObjectsInZone, 0, {rawParam(14, zone)})},
                        .actions = {action(act::setAlterableValue, box, {valueNumber(0), value({num(1)})})}}});
}

// ---- The default game's coins and sign ----

// The default game's additions beside a hero (with a movement, so that its
// collisions are tested) standing on the first coin.
Application coinsAndSignGame() {
    Application a;
    int16_t image = a.addImage(solidImage(10, 20, 0xFFFFFFFF));
    int16_t hero = a.add(Active{.name = "Hero", .images = {image}, .movements = {EightDirections{}}});
    Frame f{.width = 640, .height = 480};
    f.objects = {{.oi = hero, .x = 160, .y = 430}};
    FlashingAndCoins ids = addFlashingAndCoins(a, f, 448);
    std::vector<Group> groups = flashingAndCoinsGroups(ids, hero);
    return withEvents(a, f, groups);
}

const GameCase kCases[] = {
    {.name = "AlterableValuesSetAddedSpreadAndCompared",
     .game = valuesGame,
     .ticks = 3,
     .expect = {{1, "objects[0].values[0]", 1},
                {1, "objects[1].values[0]", 1},
                // The passes take the object info's objects last made first.
                {1, "objects[1].values[1]", 10},
                {1, "objects[0].values[1]", 11},
                {1, "objects[0].values[2]", 0},
                {1, "objects[1].values.size", 26},
                {1, "objects[0].values.size", 40},
                {1, "objects[0].values[30]", 7},
                {1, "objects[0].values[39]", 0},
                {2, "objects[0].values[0]", 2},
                {2, "objects[1].values[2]", 0},
                {3, "objects[0].values[0]", 3},
                {3, "objects[0].values[2]", 100},
                {3, "objects[1].values[2]", 100},
                {3, "objects[1].values[1]", 10},
                {3, "objects[0].values[1]", 11}}},
    {.name = "HiddenShownAndFlashingHidden",
     .game = visibilityGame,
     .ticks = 5,
     .expect = {{5, "objects.size", 3}},
     .pictureTolerance = 2},
    {.name = "HiddenShownAndFlashingShown",
     .game = visibilityGame,
     .ticks = 19,
     .expect = {{19, "objects.size", 3}},
     .pictureTolerance = 2},
    {.name = "DestroyedCoinsAreCounted",
     .game = coinsGame,
     .ticks = 2,
     .expect = {{1, "objects.size", 3}, {1, "globals[0]", 0}, {2, "objects.size", 3}, {2, "globals[0]", 1}}},
    {.name = "SemiTransparencyAndColourCoefficient",
     .game = inkGame,
     .ticks = 2,
     .expect = {{2, "objects.size", 2}},
     .pictureTolerance = 3},
    {.name = "ObjectsSelectedInAZone",
     .game = zoneGame,
     .ticks = 1,
     .expect = {{1, "objects[0].values[0]", 0},
                {1, "objects[1].values[0]", 1},
                {1, "objects[2].values[0]", 1},
                {1, "objects[3].values[0]", 0}}},
    {.name = "DefaultGameCoinIsCollectedAndCounted",
     .game = coinsAndSignGame,
     .ticks = 2,
     .expect = {{2, "objects.size", 6},
                {2, "objects[1].name", "Coin"},
                {2, "objects[1].x", 200},
                {2, "objects[5].name", "Coins"},
                {2, "objects[5].value", 1}}},
};

INSTANTIATE_TEST_SUITE_P(CommonObjects, GameCases, testing::ValuesIn(kCases), caseName);

// ---- The expected pictures ----

struct Picture {
    std::vector<float> p = std::vector<float>(static_cast<size_t>(kWidth * kHeight * 4));
    Picture() {
        for (size_t i = 0; i < p.size(); i += 4) {
            p[i] = (kBackground & 0xFF) / 255.0f;
            p[i + 1] = ((kBackground >> 8) & 0xFF) / 255.0f;
            p[i + 2] = ((kBackground >> 16) & 0xFF) / 255.0f;
            p[i + 3] = 1;
        }
    }
    // Colour rrggbbaa over the picture with an extra alpha.
    void rect(int x0, int y0, int w, int h, uint32_t rrggbbaa, float alpha = 1) {
        const float c[4] = {((rrggbbaa >> 24) & 0xFF) / 255.0f, ((rrggbbaa >> 16) & 0xFF) / 255.0f,
                            ((rrggbbaa >> 8) & 0xFF) / 255.0f, (rrggbbaa & 0xFF) / 255.0f * alpha};
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) {
                float* d = &p[static_cast<size_t>((y * kWidth + x) * 4)];
                for (int k = 0; k < 3; k++) d[k] = c[k] * c[3] + d[k] * (1 - c[3]);
                d[3] = c[3] + d[3] * (1 - c[3]);
            }
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b(p.size());
        for (size_t i = 0; i < p.size(); i++) b[i] = static_cast<uint8_t>(std::lround(p[i] * 255.0f));
        return b;
    }
};

std::string kept(const std::string& name) { return DWZ_SOURCE_DIR "/tests/games/pictures/" + name + ".png"; }

TEST(CommonObjects, KeptPicturesAreThePaintedOnes) {
    Picture flashHidden, flashShown, ink;
    flashHidden.rect(kShown.x, kShown.y, 20, 10, kShown.rrggbbaa);
    flashShown = flashHidden;
    flashShown.rect(kFlashing.x, kFlashing.y, 20, 10, kFlashing.rrggbbaa);
    // Semi-transparency 64 of 128: half; the alpha coefficient 128 leaves
    // 255 - 128 = 127 of 255.
    ink.rect(kBlendX, kInkY, 20, 20, 0xFFFFFFFF, 0.5f);
    ink.rect(kTintX, kInkY, 20, 20, 0x00FF00FF, 127.0f / 255.0f);
    EXPECT_EQ(paintedPictureDifferences(kept("HiddenShownAndFlashingHidden"), kWidth, kHeight, flashHidden.bytes(), 2),
              "");
    EXPECT_EQ(paintedPictureDifferences(kept("HiddenShownAndFlashingShown"), kWidth, kHeight, flashShown.bytes(), 2),
              "");
    EXPECT_EQ(paintedPictureDifferences(kept("SemiTransparencyAndColourCoefficient"), kWidth, kHeight, ink.bytes(), 3),
              "");
}

}  // namespace

}  // namespace games_CommonObjects_test
