// The default game beside the player plays: its frame starts with its three
// objects and the screen clears to the frame's background colour.
#include <gtest/gtest.h>
#include <png.h>


#include "games/GameCase.h"

namespace {

// The pixel at (x, y) of a PNG file as 0xRRGGBB, or -1.
long pngPixel(const std::string& path, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1;
    size_t i = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 3;
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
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
