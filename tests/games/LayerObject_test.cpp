// The layer object end to end: three overlapping actives created right to
// left are sorted by X by the layer object every loop, so the leftmost is
// drawn at the back; the order is seen in the picture and in the layer
// object's expressions copied into globals. The same game without the sort
// keeps the creation order. Two conditions of the layer object (Red at the
// back, Blue at the front) are seen in globals too.
#include "dwzwriter/LayerObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"
#include "graphics/PngFile.h"

namespace games_LayerObject_test {

namespace {

using namespace dwzw;

constexpr int kWidth = 160, kHeight = 120;
constexpr uint32_t kBackground = 0x402010;  // data-file layout: red 0x10, green 0x20, blue 0x40

struct Box {
    const char* name;
    uint32_t rrggbbaa;
    int x;
};

// In creation order, so back to front before any sort.
const Box kBoxes[] = {
    {"Blue", 0x0000FFFF, 80},
    {"Green", 0x00FF0080, 50},
    {"Red", 0xFF0000FF, 20},
};
constexpr int kY = 40, kSize = 40;

Application layerGame(bool sort) {
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    a.globalValues = std::vector<int32_t>(9, 0);
    const int16_t type = addLayerExtension(a);
    const int16_t lyr = addLayerObject(a, type);
    Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    f.objects.push_back({.oi = lyr});
    int16_t blue = -1;
    for (const Box& b : kBoxes) {
        int16_t image = a.addImage(solidImage(kSize, kSize, b.rrggbbaa));
        int16_t oi = a.add(Active{.name = b.name, .images = {image}, .oeFlags = oe::animations | oe::sprite});
        if (std::string(b.name) == "Blue") blue = oi;
        f.objects.push_back({.oi = oi, .x = b.x, .y = kY});
    }
    auto level = [&](const char* name) {
        return layerExpression(type, lyr, layer::level,
                               {layerExpression(type, lyr, layer::fixedValueByName, {{str(name)}})});
    };
    Group g{.conditions = {always()}};
    if (sort) g.actions.push_back(layerAction(type, lyr, layer::sortByXDown));  // greatest X in front
    g.actions.push_back(setGlobalValue(1, level("Red")));
    g.actions.push_back(setGlobalValue(2, level("Green")));
    g.actions.push_back(setGlobalValue(3, level("Blue")));
    g.actions.push_back(setGlobalValue(4, layerExpression(type, lyr, layer::levelCount, {})));
    g.actions.push_back(setGlobalValue(5, layerExpression(type, lyr, layer::frontFixedValue, {})));
    g.actions.push_back(setGlobalValue(6, layerExpression(type, lyr, layer::fixedValueByName, {{str("blue")}})));
    g.actions.push_back(setGlobalValue(7, layerExpression(type, lyr, layer::fixedValueAtLevel, {{num(1)}})));
    // Red at the back by fixed value; Blue at the front as an object
    // condition. Both are tested every loop (flag 0x20), not only when
    // raised.
    Event redAtBack = layerCondition(type, lyr, layer::atBack,
                                     {expression(layerExpression(type, lyr, layer::fixedValueByName, {{str("Red")}}))});
    Event blueAtFront = layerCondition(type, lyr, layer::atFrontObjects, {objectParam(blue, kind::active)});
    redAtBack.flags = blueAtFront.flags = 0x20;
    Group atBack{.conditions = {redAtBack}, .actions = {setGlobalValue(8, {num(1)})}};
    Group atFront{.conditions = {blueAtFront}, .actions = {setGlobalValue(9, {num(1)})}};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {g, atBack, atFront};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// The picture, composited "over" in the order given (names back to front).
std::vector<uint8_t> painted(const std::vector<std::string>& order) {
    std::vector<float> p(static_cast<size_t>(kWidth * kHeight * 4));
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = (kBackground & 0xFF) / 255.0f;
        p[i + 1] = ((kBackground >> 8) & 0xFF) / 255.0f;
        p[i + 2] = ((kBackground >> 16) & 0xFF) / 255.0f;
        p[i + 3] = 1;
    }
    for (const std::string& name : order)
        for (const Box& b : kBoxes) {
            if (name != b.name) continue;
            float c[4] = {((b.rrggbbaa >> 24) & 0xFF) / 255.0f, ((b.rrggbbaa >> 16) & 0xFF) / 255.0f,
                          ((b.rrggbbaa >> 8) & 0xFF) / 255.0f, (b.rrggbbaa & 0xFF) / 255.0f};
            for (int y = kY; y < kY + kSize; y++)
                for (int x = b.x; x < b.x + kSize && x < kWidth; x++) {
                    float* d = &p[static_cast<size_t>((y * kWidth + x) * 4)];
                    for (int k = 0; k < 3; k++) d[k] = c[k] * c[3] + d[k] * (1 - c[3]);
                    d[3] = c[3] + d[3] * (1 - c[3]);
                }
        }
    std::vector<uint8_t> out(p.size());
    for (size_t i = 0; i < p.size(); i++) out[i] = static_cast<uint8_t>(std::lround(p[i] * 255.0f));
    return out;
}

std::string topIsBlue(const std::vector<nlohmann::json>& lines) {
    if (lines.empty()) return "no trace";
    const nlohmann::json& g = lines.back()["globals"];
    if (g[4] != g[5]) return "the front-most fixed value " + g[4].dump() + " is not Blue's " + g[5].dump();
    if (g[5] == 0) return "Blue was not found by name";
    return "";
}

std::string bottomIsBlue(const std::vector<nlohmann::json>& lines) {
    if (lines.empty()) return "no trace";
    const nlohmann::json& g = lines.back()["globals"];
    if (g[6] != g[5]) return "the fixed value at position 1 " + g[6].dump() + " is not Blue's " + g[5].dump();
    return "";
}

const GameCase kCases[] = {
    {.name = "LayerSortedByX",
     .game = [] { return layerGame(true); },
     .ticks = 3,
     .expect = {{3, "globals[0]", 1},
                {3, "globals[1]", 2},
                {3, "globals[2]", 3},
                {3, "globals[3]", 3},
                {3, "globals[7]", 1},
                {3, "globals[8]", 1}},
     .pictureTolerance = 3,
     .traceCheck = topIsBlue},
    {.name = "LayerInCreationOrder",
     .game = [] { return layerGame(false); },
     .ticks = 3,
     .expect = {{3, "globals[0]", 3},
                {3, "globals[1]", 2},
                {3, "globals[2]", 1},
                {3, "globals[3]", 3},
                {3, "globals[7]", 0},
                {3, "globals[8]", 0}},
     .pictureTolerance = 3,
     .traceCheck = bottomIsBlue},
};

INSTANTIATE_TEST_SUITE_P(LayerObject, GameCases, testing::ValuesIn(kCases), caseName);

// The kept pictures are the ones painted here, not merely what the player
// once drew.
TEST(LayerObject, KeptPicturesAreThePaintedOnes) {
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/LayerSortedByX.png", kWidth, kHeight,
                                        painted({"Red", "Green", "Blue"}), 3),
              "");
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/LayerInCreationOrder.png", kWidth,
                                        kHeight, painted({"Blue", "Green", "Red"}), 3),
              "");
}

}  // namespace

}  // namespace games_LayerObject_test
