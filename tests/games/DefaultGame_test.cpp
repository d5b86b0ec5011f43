// The default game beside the player plays: its frame starts with its three
// objects and the screen clears to the frame's background colour.
#include <gtest/gtest.h>

#include "games/GameCase.h"
#include "graphics/PngFile.h"

namespace {

// The pixel at (x, y) of a PNG file as 0xRRGGBB, or -1.
long pngPixel(const std::string& path, int x, int y) {
    auto png = readPngFile(path);
    if (!png || x >= png->width || y >= png->height) return -1;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(png->width) + static_cast<size_t>(x)) * 4;
    return (png->rgba[i] << 16) | (png->rgba[i + 1] << 8) | png->rgba[i + 2];
}

TEST(DefaultGame, PlaysItsTitleFrame) {
    GameCase c;
    std::string png = (c.dir / "last.png").string();
    GameRun r = c.playFile(std::string(DWZ_BINARY_DIR) + "/Application.dwz", 5, "", "--png '" + png + "'");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.trace.size(), 5u);
    EXPECT_EQ(r.trace[4]["state"], 3);
    EXPECT_EQ(r.trace[4]["objects"].size(), 3u);
    EXPECT_EQ(r.trace[4]["objects"][0]["name"], "Red ball");
    EXPECT_EQ(pngPixel(png, 5, 5), 0x102040);
}

}  // namespace
