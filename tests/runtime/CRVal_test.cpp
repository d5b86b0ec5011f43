/*
 * Builds object definitions in memory and fills value records from them, with no game, frame or
 * object running. A record starts with 26 values and 10 strings whatever the definition holds; the
 * tests check how a shorter, longer or wrongly counted definition fits in, and what an index
 * outside it does. Values can grow on request, while strings keep their fixed number.
 */
#include "runtime/CRVal.h"

#include <gtest/gtest.h>

#include <memory>

#include "application/CDefObject.h"
#include "application/CObjectCommon.h"

namespace runtime_CRVal_test {

namespace {

struct Filled {
    CObjectCommon oc;
    CRVal rv;
    Filled(std::vector<int32_t> values, std::vector<std::u16string> strings, int32_t flags = 0) {
        // An empty list leaves the definition's pointer null, so these tests also cover
        // definitions that have no values or no strings at all.
        if (!values.empty()) {
            oc.ocValues = std::make_unique<CDefValues>();
            // The count is taken before the move, which leaves `values` empty.
            oc.ocValues->nValues = static_cast<int16_t>(values.size());
            oc.ocValues->values = std::move(values);
            oc.ocValues->flags = flags;
        }
        if (!strings.empty()) {
            oc.ocStrings = std::make_unique<CDefStrings>();
            oc.ocStrings->nStrings = static_cast<int16_t>(strings.size());
            oc.ocStrings->strings = std::move(strings);
        }
        // The record is filled with no owning object, so its filling must depend on the definition
        // alone.
        rv.initWithHO(nullptr, &oc, nullptr);
    }
};

TEST(CRVal, IsFilledFromTheDefinitionThenZerosAndEmptyStrings) {
    Filled f({5, 6, 7}, {}, 0x5);
    ASSERT_EQ(f.rv.rvNumberOfValues, 26);
    ASSERT_EQ(f.rv.rvValues.size(), 26u);
    // Indexes 0 to 2 hold 5, 6 and 7. The rest must be integers of value 0, not values without a
    // type.
    for (int i = 0; i < 26; i++) {
        int want = i < 3 ? 5 + i : 0;
        EXPECT_EQ(f.rv.getValue(i).getInt(), want) << "getValue(" << i << ")";
        EXPECT_EQ(f.rv.getValue(i).getType(), CValue::TYPE_INT) << "getValue(" << i << ")";
    }
    for (int i = 0; i < 10; i++) EXPECT_EQ(f.rv.getString(i), u"") << "getString(" << i << ")";
    EXPECT_EQ(f.rv.rvValueFlags, 0x5);
}

TEST(CRVal, ADefinitionLargerThanTheRecordIsCut) {
    std::vector<int32_t> values(40);
    // Index i holds i + 1, so the last value kept, at index 25, is 26, and a shift by one would
    // show.
    for (int i = 0; i < 40; i++) values[static_cast<size_t>(i)] = i + 1;
    std::vector<std::u16string> strings(12, u"s");
    strings[9] = u"last";
    Filled f(values, strings);
    EXPECT_EQ(f.rv.rvNumberOfValues, 26);
    EXPECT_EQ(f.rv.rvValues.size(), 26u);
    EXPECT_EQ(f.rv.getValue(25).getInt(), 26);
    EXPECT_EQ(f.rv.getString(9), u"last");

    // A count that claims more than the definition holds.
    Filled g({1, 2}, {u"a"});
    // The counts now claim 30 and 10 where the lists hold 2 and 1. Filling must stop at the lists'
    // real ends, and the entries past them become 0 and "".
    g.oc.ocValues->nValues = 30;
    g.oc.ocStrings->nStrings = 10;
    g.rv.initWithHO(nullptr, &g.oc, nullptr);
    EXPECT_EQ(g.rv.getValue(1).getInt(), 2);
    EXPECT_EQ(g.rv.getValue(2).getInt(), 0);
    EXPECT_EQ(g.rv.getString(1), u"");
}

TEST(CRVal, ValuesAreHandedOutThemselvesAndStringsCopied) {
    Filled f({1}, {});
    // `getValue` gives access to the stored value itself, so changing the result in place changes
    // the object; callers that need a copy must make one.
    f.rv.getValue(0).add(CValue(4));
    EXPECT_EQ(f.rv.getValue(0).getInt(), 5) << "an addition to getValue(0) changes the object";

    std::u16string s = u"kept";
    f.rv.setString(3, s);
    s[0] = u'X';
    EXPECT_EQ(f.rv.getString(3), u"kept");
}

TEST(CRVal, IndexesOutsideTheArraysReadNothingAndWriteNothing) {
    Filled f({1}, {u"a"});
    for (int n : {-1, 26, 1000}) EXPECT_EQ(f.rv.getValue(n).getInt(), 0) << "getValue(" << n << ")";
    // Index 26 is the first past the end. The write lands outside the record's values, and the
    // next read out of range must again give 0 instead of the 9 left there.
    f.rv.getValue(26).forceInt(9);
    EXPECT_EQ(f.rv.getValue(27).getInt(), 0) << "a write through an index out of range is not kept";
    f.rv.setString(10, u"x");
    f.rv.setString(-1, u"x");
    EXPECT_EQ(f.rv.getString(10), u"");
    EXPECT_EQ(f.rv.getString(0), u"a");
}

}  // namespace

namespace {

// An index already in range changes nothing: 25 keeps 26 values. Otherwise the new count is the
// index plus 10, so 26 gives 36 and 30 gives 40. 32767 is the highest index accepted; from 32768
// on, and for negative ones, the call returns false and leaves the record as it was.
TEST(CRVal, ValuesGrowToTheNumberAskedPlusTenUpToACapMended) {
    struct Case {
        int n;
        bool ok;
        int count;
    } cases[] = {
        {0, true, 26},      {25, true, 26},          {26, true, 36},          {30, true, 40},  {32767, true, 32777},
        {32768, false, 26}, {2000000000, false, 26}, {2147483647, false, 26}, {-1, false, 26},
    };
    for (const Case& c : cases) {
        Filled f({4}, {});
        EXPECT_EQ(f.rv.growValues(c.n), c.ok) << "growValues(" << c.n << ")";
        EXPECT_EQ(f.rv.rvNumberOfValues, c.count) << "growValues(" << c.n << ")";
        EXPECT_EQ(f.rv.rvValues.size(), static_cast<size_t>(c.count)) << "growValues(" << c.n << ")";
        EXPECT_EQ(f.rv.getValue(0).getInt(), 4) << "growth keeps the values";
        if (c.ok) {
            // After a successful call the index asked for can be used at once, and the spare
            // values behind it are zeros too.
            EXPECT_EQ(f.rv.getValue(c.n).getType(), CValue::TYPE_INT);
            EXPECT_EQ(f.rv.getValue(c.count - 1).getInt(), 0);
        }
    }
}

}  // namespace

}  // namespace runtime_CRVal_test
