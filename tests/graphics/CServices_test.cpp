/*
 * Checks the CServices helpers from plain values up to drawn text. Number formatting, character
 * search, image scaling and sprite rectangles run from tables of inputs and expected results. The
 * text tests share a fixture that loads one font at 16 pixels and keeps its face and line height.
 * They first compare the bottom that drawText answers without a bitmap, then the lines TextLayout
 * breaks, and then draw into small bitmaps and read back where the ink fell. Sizes from
 * sizeWithFSFont come last, with a monospaced face whose widths can be reckoned by hand.
 */
#include "graphics/CServices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CFontFace.h"
#include "graphics/CSprite.h"
#include "graphics/TextLayout.h"
#include "services/Strings.h"

namespace graphics_CServices_test {

namespace {

// The tables hold byte strings, so UTF-16 results are converted before they are compared; a
// failure then prints readable text.
std::string utf8(const std::u16string& s) { return toUtf8(s); }

struct IntCase {
    int value;
    int flags;
    const char* expected;
};

TEST(CServicesFormat, IntToString) {
    // The low four bits give a width that both cuts and fills: 12345 with 3 keeps its first three
    // digits, 7 with 3 becomes 007, and 0 leaves the number as it is. Zeros go in front of the
    // whole text, sign included, so -5 with 4 is 00-5. The least int is written as a difference
    // because 2147483648 does not fit an int literal.
    const IntCase cases[] = {
        {12345, 3, "123"}, {7, 3, "007"},      {-5, 4, "00-5"}, {42, 0, "42"}, {-2147483647 - 1, 0, "-2147483648"},
        {0, 0, "0"},       {123, 0x13, "123"},  // only the low four bits count
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(utf8(CServices::intToString(c.value, c.flags)), c.expected)
            << "intToString(" << c.value << ", 0x" << std::hex << c.flags << ")";
}

struct DoubleCase {
    double value;
    int flags;
    const char* expected;
};

// The same flags can give different lengths: 0x210 turns 0.5 into 0.50 but leaves 1.5 as 1.5.
// Filling zeros go after the minus sign here, as in -01.500, unlike in intToString. With flags 0
// the result is that of %g: six significant digits, an exponent for 1234567 and 1e-5, and the sign
// of -0.0 kept.
const DoubleCase kDoubleCases[] = {
    {0.25, 0x210, "0.25"},     {1.5, 0x210, "1.5"},
    {3.14159, 0x2600, "3.14"}, {2.0, 0x2E30, "02.00"},
    {2.0, 0xA30, "0002"},      {1.0, 0, "1"},
    {0.5, 0x210, "0.50"},      {2.5, 0x210, "2.5"},
    {-1.5, 0x3E50, "-01.500"}, {1234567.0, 0, "1.23457e+06"},
    {0.0001, 0, "0.0001"},     {1e-5, 0, "1e-05"},
    {-0.0, 0, "-0"},           {100.0, 0x2600, "100.00"},
    {5.0, 0x0600, "5"},  // 0x400 with no decimals: %g
};

TEST(CServicesFormat, DoubleToString) {
    for (const DoubleCase& c : kDoubleCases)
        EXPECT_EQ(utf8(CServices::doubleToString(c.value, c.flags)), c.expected)
            << "doubleToString(" << c.value << ", 0x" << std::hex << c.flags << ")";
}

TEST(CServicesFormat, DoubleToStringIgnoresTheProcessLocale) {
    // A null locale only asks for the current one and changes nothing.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    std::string saved = previous != nullptr ? previous : "C";
    // French is tried only when German is not installed. If both calls fail the locale has not
    // changed, so the skip has nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Formatted while the comma locale is in force, but compared only after the old locale is
    // back, so the tests that follow in this process don't inherit it.
    std::string got = utf8(CServices::doubleToString(0.25, 0x210));
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(got, "0.25");
}

TEST(CServicesFormat, DoubleToStringOfNonFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(utf8(CServices::doubleToString(inf, 0)), "inf");
    EXPECT_EQ(utf8(CServices::doubleToString(-inf, 0)), "-inf");
    // No zeros into "inf": padded with spaces, as printf does.
    EXPECT_EQ(utf8(CServices::doubleToString(inf, 0xA30)), " inf");
    // The flags that shape 0.25 elsewhere have no effect on a value without digits.
    EXPECT_EQ(utf8(CServices::doubleToString(std::nan(""), 0x210)), "nan");
}

// The search includes the start position: in a.b.c the points are at 1 and 3, so starting at 2
// finds 3. A start at the length, 5, finds nothing, and a negative start answers -1 instead of
// being taken as 0.
TEST(CServices, IndexOf) {
    struct {
        const char* s;
        char16_t c;
        int start;
        int expected;
    } cases[] = {{"a.b.c", u'.', 2, 3},  {"a.b.c", u'.', 5, -1},  {"a.b.c", u'.', 0, 1},
                 {"a.b.c", u'x', 0, -1}, {"a.b.c", u'.', -1, -1}, {"", u'.', 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CServices::indexOf(u16(c.s), c.c, c.start), c.expected)
            << "indexOf(\"" << c.s << "\", '" << static_cast<char>(c.c) << "', " << c.start << ")";
}

// Builds a test image in four quarters: the colour tells left from right and the alpha tells top
// from bottom, so a flipped or shifted result shows at its corners. Green stays at the 0 that
// assign wrote.
PngPixels picture(int w, int h) {
    PngPixels p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Rows follow each other without padding, four bytes a pixel; the index is reckoned in
            // size_t before it is used.
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            px[0] = x < w / 2 ? 255 : 0;  // red left half, blue right half
            px[2] = x < w / 2 ? 0 : 255;
            px[3] = y < h / 2 ? 255 : 128;
        }
    return p;
}

TEST(CServices, ImageWithImageKeepsTheAspectRatio) {
    struct {
        int w, h;
        CGSize size;
        int ew, eh;
    } cases[] = {{200, 100, {50, 50}, 50, 25}, {100, 200, {50, 50}, 25, 50}, {10, 10, {4, 9}, 4, 4}};
    // The smaller of the two ratios scales both sides. 200 x 100 into 50 x 50 has ratios 0.25 and
    // 0.5, so it becomes 50 x 25; 10 x 10 into 4 x 9 takes 0.4 and becomes 4 x 4, leaving the rest
    // of the height unused.
    for (const auto& c : cases) {
        PngPixels out = CServices::imageWithImage(picture(c.w, c.h), c.size);
        EXPECT_EQ(out.width, c.ew) << c.w << "x" << c.h << " to " << c.size.width << "x" << c.size.height;
        EXPECT_EQ(out.height, c.eh) << c.w << "x" << c.h << " to " << c.size.width << "x" << c.size.height;
        // Must stop the test when it fails, since the corner reads below index into this buffer.
        ASSERT_EQ(out.rgba.size(), static_cast<size_t>(c.ew) * static_cast<size_t>(c.eh) * 4);
        // Top-left stays opaque red, bottom-right half-transparent blue.
        const uint8_t* tl = &out.rgba[0];
        const uint8_t* br = &out.rgba[out.rgba.size() - 4];
        // The bytes are widened to int so that a failure prints numbers and not characters.
        EXPECT_EQ((std::array<int, 4>{tl[0], tl[1], tl[2], tl[3]}), (std::array<int, 4>{255, 0, 0, 255}));
        EXPECT_EQ((std::array<int, 4>{br[0], br[1], br[2], br[3]}), (std::array<int, 4>{0, 0, 255, 128}));
    }
}

// A source without pixels and a target without area both answer an image of width 0.
TEST(CServices, ImageWithImageOfNothingIsEmpty) {
    EXPECT_EQ(CServices::imageWithImage(PngPixels{}, {50, 50}).width, 0);
    EXPECT_EQ(CServices::imageWithImage(picture(10, 10), {0, 0}).width, 0);
}

// The right and bottom edges are exclusive, so the size is a plain difference: 15 - 10 = 5 and 32
// - 20 = 12, with no 1 added.
TEST(CServices, CGRectFromSprite) {
    CSprite s(nullptr);
    s.sprX1 = 10;
    s.sprY1 = 20;
    s.sprX2 = 15;
    s.sprY2 = 32;
    CGRect r = CServices::CGRectFromSprite(&s);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 12);
}

// Text measured with the system font at 16 pixels.
class CServicesText : public ::testing::Test {
protected:
    void SetUp() override {
        font = CFont::createDefaultFont();
        font->lfFaceName = u"Helvetica";  // the system font
        // Name and height must be set before createFont, which makes the face from them.
        font->lfHeight = 16;
        face = font->createFont();
        // A fatal failure in SetUp keeps the test body from running, so the tests use face without
        // checking it.
        ASSERT_NE(face, nullptr) << "no system font";
        line = face->lineHeight();
    }
    // Shaped widths are in 64ths of a pixel. Adding 63 before the shift rounds up, so 64 gives 1
    // and 65 gives 2; a box of this width is never narrower than the text.
    int widthOf(const char* s) const { return static_cast<int>((TextLayout::shapedWidth(face, u16(s)) + 63) >> 6); }
    std::unique_ptr<CFont> font;
    CFontFace* face = nullptr;
    int line = 0;
};

// DejaVu Sans at 16 pixels has lines of 19 pixels (2384 units of 2048,
// rounded): Y + 19, with Y = top, bottom - 19, or trunc((top + bottom) / 2 -
// 9.5) where the halving truncates toward zero.
TEST_F(CServicesText, AnswersTheBottomOfTheText) {
    ASSERT_EQ(line, 19) << "the line height these numbers are reckoned with";
    struct {
        const char* name;
        int16_t flags;
        int top, bottom;
        int expected;
    } cases[] = {
        {"top", 0, 10, 100, 29},
        {"bottom", DT_BOTTOM, 0, 100, 100},
        {"bottom of a box above 0", DT_BOTTOM, -50, -20, -20},
        {"vcenter: trunc(50 - 9.5) = 40", DT_VCENTER, 0, 100, 59},
        {"vcenter over bottom", DT_VCENTER | DT_BOTTOM, 0, 100, 59},
        {"vcenter, odd sum: 101 / 2 = 50", DT_VCENTER, 0, 101, 59},
        {"vcenter above 0: -101 / 2 = -50, trunc(-59.5) = -59", DT_VCENTER, -101, 0, -40},
        {"vcenter in a box lower than the line: trunc(5 - 9.5) = -4", DT_VCENTER, 0, 10, 15},
    };
    // With a null bitmap drawText only measures, so these cases need no pixels and the colour 0
    // has no effect.
    for (const auto& c : cases) {
        CRect r = crect_make(0, c.top, 300, c.bottom);
        EXPECT_EQ(CServices::drawText(nullptr, u"One line", c.flags, r, 0, font.get(), 0, 0), c.expected) << c.name;
    }
    // Empty text answers 0 even when aligned to the bottom, where a line of text would answer 100.
    EXPECT_EQ(CServices::drawText(nullptr, u"", DT_BOTTOM, crect_make(0, 0, 300, 100), 0, font.get(), 0, 0), 0);
    // Two lines are 38 pixels.
    EXPECT_EQ(CServices::drawText(nullptr, u"One\nTwo", DT_BOTTOM, crect_make(0, 0, 300, 100), 0, font.get(), 0, 0),
              100);
    EXPECT_EQ(CServices::drawText(nullptr, u"One\nTwo", 0, crect_make(0, 0, 300, 100), 0, font.get(), 0, 0), 38);
}

TEST_F(CServicesText, WrapsTruncatesAndClipsInTheWidth) {
    // The box widths are built from measured text so that the cases sit right at the limit: the
    // width of both words fits, and one pixel less forces the break.
    const int word = widthOf("Hello");
    const int both = widthOf("Hello world");
    const int ell = widthOf("\xE2\x80\xA6");
    ASSERT_GT(both, word);
    struct {
        const char* name;
        const char* text;
        int width;
        LineBreakMode mode;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits", "Hello world", both, LineBreakMode::WordWrap, {"Hello world"}},
        {"wraps at the space", "Hello world", both - 1, LineBreakMode::WordWrap, {"Hello", "world"}},
        {"keeps paragraphs", "Hello\nworld", 1000, LineBreakMode::WordWrap, {"Hello", "world"}},
        {"CR LF is one break", "Hello\r\nworld\n", 1000, LineBreakMode::WordWrap, {"Hello", "world"}},
        {"breaks a long word", "Hello", word / 2 + 1, LineBreakMode::WordWrap, {}},
        {"clips", "Hello world", word, LineBreakMode::Clip, {"Hello world"}},
        {"ellipsis at the end", "Hello world", word + ell, LineBreakMode::TruncateTail, {"Hello\xE2\x80\xA6"}},
        {"ellipsis at the start",
         "Hello world",
         widthOf("world") + ell,
         LineBreakMode::TruncateHead,
         {"\xE2\x80\xA6world"}},
    };
    for (const auto& c : cases) {
        TextLayout layout(u16(c.text), face, c.width, c.mode);
        std::vector<std::string> got;
        for (const TextLayout::Line& l : layout.lines()) {
            got.push_back(toUtf8(l.text));
            // Clip keeps the whole text in its line, so that line may be wider than the box; the
            // other modes must stay within it.
            if (c.mode != LineBreakMode::Clip) {
                EXPECT_LE(l.width, c.width) << c.name << ": line \"" << got.back() << "\" is wider than the box";
            }
        }
        // An empty list marks the long word. Where it breaks depends on the glyph widths, so only
        // the number of pieces and their joined text are checked.
        if (c.lines.empty()) {
            // Broken between characters: every piece fits, none is empty.
            EXPECT_GE(got.size(), 2u) << c.name;
            std::string joined;
            for (const std::string& g : got) joined += g;
            EXPECT_EQ(joined, c.text) << c.name;
        } else {
            EXPECT_EQ(got, c.lines) << c.name << " in width " << c.width;
        }
        // The height follows the lines actually made: a text that ends in a line break still gives
        // two lines here, not three.
        EXPECT_EQ(layout.height(), static_cast<int>(got.size()) * line) << c.name;
    }
}

// Where the ink of a colour lies in a bitmap: the columns and rows that have
// any coverage.
struct Ink {
    // The minima start high and the maxima at -1, so the first inked pixel replaces all four. A
    // maxX still at -1 means nothing was drawn, which callers check before they use the rest.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
// Looks at the top byte, the alpha, so a pixel with a colour but no coverage does not count. The
// bounds found are inclusive.
Ink inkOf(const CBitmap& b) {
    Ink ink;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++)
            if ((b.pixel(x, y) >> 24) != 0) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

TEST_F(CServicesText, AlignsEachLineInTheRectangle) {
    const int w = 200, h = 60;
    struct {
        const char* name;
        int16_t flags;
        int side;  // -1 left, 0 centre, 1 right
    } cases[] = {
        {"left", 0, -1}, {"centre", DT_CENTER, 0}, {"right", DT_RIGHT, 1}, {"centre wins", DT_CENTER | DT_RIGHT, 0}};
    for (const auto& c : cases) {
        auto bitmap = CBitmap::initWithWidth(w, h);
        CServices::drawText(bitmap.get(), u"Hi", c.flags, crect_make(0, 0, w, h), 0x336699, font.get(), 0, 0);
        Ink ink = inkOf(*bitmap);
        ASSERT_GE(ink.maxX, 0) << c.name << ": nothing drawn";
        // Both are counts of empty columns. maxX is inclusive, hence the extra 1: ink in column
        // 199 of 200 leaves 0 on the right.
        int left = ink.minX, right = w - 1 - ink.maxX;
        // The margin of 4 pixels allows for the blank space a glyph carries at its sides, which
        // differs between left and right.
        if (c.side < 0) {
            EXPECT_LT(left, 4) << c.name;
        } else if (c.side > 0) {
            EXPECT_LT(right, 4) << c.name;
        } else {
            EXPECT_NEAR(left, right, 4) << c.name;
        }
        EXPECT_LT(ink.maxY, line) << c.name << ": text at the top";
    }
}

TEST_F(CServicesText, DrawsInTheColourWithCoverageAsAlpha) {
    auto bitmap = CBitmap::initWithWidth(100, 30);
    // Filled with the text's own colour first, so the colour bytes must be equal in every pixel,
    // whether a glyph covers it or not.
    bitmap->fillRect(0, 0, 100, 30, 0x336699);
    CServices::drawText(bitmap.get(), u"H", 0, crect_make(0, 0, 100, 30), 0x336699, font.get(), 0, 0);
    int opaque = 0;
    // Red is in the lowest byte here, so the colour 0x336699 reads back as 0x996633.
    for (uint32_t p : bitmap->data) {
        // Bytes red, green, blue, alpha: the colour everywhere.
        EXPECT_EQ(p & 0xFFFFFF, 0x996633u);
        if ((p >> 24) == 255) opaque++;
    }
    EXPECT_GT(opaque, 10) << "the stems of H are fully covered";
}

TEST_F(CServicesText, ClipsToTheRectangle) {
    auto bitmap = CBitmap::initWithWidth(100, 40);
    // The rectangle is given by its corners, so it is 30 pixels wide, too narrow for twelve
    // letters on the single line. Column 40 is already outside it.
    CServices::drawText(bitmap.get(), u"WWWWWWWWWWWW", DT_SINGLELINE, crect_make(10, 5, 40, 40), 0xFFFFFF, font.get(),
                        0, 0);
    Ink ink = inkOf(*bitmap);
    ASSERT_GE(ink.maxX, 0);
    EXPECT_GE(ink.minX, 10);
    EXPECT_LT(ink.maxX, 40);
    EXPECT_GE(ink.minY, 5);
    EXPECT_EQ(bitmap->clipX2, 100) << "the bitmap's clip is given back";
}

TEST_F(CServicesText, ShapesLigaturesRightToLeftAndCombiningMarks) {
    // A base and its combining acute take no more room than the base does
    // with a spacing mark, and one extra code unit changes nothing wide.
    long e = TextLayout::shapedWidth(face, u"e");
    long eAcute = TextLayout::shapedWidth(face, u"e\u0301");
    EXPECT_EQ(eAcute, e) << "combining acute must not advance";
    // Arabic joins: the shaped word is narrower than its isolated letters.
    long joined = TextLayout::shapedWidth(face, u"\u0628\u0628\u0628");
    long isolated = 3 * TextLayout::shapedWidth(face, u"\u0628");
    EXPECT_LT(joined, isolated) << "Arabic letters were not joined";
    // Lam and alef make one ligature glyph.
    TextLayout lamAlef(u"\u0644\u0627", face, 0, LineBreakMode::WordWrap);
    ASSERT_EQ(lamAlef.lines().size(), 1u);
    EXPECT_EQ(lamAlef.lines()[0].shaped.glyphs.size(), 1u) << "lam-alef is not one glyph";
    // Right to left: the last letter comes first from the left, and a Latin
    // word after a Hebrew one stands to its left.
    TextLayout hebrew(u"\u05D0\u05D1 ab", face, 0, LineBreakMode::WordWrap);
    ASSERT_EQ(hebrew.lines().size(), 1u);
    std::vector<uint32_t> clusters;
    // A cluster is the index of the code unit a glyph came from. The text holds two Hebrew letters
    // at 0 and 1, a space at 2 and ab at 3 and 4; from left to right that is a, b, space, then the
    // Hebrew letters backwards.
    for (const TextLayout::Glyph& g : hebrew.lines()[0].shaped.glyphs) clusters.push_back(g.cluster);
    EXPECT_EQ(clusters, (std::vector<uint32_t>{3, 4, 2, 1, 0})) << "visual order of \"\u05D0\u05D1 ab\"";
    // A right-to-left word is drawn: ink appears.
    auto bitmap = CBitmap::initWithWidth(100, 30);
    CServices::drawText(bitmap.get(), u"\u05E9\u05DC\u05D5\u05DD", 0, crect_make(0, 0, 100, 30), 0xFFFFFF, font.get(),
                        0, 0);
    EXPECT_GE(inkOf(*bitmap).maxX, 0) << "Hebrew drew nothing";
}

// A monospaced face makes the widths easy to reckon: DejaVu Sans Mono at 16
// pixels advances 1233 / 2048 x 16 pixels a character, 617 in 26.6 once
// rounded, and has lines of 19. Widths are rounded up to whole pixels:
// 11 characters are 6787 (107 pixels), 5 are 3085 (49).
TEST_F(CServicesText, SizeWithFont) {
    CFontFace* mono = CFontFace::named("DejaVuSansMono", false, 16);
    ASSERT_NE(mono, nullptr) << "no DejaVu Sans Mono";
    ASSERT_EQ(mono->lineHeight(), 19);
    CGSize one = sizeWithFSFont(u"Hello world", mono);
    EXPECT_EQ(one.width, 107);
    EXPECT_EQ(one.height, 19);
    // One pixel less than the 107 the whole text needs, so it wraps into two lines of five
    // characters.
    CGSize wrapped = sizeWithFSFont(u"Hello world", mono, CGSize{106, 1e6}, 0);
    EXPECT_EQ(wrapped.width, 49) << "\"Hello\" and \"world\", the space left at the break";
    EXPECT_EQ(wrapped.height, 38);
    // The limit is inclusive: text exactly as wide as the box stays on one line.
    CGSize fits = sizeWithFSFont(u"Hello world", mono, CGSize{107, 1e6}, 0);
    EXPECT_EQ(fits.width, 107);
    EXPECT_EQ(fits.height, 19);
    // The widest line sets the width, here the five letters of the second one.
    CGSize lines = sizeWithFSFont(u"Hi\nthere\n", mono);
    EXPECT_EQ(lines.width, 49);
    EXPECT_EQ(lines.height, 38) << "a break at the end opens no line";
    EXPECT_EQ(sizeWithFSFont(u"", mono).width, 0);
}

}  // namespace

}  // namespace graphics_CServices_test
