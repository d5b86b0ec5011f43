/*
 * Checks CMask, a collision mask of one bit per pixel in 16-bit words, against slow references
 * that look at one pixel at a time. Masks come from image alpha through createMask, from random or
 * hand-placed pixels, or from createRotatedMask, and testMask, testRect and testPoint must then
 * answer as the references do. The random tests use fixed seeds and print their masks as text on
 * failure. The others pin worked cases such as word layout, neighbouring placements, hot spots and
 * empty masks.
 */
#include "graphics/CMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dwzwriter/Images.h"
#include "graphics/CImage.h"
#include "graphics/MaskTestSupport.h"
#include "services/CFile.h"

namespace graphics_CMask_test {

namespace {

// ---- Naive references, pixel by pixel ----

bool refTestMask(const CMask& a, int ybA, int x1, int y1, const CMask& b, int ybB, int x2, int y2) {
    // Row ybA of a is placed at y1 and the rows above it are left out. With ybA 4, y1 100 and 10
    // rows, rows 4 to 9 fall on frame rows 100 to 105. A negative ybA leaves out nothing and moves
    // the mask down instead.
    for (int r = std::max(ybA, 0); r < a.height; r++)
        for (int c = 0; c < a.width; c++) {
            if (!maskBit(a, c, r)) continue;
            int fx = x1 + c, fy = y1 + r - ybA;
            int rb = fy - y2 + ybB, cb = fx - x2;
            if (rb >= std::max(ybB, 0) && rb < b.height && cb >= 0 && cb < b.width && maskBit(b, cb, rb)) return true;
        }
    return false;
}

bool refTestRect(const CMask& m, int yBase, int x, int y, int w, int h) {
    int r0 = y, r1 = y + h - 1;
    // With a base and a y of 0 or more, h is ignored and the test runs to the last row: yBase 3
    // and y 2 on 10 rows give rows 5 to 9. In the other cases yBase is ignored and rows y to y + h
    // - 1 count, so an h of 0 or less finds nothing.
    if (yBase != 0 && y >= 0) r0 = y + yBase, r1 = m.height - 1;
    for (int r = std::max(r0, 0); r <= std::min(r1, m.height - 1); r++)
        for (int c = std::max(x, 0); c < std::min(m.width, x + w); c++)
            if (maskBit(m, c, r)) return true;
    return false;
}

std::string describe(const CMask& m) {
    std::string s;
    for (int y = 0; y < m.height; y++) {
        for (int x = 0; x < m.width; x++) s += maskBit(m, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// ---- Masks from images ----

std::unique_ptr<CImage> imageOf(int format, int w, int h, const std::vector<uint8_t>& rgba,
                                std::vector<uint8_t>& storage, std::unique_ptr<CFile>& file) {
    dwzw::ImageRecord r;
    r.format = static_cast<int16_t>(format);
    r.width = static_cast<int16_t>(w);
    r.height = static_cast<int16_t>(h);
    r.rgba = rgba;
    storage = dwzw::imageRecordBytes(r);
    // The file is given a pointer into storage, so storage has to be filled first. Both belong to
    // the caller and outlive this function together with the image.
    file = CFile::initWithBytes(storage.data(), storage.size());
    auto img = CImage::initWithApp(nullptr);
    img->load(*file);
    return img;
}

TEST(CMask, BuildsFromEveryFormatByAlpha) {
    // 18 x 3: column x is transparent when x % 3 == 0 (alpha 0), else alpha 200.
    const int w = 18, h = 3;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) rgba.insert(rgba.end(), {10, 20, 30, static_cast<uint8_t>(x % 3 ? 200 : 0)});
    for (int format = 0; format < 5; format++) {
        std::vector<uint8_t> bytes;
        std::unique_ptr<CFile> file;
        auto img = imageOf(format, w, h, rgba, bytes, file);
        ASSERT_NE(img->data, nullptr) << "format " << format;
        CMask m;
        m.createMask(*img, 0);
        ASSERT_EQ(m.width, w);
        ASSERT_EQ(m.height, h);
        // 18 columns take two words: 16 in the first and 2 in the top bits of the second. The 14
        // bits left over are the 0x3FFF checked below.
        EXPECT_EQ(m.lineWidth, 2);
        EXPECT_EQ(m.mask.size(), 2u * h + 1);
        // Formats 0 to 2 follow the alpha given above; 3 and 4 come out solid, even where alpha is
        // 0.
        bool alpha = format < 3;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                EXPECT_EQ(maskBit(m, x, y), !alpha || x % 3 != 0)
                    << "format " << format << " createMask(flags 0) bit (" << x << "," << y << ")";
        // Bits past the width and the word after the last row stay 0.
        for (int y = 0; y < h; y++) EXPECT_EQ(m.mask[static_cast<size_t>(y) * 2 + 1] & 0x3FFF, 0) << format;
        EXPECT_EQ(m.mask.back(), 0) << format;
    }
}

TEST(CMask, OpaqueTwentyByTwoFillsTheWords) {
    auto img = CImage::initWithWidth(20, 2);
    for (uint64_t i = 3; i < img->dataLength; i += 4) img->data[i] = 255;
    CMask m;
    m.createMask(*img, 0);
    EXPECT_EQ(m.lineWidth, 2);
    // The leftmost pixel is the highest bit: columns 0 to 15 give 0xFFFF, columns 16 to 19 give
    // 0xF000, and the single 0 follows the last row.
    const std::vector<uint16_t> expected = {0xFFFF, 0xF000, 0xFFFF, 0xF000, 0};
    EXPECT_EQ(m.mask, expected);
}

TEST(CMask, PlatformMaskKeepsTheTopSixOpaquePixelsOfEachColumn) {
    // Column 0: opaque from row 3; column 1: none; column 2: all rows of 10,
    // with a hole at row 4; column 3: opaque at row 8 only.
    const int w = 4, h = 10;
    auto img = CImage::initWithWidth(w, h);
    auto setAlpha = [&](int x, int y) { img->data[static_cast<size_t>(y) * w * 4 + x * 4 + 3] = 255; };
    for (int y = 3; y < h; y++) setAlpha(0, y);
    for (int y = 0; y < h; y++)
        if (y != 4) setAlpha(2, y);
    setAlpha(3, 8);
    CMask m;
    // Flag 1 keeps a window of six rows counted from the first opaque pixel of each column, holes
    // included. Column 0 starts at row 3 and loses row 9; column 2 starts at row 0, keeps its hole
    // at row 4 and ends at row 5.
    m.createMask(*img, 1);
    std::string expected =
        "..#.\n"
        "..#.\n"
        "..#.\n"
        "#.#.\n"
        "#...\n"
        "#.#.\n"
        "#...\n"
        "#...\n"
        "#..#\n"
        "....\n";
    EXPECT_EQ(describe(m), expected);
    // Opaque formats start every column at row 0.
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> file;
    auto rgb = imageOf(3, 2, 8, dwzw::solidRGBA(2, 8, 0x102030FF), bytes, file);
    CMask p;
    p.createMask(*rgb, 1);
    EXPECT_EQ(describe(p), "##\n##\n##\n##\n##\n##\n..\n..\n");
}

TEST(CMask, ImageWithoutPixelsGivesAnEmptyMask) {
    CImage img;
    img.width = 40;
    img.height = 40;
    CMask m;
    m.createMask(img, 0);
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(m.testPoint(0, 0));
    EXPECT_FALSE(m.testRect(0, -5, -5, 100, 100));
    CMask full = makeMask(4, 4, {{0, 0}});
    EXPECT_FALSE(m.testMask(0, 0, 0, full, 0, 0, 0));
    EXPECT_FALSE(full.testMask(0, 0, 0, m, 0, 0, 0));
}

// ---- The tests against the references ----

TEST(CMask, MaskAgainstMaskMatchesThePixelReference) {
    std::mt19937 rng(1234);
    int hits = 0;
    for (int i = 0; i < 4000; i++) {
        CMask a = randomMask(rng), b = randomMask(rng);
        // The offset runs from 3 pixels clear of one side of a to 3 past the other, so overlaps,
        // touching edges and near misses can all turn up.
        std::uniform_int_distribution<int> dx(-b.width - 3, a.width + 3), dy(-b.height - 3, a.height + 3);
        std::uniform_int_distribution<int> base(-2, 6);
        int x1 = std::uniform_int_distribution<int>(-40, 40)(rng),
            y1 = std::uniform_int_distribution<int>(-40, 40)(rng);
        int x2 = x1 + dx(rng), y2 = y1 + dy(rng);
        // Bases are drawn on every third round for a and every fourth for b, hence for both on
        // every twelfth. The range includes negative values, which reach the clamps in the
        // reference.
        int ybA = i % 3 == 0 ? base(rng) : 0, ybB = i % 4 == 0 ? base(rng) : 0;
        bool expected = refTestMask(a, ybA, x1, y1, b, ybB, x2, y2);
        hits += expected;
        ASSERT_EQ(a.testMask(ybA, x1, y1, b, ybB, x2, y2), expected)
            << "iteration " << i << ": A " << a.width << "x" << a.height << " yBase " << ybA << " at (" << x1 << ","
            << y1 << "), B " << b.width << "x" << b.height << " yBase " << ybB << " at (" << x2 << "," << y2
            << ")\nA:\n"
            << describe(a) << "B:\n"
            << describe(b);
        ASSERT_EQ(b.testMask(ybB, x2, y2, a, ybA, x1, y1), expected) << "iteration " << i << " reversed";
    }
    // Both answers occur often enough to mean something.
    EXPECT_GT(hits, 800);
    EXPECT_LT(hits, 3200);
}

TEST(CMask, MaskAgainstRectangleAndPointMatchThePixelReference) {
    std::mt19937 rng(99);
    for (int i = 0; i < 4000; i++) {
        CMask m = randomMask(rng);
        std::uniform_int_distribution<int> px(-20, m.width + 4), py(-6, m.height + 4), size(-2, 40);
        int x = px(rng), y = py(rng), w = size(rng), h = size(rng) / 2;
        // Odd rounds may have a base while y can be negative, which reaches both branches of
        // refTestRect.
        int yBase = i % 2 ? std::uniform_int_distribution<int>(0, 5)(rng) : 0;
        ASSERT_EQ(m.testRect(yBase, x, y, w, h), refTestRect(m, yBase, x, y, w, h))
            << "iteration " << i << ": testRect(yBase " << yBase << ", " << x << ", " << y << ", " << w << ", " << h
            << ") on " << m.width << "x" << m.height << "\n"
            << describe(m);
        ASSERT_EQ(m.testPoint(x, y), x >= 0 && y >= 0 && x < m.width && y < m.height && maskBit(m, x, y))
            << "iteration " << i << ": testPoint(" << x << ", " << y << ")";
    }
}

TEST(CMask, EdgeCasesOfPlacement) {
    CMask full = makeFull(20, 10);
    // Side by side: no collision; one pixel to the left: collision.
    EXPECT_FALSE(full.testMask(0, 0, 0, full, 0, 20, 0));
    EXPECT_TRUE(full.testMask(0, 0, 0, full, 0, 19, 0));
    // yBase 4 on 10 rows at y 100: rows 100 to 105 of the frame.
    EXPECT_TRUE(full.testMask(4, 0, 100, full, 0, 0, 105));
    EXPECT_FALSE(full.testMask(4, 0, 100, full, 0, 0, 106));
    // The four rows skipped by yBase would lie at y 96 to 99 if they still counted; the single row
    // at y 99 shows that they do not.
    EXPECT_FALSE(makeFull(20, 1).testMask(0, 0, 99, full, 4, 0, 100));
    // A rectangle 10 wide from column 10 tests columns 10 to 19 across two words.
    CMask m = makeMask(40, 1, {{19, 0}});
    EXPECT_TRUE(m.testRect(0, 10, 0, 10, 1));
    // The set pixel is column 19, in the second word. A width of 9 ends at column 18, and a start
    // at 20 is just past it.
    EXPECT_FALSE(m.testRect(0, 10, 0, 9, 1));
    EXPECT_FALSE(m.testRect(0, 20, 0, 10, 1));
}

// ---- Rotated and scaled copies ----

TEST(CMask, RotateRectAtRightAnglesAndWithTheHotSpot) {
    struct Case {
        float angle;
        int w, h, hx, hy;
        int ew, eh, ehx, ehy;
    };
    // Each case gives size and hot spot before, then after. At 90 degrees (5, 2) in 30 x 10
    // becomes (2, 30 - 5) in 10 x 30. At 45 degrees a 10 x 10 square spans 14.14, cut to 14, and
    // its top-left corner swings to the middle of the left side, (0, 7).
    const Case cases[] = {
        {0, 30, 10, 5, 2, 30, 10, 5, 2},   {90, 30, 10, 5, 2, 10, 30, 2, 25}, {180, 30, 10, 5, 2, 30, 10, 25, 8},
        {270, 30, 10, 5, 2, 10, 30, 8, 5}, {45, 10, 10, 0, 0, 14, 14, 0, 7},
    };
    for (const auto& c : cases) {
        int w = c.w, h = c.h, hx = c.hx, hy = c.hy;
        CMask::rotateRect(&w, &h, &hx, &hy, c.angle);
        EXPECT_EQ(std::vector<int>({w, h, hx, hy}), std::vector<int>({c.ew, c.eh, c.ehx, c.ehy}))
            << "rotateRect(" << c.w << ", " << c.h << ", " << c.hx << ", " << c.hy << ", " << c.angle << ")";
    }
    int w = 7, h = 3;
    // The hot spot pointers may both be null; then only the size is turned.
    CMask::rotateRect(&w, &h, nullptr, nullptr, 90);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 7);
}

TEST(CMask, RightAngleTurnsAndScalesMatchThePixelReference) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; i++) {
        CMask src = randomMask(rng);
        int w = src.width, h = src.height;
        struct Turn {
            float angle;
            float sx, sy;
        };
        const Turn turns[] = {{0, 1, 1}, {90, 1, 1}, {180, 1, 1}, {270, 1, 1}, {0, 2, 3}, {0, 0.5f, 1}};
        for (const auto& t : turns) {
            CMask dst;
            ASSERT_TRUE(dst.createRotatedMask(src, t.angle, t.sx, t.sy));
            for (int Y = 0; Y < dst.height; Y++)
                for (int X = 0; X < dst.width; X++) {
                    // Counter-clockwise on screen (y down).
                    int sx = X, sy = Y;
                    // Maps back from copy to source. For a 7 x 3 source the copy is 3 x 7 and its
                    // pixel (0, 0) comes from column 6, row 0: the right end goes to the top.
                    if (t.angle == 90) sx = w - 1 - Y, sy = X;
                    if (t.angle == 180) sx = w - 1 - X, sy = h - 1 - Y;
                    if (t.angle == 270) sx = Y, sy = h - 1 - X;
                    // Scaled: the source under the centre of the pixel.
                    if (t.angle == 0) {
                        sx = static_cast<int>(std::floor(w / 2.0 + (X + 0.5 - dst.width / 2.0) / t.sx));
                        sy = static_cast<int>(std::floor(h / 2.0 + (Y + 0.5 - dst.height / 2.0) / t.sy));
                    }
                    ASSERT_EQ(maskBit(dst, X, Y), maskBit(src, sx, sy))
                        << "iteration " << i << " createRotatedMask(angle " << t.angle << ", scale " << t.sx << ", "
                        << t.sy << ") bit (" << X << "," << Y << ") of " << dst.width << "x" << dst.height
                        << "\nsource:\n"
                        << describe(src) << "copy:\n"
                        << describe(dst);
                }
            // Bits past the width stay clear.
            if (dst.width % 16) {
                for (int Y = 0; Y < dst.height; Y++)
                    ASSERT_EQ(dst.row(Y)[dst.lineWidth - 1] & CMask::leftEdge(dst.width % 16), 0) << t.angle;
            }
        }
    }
}

TEST(CMask, AnyTurnAndScaleMatchesTheSourceUnderEachPixelCentre) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angles(0, 360), scales(0.4f, 2.5f);
    const double kDeg = 3.14159265358979323846 / 180.0;
    int compared = 0;
    for (int i = 0; i < 300; i++) {
        CMask src = randomMask(rng);
        const double w = src.width, h = src.height;
        const float angle = angles(rng), sx = scales(rng), sy = scales(rng);
        CMask dst;
        if (!dst.createRotatedMask(src, angle, sx, sy)) continue;
        const double s = std::sin(angle * kDeg), c = std::cos(angle * kDeg);
        for (int Y = 0; Y < dst.height; Y++)
            for (int X = 0; X < dst.width; X++) {
                // The destination pixel's centre, turned back about the
                // copy's centre and unscaled into the source.
                double dx = X + 0.5 - dst.width / 2.0, dy = Y + 0.5 - dst.height / 2.0;
                // At 90 degrees and scale 1, a 7 x 3 source gives a 3 x 7 copy: for pixel (0, 0)
                // dx is -1 and dy is -3, so u is 3.5 + 3 = 6.5 and v is 1.5 - 1 = 0.5, which is
                // column 6, row 0.
                double u = w / 2.0 + (dx * c - dy * s) / sx, v = h / 2.0 + (dx * s + dy * c) / sy;
                // The copy walks in 16.16 steps, each off by up to 2^-16:
                // samples that close to a source pixel's edge may land either
                // side of it and are not compared.
                const double slack = (X + Y + 2) / 65536.0 + 1e-4;
                // Whole numbers are the edges between source pixels. The slack grows with the
                // steps taken: at X + Y = 98 it is 100 / 65536 + 0.0001, about 0.0016 of a pixel.
                auto nearEdge = [slack](double t) { return std::abs(t - std::round(t)) < slack; };
                if (nearEdge(u) || nearEdge(v)) continue;
                bool inside = u >= 0 && v >= 0 && u < w && v < h;
                bool want = inside && maskBit(src, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
                // Counts what was really compared, so that skipped rounds and edge samples cannot
                // leave the test passing on almost nothing.
                compared++;
                ASSERT_EQ(maskBit(dst, X, Y), want)
                    << "iteration " << i << " createRotatedMask(angle " << angle << ", scale " << sx << ", " << sy
                    << ") bit (" << X << "," << Y << ") of " << dst.width << "x" << dst.height << "\nsource:\n"
                    << describe(src) << "copy:\n"
                    << describe(dst);
            }
    }
    EXPECT_GT(compared, 10000);
}

TEST(CMask, TurnedCopyKeepsItsShapeAndSize) {
    CMask src = makeFull(40, 12);
    src.xSpot = 20;
    src.ySpot = 6;
    CMask turned;
    ASSERT_TRUE(turned.createRotatedMask(src, 90, 1, 1));
    EXPECT_EQ(turned.width, 12);
    EXPECT_EQ(turned.height, 40);
    EXPECT_EQ(turned.xSpot, 6);
    EXPECT_EQ(turned.ySpot, 20);
    // At 30 degrees a full rectangle stays full around its centre and empty in the corners.
    CMask d;
    ASSERT_TRUE(d.createRotatedMask(src, 30, 1, 1));
    EXPECT_TRUE(maskBit(d, d.width / 2, d.height / 2));
    EXPECT_FALSE(maskBit(d, 0, 0));
    EXPECT_FALSE(maskBit(d, d.width - 1, d.height - 1));
    int set = 0;
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++) set += maskBit(d, x, y);
    // Turning keeps the area: 480 pixels, give or take 48 for the jagged edges.
    EXPECT_NEAR(set, 40 * 12, 40 * 12 / 10) << describe(d);
}

TEST(CMask, EmptyCopiesNeverCollide) {
    CMask src = makeFull(10, 10);
    struct Case {
        const char* name;
        float angle, sx, sy;
    };
    // 10 * 0.05 is half a pixel and 10 * 1e9 is beyond an int. A NaN angle makes the sine and
    // cosine NaN, and with them any size worked out from them.
    const Case cases[] = {{"scale 0", 0, 0, 1},
                          {"scale below a pixel", 0, 1, 0.05f},
                          {"negative scale", 0, -1, 1},
                          {"NaN angle", NAN, 1, 1},
                          {"huge scale", 0, 1e9f, 1e9f}};
    for (const auto& c : cases) {
        CMask d;
        EXPECT_FALSE(d.createRotatedMask(src, c.angle, c.sx, c.sy)) << c.name;
        EXPECT_TRUE(d.empty()) << c.name;
        EXPECT_TRUE(d.mask.empty()) << c.name;
        EXPECT_FALSE(d.testPoint(0, 0)) << c.name;
        EXPECT_FALSE(d.testRect(0, 0, 0, 10, 10)) << c.name;
        // src is full and at the same place, so a single stray bit in d would collide, whichever
        // mask is asked.
        EXPECT_FALSE(d.testMask(0, 0, 0, src, 0, 0, 0)) << c.name;
        EXPECT_FALSE(src.testMask(0, 0, 0, d, 0, 0, 0)) << c.name;
    }
}

}  // namespace

}  // namespace graphics_CMask_test
