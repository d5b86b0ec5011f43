#include "graphics/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/CBitmap.h"
#include "graphics/CFontFace.h"
#include "graphics/GlyphCache.h"
#include "services/Strings.h"

namespace graphics_TextLayout_test {

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        face = CFontFace::systemFont(false, false, 16);
        ASSERT_NE(face, nullptr) << "no system font";
    }
    int widthOf(const std::u16string& s) const {
        return static_cast<int>((TextLayout::shapedWidth(face, s) + 63) >> 6);
    }
    CFontFace* face = nullptr;
};

std::vector<uint32_t> clusters(const TextLayout::Line& l) {
    std::vector<uint32_t> out;
    for (const TextLayout::Glyph& g : l.shaped.glyphs) out.push_back(g.cluster);
    return out;
}

// A Hebrew paragraph wrapped in two lines, the second all Latin: the
// paragraph is right to left, so is every line, and the closing "!" (a
// neutral at the paragraph's end) goes to the left of the Latin words, as it
// would on one unwrapped line. Resolved line by line, the second line would
// be left to right with "!" after "ef".
TEST_F(TextLayoutTest, AWrappedRightToLeftParagraphKeepsItsDirectionOnEveryLine) {
    const std::u16string first = u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5";
    const std::u16string second = u"cd ef!";
    const int width = std::max(widthOf(first), widthOf(second));
    ASSERT_GT(widthOf(first + u" cd"), width);
    TextLayout layout(first + u" " + second, face, width, LineBreakMode::WordWrap);
    ASSERT_EQ(layout.lines().size(), 2u);
    const TextLayout::Line& a = layout.lines()[0];
    const TextLayout::Line& b = layout.lines()[1];
    EXPECT_EQ(toUtf8(a.text), toUtf8(first));
    EXPECT_EQ(toUtf8(b.text), toUtf8(second));
    EXPECT_TRUE(a.rightToLeft);
    EXPECT_TRUE(b.rightToLeft) << "the Latin line belongs to a right-to-left paragraph";
    EXPECT_EQ(clusters(a), (std::vector<uint32_t>{6, 5, 4, 3, 2, 1, 0})) << "Hebrew reads from the right";
    EXPECT_EQ(clusters(b), (std::vector<uint32_t>{5, 0, 1, 2, 3, 4})) << "\"!\" stands left of \"cd ef\"";

    // The same words in a left-to-right paragraph: the Hebrew word keeps its
    // own order, the line is left to right.
    TextLayout ltr(u"ab \u05D0\u05D1\u05D2!", face, 0, LineBreakMode::WordWrap);
    ASSERT_EQ(ltr.lines().size(), 1u);
    EXPECT_FALSE(ltr.lines()[0].rightToLeft);
    EXPECT_EQ(clusters(ltr.lines()[0]), (std::vector<uint32_t>{0, 1, 2, 5, 4, 3, 6}));
}

TEST_F(TextLayoutTest, AnEllipsisCutKeepsTheParagraphsDirection) {
    const std::u16string hebrew = u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 \u05D6\u05D7\u05D8";
    TextLayout cut(hebrew, face, widthOf(u"\u05D0\u05D1\u05D2\u2026"), LineBreakMode::TruncateTail);
    ASSERT_EQ(cut.lines().size(), 1u);
    const TextLayout::Line& l = cut.lines()[0];
    EXPECT_EQ(toUtf8(l.text), toUtf8(u"\u05D0\u05D1\u05D2\u2026"));
    EXPECT_TRUE(l.rightToLeft);
    // The ellipsis ends the line on its left.
    EXPECT_EQ(clusters(l), (std::vector<uint32_t>{3, 2, 1, 0}));
}

// Where a line wider than its box lands: drawn into a bitmap far wider than
// the box (no clip), the ink shows which side overflows.
TEST_F(TextLayoutTest, ALineWiderThanItsBoxOverflowsOnTheSideItsAlignmentAndDirectionSay) {
    const int left = 200, box = 40;
    const std::u16string latin = u"WWWWWWWW";
    const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD\u05E9\u05DC\u05D5\u05DD";
    struct Case {
        const char* what;
        const std::u16string* text;
        TextAlign align;
        int side;  // -1 starts at the box's left, 1 ends at its right, 0 centred on it
    } cases[] = {
        {"left", &latin, TextAlign::Left, -1},
        {"right", &latin, TextAlign::Right, 1},
        {"centred", &latin, TextAlign::Center, 0},
        {"right to left, aligned left", &hebrew, TextAlign::Left, 1},
        {"right to left, aligned right", &hebrew, TextAlign::Right, 1},
    };
    for (const Case& c : cases) {
        TextLayout layout(*c.text, face, box, LineBreakMode::Clip);
        ASSERT_EQ(layout.lines().size(), 1u);
        const int w = layout.lines()[0].width;
        ASSERT_GT(w, box + 20) << c.what;
        auto bitmap = CBitmap::initWithWidth(600, 30);
        layout.draw(*bitmap, left, 0, box, c.align, 0xFFFFFF);
        int minX = 1 << 30, maxX = -1;
        for (int y = 0; y < bitmap->height; y++)
            for (int x = 0; x < bitmap->width; x++)
                if ((bitmap->pixel(x, y) >> 24) != 0) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        ASSERT_GE(maxX, 0) << c.what << ": nothing drawn";
        // Glyphs' ink lies within a few pixels of their advances.
        const int start = c.side < 0 ? left : c.side > 0 ? left + box - w : left + (box - w) / 2;
        EXPECT_NEAR(minX, start, 4) << c.what << ", line " << w << " wide in a box of " << box;
        EXPECT_NEAR(maxX, start + w - 1, 4) << c.what << ", line " << w << " wide in a box of " << box;
    }
}

// Each face has its own budget: filling one face's share drops only that
// face's glyphs.
TEST(GlyphCache, EachFaceKeepsItsOwnGlyphsWithinItsOwnBudget) {
    CFontFace* small = CFontFace::systemFont(false, false, 12);
    CFontFace* big = CFontFace::systemFont(false, false, 40);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small->ftFace(), big->ftFace());
    GlyphCache cache(6000);
    // Glyphs 36 to 45 are letters of DejaVu Sans: each one has ink.
    for (unsigned id = 36; id < 40; id++) ASSERT_NE(cache.get(small->ftFace(), id), nullptr);
    EXPECT_EQ(cache.glyphs(small->ftFace()), 4u);
    size_t smallBytes = cache.bytes(small->ftFace());
    EXPECT_GT(smallBytes, 4u * 12u) << "coverage is counted";
    EXPECT_LT(smallBytes, 6000u);
    // The big face fills its budget and starts again, more than once.
    size_t most = 0;
    bool dropped = false;
    for (unsigned id = 36; id < 76; id++) {
        size_t before = cache.glyphs(big->ftFace());
        ASSERT_NE(cache.get(big->ftFace(), id), nullptr);
        if (cache.glyphs(big->ftFace()) <= before) dropped = true;
        most = std::max(most, cache.bytes(big->ftFace()));
        EXPECT_LE(cache.bytes(big->ftFace()), 6000u) << "glyph " << id;
    }
    EXPECT_TRUE(dropped) << "the big face never reached its budget (" << most << " bytes)";
    EXPECT_EQ(cache.glyphs(small->ftFace()), 4u) << "the small face kept its glyphs";
    EXPECT_EQ(cache.bytes(small->ftFace()), smallBytes);
    // A glyph asked again is the one kept.
    const GlyphCache::Glyph* again = cache.get(small->ftFace(), 36);
    EXPECT_EQ(cache.glyphs(small->ftFace()), 4u);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->width, 0);
}

}  // namespace

}  // namespace graphics_TextLayout_test
