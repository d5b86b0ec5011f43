/*
 * Draws into small bitmaps in memory and compares the pixel words with values worked out by hand.
 * Sources are built with makeImage and solidImage, or written straight into a bitmap through row
 * and fillAll, and px gives the expected words. Two row orders meet here: image data starts with
 * the top row, while a bitmap's data starts with the bottom one. The calls pixel and row count y
 * from the top, so a test that indexes data directly must turn the row over itself. Many cases
 * reach past an edge on purpose, to show that just the visible part is drawn.
 */
#include "graphics/CBitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/CImage.h"

namespace graphics_CBitmap_test {

namespace {

// Pixel words hold bytes red, green, blue, fourth: 0xFFBBGGRR reads as
// (r, g, b, a).
constexpr uint32_t px(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // px(1, 2, 3, 4) gives 0x04030201. The fourth byte is widened to unsigned before the shift
    // because a uint8_t promotes to int, and 255 << 24 does not fit in one; the other shifts stay
    // in range.
    return r | (g << 8) | (b << 16) | (static_cast<uint32_t>(a) << 24);
}

// A format-0 image whose pixel (x, y) is given by f.
template <typename F>
std::unique_ptr<CImage> makeImage(int w, int h, F f) {
    auto img = CImage::initWithWidth(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t v = f(x, y);
            // The image holds bytes, so the word is copied in as four of them. Red comes first in
            // memory on a little-endian machine.
            std::memcpy(img->data.get() + (y * w + x) * 4, &v, 4);
        }
    return img;
}

std::unique_ptr<CImage> solidImage(int w, int h, uint32_t v) {
    return makeImage(w, h, [v](int, int) { return v; });
}

// Writes the words directly, past the clip, and can set any fourth byte, whereas fillRect stores 0
// there.
void fillAll(CBitmap& b, uint32_t v) { std::fill(b.data.begin(), b.data.end(), v); }

TEST(CBitmap, CreationClampsToOneAndTheMaximumTextureSize) {
    auto b = CBitmap::initWithWidth(0, -5);
    EXPECT_EQ(b->width, 1);
    EXPECT_EQ(b->height, 1);
    EXPECT_TRUE(b->hasContext());
    // The limit is asked for instead of written as a number, so the test holds whatever the
    // maximum is.
    int max = CBitmap::maxTextureSize();
    auto big = CBitmap::initWithWidth(max + 100, 3);
    EXPECT_EQ(big->width, max);
    EXPECT_EQ(big->data.size(), static_cast<size_t>(max) * 3);
    auto plain = CBitmap::initWithoutContext(5, 4);
    EXPECT_FALSE(plain->hasContext());
    // One word for each pixel, 5 x 4 = 20: data counts words, not bytes.
    EXPECT_EQ(plain->data.size(), 20u);
}

TEST(CBitmap, FillStoresColourInPixelOrderBottomRowFirst) {
    auto b = CBitmap::initWithWidth(4, 3);
    b->fillRect(0, 0, 4, 1, 0x112233);
    // Row y = 0 is the last row in memory; red of 0xRRGGBB comes first.
    for (int x = 0; x < 4; x++) EXPECT_EQ(b->data[2 * 4 + x], px(0x11, 0x22, 0x33, 0));
    // The first eight words are the rows y = 2 and y = 1, which the one-row fill must not touch.
    for (int i = 0; i < 8; i++) EXPECT_EQ(b->data[i], 0u);
}

TEST(CBitmap, FillsStayInsideTheClip) {
    auto b = CBitmap::initWithWidth(8, 8);
    // The right and bottom edges of the clip are excluded, so it leaves columns and rows 2 to 5,
    // the 4 x 4 = 16 pixels counted below.
    b->setClipWithX1(2, 2, 6, 6);
    // Starts exactly at x = 6, the excluded right edge, so a clip that is one pixel too wide would
    // show.
    b->fillRect(6, 0, 4, 4, 0xFFFFFF);  // entirely outside the clip
    for (uint32_t v : b->data) EXPECT_EQ(v, 0u);
    b->fillRect(-10, -10, 100, 100, 0x0000FF);
    int count = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(b->pixel(x, y), inside ? px(0, 0, 0xFF, 0) : 0u) << x << "," << y;
            count += inside;
        }
    EXPECT_EQ(count, 16);
    // A clip past the bitmap is cut to it.
    b->setClipWithX1(-3, 4, 50, 50);
    EXPECT_EQ(b->clipX1, 0);
    EXPECT_EQ(b->clipX2, 8);
    EXPECT_EQ(b->clipY2, 8);
}

TEST(CBitmap, ResizeResetsTheClipSoFillsStayInTheBuffer) {
    // Going from 64 x 64 to 4 x 2 leaves 8 words. With the old clip still in force, the fill would
    // write far past the end of the buffer.
    auto b = CBitmap::initWithWidth(64, 64);
    b->resetClip();
    b->resizeWithWidth(4, 2);
    EXPECT_FALSE(b->hasContext());
    EXPECT_EQ(b->clipX2, 4);
    EXPECT_EQ(b->clipY2, 2);
    b->fillWithColor(0x010203);
    ASSERT_EQ(b->data.size(), 8u);
    for (uint32_t v : b->data) EXPECT_EQ(v, px(1, 2, 3, 0));
}

// One source pixel drawn over one destination pixel. The low bits of ink choose the effect and
// 0x10000000 adds the source's own alpha; param matters for the blend, where it runs from 0, all
// source, to 128, all destination.
struct InkCase {
    const char* name;
    int ink;
    int param;
    uint32_t src;
    uint32_t dst;
    uint32_t expected;
};

// Each row can be checked by hand. Blend 64 takes half of each side, so 200 over 0 gives 100.
// Subtract takes the source from the destination and stops at 0: 40 - 50 gives 0 and 100 - 30
// gives 70. The fourth byte is part of the contract: blends and partial alpha leave 0, while copy,
// invert, add and subtract keep the source's.
TEST(CBitmap, InkEffectsCombineSourceAndDestination) {
    const InkCase cases[] = {
        {"copy keeps the fourth byte", 0, 0, px(10, 20, 30, 40), px(1, 2, 3, 4), px(10, 20, 30, 40)},
        {"blend 0 is the source", 1, 0, px(200, 100, 50, 255), px(0, 0, 0, 9), px(200, 100, 50, 0)},
        {"blend 128 is the destination", 1, 128, px(200, 100, 50, 255), px(7, 8, 9, 9), px(7, 8, 9, 0)},
        {"blend 64 is the mean", 1, 64, px(200, 100, 50, 255), px(0, 0, 0, 0), px(100, 50, 25, 0)},
        {"blend -1 is opaque", 1, -1, px(200, 100, 50, 255), px(0, 0, 0, 0), px(200, 100, 50, 0)},
        {"invert", 2, 0, px(0, 255, 16, 77), px(1, 1, 1, 1), px(255, 0, 239, 77)},
        {"xor", 3, 0, px(0xF0, 0x0F, 0xFF, 0), px(0xFF, 0xFF, 0x00, 0), px(0x0F, 0xF0, 0xFF, 0)},
        {"and", 4, 0, px(0xF0, 0x0F, 0xFF, 0), px(0xFF, 0xFF, 0x00, 0), px(0xF0, 0x0F, 0x00, 0)},
        {"or", 5, 0, px(0xF0, 0x0F, 0x00, 0), px(0x0F, 0x00, 0x01, 0), px(0xFF, 0x0F, 0x01, 0)},
        {"add saturates", 9, 0, px(200, 10, 0, 5), px(100, 20, 0, 9), px(255, 30, 0, 5)},
        {"subtract from destination", 11, 0, px(50, 30, 0, 5), px(40, 100, 7, 9), px(0, 70, 7, 5)},
        {"mono", 10, 0, px(160, 160, 160, 1), px(0, 0, 0, 0), px(160, 160, 160, 1)},
        {"alpha 0 leaves destination", 0x10000000, 0, px(9, 9, 9, 0), px(1, 2, 3, 4), px(1, 2, 3, 4)},
        {"alpha 255 copies", 0x10000000, 0, px(9, 8, 7, 255), px(1, 2, 3, 4), px(9, 8, 7, 255)},
        {"alpha 128 mixes", 0x10000000, 0, px(200, 0, 100, 128), px(0, 200, 100, 50), px(100, 100, 100, 0)},
        {"add with alpha", 0x10000009, 0, px(100, 0, 0, 128), px(0, 100, 0, 0), px(50, 100, 0, 0)},
        {"high bits are ignored", 0x20000000, 0, px(10, 20, 30, 40), px(0, 0, 0, 0), px(10, 20, 30, 40)},
    };
    for (const auto& c : cases) {
        auto b = CBitmap::initWithWidth(1, 1);
        fillAll(*b, c.dst);
        auto img = solidImage(1, 1, c.src);
        b->drawImage(0, 0, img.get(), c.ink, c.param);
        EXPECT_EQ(b->pixel(0, 0), c.expected) << c.name;
    }
}

TEST(CBitmap, DrawImageIsCutToTheClipWithTheSourceOffset) {
    auto img =
        makeImage(3, 3, [](int x, int y) { return px(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255); });
    auto b = CBitmap::initWithWidth(4, 4);
    // The first column and the first two rows fall outside, so bitmap (0, 0) shows image pixel (1,
    // 2). That is the last image row, which is why (0, 1) stays empty.
    b->drawImage(-1, -2, img.get(), 0, 0);
    EXPECT_EQ(b->pixel(0, 0), px(1, 2, 0, 255));
    EXPECT_EQ(b->pixel(1, 0), px(2, 2, 0, 255));
    EXPECT_EQ(b->pixel(0, 1), 0u);
    b->drawImage(100, 100, img.get(), 0, 0);  // nothing, no fault
    // Bottom-right corner, cut.
    b->drawImage(3, 3, img.get(), 0, 0);
    EXPECT_EQ(b->pixel(3, 3), px(0, 0, 0, 255));
}

TEST(CBitmap, ImageCopiesNeedThe32BitFormatAndTheSize) {
    auto img = makeImage(3, 2, [](int x, int y) { return px(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9, 1); });
    auto b = CBitmap::initWithWidth(4, 2);
    b->copyImage(img.get());  // one pixel narrower: nothing
    for (uint32_t v : b->data) EXPECT_EQ(v, 0u);

    auto same = CBitmap::initWithWidth(3, 2);
    same->copyImage(img.get());
    // As stored: the image's top row lands in the first memory row (y = 1).
    EXPECT_EQ(same->pixel(2, 1), px(2, 0, 9, 1));
    // The second memory row is y = 0 and holds image row 1. A plain copy therefore shows the image
    // upside down.
    EXPECT_EQ(same->pixel(2, 0), px(2, 1, 9, 1));

    // Unlike copyImage, this turns the rows over, so the same coordinates give the same pixel in
    // image and bitmap.
    auto fromImage = CBitmap::initWithImage(img.get());
    EXPECT_FALSE(fromImage->hasContext());
    EXPECT_EQ(fromImage->pixel(2, 1), px(2, 1, 9, 1));
    EXPECT_EQ(fromImage->pixel(0, 0), px(0, 0, 9, 1));
}

TEST(CBitmap, ColorMaskPaintsPixelsWithAFourthByte) {
    auto img = makeImage(2, 1, [](int x, int) { return x == 0 ? px(1, 2, 3, 0) : px(4, 5, 6, 200); });
    auto b = CBitmap::initWithWidth(2, 1);
    // Where the fourth byte is not zero, the colour replaces red, green and blue but the byte
    // itself, 200 here, is kept. A pixel with a zero fourth byte is copied unchanged.
    b->copyColorMask(img.get(), 0xFF0000);
    EXPECT_EQ(b->pixel(0, 0), px(1, 2, 3, 0));
    EXPECT_EQ(b->pixel(1, 0), px(255, 0, 0, 200));
}

TEST(CBitmap, FadeBlendsBitmapsOfTheSameSize) {
    auto a = CBitmap::initWithWidth(2, 2);
    auto other = CBitmap::initWithWidth(2, 2);
    fillAll(*a, px(0, 100, 200, 0));
    fillAll(*other, px(200, 100, 0, 200));
    // The two end points are tried on a copy because fade changes its own bitmap, and a is still
    // needed unchanged for the half-way fade.
    auto copy = CBitmap::initWithBitmap(*a);
    copy->fade(*other, 0);
    EXPECT_EQ(copy->data, a->data);
    copy->fade(*other, 255);
    EXPECT_EQ(copy->data, other->data);
    // All four bytes move: the fourth goes from 0 towards 200 and reaches 100 like the others.
    a->fade(*other, 128);
    EXPECT_EQ(a->pixel(1, 1), px(100, 100, 100, 100));
    auto small = CBitmap::initWithWidth(1, 2);
    a->fade(*small, 128);  // other size: nothing
    EXPECT_EQ(a->pixel(1, 1), px(100, 100, 100, 100));
}

TEST(CBitmap, ScreenCopiesAreCutToBothBitmaps) {
    auto src = CBitmap::initWithWidth(3, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) src->row(y)[x] = px(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 1, 0);
    auto dst = CBitmap::initWithWidth(4, 2);
    dst->screenCopy(*src);  // other size: nothing
    for (uint32_t v : dst->data) EXPECT_EQ(v, 0u);
    // This form copies a region to the same place it has in the source. Of the 10 x 10 asked for,
    // columns 1 and 2 are left, since the source ends at column 3 and the destination has only two
    // rows.
    dst->screenCopy(*src, 1, 0, 10, 10);
    EXPECT_EQ(dst->pixel(0, 0), 0u);
    EXPECT_EQ(dst->pixel(1, 1), px(1, 1, 1, 0));
    EXPECT_EQ(dst->pixel(2, 0), px(2, 0, 1, 0));
    EXPECT_EQ(dst->pixel(3, 0), 0u);
    // The numbers are destination (2, 0), source (-1, 1) and size 3 x 3.
    dst->screenCopy(*src, 2, 0, -1, 1, 3, 3);
    // Source starts at x = 0 after the cut, destination moves right by one.
    EXPECT_EQ(dst->pixel(3, 0), px(0, 1, 1, 0));
    EXPECT_EQ(dst->pixel(3, 1), px(0, 2, 1, 0));
}

TEST(CBitmap, PatternsRepeatFromTheRectangleCorner) {
    auto img = makeImage(
        2, 2, [](int x, int y) { return px(static_cast<uint8_t>(10 + x), static_cast<uint8_t>(20 + y), 0, 255); });
    auto b = CBitmap::initWithWidth(6, 6);
    // Covers columns 1 to 4 and rows 1 to 3. The pattern is counted from the corner (1, 1), not
    // from the bitmap's origin: (4, 2) is offset (3, 1), which modulo 2 is image pixel (1, 1),
    // hence (11, 21).
    b->drawPatternRect(img.get(), 1, 1, 4, 3, 0, 0);
    EXPECT_EQ(b->pixel(0, 0), 0u);
    EXPECT_EQ(b->pixel(1, 1), px(10, 20, 0, 255));
    EXPECT_EQ(b->pixel(2, 1), px(11, 20, 0, 255));
    EXPECT_EQ(b->pixel(3, 3), px(10, 20, 0, 255));
    EXPECT_EQ(b->pixel(4, 2), px(11, 21, 0, 255));
    EXPECT_EQ(b->pixel(5, 1), 0u);
    EXPECT_EQ(b->pixel(1, 4), 0u);

    auto e = CBitmap::initWithWidth(10, 10);
    // The clip cuts the ellipse at half its height, so (4, 5) is inside the shape and yet must
    // stay empty.
    e->setClipWithX1(0, 0, 10, 5);
    e->drawPatternEllipse(img.get(), 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(e->pixel(0, 0), 0u);  // outside the ellipse
    EXPECT_EQ(e->pixel(9, 0), 0u);
    EXPECT_EQ(e->pixel(4, 4), px(10, 20, 0, 255));
    EXPECT_EQ(e->pixel(0, 4), px(10, 20, 0, 255));
    EXPECT_EQ(e->pixel(4, 5), 0u);  // outside the clip
}

TEST(CBitmap, StretchScalesByNearestPixel) {
    auto src = CBitmap::initWithWidth(2, 2);
    src->row(0)[0] = 1, src->row(0)[1] = 2, src->row(1)[0] = 3, src->row(1)[1] = 4;
    auto dst = CBitmap::initWithWidth(5, 5);
    // Two source pixels spread over four, so destination (2, 1) reads source (2 / 2, 1 / 2) = (1,
    // 0), value 2. Column and row 4 lie past the target and keep their 0.
    dst->stretchWithSource(*src, 0, 0, 0, 0, 4, 4, 2, 2);
    EXPECT_EQ(dst->pixel(0, 0), 1u);
    EXPECT_EQ(dst->pixel(1, 1), 1u);
    EXPECT_EQ(dst->pixel(2, 1), 2u);
    EXPECT_EQ(dst->pixel(3, 3), 4u);
    EXPECT_EQ(dst->pixel(4, 4), 0u);
    // Partly outside both bitmaps: only the visible part, no fault.
    dst->stretchWithSource(*src, 3, -1, -1, 0, 4, 4, 4, 2);
    // Destination (4, 0) is offset (1, 1) in the target. Across, the scale is 1, so the source
    // column is -1 + 1 = 0; down, it is 2 / 4, so the row is 0.
    EXPECT_EQ(dst->pixel(4, 0), 1u);
    auto before = dst->data;
    // A target of width 0 must change nothing.
    dst->stretchWithSource(*src, 0, 0, 0, 0, 0, 4, 2, 2);
    EXPECT_EQ(dst->data, before);
}

TEST(CBitmap, RotationTurnsCounterClockwiseOnScreen) {
    auto src = CBitmap::initWithWidth(3, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) src->row(y)[x] = static_cast<uint32_t>(1 + x + 3 * y);
    auto dst = CBitmap::initWithWidth(3, 3);
    dst->rotateWithSource(*src, 0, false, 0);
    EXPECT_EQ(dst->data, src->data);
    dst->rotateWithSource(*src, 180, false, 0);
    EXPECT_EQ(dst->pixel(0, 0), 9u);
    EXPECT_EQ(dst->pixel(2, 0), 7u);
    // 90 degrees: the right column comes to the top row.
    dst->rotateWithSource(*src, 90, false, 0);
    EXPECT_EQ(dst->pixel(0, 0), 3u);
    EXPECT_EQ(dst->pixel(2, 0), 9u);
    EXPECT_EQ(dst->pixel(0, 2), 1u);
    dst->rotateWithSource(*src, -90, false, 0);
    EXPECT_EQ(dst->pixel(0, 0), 7u);
    // A larger destination gets zeros beyond the source.
    auto wide = CBitmap::initWithWidth(5, 3);
    // Filled first, so that the zero found at (0, 1) must have been written by the rotation. The
    // source sits in the centre, (5 - 3) / 2 = 1 column in, which puts its value 4 at (1, 1).
    fillAll(*wide, 0xABCDEF);
    wide->rotateWithSource(*src, 0, false, 0);
    EXPECT_EQ(wide->pixel(0, 1), 0u);
    EXPECT_EQ(wide->pixel(1, 1), 4u);
}

TEST(CBitmap, MirrorsReverseTheRectangleOnly) {
    auto b = CBitmap::initWithWidth(3, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) b->row(y)[x] = static_cast<uint32_t>(1 + x + 3 * y);
    b->reverseXWithX(0, 0, 3, 1);
    EXPECT_EQ(b->pixel(0, 0), 3u);
    EXPECT_EQ(b->pixel(2, 0), 1u);
    EXPECT_EQ(b->pixel(0, 1), 4u);
    // Rows -5 to 44 are cut to the bitmap's 0 to 2 before the mirroring, so column 1 turns about
    // row 1 and rows 0 and 2 change places. Mirroring about the middle of the uncut rectangle
    // would send them outside.
    b->reverseYWithX(1, -5, 1, 50);
    EXPECT_EQ(b->pixel(1, 0), 8u);
    EXPECT_EQ(b->pixel(1, 2), 2u);
    EXPECT_EQ(b->pixel(0, 2), 7u);
}

}  // namespace

}  // namespace graphics_CBitmap_test
