/*
 * Checks upper and lower casing of UTF-16 strings and the comparison that ignores case. A table
 * drives each test, and the results are compared or reported as code units in hex, so that a
 * failure shows exactly which unit differs. The rows concentrate on letters for which adding or
 * subtracting a fixed offset, as in ASCII, gives the wrong answer.
 */
#include "services/Strings.h"

#include <gtest/gtest.h>

#include "services/CListItem.h"

namespace services_Strings_test {

namespace {

// Shows a UTF-16 string as its code units, which survives any terminal.
std::string units(const std::u16string& s) {
    std::string out;
    char buf[8];
    for (char16_t c : s) {
        // A space, four digits and the closing zero take 6 of the 8 bytes, since a code unit is at
        // most FFFF.
        snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buf;
    }
    return "[" + out + "]";
}

// Unicode's simple case mapping: each row gives a string and what toUpper
// and toLower make of it.
TEST(Strings, CaseMappingFollowsUnicode) {
    // Mapping is one character to one, so sharp s stays instead of growing to SS. It need not
    // reverse: U+017F goes up to S, whose small letter is s. Nor does parity tell the case in
    // Extended-A: capital A macron is even (U+0100), but capital N acute is odd (U+0143). The
    // Deseret letters need both surrogates read together, because only the second changes, from
    // DC28 to DC00.
    struct Case {
        const char* name;
        const char16_t* in;
        const char16_t* upper;
        const char16_t* lower;
    } cases[] = {
        {"ASCII", u"Abc xyZ 09!", u"ABC XYZ 09!", u"abc xyz 09!"},
        {"Latin-1 letters", u"\u00C0\u00E0\u00D6\u00F6\u00D8\u00F8\u00DE\u00FE",
         u"\u00C0\u00C0\u00D6\u00D6\u00D8\u00D8\u00DE\u00DE", u"\u00E0\u00E0\u00F6\u00F6\u00F8\u00F8\u00FE\u00FE"},
        {"Latin-1 signs stay", u"\u00D7\u00F7\u00AA\u00BA", u"\u00D7\u00F7\u00AA\u00BA", u"\u00D7\u00F7\u00AA\u00BA"},
        {"sharp s has no simple capital", u"\u00DF", u"\u00DF", u"\u00DF"},
        {"y diaeresis and its capital in Extended-A", u"\u00FF\u0178", u"\u0178\u0178", u"\u00FF\u00FF"},
        {"micro sign to Greek capital mu", u"\u00B5", u"\u039C", u"\u00B5"},
        {"A macron, C caron, L stroke, N acute", u"\u0100\u0101\u010C\u010D\u0141\u0142\u0143\u0144",
         u"\u0100\u0100\u010C\u010C\u0141\u0141\u0143\u0143", u"\u0101\u0101\u010D\u010D\u0142\u0142\u0144\u0144"},
        {"Z acute, Z dot, Z caron are capitals", u"\u0179\u017B\u017D", u"\u0179\u017B\u017D", u"\u017A\u017C\u017E"},
        {"z acute, z dot, z caron", u"\u017A\u017C\u017E", u"\u0179\u017B\u017D", u"\u017A\u017C\u017E"},
        {"dotted I and dotless i", u"\u0130\u0131", u"\u0130\u0049", u"\u0069\u0131"},
        {"kra and long s", u"\u0138\u017F", u"\u0138\u0053", u"\u0138\u017F"},
        {"Greek", u"\u0391\u03B1\u03A9\u03C9\u0386\u03AC", u"\u0391\u0391\u03A9\u03A9\u0386\u0386",
         u"\u03B1\u03B1\u03C9\u03C9\u03AC\u03AC"},
        {"Greek final sigma", u"\u03C2\u03A3", u"\u03A3\u03A3", u"\u03C2\u03C3"},
        {"Cyrillic", u"\u0410\u0430\u042F\u044F\u0401\u0451\u040F\u045F",
         u"\u0410\u0410\u042F\u042F\u0401\u0401\u040F\u040F", u"\u0430\u0430\u044F\u044F\u0451\u0451\u045F\u045F"},
        {"Cyrillic beyond the basic block", u"\u0462\u0463\u048A\u048B", u"\u0462\u0462\u048A\u048A",
         u"\u0463\u0463\u048B\u048B"},
        {"surrogate pair (Deseret)", u"\U00010400\U00010428", u"\U00010400\U00010400", u"\U00010428\U00010428"},
        {"lone surrogates kept",
         u"a\xD801"
         "b\xDC00",
         u"A\xD801"
         "B\xDC00",
         u"a\xD801"
         "b\xDC00"},
        {"empty", u"", u"", u""},
    };
    for (const auto& c : cases) {
        // Comparing the hex forms is as strict as comparing the strings, and lone surrogates,
        // which have no valid UTF-8 form, can still be printed.
        EXPECT_EQ(units(toUpper(c.in)), units(c.upper)) << c.name << ": toUpper(" << units(c.in) << ")";
        EXPECT_EQ(units(toLower(c.in)), units(c.lower)) << c.name << ": toLower(" << units(c.in) << ")";
    }
}

// Comparisons without case use the same mapping.
TEST(Strings, ComparisonWithoutCaseUsesTheSameMapping) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    } cases[] = {
        {u"\u017Bubr", u"\u017Cubr", true},
        {u"\u017Bubr", u"\u017Aubr", false},
        {u"\u041C\u0418\u0420", u"\u043C\u0438\u0440", true},
        {u"\u03A3\u039F\u03A6\u0399\u0391", u"\u03C3\u03BF\u03C6\u03B9\u03B1", true},
        {u"\u00FFes", u"\u0178ES", true},
    };
    // Only equality is checked, not the sign for unequal strings. U+017B pairs with U+017C, and
    // U+017A belongs to U+0179, so the second row must differ.
    for (const auto& c : cases)
        EXPECT_EQ(caseInsensitiveCompare(c.a, c.b) == 0, c.equal)
            << "caseInsensitiveCompare(" << units(c.a) << ", " << units(c.b) << ")";
}

}  // namespace

}  // namespace services_Strings_test
