// A frame larger than the window, scrolled twice by display requests: its
// backdrops (on a layer that scrolls at half speed too) and an active must
// show where the window now looks, in a picture painted here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BuildPaths.h"
#include "games/GameCase.h"
#include "graphics/PngFile.h"

namespace games_Scroll_test {

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr uint32_t kBackground = 0x402010;  // data-file layout: red 0x10, green 0x20, blue 0x40
// Where the last request puts the window: centred on (300, 120).
constexpr int kWindowX = 220, kWindowY = 60;

struct Block {
    const char* name;
    int kind;  // 0 quick backdrop, 1 backdrop, 2 active
    int x, y, w, h;
    uint32_t rrggbb;
    int layer;
};

const Block kBlocks[] = {
    {"Red", 0, 200, 40, 40, 30, 0xFF0000, 0},    {"Green", 0, 300, 100, 60, 20, 0x00FF00, 0},
    {"Blue", 1, 250, 150, 20, 20, 0x0000FF, 0},  {"White", 2, 330, 150, 10, 10, 0xFFFFFF, 0},
    {"Yellow", 0, 150, 40, 30, 10, 0xFFFF00, 1}, {"Far", 0, 20, 20, 10, 10, 0xFF00FF, 0},
};

dwzw::Application scrollGame() {
    dwzw::Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    dwzw::Frame f{.width = 480, .height = 240, .background = kBackground};
    // Layer 1 scrolls at half the window's speed.
    f.layers = {dwzw::Layer{}, dwzw::Layer{.xCoef = 0.5, .yCoef = 0.5, .name = "Far"}};
    std::vector<dwzw::LevelObject> backdrops[2], actives;
    for (const Block& b : kBlocks) {
        uint32_t c = b.rrggbb;
        uint32_t fileColour =
            dwzw::rgb(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
        int16_t oi = -1;
        if (b.kind == 0) {
            oi = a.add(dwzw::QuickBackdrop{.name = b.name, .width = b.w, .height = b.h, .color1 = fileColour});
        } else {
            int16_t image = a.addImage(dwzw::solidImage(b.w, b.h, c << 8 | 0xFF));
            oi = b.kind == 1 ? a.add(dwzw::Backdrop{.name = b.name, .image = image})
                             : a.add(dwzw::Active{.name = b.name, .images = {image}});
        }
        dwzw::LevelObject lo{.oi = oi, .x = b.x, .y = b.y, .layer = static_cast<int16_t>(b.layer)};
        (b.kind == 2 ? actives : backdrops[b.layer]).push_back(lo);
    }
    // Each layer's backdrops come first in its range of the level objects.
    f.objects = backdrops[0];
    f.layers[0].nBkdLOs = static_cast<int32_t>(backdrops[0].size());
    f.layers[1].firstLOIndex = static_cast<int32_t>(f.objects.size());
    f.layers[1].nBkdLOs = static_cast<int32_t>(backdrops[1].size());
    f.objects.insert(f.objects.end(), backdrops[1].begin(), backdrops[1].end());
    f.objects.insert(f.objects.end(), actives.begin(), actives.end());
    a.frames.push_back(f);
    return a;
}

// The window's picture: layer 0 at the window's place, layer 1 at half of it,
// backdrops under the active.
std::vector<uint8_t> expectedPicture() {
    std::vector<uint8_t> p(static_cast<size_t>(kWidth * kHeight * 4));
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = kBackground & 0xFF;
        p[i + 1] = (kBackground >> 8) & 0xFF;
        p[i + 2] = (kBackground >> 16) & 0xFF;
        p[i + 3] = 255;
    }
    for (int pass = 0; pass < 3; pass++) {
        for (const Block& b : kBlocks) {
            int order = b.layer == 1 ? 2 : (b.kind == 2 ? 1 : 0);
            if (order != pass) continue;
            int ox = b.layer == 1 ? kWindowX / 2 : kWindowX, oy = b.layer == 1 ? kWindowY / 2 : kWindowY;
            for (int y = b.y - oy; y < b.y - oy + b.h; y++)
                for (int x = b.x - ox; x < b.x - ox + b.w; x++) {
                    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                    uint8_t* d = &p[static_cast<size_t>((y * kWidth + x) * 4)];
                    d[0] = (b.rrggbb >> 16) & 0xFF;
                    d[1] = (b.rrggbb >> 8) & 0xFF;
                    d[2] = b.rrggbb & 0xFF;
                }
        }
    }
    return p;
}

const GameCase kCases[] = {
    {.name = "ScrolledFrame",
     .game = scrollGame,
     .ticks = 5,
     // A big scroll, then one that keeps part of the window in view.
     .input = "2 scroll 200 100\n4 scroll 300 120\n",
     .expect = {{1, "window.x", 0},
                {1, "window.y", 0},
                {3, "window.x", 120},
                {3, "window.y", 40},
                {5, "window.x", kWindowX},
                {5, "window.y", kWindowY},
                {5, "objects[0].x", 330}},
     .pictureTolerance = 3},
    {.name = "ScrollClampedToTheFrame",
     .game = scrollGame,
     .ticks = 2,
     .input = "2 scroll 5000 -5000\n",
     .expect = {{2, "window.x", 480 - kWidth}, {2, "window.y", 0}}},
};

INSTANTIATE_TEST_SUITE_P(Scroll, GameCases, testing::ValuesIn(kCases), caseName);

// The kept picture of the scrolled frame is the one painted here.
TEST(Scroll, KeptPictureIsThePaintedOne) {
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/ScrolledFrame.png", kWidth, kHeight,
                                        expectedPicture(), 3),
              "");
}

}  // namespace

}  // namespace games_Scroll_test
