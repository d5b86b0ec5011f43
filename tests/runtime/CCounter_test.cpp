/*
 * Tests counters made without a running frame: how values stay within their limits, which type the
 * limits are read in, what box a bar display gets, and which image stands for a value or a
 * character. Tests that need a counter build a LooseCounter, act on it and read the result back.
 * The two image tests call counterImageIndex and counterCharImage directly. Where a test walks a
 * table, the failure message names the case or its inputs.
 */
#include "runtime/CCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "application/CDefObject.h"
#include "application/CObjectCommon.h"

namespace runtime_CCounter_test {

namespace {

// A counter made from a definition of its own, outside any frame.
struct LooseCounter {
    // The counter keeps a pointer to this record, so it is declared first: members are destroyed
    // in reverse order, and the record outlives the counter.
    CObjectCommon oc;
    CCounter counter;

    LooseCounter(int32_t init, int32_t mini, int32_t maxi, int16_t displayType = 0, int32_t cx = 0, int32_t cy = 0,
                 int16_t displayFlags = 0) {
        auto range = std::make_unique<CDefCounter>();
        range->ctInit = init;
        range->ctMini = mini;
        range->ctMaxi = maxi;
        oc.ocObject = std::move(range);
        // Display type 0 leaves ocCounters null, so a counter built from three arguments has a
        // value and limits but no display record.
        if (displayType != 0) {
            oc.ocCounters = std::make_unique<CDefCounters>();
            oc.ocCounters->odDisplayType = displayType;
            oc.ocCounters->odCx = cx;
            oc.ocCounters->odCy = cy;
            oc.ocCounters->odDisplayFlags = displayFlags;
        }
        counter.hoCommon = &oc;
        counter.initObject(&oc, nullptr);
    }
};

std::string show(const CValue& v) { return v.description(); }

enum class Op { None, Set, Add, Sub, SetMin, SetMax };

struct ClampCase {
    const char* what;
    int32_t init, mini, maxi;
    Op op;
    // For SetMin and SetMax this is the new limit; for None it is not used, and the value is
    // checked as initObject left it.
    CValue operand;
    CValue expected;
};

TEST(CCounter, ValuesAreKeptBetweenTheLimits) {
    // With limits 10..0 the minimum is applied first and the maximum last: 7 is raised to 10, then
    // cut to 0. The other order would give 10. A double operand makes the result a double, so 5 +
    // 9.5 = 14.5 is held at 10.0, not at the int 10.
    const ClampCase cases[] = {
        {"add 8 to 5 in 0..10", 5, 0, 10, Op::Add, CValue(8), CValue(10)},
        {"subtract 20 from 5 in 0..10", 5, 0, 10, Op::Sub, CValue(20), CValue(0)},
        {"set 7 in 10..0 (maximum below minimum)", 5, 10, 0, Op::Set, CValue(7), CValue(0)},
        {"set -50 in 10..0", 5, 10, 0, Op::Set, CValue(-50), CValue(0)},
        {"add 0.5 to 5 in 0..10", 5, 0, 10, Op::Add, CValue(0.5), CValue(5.5)},
        {"add 9.5 to 5 in 0..10 (double limits)", 5, 0, 10, Op::Add, CValue(9.5), CValue(10.0)},
        {"maximum lowered below the value", 8, 0, 10, Op::SetMax, CValue(3), CValue(3)},
        {"minimum raised above the value", 2, 0, 10, Op::SetMin, CValue(6), CValue(6)},
        {"initial value above the maximum", 50, 0, 10, Op::None, CValue(0), CValue(10)},
        {"initial value below the minimum", -5, 0, 10, Op::None, CValue(0), CValue(0)},
    };
    for (const ClampCase& c : cases) {
        LooseCounter lc(c.init, c.mini, c.maxi);
        CValue v = c.operand;
        switch (c.op) {
            case Op::Set:
                lc.counter.cpt_Change(v);
                break;
            case Op::Add:
                lc.counter.cpt_Add(v);
                break;
            case Op::Sub:
                lc.counter.cpt_Sub(v);
                break;
            case Op::SetMin:
                lc.counter.cpt_SetMin(v);
                break;
            case Op::SetMax:
                lc.counter.cpt_SetMax(v);
                break;
            case Op::None:
                break;
        }
        const CValue& got = lc.counter.cpt_GetValue();
        // The type is compared too, so an int 10 does not pass where 10.0 is expected.
        EXPECT_TRUE(got.getType() == c.expected.getType() && got.equal(c.expected))
            << c.what << ": value " << show(got) << ", expected " << show(c.expected);
    }
}

TEST(CCounter, ANaNSetOnADoubleCounterGivesTheMinimum) {
    LooseCounter lc(5, 2, 10);
    CValue half(0.5);
    // Makes the value a double, 5.5, before the NaN is set. A NaN compares false with both limits,
    // so plain less-than and greater-than tests alone would let it through.
    lc.counter.cpt_Add(half);
    lc.counter.cpt_Change(CValue(std::nan("")));
    EXPECT_EQ(lc.counter.cpt_GetValue().getDouble(), 2.0) << "cpt_Change(NaN) on a double counter in 2..10";
}

TEST(CCounter, LimitsAreReadInTheValuesType) {
    LooseCounter lc(5, 1, 9);
    CValue out;
    lc.counter.cpt_GetMax(out);
    EXPECT_EQ(out.getType(), CValue::TYPE_INT);
    EXPECT_EQ(out.getInt(), 9);
    CValue quarter(0.25);
    lc.counter.cpt_Add(quarter);
    lc.counter.cpt_GetMin(out);
    EXPECT_EQ(out.getType(), CValue::TYPE_DOUBLE) << "cpt_GetMin on a double counter";
    EXPECT_EQ(out.getDouble(), 1.0);
}

struct BarCase {
    const char* what;
    int16_t type;
    int32_t cx, cy, mini, maxi, value;
    int16_t flags;
    int width, height, xSpot, ySpot;
};

TEST(CCounter, BarsTakeTheirShareOfTheBox) {
    // The bar's length is the box side times (value - minimum) / (maximum - minimum): 100 * 50 /
    // 200 = 25. With flag 0x100 the hot spot becomes 25 - 100 = -75, which keeps the far end in
    // place. Equal limits would divide by zero and give length 0. The last two ranges span
    // 4000000000, more than an int32_t holds.
    const BarCase cases[] = {
        {"horizontal, a quarter", CTA_HBAR, 100, 10, 0, 200, 50, 0, 25, 10, 0, 0},
        {"horizontal kept at its right end", CTA_HBAR, 100, 10, 0, 200, 50, 0x100, 25, 10, -75, 0},
        {"vertical, half", CTA_VBAR, 8, 60, 0, 10, 5, 0, 8, 30, 0, 0},
        {"vertical kept at its bottom end", CTA_VBAR, 8, 60, 0, 10, 5, 0x100, 8, 30, 0, -30},
        {"limits equal", CTA_HBAR, 100, 10, 5, 5, 5, 0, 0, 10, 0, 0},
        {"full across the whole int range", CTA_HBAR, 1000, 10, -2000000000, 2000000000, 2000000000, 0, 1000, 10, 0, 0},
        {"near empty across the whole int range", CTA_HBAR, 1000, 10, -2000000000, 2000000000, -1999999999, 0, 0, 10, 0,
         0},
    };
    for (const BarCase& c : cases) {
        LooseCounter lc(c.value, c.mini, c.maxi, c.type, c.cx, c.cy, c.flags);
        lc.counter.getZoneInfos();
        const CCounter& k = lc.counter;
        EXPECT_EQ((std::array<int, 4>{k.hoImgWidth, k.hoImgHeight, k.hoImgXSpot, k.hoImgYSpot}),
                  (std::array<int, 4>{c.width, c.height, c.xSpot, c.ySpot}))
            << c.what << ": box (width, height, hot spot x, hot spot y)";
    }
}

TEST(CCounter, ImageIndexFollowsTheValueWithinTheFrames) {
    // The index is (frames - 1) * (value - minimum) / (maximum - minimum), rounded down: 4 * 49 /
    // 100 gives 1. Values outside the limits take the first or last frame, equal limits give 0,
    // and no frames give -1.
    struct Case {
        int nFrames;
        int32_t value, mini, maxi;
        int index;
    } cases[] = {
        {5, 49, 0, 100, 1},   {5, 100, 0, 100, 4}, {5, 0, 0, 100, 0},   {5, 500, 0, 100, 4},
        {5, -500, 0, 100, 0}, {5, 7, 3, 3, 0},     {0, 50, 0, 100, -1}, {3, 2147483647, -2147483647 - 1, 2147483647, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(counterImageIndex(c.nFrames, c.value, c.mini, c.maxi), c.index)
            << "counterImageIndex(" << c.nFrames << ", " << c.value << ", " << c.mini << ", " << c.maxi << ")";
}

TEST(CCounter, CharactersUseTheirEntriesAmongTheFramesTheCounterHas) {
    CDefCounters def;
    // Each image number is its entry plus 100, so a result shows which entry was used: digits take
    // 0 to 9, then come minus, plus, point and the exponent letter in either case. Other
    // characters give 0.
    for (int i = 0; i < 14; i++) def.frames.push_back(static_cast<int16_t>(100 + i));
    def.nFrames = 14;
    std::u16string text = u"-1.5e+E9x";
    std::vector<int16_t> got;
    for (char16_t c : text) got.push_back(counterCharImage(def, c));
    EXPECT_EQ(got, (std::vector<int16_t>{110, 101, 112, 105, 113, 111, 113, 109, 0})) << "images of -1.5e+E9x";

    def.frames.resize(10);
    def.nFrames = 10;
    EXPECT_EQ(counterCharImage(def, u'-'), 0) << "a minus sign with ten digit frames only";
    EXPECT_EQ(counterCharImage(def, u'9'), 109);
}

}  // namespace

}  // namespace runtime_CCounter_test
