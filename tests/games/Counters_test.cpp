// Counters, a score and lives drawn by the runner, against a picture painted
// here; and global objects carried from one frame to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_Counters_test {

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr uint32_t kBackground = 0x402010;  // data-file layout: red 0x10, green 0x20, blue 0x40

// Digit d: (4 + d % 3) x 8 pixels, 10 high for the 5; the 0 half transparent.
struct Digit {
    int w, h;
    uint32_t rrggbbaa;
};
Digit digit(int d) {
    uint32_t r = static_cast<uint32_t>(40 + 20 * d), g = static_cast<uint32_t>(255 - 20 * d);
    return {4 + d % 3, d == 5 ? 10 : 8, r << 24 | g << 16 | 0x64u << 8 | (d == 0 ? 0x80u : 0xFFu)};
}
constexpr uint32_t kLife = 0xF0E0D0FF;
constexpr uint32_t kBarRed = 0xFF0000FF;
constexpr uint32_t kGaugeTop = 0x00FF00FF;  // green: the start colour of a bar kept at its bottom end

// Where the objects stand.
constexpr int kDigitsX = 60, kDigitsY = 30;  // bottom-right corner of "205"
constexpr int kScoreX = 150, kScoreY = 20;   // bottom-right corner of "7"
constexpr int kBarX = 20, kBarY = 50;        // a quarter of 40 x 8
constexpr int kGaugeX = 120, kGaugeY = 60;   // top of the full 6 x 40 box; half full, kept at the bottom
constexpr int kLivesX = 10, kLivesY = 100;   // three 6 x 6 lives in a box 20 wide
constexpr int kPickX = 90, kPickY = 100;     // hot spot of the image chosen among five
// The five images of the counter that shows one in proportion to its value.
uint32_t pickColor(int i) { return 0x2040F0FFu + static_cast<uint32_t>(i) * 0x30000000u; }

dwzw::Application countersGame() {
    using namespace dwzw;
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    a.header.scoreInit = 7;
    a.header.livesInit = 3;
    std::vector<int16_t> digits;
    for (int d = 0; d < 10; d++) {
        Digit g = digit(d);
        digits.push_back(a.addImage(solidImage(g.w, g.h, g.rrggbbaa)));
    }
    int16_t life = a.addImage(solidImage(6, 6, kLife));
    std::vector<int16_t> picks;
    for (int i = 0; i < 5; i++) {
        ImageRecord img = solidImage(8, 6, pickColor(i));
        img.xSpot = 4;
        img.ySpot = 3;
        picks.push_back(a.addImage(img));
    }
    Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    auto place = [&](int16_t oi, int x, int y) { f.objects.push_back({.oi = oi, .x = x, .y = y}); };
    place(a.add(Counter{.name = "Digits",
                        .init = 205,
                        .min = 0,
                        .max = 999,
                        .look = {.display = display::digits, .images = digits}}),
          kDigitsX, kDigitsY);
    place(
        a.add(Counter{
            .name = "Bar",
            .init = 25,
            .min = 0,
            .max = 100,
            .look =
                {.display = display::horizontalBar, .color = rgb(255, 0, 0), .width = 40, .height = 8, .fillType = 1}}),
        kBarX, kBarY);
    place(a.add(Counter{.name = "Gauge",
                        .init = 5,
                        .min = 0,
                        .max = 10,
                        .look = {.display = display::verticalBar,
                                 .color = rgb(0, 0, 255),
                                 .color2 = rgb(0, 255, 0),
                                 .width = 6,
                                 .height = 40,
                                 .fillType = 2,
                                 .displayFlags = 0x100,
                                 .gradientFlags = 1}}),
          kGaugeX, kGaugeY);
    place(a.add(Score{.name = "Score", .player = 1, .look = {.display = display::digits, .images = digits}}), kScoreX,
          kScoreY);
    place(a.add(Lives{.name = "Lives",
                      .player = 1,
                      .look = {.display = display::animation, .images = {life}, .width = 20, .height = 6}}),
          kLivesX, kLivesY);
    // 49 of 0 to 100 picks image 1 of 0 to 4.
    place(a.add(Counter{.name = "Pick",
                        .init = 49,
                        .min = 0,
                        .max = 100,
                        .look = {.display = display::animation, .images = picks}}),
          kPickX, kPickY);
    a.frames.push_back(f);
    return a;
}

// ---- The expected picture ----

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
    void over(int x, int y, const float c[4]) {
        float* d = &p[static_cast<size_t>((y * kWidth + x) * 4)];
        for (int k = 0; k < 3; k++) d[k] = c[k] * c[3] + d[k] * (1 - c[3]);
        d[3] = c[3] + d[3] * (1 - c[3]);
    }
    void rect(int x0, int y0, int w, int h, uint32_t rrggbbaa) {
        float c[4] = {((rrggbbaa >> 24) & 0xFF) / 255.0f, ((rrggbbaa >> 16) & 0xFF) / 255.0f,
                      ((rrggbbaa >> 8) & 0xFF) / 255.0f, (rrggbbaa & 0xFF) / 255.0f};
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) over(x, y, c);
    }
    // Top to bottom from one colour to the other, sampled at pixel centres.
    void verticalGradient(int x0, int y0, int w, int h, uint32_t top, uint32_t bottom) {
        for (int y = y0; y < y0 + h; y++) {
            float t = (static_cast<float>(y - y0) + 0.5f) / static_cast<float>(h);
            float c[4];
            for (int k = 0; k < 4; k++) {
                float a = ((top >> (24 - 8 * k)) & 0xFF) / 255.0f, b = ((bottom >> (24 - 8 * k)) & 0xFF) / 255.0f;
                c[k] = a + (b - a) * t;
            }
            for (int x = x0; x < x0 + w; x++) over(x, y, c);
        }
    }
    void digits(const std::string& text, int right, int bottom) {
        int w = 0, h = 0;
        for (char ch : text) {
            w += digit(ch - '0').w;
            h = std::max(h, digit(ch - '0').h);
        }
        int x = right - w;
        for (char ch : text) {
            Digit g = digit(ch - '0');
            rect(x, bottom - h, g.w, g.h, g.rrggbbaa);
            x += g.w;
        }
    }
};

std::vector<float> expectedPicture() {
    Picture pic;
    // Drawn in creation order, one layer.
    pic.digits("205", kDigitsX, kDigitsY);
    pic.rect(kBarX, kBarY, 10, 8, kBarRed);
    // Half of 40, at the bottom of the box: from the start colour (green, the
    // colours swapped for a bar kept at its end) to the colour at the bar's
    // length, halfway to blue.
    pic.verticalGradient(kGaugeX, kGaugeY + 20, 6, 20, kGaugeTop, 0x00807FFF);
    pic.digits("7", kScoreX, kScoreY);
    for (int i = 0; i < 3; i++) pic.rect(kLivesX + 6 * i, kLivesY, 6, 6, kLife);
    pic.rect(kPickX - 4, kPickY - 3, 8, 6, pickColor(1));
    return pic.p;
}

// A counter, a score and lives shown as text with a real font; each box ends
// at its position (its bottom-right corner) and the text is right-aligned.
dwzw::Application numbersAsTextGame() {
    using namespace dwzw;
    Application a;
    a.unicode = true;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    a.header.scoreInit = 1234;
    a.header.livesInit = 3;
    FontRecord font;
    font.lfHeight = -16;
    font.faceName = "DejaVu Sans";
    int16_t face = a.addFont(font);
    auto look = [&](uint32_t color, int16_t flags) {
        return CounterLook{
            .display = display::text, .font = face, .color = color, .width = 100, .height = 24, .displayFlags = flags};
    };
    Frame f{.width = kWidth, .height = kHeight, .background = 0xE0F0FF};
    f.objects = {
        {.oi = a.add(Counter{.name = "Count", .init = -42, .min = -100, .max = 100, .look = look(0x0000C0, 0)}),
         .x = 120,
         .y = 30},
        {.oi = a.add(Score{.name = "Score", .player = 1, .look = look(0x008000, 6)}), .x = 120, .y = 70},
        {.oi = a.add(Lives{.name = "Lives", .player = 1, .look = look(0x800000, 0)}), .x = 150, .y = 110}};
    a.frames.push_back(f);
    return a;
}

// ---- Global objects ----

// Frame 1 holds a global active "Keeper" with values and strings and a global
// counter "Keeper" at 40; frame 2 holds other object infos of the same names
// and types, with other initial data.
dwzw::Application globalsGame() {
    using namespace dwzw;
    Application a;
    int16_t keeper1 = a.add(Active{
        .handle = 1, .name = "Keeper", .values = {5, 6, 7}, .strings = {"first", "second"}, .oiFlags = oiflag::global});
    int16_t keeper2 =
        a.add(Active{.handle = 2, .name = "Keeper", .values = {1}, .strings = {"new"}, .oiFlags = oiflag::global});
    int16_t count1 =
        a.add(Counter{.handle = 3, .name = "Keeper", .init = 40, .min = 0, .max = 50, .oiFlags = oiflag::global});
    int16_t count2 =
        a.add(Counter{.handle = 4, .name = "Keeper", .init = 2, .min = 0, .max = 9, .oiFlags = oiflag::global});
    Frame f1{.name = "One"};
    f1.objects = {{.oi = keeper1, .x = 10, .y = 10}, {.oi = count1, .x = 50, .y = 10}};
    Frame f2{.name = "Two"};
    f2.objects = {{.oi = keeper2, .x = 10, .y = 10}, {.oi = count2, .x = 50, .y = 10}};
    a.frames = {f1, f2};
    return a;
}

// Events add 4 to a counter of 0 to 10 every loop; once it compares true
// with 8 (greater or equal) its value goes into global value 1.
dwzw::Application counterEventsGame(int16_t comparison) {
    using namespace dwzw;
    Application a;
    a.globalValues = {0};
    int16_t count = a.add(Counter{.name = "Count", .init = 0, .min = 0, .max = 10});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back({.conditions = {always()}, .actions = {addToCounter(count, {num(4)})}});
    p.groups.push_back({.conditions = {counterIs(count, comparison, {num(8)})},
                        .actions = {setGlobalValue(1, counterValueOf(count))}});
    Frame f{.name = "Counting"};
    f.objects = {{.oi = count, .x = 10, .y = 10}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "CounterEventsAddAndCompare",
     .game = [] { return counterEventsGame(dwzw::cmp::greaterOrEqual); },
     .ticks = 3,
     .expect = {{1, "objects[0].value", 4},
                {1, "globals[0]", 0},
                {2, "objects[0].value", 8},
                {2, "globals[0]", 8},
                {3, "objects[0].value", 10},
                {3, "globals[0]", 10}}},
    {.name = "CounterComparedByAnUnknownCodeIsFalse",
     .game = [] { return counterEventsGame(6); },
     .ticks = 3,
     .expect = {{3, "objects[0].value", 10}, {3, "globals[0]", 0}}},
    {.name = "CountersScoreAndLives",
     .game = countersGame,
     .ticks = 3,
     .expect =
         {{3, "objects.size", 6}, {3, "objects[0].value", 205}, {3, "objects[3].value", 7}, {3, "objects[4].value", 3}},
     .pictureTolerance = 3},
    {.name = "NumbersAsText",
     .game = numbersAsTextGame,
     .ticks = 2,
     .expect = {{2, "objects[0].value", -42}, {2, "objects[1].value", 1234}, {2, "objects[2].value", 3}},
     .pictureTolerance = 8},
    {.name = "GlobalObjectsCarryTheirData",
     .game = globalsGame,
     .ticks = 3,
     .input = "2 quit 1 0\n",
     .expect = {{1, "frame", 0},
                {1, "objects[0].values[0]", 5},
                {1, "objects[1].value", 40},
                {3, "frame", 1},
                {3, "objects[0].oi", 2},
                {3, "objects[0].values[0]", 5},
                {3, "objects[0].values[2]", 7},
                {3, "objects[0].strings[0]", "first"},
                {3, "objects[0].strings[1]", "second"},
                {3, "objects[1].value", 40}}},
};

INSTANTIATE_TEST_SUITE_P(Counters, GameCases, testing::ValuesIn(kCases), caseName);

// The kept picture is the one painted here, not merely what the player once
// drew.
TEST(Counters, KeptPictureIsThePaintedOne) {
    std::vector<float> want = expectedPicture();
    std::vector<uint8_t> painted(want.size());
    for (size_t i = 0; i < want.size(); i++) painted[i] = static_cast<uint8_t>(std::lround(want[i] * 255.0f));
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/CountersScoreAndLives.png", kWidth,
                                        kHeight, painted, 3),
              "");
}

}  // namespace

}  // namespace games_Counters_test
