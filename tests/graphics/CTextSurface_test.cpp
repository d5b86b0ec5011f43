/*
 * Checks when a text surface redraws, how it bounds its sizes and what ends up in its image. Some
 * tests set a CountingPainter, which draws nothing and just tallies calls; others leave the
 * surface's own painter in place and examine the pixels of textTexture. A surface remembers its
 * last text, flags, colour and font, so the calls within a test build on each other and their
 * order matters.
 */
#include "graphics/CTextSurface.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CImage.h"
#include "graphics/CServices.h"
#include "host/GLTestContext.h"

namespace graphics_CTextSurface_test {

namespace {

// Counts the text drawn and the images uploaded.
class CountingPainter : public CTextSurface::Painter {
public:
    int drawText(CBitmap* bitmap, const std::u16string& s, int16_t flags, const CRect& rect, int color,
                 CFont* font) override {
        draws++;
        return 0;
    }
    void upload(CImage& image, const CBitmap& bitmap) override { uploads++; }
    int draws = 0;
    int uploads = 0;
};

class CTextSurfaceTest : public GLTest {};

TEST_F(CTextSurfaceTest, RedrawsOnlyWhatChanged) {
    auto surface = CTextSurface::initWidthWidth(64, 32);
    CountingPainter painter;
    surface->setPainter(&painter);
    CFont a, b;  // equal descriptions, two objects
    // Each row is compared with the state the row before it left, not with a fresh surface, so
    // rows cannot be reordered freely: the last one expects no redraw because its predecessor
    // already set font b.
    struct Step {
        const char* name;
        std::u16string text;
        int16_t flags;
        int color;
        CFont* font;
        bool redraws;
    } steps[] = {
        {"first text", u"12", 0, 0xFF0000, &a, true},
        {"same again", u"12", 0, 0xFF0000, &a, false},
        {"other text", u"13", 0, 0xFF0000, &a, true},
        {"other colour", u"13", 0, 0x00FF00, &a, true},
        {"other flags", u"13", 1, 0x00FF00, &a, true},
        {"other font object, same description", u"13", 1, 0x00FF00, &b, true},
        {"all as before", u"13", 1, 0x00FF00, &b, false},
    };
    // Running total of expected redraws: 1, 1, 2, 3, 4, 5, 5 over the seven rows. Draws and
    // uploads are held to the same total, so a redraw without an upload, or the reverse, fails at
    // the step where it happens.
    int expected = 0;
    for (const Step& s : steps) {
        surface->setText(s.text, s.flags, s.color, s.font);
        expected += s.redraws ? 1 : 0;
        EXPECT_EQ(painter.draws, expected) << "after " << s.name;
        EXPECT_EQ(painter.uploads, expected) << "after " << s.name;
    }
}

TEST_F(CTextSurfaceTest, EmptyTextOnANewSurfaceDrawsNothing) {
    auto surface = CTextSurface::initWidthWidth(8, 8);
    CountingPainter painter;
    surface->setPainter(&painter);
    // Empty text matches the state of a new surface, so the null font never reaches the painter.
    surface->setText(u"", 0, 0, nullptr);
    EXPECT_EQ(painter.draws, 0);
}

TEST_F(CTextSurfaceTest, SizesAreClamped) {
    auto tiny = CTextSurface::initWidthWidth(0, 0);
    EXPECT_EQ(tiny->width, 1);
    EXPECT_EQ(tiny->height, 1);
    // A side is cut at 2048, below the driver's largest
    // texture, so a damaged file's text box cannot claim gigabytes.
    auto huge = CTextSurface::initWidthWidth(1 << 20, 32767);
    const int side = std::min(2048, CBitmap::maxTextureSize());
    EXPECT_EQ(huge->width, side);
    EXPECT_EQ(huge->height, side);
    EXPECT_EQ(huge->textBitmap->width, side);
    // The width drops from the limit to 3, so this counts as a change, although the requested
    // height of 1048576 is cut to the limit it already had.
    EXPECT_TRUE(huge->resize(3, 1 << 20));
    EXPECT_EQ(huge->height, side);
}

TEST_F(CTextSurfaceTest, SetSizeAnswersWhetherItChanged) {
    auto surface = CTextSurface::initWidthWidth(20, 10);
    CBitmap* before = surface->textBitmap.get();
    EXPECT_FALSE(surface->setSizeWithWidth(20, 10));
    EXPECT_EQ(surface->textBitmap.get(), before) << "same size keeps the bitmap";
    // The height 0 is raised to 1 here too, and the bitmap takes the new size. Unlike resize, this
    // call leaves the layout rectangle alone.
    EXPECT_TRUE(surface->setSizeWithWidth(30, 0));
    EXPECT_EQ(surface->width, 30);
    EXPECT_EQ(surface->height, 1);
    EXPECT_EQ(surface->textBitmap->width, 30);
    EXPECT_EQ(surface->rect.right, 20) << "the rectangle stays";
}

// resize: the bitmap, the layout rectangle and the image all take the new
// size, and the same text is drawn again into it.
TEST_F(CTextSurfaceTest, ResizeMovesTheRectangleAndTheImageAndRedraws) {
    auto surface = CTextSurface::initWidthWidth(40, 20);
    CFont font;
    font.lfFaceName = u"Helvetica";
    font.lfHeight = 16;
    // Text is set before the resize so that the identical call afterwards proves something: if the
    // resize did not count as a change, the repeat would be skipped and the new image could stay
    // empty.
    surface->setText(u"H", DT_RIGHT, 0x102030, &font);
    EXPECT_FALSE(surface->resize(40, 20)) << "same size";
    ASSERT_TRUE(surface->resize(90, 24));
    EXPECT_EQ(surface->rect.right, 90);
    EXPECT_EQ(surface->rect.bottom, 24);
    EXPECT_EQ(surface->textBitmap->width, 90);
    EXPECT_EQ(surface->textTexture->width, 90);
    EXPECT_EQ(surface->textTexture->height, 24);
    // The same text again: drawn into the new box, right-aligned in it.
    surface->setText(u"H", DT_RIGHT, 0x102030, &font);
    CImage& image = *surface->textTexture;
    EXPECT_NE(image.textureId, -1) << "uploaded";
    // Stays -1 if no pixel is more than half opaque, so an empty image fails the check below. Text
    // kept inside the old box would reach x = 39 at most.
    int maxX = -1;
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 90; x++)
            if (image.getPixelRGBA(x, y).a > 0.5f) maxX = std::max(maxX, x);
    EXPECT_GT(maxX, 80) << "the text stands at the right of the new box, not of the old 40 pixels";
}

TEST_F(CTextSurfaceTest, TheImageHoldsTheTextOverTransparentColour) {
    auto surface = CTextSurface::initWidthWidth(40, 20);
    CFont font;
    font.lfFaceName = u"Helvetica";
    font.lfHeight = 16;
    surface->setText(u"H", 0, 0x102030, &font);
    CImage& image = *surface->textTexture;
    EXPECT_NE(image.textureId, -1) << "uploaded";
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 20);
    int opaque = 0, clear = 0;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 40; x++) {
            ColorRGBA c = image.getPixelRGBA(x, y);
            // Colour is checked on fully covered pixels, since antialiased edges have lower alpha.
            // 0x102030 means red 0x10, green 0x20, blue 0x30; the tolerance of 0.01 is about two
            // and a half steps of 1/255.
            if (c.a >= 0.99f) {
                opaque++;
                EXPECT_NEAR(c.r, 0x10 / 255.f, 0.01f) << x << "," << y;
                EXPECT_NEAR(c.g, 0x20 / 255.f, 0.01f) << x << "," << y;
                EXPECT_NEAR(c.b, 0x30 / 255.f, 0.01f) << x << "," << y;
            }
            if (c.a == 0) clear++;
        }
    // More than 10 solid pixels show that a letter was drawn; more than 400 of the 800 fully clear
    // show that the box was not filled behind it.
    EXPECT_GT(opaque, 10);
    EXPECT_GT(clear, 40 * 20 / 2) << "the rest of the box is transparent";
}

}  // namespace

}  // namespace graphics_CTextSurface_test
