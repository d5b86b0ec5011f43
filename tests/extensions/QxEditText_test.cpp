// The edit box's object-free workings: the number test, the slide out of
// the keyboard's way and the editing of the text.
#include "extensions/QxEditText.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "graphics/CFont.h"
#include "graphics/TextLayout.h"

namespace extensions_QxEditText_test {

namespace {

struct NumberCase {
    std::u16string text;
    bool number;
};

TEST(QxEditText, IsNumberLooksAtTheFirstCharactersOnly) {
    const NumberCase cases[] = {
        {u"", false},
        {u"   ", false},
        {u"42", true},
        {u"  - 42", true},
        {u"+", false},
        {u"-   ", false},
        {u"abc", false},
        {u" 7a", true},
        {u"+3", true},
        {u"- x", false},
        {u".5", false},
        {u"\t1", false},
        {u"0x1F", true},
        {u"--1", false},
        // Only the low 8 bits of a unit count: U+0131 reads as '1'.
        {u"\u0131", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qxeditIsNumber(c.text), c.number) << std::string(c.text.begin(), c.text.end());
}

struct TargetCase {
    int gotoX, gotoY, winW, winH, boxW, boxH, scrollX, scrollY;
    int x, y;
};

TEST(QxEditText, SlideTargetTable) {
    const TargetCase cases[] = {
        {-1, -1, 480, 320, 100, 30, 0, 0, 190, 65},   // centred across, centre a quarter down
        {-1, -1, 480, 320, 100, 30, 40, 7, 230, 72},  // plus the scroll
        {-1, -1, 480, 320, 600, 30, 40, 0, 40, 65},   // wider than the window: at its left edge
        {-1, -1, 480, 320, 100, 200, 0, 0, 190, 0},   // taller than half: at the top
        {-1, -1, 481, 321, 101, 31, 0, 0, 190, 65},   // divisions truncate
        {12, 34, 480, 320, 100, 30, 40, 7, 12, 34},   // a set target is used as it is
        // A damaged file's extremes stay in the int range.
        {-1, -1, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {-1, -1, 0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        SlidePoint p = qxeditSlideTarget(c.gotoX, c.gotoY, c.winW, c.winH, c.boxW, c.boxH, c.scrollX, c.scrollY);
        EXPECT_EQ(p.x, c.x) << c.winW << " " << c.boxW;
        EXPECT_EQ(p.y, c.y) << c.winH << " " << c.boxH;
    }
}

TEST(QxEditText, SpeedIsKeptInOneToNinetyNine) {
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {75, 75}, {99, 99}, {100, 99}, {1000, 99}};
    for (auto [in, out] : cases) EXPECT_EQ(qxeditClampSpeed(in), out) << in;
    EXPECT_DOUBLE_EQ(qxeditSlideStep(75), std::numbers::pi / 50);
    EXPECT_DOUBLE_EQ(qxeditSlideStep(100), std::numbers::pi / 2);
}

TEST(QxEditText, SlideAtSpeed75TakesTwentySixLoopsFastFirst) {
    double step = qxeditSlideStep(75), angle = 0;
    SlidePoint at;
    // sin(pi/50) = 0.0628: 6.28 of 100 after one loop, cut to 6; after 13
    // loops sin(13 pi/50) = 0.7290.
    ASSERT_FALSE(qxeditSlideAdvance(angle, step, {0, 200}, {100, 100}, at));
    EXPECT_EQ(at.x, 6);
    EXPECT_EQ(at.y, 193) << "200 - 6.28, cut toward zero";
    for (int i = 2; i <= 13; i++) qxeditSlideAdvance(angle, step, {0, 200}, {100, 100}, at);
    EXPECT_EQ(at.x, 72);
    int loops = 13;
    bool done = false;
    while (!done && loops < 100) {
        done = qxeditSlideAdvance(angle, step, {0, 200}, {100, 100}, at);
        loops++;
    }
    EXPECT_EQ(loops, 25) << "25 steps of pi/50 add up, in doubles, to a hair over a quarter turn";
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 100);
}

TEST(QxEditText, SlideBackwardsCutsTowardZero) {
    double angle = 0;
    SlidePoint at;
    qxeditSlideAdvance(angle, 0.3, {-10, 0}, {-30, 0}, at);
    EXPECT_EQ(at.x, -15) << "-10 + sin(0.3) x -20 = -15.91, cut toward zero (not floored to -16)";
}

TEST(QxEditText, SlideBetweenTheIntRangesEndsStaysInIt) {
    double angle = 0;
    SlidePoint at;
    qxeditSlideAdvance(angle, std::numbers::pi / 4, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, at);
    // sin(pi/4) of a span of 2^32 from -2^31: about 2^31 x (sqrt(2) - 1),
    // 889,516,852, as single precision has it (to 128).
    EXPECT_NEAR(at.x, 889516852, 256);
    EXPECT_NEAR(at.y, -889516852, 256);
    qxeditSlideAdvance(angle, 1e-3, {INT_MAX, 0}, {INT_MAX, 0}, at);
    EXPECT_GT(at.x, 2147483000) << "a box at the end of the range stays there";
}

TEST(QxEditText, EditingKeepsSurrogatePairsWhole) {
    EditText e;
    e.set(u"a\U0001F600b");
    e.move(-1, false);
    e.move(-1, false);
    EXPECT_EQ(e.caret, 1u) << "one step over the pair";
    e.erase(true);
    EXPECT_EQ(e.text, u"ab");
    e.insert(u"\U0001F600");
    e.erase(false);
    EXPECT_EQ(e.text, u"ab");
    EXPECT_EQ(e.caret, 1u);
}

TEST(QxEditText, SelectionIsReplacedAndLineBreaksFollowTheKind) {
    // A single line keeps the words of several lines apart: each break is
    // a space.
    const std::pair<std::u16string, std::u16string> breaks[] = {
        {u"one\ntwo", u"one two"},     {u"one\r\ntwo", u"one two"},   {u"one\rtwo", u"one two"},
        {u"one\u2028two", u"one two"}, {u"one\u2029two", u"one two"}, {u"a\n\r\nb\n", u"a  b "},
    };
    for (const auto& [in, out] : breaks) {
        EditText single;
        single.set(in);
        EXPECT_EQ(single.text, out) << std::string(out.begin(), out.end());
    }
    EditText single;
    single.set(u"one\r\ntwo");
    single.moveTo(3, false);
    single.moveTo(0, true);
    EXPECT_EQ(single.selected(), u"one");
    single.insert(u"1\n");
    EXPECT_EQ(single.text, u"1  two") << "a pasted break too";
    single.move(1, false);
    single.selectAll();
    single.move(-1, false);
    EXPECT_EQ(single.caret, 0u) << "left collapses a selection to its start";

    EditText view;
    view.multiline = true;
    view.set(u"a\rb\r\nc");
    EXPECT_EQ(view.text, u"a\nb\nc");
}

// Three lines of 10-pixel rows: "hello" and "world" apart at a space, then
// "world" broken inside a word, so that 10 ends one line and begins the next.
EditLines threeLines() {
    EditLines e;
    e.lineHeight = 10;
    auto line = [](size_t start, size_t end, int width, bool rtl = false) {
        EditLines::Line l;
        l.start = start;
        l.end = end;
        l.width = width;
        l.rightToLeft = rtl;
        for (size_t k = start; k <= end; k++) l.stops.emplace_back(k, static_cast<int>(k - start) * 6);
        return l;
    };
    e.lines = {line(0, 5, 30), line(6, 10, 24), line(10, 12, 12, true)};
    return e;
}

TEST(QxEditText, LinesAnswerWherePositionsArePlaced) {
    EditLines e = threeLines();
    e.place(2, 2, 100, TextAlign::Left);
    EXPECT_EQ(e.lines[2].top, 22);
    EXPECT_EQ(e.lineOf(5, false), 0u) << "before the space left out at the wrap";
    EXPECT_EQ(e.lineOf(6, false), 1u);
    EXPECT_EQ(e.lineOf(10, false), 2u) << "a shared position begins the next line";
    EXPECT_EQ(e.lineOf(10, true), 1u) << "or ends the first";
    EXPECT_EQ(e.lineOf(99, false), 2u);
    EXPECT_EQ(e.xOf(0, 3), 20);
    EXPECT_EQ(e.xOf(2, 11), 8);
    const struct {
        size_t line;
        int x;
        size_t at;
    } near[] = {{0, 15, 2}, {0, 18, 3}, {0, -50, 0}, {0, 500, 5}, {1, 14, 8}, {2, 500, 12}};
    for (const auto& c : near) EXPECT_EQ(e.nearest(c.line, c.x), c.at) << c.line << " " << c.x;
    const std::pair<int, size_t> rows[] = {{-5, 0}, {11, 0}, {12, 1}, {21, 1}, {22, 2}, {500, 2}};
    for (auto [y, line] : rows) EXPECT_EQ(e.lineAt(y), line) << y;
    EXPECT_TRUE(e.endsBeforeNext(1, 10));
    EXPECT_FALSE(e.endsBeforeNext(0, 5)) << "the next line starts past the space";
    EXPECT_FALSE(e.endsBeforeNext(2, 12)) << "no line follows the last";

    // Aligned as TextLayout draws: centred and right in a width of 100 from
    // x 2; a right-to-left line wider than the width keeps its start in it.
    e.place(2, 2, 100, TextAlign::Center);
    EXPECT_EQ(e.lines[0].left, 37);
    e.place(2, 2, 100, TextAlign::Right);
    EXPECT_EQ(e.lines[0].left, 72);
    e.place(2, 2, 10, TextAlign::Left);
    EXPECT_EQ(e.lines[0].left, 2);
    EXPECT_EQ(e.lines[2].left, 0);
}

TEST(QxEditText, LaidOutLinesKnowTheirPlaceInTheText) {
    std::unique_ptr<CFont> font = CFont::createDefaultFont();
    CFontFace* face = font->createFont();
    ASSERT_NE(face, nullptr);
    auto px = [&](const std::u16string& s) { return static_cast<int>((TextLayout::shapedWidth(face, s) + 63) / 64); };
    const int width = px(u"hello world");
    const struct {
        std::u16string text;
        bool wrap;
        std::vector<std::pair<size_t, size_t>> lines;
    } cases[] = {
        {u"hello world foo", true, {{0, 11}, {12, 15}}},
        {u"hello world   foo", true, {{0, 11}, {14, 17}}},
        {u"a\n\nb\n", true, {{0, 1}, {2, 2}, {3, 4}, {5, 5}}},
        {u"one\r\ntwo\u2028x", true, {{0, 3}, {5, 8}, {9, 10}}},
        {u"", true, {{0, 0}}},
        {u"hello world foo", false, {{0, 15}}},
    };
    for (const auto& c : cases) {
        EditLayout laid = layOutEditText(c.text, face, width, c.wrap);
        std::vector<std::pair<size_t, size_t>> got;
        for (const EditLines::Line& l : laid.lines.lines) got.emplace_back(l.start, l.end);
        EXPECT_EQ(got, c.lines) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(laid.lines.lineHeight, TextLayout(u"M", face, 0, LineBreakMode::Clip).lineHeight());
    }
    // The caret after "hello" stands where "hello" ends, give or take the
    // rounding of a pixel.
    EditLayout laid = layOutEditText(u"hello world foo", face, width, true);
    laid.lines.place(0, 0, width, TextAlign::Left);
    EXPECT_NEAR(laid.lines.xOf(0, 5), px(u"hello"), 1);
    EXPECT_EQ(laid.lines.xOf(1, 15), px(u"foo"));
    // Without a face, each paragraph is an empty line at its start.
    EditLayout none = layOutEditText(u"ab\ncd", nullptr, 100, true);
    ASSERT_EQ(none.lines.lines.size(), 2u);
    EXPECT_EQ(none.lines.lines[1].start, 3u);
    EXPECT_EQ(none.lines.lineAt(50), 0u);
}

}  // namespace

}  // namespace extensions_QxEditText_test
