// Actives with known images drawn by the runner: the last frame's picture
// against one painted here, alpha included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dwzwriter/Banks.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/Images.h"
#include "dwzwriter/ObjectInfos.h"
#include "games/GameCase.h"
#include "graphics/PngFile.h"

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
    std::vector<dwzw::ObjectInfo> infos;
    std::vector<std::vector<uint8_t>> images;
    dwzw::Frame f;
    f.width = kWidth;
    f.height = kHeight;
    f.background = kBackground;
    f.layers = {dwzw::Layer{}, dwzw::Layer{}};
    for (const Sprite& s : kSprites) {
        dwzw::ImageRecord img;
        img.handle = s.handle;
        img.width = static_cast<int16_t>(s.w);
        img.height = static_cast<int16_t>(s.h);
        img.xSpot = static_cast<int16_t>(s.xSpot);
        img.ySpot = static_cast<int16_t>(s.ySpot);
        img.rgba = dwzw::solidRGBA(s.w, s.h, s.rrggbbaa);
        images.push_back(dwzw::imageRecordBytes(img));

        dwzw::AnimDef anim;
        anim.dirs[0] = dwzw::AnimDirDef{.frames = {s.handle}};
        dwzw::ObjectCommonDef oc;
        oc.oeFlags = 0x220;               // animations, display part
        oc.flags2 = s.visible ? 0x8 : 0;  // visible at start
        oc.animations = dwzw::AnimHeaderDef{.anims = {anim}};
        dwzw::ObjectInfo oi;
        oi.handle = s.handle;
        oi.type = 2;
        oi.name = s.name;
        oi.inkEffect = s.ink;
        oi.inkEffectParam = s.inkParam;
        oi.common = oc;
        infos.push_back(oi);
        f.objects.push_back(dwzw::levelObject(s.handle, s.handle, s.x, s.y, static_cast<int16_t>(s.layer)));
    }
    a.chunks.push_back(dwzw::objectInfoBank(infos, false));
    a.frames.push_back(f.build(false));
    a.trailingChunks.push_back(dwzw::imageBank(images, 8));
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

TEST(SpritePicture, ActivesAreDrawnInLayerOrderWithTheirInks) {
    GameCase c;
    std::string png = (c.dir / "last.png").string();
    GameRun run = c.play(spritePictureGame(), 3, "", "--png '" + png + "'");
    ASSERT_EQ(run.status, 0) << "dwzrun failed";
    ASSERT_EQ(run.trace.size(), 3u);
    EXPECT_EQ(run.trace[2]["objects"].size(), std::size(kSprites));
    auto picture = readPngFile(png);
    ASSERT_TRUE(picture.has_value()) << "no picture at " << png;
    ASSERT_EQ(picture->width, kWidth);
    ASSERT_EQ(picture->height, kHeight);
    std::vector<float> want = expectedPicture();
    int differing = 0;
    std::string first;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            size_t i = static_cast<size_t>((y * kWidth + x) * 4);
            bool same = true;
            for (int k = 0; k < 4; k++)
                same = same && std::abs(picture->rgba[i + k] - std::lround(want[i + k] * 255.0f)) <= 3;
            if (same) continue;
            if (differing++ < 5) {
                first += " (" + std::to_string(x) + "," + std::to_string(y) + "): got";
                for (int k = 0; k < 4; k++) first += " " + std::to_string(picture->rgba[i + k]);
                first += " want";
                for (int k = 0; k < 4; k++) first += " " + std::to_string(std::lround(want[i + k] * 255.0f));
            }
        }
    EXPECT_EQ(differing, 0) << "pixels that differ by more than 3 in a channel;" << first;
}

}  // namespace
