/*
 * Round-trips RGBA pixels through the PNG writer and reader, in memory and through a file, and
 * checks that bad input gives an empty result or false.
 */
#include "graphics/PngFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace graphics_PngFile_test {

TEST(PngFile, WrittenPixelsReadBackWithAlpha) {
    // Six pixels with differing alpha. The third is blue with alpha 0, so its colour survives only
    // if it is not multiplied by alpha.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> data = writePngData(3, 2, rgba);
    ASSERT_FALSE(data.empty());
    auto back = readPngData(data.data(), data.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, rgba);

    // The process id keeps test runs at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("pngfile-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(writePngFile(path.string(), 3, 2, rgba));
    auto fromFile = readPngFile(path.string());
    // Removed before the assertion, so a failed read leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->rgba, rgba);
}

TEST(PngFile, RefusesWhatIsNotAPng) {
    std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(readPngData(junk.data(), junk.size()));
    EXPECT_FALSE(readPngData(nullptr, 0));
    EXPECT_FALSE(readPngFile("/nonexistent/file.png"));
    EXPECT_TRUE(writePngData(2, 2, std::vector<uint8_t>(8)).empty());  // fewer pixels than the size
    EXPECT_FALSE(writePngFile("/nonexistent/dir/out.png", 1, 1, {0, 0, 0, 0}));
}

}  // namespace graphics_PngFile_test
