/*
 * Checks how CValue, which holds an int, a double or a string under a type tag, calculates,
 * compares and converts. The type of a result is part of the rules: in add, sub and mul two ints
 * stay int and wrap, an int with a double gives a double, and a string paired with a number leaves
 * the left operand as it was. Operations change the left value in place, so the tests work on
 * copies or fresh values and let expectSame compare type and value.
 */
#include "events/CValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace events_CValue_test {

namespace {

const int32_t kMin = std::numeric_limits<int32_t>::min();
const int32_t kMax = std::numeric_limits<int32_t>::max();

CValue I(int32_t v) { return CValue(v); }
CValue D(double v) { return CValue(v); }
CValue S(const char16_t* s) { return CValue(std::u16string(s)); }

using BinOp = void (CValue::*)(const CValue&);

struct ArithCase {
    const char* name;
    CValue left;
    BinOp op;
    CValue right;
    CValue expected;
};

// The type is compared first, so I(3) and D(3.0) count as different although getInt agrees on
// them. A failed ASSERT returns from this helper alone, and the calling test goes on with its next
// case. Doubles may differ by a few units in the last place.
void expectSame(const CValue& got, const CValue& want, const char* what) {
    ASSERT_EQ(got.getType(), want.getType()) << what << ": " << got.description() << " expected " << want.description();
    switch (want.getType()) {
        case CValue::TYPE_INT:
            EXPECT_EQ(got.getInt(), want.getInt()) << what;
            break;
        case CValue::TYPE_DOUBLE:
            EXPECT_DOUBLE_EQ(got.getDouble(), want.getDouble()) << what;
            break;
        default:
            EXPECT_EQ(got.getString(), want.getString()) << what;
    }
}

TEST(CValue, ArithmeticTable) {
    // div and mod truncate toward zero, so -7 div 2 is -3, and -7 mod 3 keeps the sign of the left
    // side, -1. A zero divisor gives 0 in the result's type. INT_MIN div -1 and mod -1 are
    // undefined in plain C++, so they need an answer of their own. The bit operations cut doubles
    // first: 3.7 and 6 is 3 & 6 = 2.
    const ArithCase cases[] = {
        {"7 div 2", I(7), &CValue::div, I(2), I(3)},
        {"-7 div 2", I(-7), &CValue::div, I(2), I(-3)},
        {"7 div 0", I(7), &CValue::div, I(0), I(0)},
        {"7 div 2.0", I(7), &CValue::div, D(2.0), D(3.5)},
        {"7.0 div 0", D(7.0), &CValue::div, I(0), D(0)},
        {"7 div 0.0", I(7), &CValue::div, D(0.0), D(0)},
        {"5 div -1", I(5), &CValue::div, I(-1), I(-5)},
        {"INT_MIN div -1 wraps", I(kMin), &CValue::div, I(-1), I(kMin)},
        {"7 mod -3", I(7), &CValue::mod, I(-3), I(1)},
        {"-7 mod 3", I(-7), &CValue::mod, I(3), I(-1)},
        {"5.5 mod 2", D(5.5), &CValue::mod, I(2), D(1.5)},
        {"-5.5 mod 2", D(-5.5), &CValue::mod, I(2), D(-1.5)},
        {"7 mod 0", I(7), &CValue::mod, I(0), I(0)},
        {"7.5 mod 0.0", D(7.5), &CValue::mod, D(0.0), D(0)},
        {"INT_MIN mod -1", I(kMin), &CValue::mod, I(-1), I(0)},
        {"2 pow 3", I(2), &CValue::pow, I(3), D(8.0)},
        {"string pow 2 counts as 0", S(u"x"), &CValue::pow, I(2), D(0.0)},
        {"ab add cd", S(u"ab"), &CValue::add, S(u"cd"), S(u"abcd")},
        {"ab add 5", S(u"ab"), &CValue::add, I(5), S(u"ab")},
        {"5 add ab", I(5), &CValue::add, S(u"ab"), I(5)},
        {"1 add 0.5", I(1), &CValue::add, D(0.5), D(1.5)},
        {"1.5 add 1", D(1.5), &CValue::add, I(1), D(2.5)},
        {"INT_MAX add 1 wraps", I(kMax), &CValue::add, I(1), I(kMin)},
        {"INT_MIN sub 1 wraps", I(kMin), &CValue::sub, I(1), I(kMax)},
        {"65536 mul 65536 wraps", I(65536), &CValue::mul, I(65536), I(0)},
        {"3 mul 0.5", I(3), &CValue::mul, D(0.5), D(1.5)},
        {"ab sub 1", S(u"ab"), &CValue::sub, I(1), S(u"ab")},
        {"1 mul ab", I(1), &CValue::mul, S(u"ab"), I(1)},
        {"3.7 and 6", D(3.7), &CValue::andLog, I(6), I(2)},
        {"6 and 3.7", I(6), &CValue::andLog, D(3.7), I(2)},
        {"5 or 2", I(5), &CValue::orLog, I(2), I(7)},
        {"5 xor 1", I(5), &CValue::xorLog, I(1), I(4)},
        {"3.7 or string becomes int", D(3.7), &CValue::orLog, S(u"a"), I(3)},
        {"string and 1 unchanged", S(u"a"), &CValue::andLog, I(1), S(u"a")},
    };
    for (const auto& c : cases) {
        CValue v = c.left;
        CValue arg = c.right;
        (v.*c.op)(arg);
        expectSame(v, c.expected, c.name);
        expectSame(arg, c.right, c.name);  // the argument is never changed
    }
}

TEST(CValue, SingleNumberForms) {
    CValue v(kMax);
    v.addInt(1);
    expectSame(v, I(kMin), "addInt wraps");
    v.subInt(1);
    expectSame(v, I(kMax), "subInt wraps");
    v.negate();
    expectSame(v, I(-kMax), "negate");
    // -INT_MIN would be 2147483648, one more than an int32_t holds, so negate wraps back to
    // INT_MIN.
    CValue m(kMin);
    m.negate();
    expectSame(m, I(kMin), "negate INT_MIN wraps");
    CValue d(1.5);
    d.addInt(2);
    expectSame(d, D(3.5), "double addInt stays double");
    CValue i(2);
    i.addDouble(0.25);
    expectSame(i, D(2.25), "int addDouble becomes double");
    i.subDouble(0.25);
    expectSame(i, D(2.0), "subDouble");
    CValue s(std::u16string(u"s"));
    s.addInt(1);
    s.addDouble(1);
    s.negate();
    expectSame(s, S(u"s"), "strings unchanged");
}

TEST(CValue, DoubleToIntIsDefinedOutOfRange) {
    // Converting a double outside the int range is undefined in C++, so such values are clamped
    // and NaN becomes 0. 2147483647.9 exceeds kMax only by its fraction and gives kMax either way.
    struct {
        double in;
        int32_t out;
    } cases[] = {{3.7, 3},      {-3.7, -3},           {1e10, kMax},
                 {-1e10, kMin}, {2147483647.9, kMax}, {-2147483648.9, kMin},
                 {NAN, 0},      {INFINITY, kMax},     {-INFINITY, kMin}};
    for (auto c : cases) {
        EXPECT_EQ(D(c.in).getInt(), c.out) << c.in;
        CValue v(c.in);
        v.convertToInt();
        EXPECT_EQ(v.getType(), CValue::TYPE_INT);
        EXPECT_EQ(v.intValue, c.out) << c.in;
    }
    // And with -1 keeps all bits, so the result shows the left operand as converted: clamped to
    // kMax, not cut to its low 32 bits.
    CValue big(1e12);
    big.andLog(I(-1));
    expectSame(big, I(kMax), "andLog of a huge double");
}

TEST(CValue, Comparisons) {
    using Cmp = bool (CValue::*)(const CValue&) const;
    // A string and a number are unequal and have no order, so only notEqual holds for them, even
    // for "1" and 1.
    struct {
        CValue a;
        CValue b;
        bool eq, ne, le, lt, ge, gt;
    } cases[] = {
        {I(1), D(1.0), true, false, true, false, true, false},
        {I(1), I(2), false, true, true, true, false, false},
        {D(2.5), I(2), false, true, false, false, true, true},
        {S(u"1"), I(1), false, true, false, false, false, false},
        {I(1), S(u"1"), false, true, false, false, false, false},
        {S(u"ab"), S(u"ab"), true, false, true, false, true, false},
        {S(u"B"), S(u"a"), false, true, true, true, false, false},  // case-sensitive, code order
        {I(kMax), I(kMin), false, true, false, false, true, true},
    };
    // lower and greater include equality, lowerThan and greaterThan do not. The columns, ops and
    // want share one order, and the loop bound of 6 must change with them.
    const Cmp ops[] = {&CValue::equal,     &CValue::notEqual, &CValue::lower,
                       &CValue::lowerThan, &CValue::greater,  &CValue::greaterThan};
    for (const auto& c : cases) {
        const bool want[] = {c.eq, c.ne, c.le, c.lt, c.ge, c.gt};
        for (int k = 0; k < 6; k++)
            EXPECT_EQ((c.a.*ops[k])(c.b), want[k]) << c.a.description() << " op#" << k << " " << c.b.description();
    }
}

TEST(CValue, SingleNumberComparisons) {
    EXPECT_TRUE(I(3).equalInt(3));
    EXPECT_TRUE(D(3.0).equalInt(3));
    EXPECT_TRUE(I(3).lowerThanDouble(3.5));
    EXPECT_TRUE(D(3.5).greaterThanInt(3));
    EXPECT_TRUE(I(3).greaterInt(3));
    EXPECT_TRUE(I(3).lowerDouble(3.0));
    EXPECT_FALSE(I(3).notEqualDouble(3.0));
    // The digit is not read as a number. The order tests fail in both directions, so a false
    // lowerDouble does not mean the value is greater.
    CValue s = S(u"3");
    EXPECT_FALSE(s.equalInt(3));
    EXPECT_FALSE(s.lowerDouble(100));
    EXPECT_FALSE(s.greaterThanInt(-100));
    EXPECT_TRUE(s.notEqualInt(3));
    EXPECT_TRUE(s.notEqualDouble(3));
}

TEST(CValue, ForcingAndConversion) {
    CValue v = S(u"text");
    v.forceInt(4);
    EXPECT_EQ(v.getString(), u"");
    EXPECT_EQ(v.getInt(), 4);

    CValue self = S(u"same");
    // The argument is part of the object being changed, so its text must not be cleared before it
    // has been copied.
    self.forceString(self.stringValue);
    EXPECT_EQ(self.getString(), u"same");
    self.forceValue(self);
    EXPECT_EQ(self.getString(), u"same");

    CValue copy;
    copy.forceValue(D(2.5));
    expectSame(copy, D(2.5), "forceValue takes the type");

    CValue keepsType(7);
    // setValue keeps the type of the target, unlike forceValue: 2.9 is cut to 2, and a number put
    // into a string leaves it empty.
    keepsType.setValue(D(2.9));
    expectSame(keepsType, I(2), "setValue keeps int");
    CValue str = S(u"x");
    str.setValue(I(5));
    expectSame(str, S(u""), "setValue of a number into a string");

    CValue r = S(u"gone");
    r.releaseString();
    EXPECT_EQ(r.getType(), CValue::TYPE_STRING);
    EXPECT_EQ(r.getString(), u"");

    CValue n = S(u"n");
    n.convertToDouble();
    n.convertToInt();
    expectSame(n, S(u"n"), "conversions leave strings");
    CValue i(5);
    i.convertToDouble();
    expectSame(i, D(5.0), "convertToDouble");
}

TEST(CValue, Description) {
    EXPECT_EQ(I(-3).description(), "CValue int: '-3'");
    EXPECT_EQ(D(0.1).description(), "CValue double: '0.100000'");
    // Strings come out as UTF-8, so U+00E9 turns into the two bytes C3 A9.
    EXPECT_EQ(S(u"h\u00e9").description(), "CValue string: 'h\xc3\xa9'");
    CValue odd;
    odd.type = 7;
    EXPECT_EQ(odd.description(), "");
}

}  // namespace

}  // namespace events_CValue_test
