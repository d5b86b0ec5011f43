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

// The glyph of a line that starts at a code unit.
const TextLayout::Glyph* glyphAt(const TextLayout::Line& l, uint32_t cluster) {
    for (const TextLayout::Glyph& g : l.shaped.glyphs)
        if (g.cluster == cluster) return &g;
    return nullptr;
}

// DejaVu Sans has no ideographs: "\u65E5\u672C" come from the face fontconfig
// proposes for them (a CJK face; scripts/setup installs WenQuanYi Micro Hei)
// at the same size, and are measured and wrapped with it. The Latin letters
// around them stay with DejaVu Sans.
TEST_F(TextLayoutTest, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
    const std::u16string text = u"ab\u65E5\u672Ccd";
    TextLayout layout(text, face, 0, LineBreakMode::WordWrap);
    ASSERT_EQ(layout.lines().size(), 1u);
    const TextLayout::Line& l = layout.lines()[0];
    ASSERT_EQ(clusters(l), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    CFontFace* cjk = l.shaped.glyphs[2].face;
    ASSERT_NE(cjk, nullptr);
    EXPECT_NE(cjk, face) << "the ideographs were shaped with DejaVu Sans";
    EXPECT_EQ(cjk->size(), 16);
    for (uint32_t i : {0u, 1u, 4u, 5u}) EXPECT_EQ(l.shaped.glyphs[i].face, face) << "code unit " << i;
    for (uint32_t i : {2u, 3u}) {
        const TextLayout::Glyph& g = l.shaped.glyphs[i];
        EXPECT_NE(g.id, 0u) << "code unit " << i << " is the .notdef box";
        EXPECT_EQ(g.face, cjk) << "code unit " << i;
        // The face that draws it has it: laid out with that face alone, the
        // character is the same glyph of the same face.
        TextLayout alone(text.substr(i, 1), cjk, 0, LineBreakMode::Clip);
        ASSERT_EQ(alone.lines().size(), 1u);
        ASSERT_EQ(alone.lines()[0].shaped.glyphs.size(), 1u);
        EXPECT_EQ(alone.lines()[0].shaped.glyphs[0].id, g.id) << "code unit " << i;
        EXPECT_EQ(alone.lines()[0].shaped.glyphs[0].face, cjk) << "code unit " << i;
    }
    // An ideograph is one em wide: 16 pixels (1024 in 26.6) each, counted in
    // the line.
    const long expected = TextLayout::shapedWidth(face, u"ab") + 2 * 1024 + TextLayout::shapedWidth(face, u"cd");
    EXPECT_EQ(l.shaped.advance, expected);
    EXPECT_EQ(l.width, static_cast<int>((expected + 63) >> 6));
    EXPECT_EQ(layout.width(), l.width);
    EXPECT_EQ(TextLayout::shapedWidth(face, text), expected);

    // Wrapped by their own width: two ideographs of 16 pixels in 40 (the
    // .notdef boxes, 10 pixels, would put four).
    TextLayout wrapped(u"\u65E5\u672C\u65E5\u672C", face, 40, LineBreakMode::WordWrap);
    std::vector<std::string> lines;
    for (const TextLayout::Line& w : wrapped.lines()) {
        lines.push_back(toUtf8(w.text));
        EXPECT_EQ(w.width, 32) << toUtf8(w.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"\u65E5\u672C", "\u65E5\u672C"}));

    // A combining mark stays with its base's face, which has it too (DejaVu
    // Sans has the acute as well).
    TextLayout marked(u"\u65E5\u0301", face, 0, LineBreakMode::Clip);
    ASSERT_EQ(marked.lines().size(), 1u);
    const TextLayout::Glyph* base = glyphAt(marked.lines()[0], 0);
    const TextLayout::Glyph* mark = glyphAt(marked.lines()[0], 1);
    const bool oneCluster = mark == nullptr;  // the shaper may join them in one cluster
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->face, cjk);
    for (const TextLayout::Glyph& g : marked.lines()[0].shaped.glyphs) {
        EXPECT_EQ(g.face, cjk) << "glyph " << g.id << " of cluster " << g.cluster
                               << (oneCluster ? " (one cluster)" : "");
        EXPECT_NE(g.id, 0u);
    }
}

// Drawn, the ideographs are the CJK face's glyphs: the same pixels as the
// CJK face draws them itself on the same baseline, and not the .notdef boxes
// that DejaVu Sans draws for a character it lacks.
TEST_F(TextLayoutTest, CharactersFromAnotherFaceAreDrawnWithIt) {
    const std::u16string text = u"\u65E5\u672C";
    TextLayout withLatin(text, face, 0, LineBreakMode::Clip);
    ASSERT_EQ(withLatin.lines().size(), 1u);
    ASSERT_FALSE(withLatin.lines()[0].shaped.glyphs.empty());
    CFontFace* cjk = withLatin.lines()[0].shaped.glyphs[0].face;
    ASSERT_NE(cjk, nullptr);
    ASSERT_NE(cjk, face);
    TextLayout direct(text, cjk, 0, LineBreakMode::Clip);
    // U+0378 is unassigned: no face has it.
    TextLayout boxes(u"\u0378\u0378", face, 0, LineBreakMode::Clip);
    const int baseline = 24;
    auto draw = [&](const TextLayout& layout) {
        auto bitmap = CBitmap::initWithWidth(60, 32);
        bitmap->fillRect(0, 0, 60, 32, 0x204080);
        layout.draw(*bitmap, 4, baseline - layout.ascent(), 52, TextAlign::Left, 0x204080);
        return bitmap;
    };
    auto got = draw(withLatin), expected = draw(direct), notdef = draw(boxes);
    int ink = 0, differs = 0, mismatched = 0;
    std::string first;
    for (size_t i = 0; i < got->data.size(); i++) {
        // Pixels in bytes red, green, blue, alpha: the colour and the coverage.
        if (got->data[i] != expected->data[i] && mismatched++ == 0)
            first = "(" + std::to_string(i % 60) + ", " + std::to_string(i / 60) +
                    "): " + std::to_string(got->data[i]) + ", expected " + std::to_string(expected->data[i]);
        if ((got->data[i] >> 24) != 0) ink++;
        if (got->data[i] != notdef->data[i]) differs++;
    }
    EXPECT_EQ(mismatched, 0) << "pixels unlike the CJK face's own drawing, the first " << first;
    EXPECT_GT(ink, 40) << "the ideographs drew nothing";
    EXPECT_GT(differs, 40) << "the ideographs are drawn as .notdef boxes";
}

// The face fontconfig proposes for a character has the chosen face's weight;
// a character no face has stays the chosen face's .notdef. (Among the faces
// of fonts-dejavu-core only DejaVu Sans has Hebrew.)
TEST(TextFallback, TheStandInHasTheChosenFacesWeightAndAMissingCharacterIsTheNotdef) {
    struct Case {
        const char* what;
        const char* chosen;
        std::u16string text;
        uint32_t cluster;
        const char* drawnWith;
        bool notdef;
    } cases[] = {
        {"Latin in a monospaced face", "DejaVuSansMono", u"a\u05D0b", 0, "DejaVuSansMono", false},
        {"Hebrew in a monospaced face", "DejaVuSansMono", u"a\u05D0b", 1, "DejaVuSans", false},
        {"Latin after it", "DejaVuSansMono", u"a\u05D0b", 2, "DejaVuSansMono", false},
        {"Hebrew in a bold monospaced face", "DejaVuSansMono-Bold", u"a\u05D0b", 1, "DejaVuSans-Bold", false},
        {"a character no face has", "DejaVuSans", u"a\u0378b", 1, "DejaVuSans", true},
    };
    for (const Case& c : cases) {
        CFontFace* chosen = CFontFace::named(c.chosen, false, 20);
        ASSERT_NE(chosen, nullptr) << c.chosen << " is not installed";
        TextLayout layout(c.text, chosen, 0, LineBreakMode::Clip);
        ASSERT_EQ(layout.lines().size(), 1u) << c.what;
        const TextLayout::Glyph* g = glyphAt(layout.lines()[0], c.cluster);
        ASSERT_NE(g, nullptr) << c.what;
        ASSERT_NE(g->face, nullptr) << c.what;
        EXPECT_EQ(g->face->postScriptName(), c.drawnWith) << c.what;
        EXPECT_EQ(g->face->size(), 20) << c.what;
        EXPECT_EQ(g->id == 0, c.notdef) << c.what << ": glyph " << g->id;
    }
}

// A right-to-left run cut by faces: in DejaVu Sans Mono the Hebrew letters
// come from DejaVu Sans and the space between them from the monospaced face.
// The pieces still read from the right, each glyph's pen after the one on its
// left.
TEST(TextFallback, ARightToLeftRunOfSeveralFacesReadsFromTheRight) {
    CFontFace* mono = CFontFace::named("DejaVuSansMono", false, 16);
    ASSERT_NE(mono, nullptr) << "DejaVu Sans Mono is not installed";
    TextLayout layout(u"\u05D0\u05D1 \u05D2", mono, 0, LineBreakMode::Clip);
    ASSERT_EQ(layout.lines().size(), 1u);
    const TextLayout::Line& l = layout.lines()[0];
    EXPECT_TRUE(l.rightToLeft);
    EXPECT_EQ(clusters(l), (std::vector<uint32_t>{3, 2, 1, 0}));
    long pen = 0;
    for (const TextLayout::Glyph& g : l.shaped.glyphs) {
        EXPECT_EQ(g.x, pen) << "cluster " << g.cluster;
        EXPECT_EQ(g.face == mono, g.cluster == 2) << "cluster " << g.cluster;
        pen += g.advance;
    }
    EXPECT_EQ(pen, l.shaped.advance);
}

// The lines make room for a face that stands in for the chosen one and
// reaches higher: DejaVu Math TeX Gyre at 16 pixels rises 13 above the
// baseline in lines of 19, WenQuanYi Micro Hei rises 15 (and both go 4
// below), so lines with an ideograph rise 15 and are 2 taller.
TEST(TextFallback, LinesGrowByWhatAStandInFaceAddsAboveOrBelow) {
    CFontFace* math = CFontFace::named("DejaVuMathTeXGyre-Regular", false, 16);
    ASSERT_NE(math, nullptr) << "DejaVu Math TeX Gyre is not installed";
    TextLayout plain(u"x", math, 0, LineBreakMode::WordWrap);
    EXPECT_EQ(plain.ascent(), 13);
    EXPECT_EQ(plain.lineHeight(), 19);
    TextLayout mixed(u"x\n\u65E5", math, 0, LineBreakMode::WordWrap);
    ASSERT_EQ(mixed.lines().size(), 2u);
    const TextLayout::Glyph* ideograph = glyphAt(mixed.lines()[1], 0);
    ASSERT_NE(ideograph, nullptr);
    ASSERT_NE(ideograph->face, nullptr);
    ASSERT_EQ(ideograph->face->postScriptName(), "WenQuanYiMicroHei") << "another CJK face is proposed here";
    EXPECT_EQ(mixed.ascent(), 15);
    EXPECT_EQ(mixed.lineHeight(), 21);
    EXPECT_EQ(mixed.height(), 42);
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
