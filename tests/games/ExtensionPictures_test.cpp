// Window control and the stencil mask end to end, with their pictures. The
// window control's sizes and border colour are copied into globals, and its
// window size places an active in the window's corner. Stencil masks clip
// the actives drawn after them, inside and outside a half-opaque image,
// until an end-mode object; the pictures kept are the ones painted here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/ExtensionObjects.h"
#include "dwzwriter/Objects.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_ExtensionPictures_test {

namespace {

using namespace dwzw;

constexpr uint32_t kBackground = 0x402010;  // data-file layout: red 0x10, green 0x20, blue 0x40

// --- Window control ---------------------------------------------------------

constexpr int kWinW = 160, kWinH = 120;

Application windowControlGame() {
    Application a;
    a.header.gaCxWin = kWinW;
    a.header.gaCyWin = kWinH;
    a.globalValues = std::vector<int32_t>(9, 0);
    int16_t type = extensionType(a.addExtension({.name = "qxwctrl.mfx"}));
    int16_t wc = addWindowControl(a, type, "Window");
    int16_t corner = a.add(Active{.name = "Corner", .images = {a.addImage(solidImage(16, 16, 0xFF0000FF))}});
    auto call = [&](int code) { return extensionCall(type, wc, code); };
    auto minus16 = [&](int code) {
        std::vector<Token> t = call(code);
        t.push_back(op(2));
        t.push_back(num(-16));
        return t;
    };

    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(
        {.conditions = {always()},
         .actions = {extensionAction(type, wc, wctrl::setBorderColour, {intParam(24, 0x00336699)}),
                     action(act::setX, corner, {expression(minus16(wctrl::windowWidth))}),
                     action(act::setY, corner, {expression(minus16(wctrl::windowHeight))}),
                     setGlobalValue(1, call(wctrl::windowWidth)), setGlobalValue(2, call(wctrl::windowHeight)),
                     setGlobalValue(3, call(wctrl::screenWidth)), setGlobalValue(4, call(wctrl::screenHeight)),
                     setGlobalValue(5, call(wctrl::thirtyTwo)), setGlobalValue(6, call(wctrl::borderColour)),
                     setGlobalValue(7, call(wctrl::windowWidthAlias))}});
    p.groups.push_back(
        {.conditions = {extensionCondition(type, wc, wctrl::alwaysTrue)}, .actions = {setGlobalValue(8, {num(1)})}});
    p.groups.push_back(
        {.conditions = {extensionCondition(type, wc, wctrl::alwaysFalse)}, .actions = {setGlobalValue(9, {num(1)})}});
    Frame f{.width = kWinW, .height = kWinH, .background = kBackground};
    f.objects = {{.oi = wc}, {.oi = corner}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// --- Stencil mask -----------------------------------------------------------

constexpr int kMaskW = 128, kMaskH = 96;

struct Box {
    const char* name;
    int x, y, w, h;
    uint32_t rrggbbaa;
};
// Drawn in this order between the masks.
const Box kGreen = {"Green", 0, 0, 64, 48, 0x00FF00FF};
const Box kYellow = {"Yellow", 56, 40, 48, 32, 0xFFFF00FF};
const Box kBlue = {"Blue", 100, 70, 16, 16, 0x0000FFFF};
// The masks: a 16 x 16 image, its left half opaque, its right half at
// alpha 0x40, drawn at 32 x 32.
constexpr int kInsideX = 16, kInsideY = 16, kOutsideX = 64, kOutsideY = 40, kMaskSide = 32;

Application maskedGame() {
    Application a;
    a.header.gaCxWin = kMaskW;
    a.header.gaCyWin = kMaskH;
    return a;
}

// The mask image: 16 x 16, its left half opaque, its right half at 0x40.
ImageRecord maskImage() {
    ImageRecord half = solidImage(16, 16, 0xFFFFFFFF);
    for (int y = 0; y < 16; y++)
        for (int x = 8; x < 16; x++) half.rgba[static_cast<size_t>((y * 16 + x) * 4 + 3)] = 0x40;
    return half;
}

Application stencilGame() {
    Application a = maskedGame();
    int16_t type = extensionType(a.addExtension({.name = "StencilMask.mfx"}));
    ImageRecord half = maskImage();
    int16_t image = a.addImage(half);
    int16_t inside = addStencilMask(a, type, "Inside", kMaskSide, kMaskSide, 0, {image});
    int16_t outside = addStencilMask(a, type, "Outside", kMaskSide, kMaskSide, 1, {image});
    int16_t end = addStencilMask(a, type, "End", 1, 1, 2, {});
    auto active = [&](const Box& b) {
        return a.add(Active{.name = b.name, .images = {a.addImage(solidImage(b.w, b.h, b.rrggbbaa))}});
    };
    int16_t green = active(kGreen), yellow = active(kYellow), blue = active(kBlue);
    Frame f{.width = kMaskW, .height = kMaskH, .background = kBackground};
    f.objects = {
        {.oi = inside, .x = kInsideX, .y = kInsideY},    {.oi = green, .x = kGreen.x, .y = kGreen.y},    {.oi = end},
        {.oi = outside, .x = kOutsideX, .y = kOutsideY}, {.oi = yellow, .x = kYellow.x, .y = kYellow.y}, {.oi = end},
        {.oi = blue, .x = kBlue.x, .y = kBlue.y}};
    a.frames.push_back(f);
    return a;
}

// A mask with no end-mode object: blue is drawn before it, green after it.
Application unendedStencilGame() {
    Application a = maskedGame();
    int16_t type = extensionType(a.addExtension({.name = "StencilMask.mfx"}));
    ImageRecord half = maskImage();
    int16_t inside = addStencilMask(a, type, "Inside", kMaskSide, kMaskSide, 0, {a.addImage(half)});
    auto active = [&](const Box& b) {
        return a.add(Active{.name = b.name, .images = {a.addImage(solidImage(b.w, b.h, b.rrggbbaa))}});
    };
    int16_t blue = active(kBlue), green = active(kGreen);
    Frame f{.width = kMaskW, .height = kMaskH, .background = kBackground};
    f.objects = {{.oi = blue, .x = kBlue.x, .y = kBlue.y},
                 {.oi = inside, .x = kInsideX, .y = kInsideY},
                 {.oi = green, .x = kGreen.x, .y = kGreen.y}};
    a.frames.push_back(f);
    return a;
}

// The stencil picture: each box where its mask lets it through.
std::vector<uint8_t> paintedStencilPicture(bool unended = false) {
    std::vector<uint8_t> p(static_cast<size_t>(kMaskW * kMaskH * 4));
    auto paint = [&](const Box& b, auto lets) {
        for (int y = b.y; y < b.y + b.h; y++)
            for (int x = b.x; x < b.x + b.w; x++) {
                if (!lets(x, y)) continue;
                uint8_t* d = &p[static_cast<size_t>((y * kMaskW + x) * 4)];
                for (int k = 0; k < 4; k++) d[k] = static_cast<uint8_t>(b.rrggbbaa >> (24 - 8 * k));
            }
    };
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = kBackground & 0xFF;
        p[i + 1] = (kBackground >> 8) & 0xFF;
        p[i + 2] = (kBackground >> 16) & 0xFF;
        p[i + 3] = 255;
    }
    // The opaque half of a mask at (mx, my).
    auto opaque = [](int x, int y, int mx, int my) {
        return x >= mx && x < mx + kMaskSide / 2 && y >= my && y < my + kMaskSide;
    };
    paint(kGreen, [&](int x, int y) { return opaque(x, y, kInsideX, kInsideY); });
    if (!unended) {
        paint(kYellow, [&](int x, int y) { return !opaque(x, y, kOutsideX, kOutsideY); });
    }
    paint(kBlue, [](int, int) { return true; });
    return p;
}

// The window control picture: the corner square at the window's corner.
std::vector<uint8_t> paintedWindowPicture() {
    std::vector<uint8_t> p(static_cast<size_t>(kWinW * kWinH * 4));
    for (int y = 0; y < kWinH; y++)
        for (int x = 0; x < kWinW; x++) {
            uint8_t* d = &p[static_cast<size_t>((y * kWinW + x) * 4)];
            bool corner = x >= kWinW - 16 && y >= kWinH - 16;
            d[0] = corner ? 255 : kBackground & 0xFF;
            d[1] = corner ? 0 : (kBackground >> 8) & 0xFF;
            d[2] = corner ? 0 : (kBackground >> 16) & 0xFF;
            d[3] = 255;
        }
    return p;
}

// --- An extension object's own movement and animations --------------------

// A window control whose definition asks for a movement (a ball moving
// right) and animations (three frames), beside an active with the same
// movement and frames: the host moves it, and the movement animates it,
// once a loop as it does the active; the host adds no animation of its own.
Application movingExtensionGame() {
    Application a;
    a.header.gaCxWin = kWinW;
    a.header.gaCyWin = kWinH;
    int16_t type = extensionType(a.addExtension({.name = "qxwctrl.mfx"}));
    std::vector<int16_t> frames;
    for (uint32_t c : {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu}) frames.push_back(a.addImage(solidImage(8, 8, c)));
    Active def{.name = "Mover", .images = frames, .movements = {Ball{.speed = 50, .start = {.dirs = 1}}}};
    int16_t reference = a.add(def);
    def.name = "Extension";
    def.oeFlags = oe::movements | oe::animations;
    ObjectInfo mover = objectInfo(def);
    mover.type = type;
    int16_t oi = a.add(mover);
    Frame f{.width = kWinW, .height = kWinH, .background = kBackground};
    f.objects = {{.oi = oi, .x = 10, .y = 50}, {.oi = reference, .x = 10, .y = 80}};
    a.frames.push_back(f);
    return a;
}

std::string animatedAsTheActive(const std::vector<nlohmann::json>& lines) {
    if (lines.size() < 10) return "no trace";
    bool animated = false;
    for (const nlohmann::json& l : lines) {
        const nlohmann::json &ext = l["objects"][0], &active = l["objects"][1];
        if (!ext.contains("frame")) return "the extension object has no animation part";
        if (ext["frame"] != active["frame"] || ext["x"] != active["x"])
            return "at tick " + l["tick"].dump() + " the extension object is at x " + ext["x"].dump() + ", frame " +
                   ext["frame"].dump() + "; the active at x " + active["x"].dump() + ", frame " +
                   active["frame"].dump();
        animated = animated || ext["frame"] != 0;
    }
    if (!animated) return "no frame changed";
    if (lines.back()["objects"][0]["x"].get<int>() <= 10) return "did not move right";
    return "";
}

const GameCase kCases[] = {
    {.name = "ExtensionWithMovementAndAnimationsOnlyMoves",
     .game = movingExtensionGame,
     .ticks = 10,
     .traceCheck = animatedAsTheActive},
    // Without a display the runner's screen is its fixed 1280 x 720, seen
    // upright (orientation 0): 720 across.
    {.name = "WindowControlSizesAndBorderColour",
     .game = windowControlGame,
     .ticks = 2,
     .expect = {{2, "globals[0]", kWinW},
                {2, "globals[1]", kWinH},
                {2, "globals[2]", 720},
                {2, "globals[3]", 1280},
                {2, "globals[4]", 32},
                {2, "globals[5]", 0x00336699},
                {2, "globals[6]", kWinW},
                {2, "globals[7]", 1},
                {2, "globals[8]", 0},
                {2, "objects[1].x", kWinW - 16},
                {2, "objects[1].y", kWinH - 16}},
     .pictureTolerance = 2},
    {.name = "StencilMasksClipActives",
     .game = stencilGame,
     .ticks = 2,
     .expect = {{2, "objects.size", 7}},
     .pictureTolerance = 2},
    // Without an end-mode object the mask clips what follows it in its own
    // tick only: the next tick draws blue, before the mask, whole again.
    {.name = "StencilMaskWithoutEndClipsItsOwnTickOnly",
     .game = unendedStencilGame,
     .ticks = 3,
     .expect = {{3, "objects.size", 3}},
     .pictureTolerance = 2},
};

INSTANTIATE_TEST_SUITE_P(ExtensionPictures, GameCases, testing::ValuesIn(kCases), caseName);

TEST(ExtensionPictures, KeptPicturesAreThePaintedOnes) {
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/StencilMasksClipActives.png", kMaskW,
                                        kMaskH, paintedStencilPicture(), 2),
              "");
    EXPECT_EQ(
        paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/StencilMaskWithoutEndClipsItsOwnTickOnly.png",
                                  kMaskW, kMaskH, paintedStencilPicture(true), 2),
        "");
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/WindowControlSizesAndBorderColour.png",
                                        kWinW, kWinH, paintedWindowPicture(), 2),
              "");
}

}  // namespace

}  // namespace games_ExtensionPictures_test
