// The edit box's object-free workings: the number test, the slide out of
// the keyboard's way and the editing of the text.
#include "extensions/QxEditText.h"

#include <gtest/gtest.h>

#include <climits>
#include <numbers>
#include <string>
#include <vector>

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
    EditText single;
    single.set(u"one\r\ntwo");
    EXPECT_EQ(single.text, u"onetwo") << "a single line keeps no breaks";
    single.moveTo(3, false);
    single.moveTo(0, true);
    EXPECT_EQ(single.selected(), u"one");
    single.insert(u"1\n");
    EXPECT_EQ(single.text, u"1two");
    single.move(1, false);
    single.selectAll();
    single.move(-1, false);
    EXPECT_EQ(single.caret, 0u) << "left collapses a selection to its start";

    EditText view;
    view.multiline = true;
    view.set(u"a\rb\r\nc");
    EXPECT_EQ(view.text, u"a\nb\nc");
}

}  // namespace

}  // namespace extensions_QxEditText_test
