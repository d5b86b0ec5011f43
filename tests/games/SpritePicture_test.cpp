// Actives with known images drawn by the runner: the last frame's picture
// against one painted here, alpha included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "BuildPaths.h"
#include "games/GameCase.h"
#include "graphics/PngFile.h"

namespace games_SpritePicture_test {

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr uint32_t kBackground = 0x402010;  // data-file layout: red 0x10, green 0x20, blue 0x40

struct Sprite {
    int16_t handle;
    const char* name;
    int w, h, xSpot, ySpot;
    uint32_t rrggbbaa;
    int x, y, layer;
    int32_t ink, inkParam;
    bool visible;
};

const Sprite kSprites[] = {
    {1, "Red", 20, 10, 0, 0, 0xFF0000FF, 10, 10, 0, 0, 0, true},
    {2, "Green over red", 16, 16, 0, 0, 0x00FF0080, 20, 12, 1, 0, 0, true},
    {3, "Half-blended blue", 8, 8, 0, 0, 0x0000FFFF, 100, 60, 0, 1, 64, true},
    {4, "Hidden", 12, 12, 0, 0, 0xFFFFFFFF, 60, 60, 0, 0, 0, false},
    {5, "Hot spot", 10, 10, 5, 5, 0xFFFF00FF, 130, 20, 1, 0, 0, true},
};

// The game: one active per sprite above, each with a one-image animation,
// on two layers of a frame the size of the window.
dwzw::Application spritePictureGame() {
    dwzw::Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    dwzw::Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    f.layers = {dwzw::Layer{}, dwzw::Layer{}};
    for (const Sprite& s : kSprites) {
        dwzw::ImageRecord img = dwzw::solidImage(s.w, s.h, s.rrggbbaa);
        img.handle = s.handle;
        img.xSpot = static_cast<int16_t>(s.xSpot);
        img.ySpot = static_cast<int16_t>(s.ySpot);
        int16_t image = a.addImage(img);
        int16_t oi = a.add(dwzw::Active{.handle = s.handle,
                                        .name = s.name,
                                        .images = {image},
                                        .visible = s.visible,
                                        .oeFlags = dwzw::oe::animations | dwzw::oe::sprite,
                                        .inkEffect = s.ink,
                                        .inkEffectParam = s.inkParam});
        f.objects.push_back({.oi = oi, .x = s.x, .y = s.y, .layer = static_cast<int16_t>(s.layer)});
    }
    a.frames.push_back(f);
    return a;
}

// The picture the game must show, composited "over" in layer order.
std::vector<float> expectedPicture() {
    std::vector<float> p(static_cast<size_t>(kWidth * kHeight * 4));
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = (kBackground & 0xFF) / 255.0f;
        p[i + 1] = ((kBackground >> 8) & 0xFF) / 255.0f;
        p[i + 2] = ((kBackground >> 16) & 0xFF) / 255.0f;
        p[i + 3] = 1;
    }
    for (int layer = 0; layer < 2; layer++) {
        for (const Sprite& s : kSprites) {
            if (s.layer != layer || !s.visible) continue;
            float c[4] = {((s.rrggbbaa >> 24) & 0xFF) / 255.0f, ((s.rrggbbaa >> 16) & 0xFF) / 255.0f,
                          ((s.rrggbbaa >> 8) & 0xFF) / 255.0f, (s.rrggbbaa & 0xFF) / 255.0f};
            float a = c[3] * (s.ink == 1 ? 1.0f - static_cast<float>(s.inkParam) / 128.0f : 1.0f);
            for (int y = s.y - s.ySpot; y < s.y - s.ySpot + s.h; y++)
                for (int x = s.x - s.xSpot; x < s.x - s.xSpot + s.w; x++) {
                    float* d = &p[static_cast<size_t>((y * kWidth + x) * 4)];
                    for (int k = 0; k < 3; k++) d[k] = c[k] * a + d[k] * (1 - a);
                    d[3] = a + d[3] * (1 - a);
                }
        }
    }
    return p;
}

const GameCase kCases[] = {
    {.name = "SpritePicture",
     .game = spritePictureGame,
     .ticks = 3,
     .expect = {{3, "objects.size", static_cast<int>(std::size(kSprites))}},
     .pictureTolerance = 3},
};

INSTANTIATE_TEST_SUITE_P(SpritePicture, GameCases, testing::ValuesIn(kCases), caseName);

// The kept picture of the case is the one painted here, not merely what the
// player once drew.
TEST(SpritePicture, KeptPictureIsThePaintedOne) {
    std::vector<float> want = expectedPicture();
    std::vector<uint8_t> painted(want.size());
    for (size_t i = 0; i < want.size(); i++) painted[i] = static_cast<uint8_t>(std::lround(want[i] * 255.0f));
    EXPECT_EQ(paintedPictureDifferences(DWZ_SOURCE_DIR "/tests/games/pictures/SpritePicture.png", kWidth, kHeight,
                                        painted, 3),
              "");
}

}  // namespace

}  // namespace games_SpritePicture_test
