/*
 * Holds the number parser and the number writer to fixed tables of inputs and exact results. Two
 * helpers walk the tables and put a context string into their failure messages, so the same checks
 * can run again under other conditions. They run once in the locale the process starts with and
 * once after a switch to a locale with a decimal comma, where the results must not differ. A
 * separate test bounds the length of the text for extreme digit counts.
 */
#include "events/NumberParsing.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "events/CValue.h"
#include "services/Strings.h"

namespace events_NumberParsing_test {

namespace {

struct ParseCase {
    const char* text;
    int16_t type;
    double value;
};

// The type matters as much as the value: "1.0" is a double and "42" an int. An int reaches only to
// 2147483646 either side of zero; one further gives a double. Hex and binary digits fill 32 bits,
// so 0xFFFFFFFF is -1. Their prefix counts only at the start, after spaces: "00x5" and "-0x1F"
// both stop at the x and give 0.
const ParseCase kParseCases[] = {
    {"", CValue::TYPE_INT, 0},
    {"   ", CValue::TYPE_INT, 0},
    {"42", CValue::TYPE_INT, 42},
    {"  42", CValue::TYPE_INT, 42},
    {"-17", CValue::TYPE_INT, -17},
    {"-", CValue::TYPE_INT, 0},
    {"12abc", CValue::TYPE_INT, 12},
    {"5-3", CValue::TYPE_INT, 5},
    {"3.5", CValue::TYPE_DOUBLE, 3.5},
    {"1.0", CValue::TYPE_DOUBLE, 1.0},
    {"  -3.25xyz", CValue::TYPE_DOUBLE, -3.25},
    {"-.5", CValue::TYPE_DOUBLE, -0.5},
    {"1..2", CValue::TYPE_DOUBLE, 1.0},
    {"1e3", CValue::TYPE_DOUBLE, 1000},
    {"1e+2", CValue::TYPE_DOUBLE, 100},
    {"2E-1", CValue::TYPE_DOUBLE, 0.2},
    {"1e2e3", CValue::TYPE_DOUBLE, 100},
    {"1D3", CValue::TYPE_DOUBLE, 1},  // D is scanned but not read as an exponent
    {"2147483646", CValue::TYPE_INT, 2147483646},
    {"-2147483646", CValue::TYPE_INT, -2147483646},
    {"2147483647", CValue::TYPE_DOUBLE, 2147483647.0},
    {"-2147483647", CValue::TYPE_DOUBLE, -2147483647.0},
    {"0x1F", CValue::TYPE_INT, 31},
    {"0XfF", CValue::TYPE_INT, 255},
    {" 0x1g", CValue::TYPE_INT, 1},
    {"0xG", CValue::TYPE_INT, 0},
    {"0xFFFFFFFF", CValue::TYPE_INT, -1},
    {"0x", CValue::TYPE_INT, 0},
    {"0b101", CValue::TYPE_INT, 5},
    {"0B1102", CValue::TYPE_INT, 6},
    {"0b", CValue::TYPE_INT, 0},
    {"00x5", CValue::TYPE_INT, 0},
    {"-0x1F", CValue::TYPE_INT, 0},
    {"+5", CValue::TYPE_INT, 0},
    {".5", CValue::TYPE_INT, 0},
    {"abc", CValue::TYPE_INT, 0},
    {"7\xC3\xA9", CValue::TYPE_INT, 7},
};

void expectParses(const char* context) {
    for (const ParseCase& c : kParseCases) {
        // Starts as a string, so a parser that returned without storing a number would fail the
        // type check.
        CValue v(u"previous");
        exp_ParseNumber(fromUtf8(c.text), &v);
        ASSERT_EQ(v.getType(), c.type) << context << ": exp_ParseNumber(\"" << c.text << "\") gave " << v.description();
        EXPECT_EQ(v.getDouble(), c.value) << context << ": exp_ParseNumber(\"" << c.text << "\")";
    }
}

struct TextCase {
    double x;
    int digits;
    int decimals;
    const char* expected;
};

const double kInf = std::numeric_limits<double>::infinity();

// With decimals at -1 the digits count decides the form. From 0 up, decimals sets the places after
// the point, and below -1 it drops powers of ten: 1250 with -2 is 12.5 hundreds, written "13".
// Zero decimals cut instead of rounding, so 3.99 gives "3", while 2.25 with one decimal rounds to
// "2.3".
const TextCase kTextCases[] = {
    // Significant digits.
    {12345.678, 3, -1, "1.23e+004"},
    {0.000123, 2, -1, "1.2e-004"},
    {0.5, 3, -1, "0.500"},
    {2.5, 3, -1, "2.50"},
    {1.05, 3, -1, "1.05"},
    {999.9, 3, -1, "1000"},
    {123.4, 3, -1, "123"},
    {-2.5, 3, -1, "-2.50"},
    {999.9, 2, -1, "10e+002"},
    {0, 3, -1, "0"},
    {kInf, 3, -1, "inf"},
    {-kInf, 3, -1, "-inf"},
    {std::nan(""), 3, -1, "nan"},
    // Decimals.
    {3.99, 7, 0, "3"},
    {-3.99, 0, 0, "-3"},
    {-0.2, 0, 0, "-0"},
    {1.5, 0, 2, "1.50"},
    {1.07, 0, 2, "1.07"},
    {2.25, 0, 1, "2.3"},
    {-1.5, 0, 3, "-1.500"},
    // Powers of ten.
    {1234, 0, -2, "12"},
    {1250, 0, -2, "13"},
};

void expectTexts(const char* context) {
    for (const TextCase& c : kTextCases) {
        EXPECT_EQ(toUtf8(numberToText(c.x, c.digits, c.decimals)), c.expected)
            << context << ": numberToText(" << c.x << ", " << c.digits << ", " << c.decimals << ")";
    }
    EXPECT_EQ(toUtf8(formatGeneral(2.5)), "2.5") << context;
    EXPECT_EQ(toUtf8(formatGeneral(1e20)), "1e+20") << context;
    EXPECT_EQ(toUtf8(formatGeneral(0.1)), "0.1") << context;
    EXPECT_EQ(toUtf8(formatGeneral(1.0 / 3)), "0.333333") << context;
}

}  // namespace

TEST(NumberParsing, ParsesByTheTable) { expectParses("C locale"); }

TEST(NumberParsing, WritesNumbersAsText) { expectTexts("C locale"); }

TEST(NumberParsing, HugeDigitCountsStayBounded) {
    // Counts read from a game: the text stays short whatever they ask.
    for (auto [digits, decimals] : {std::pair{0, 1000000000}, std::pair{1000000000, -1}, std::pair{2147483647, -1},
                                    std::pair{-2147483647 - 1, -1}, std::pair{0, -2147483647 - 1}}) {
        std::u16string text = numberToText(1.5, digits, decimals);
        EXPECT_LE(text.size(), 1000u) << digits << ", " << decimals;
    }
}

TEST(NumberParsing, IgnoresTheProcessLocale) {
    // A locale whose decimal mark is a comma, when the system has one.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    // Copied into a string because a later setlocale call may overwrite the buffer the returned
    // pointer refers to.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* name : names)
        if (std::setlocale(LC_ALL, name) != nullptr) {
            found = name;
            break;
        }
    // Without such a locale the comparison would prove nothing, so the test is skipped rather than
    // passed.
    if (found == nullptr) GTEST_SKIP() << "no comma-decimal locale installed";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',') << found;
    expectParses(found);
    expectTexts(found);
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace events_NumberParsing_test
