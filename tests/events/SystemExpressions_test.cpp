// The system object's expression functions, evaluated from token streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/ExpressionTokens.h"
#include "host/Clipboard.h"
#include "runtime/CRun.h"

namespace events_SystemExpressions_test {

namespace {

// Evaluates expressions written as short texts and compares both the type and the value of the
// result. tokens() turns a text into a token stream, Evaluator points a run at its first token and
// calls getExpression, and expectSame judges the answer. In the texts, '0 to '10 pick entries of
// the string table that Evaluator fills. Tables of cases get a fresh Evaluator per row, while the
// test of globals, random numbers and clipboard keeps one.
CValue I(int32_t v) { return CValue(v); }
CValue D(double v) { return CValue(v); }
CValue S(const char16_t* s) { return CValue(std::u16string(s)); }

// A run with string constants and global values and strings.
struct Evaluator {
    // Values are set at 0-based slots 0 and 2 and a string at slot 1. Expressions count from 1, so
    // globalValue 3 reads slot 2, which holds 2.5.
    Evaluator() {
        app.initGlobal();
        program.allocatedStrings = std::make_unique<std::vector<std::u16string>>(std::vector<std::u16string>{
            u"hello", u"l", u"", u"a\U0001F600b", u"aaa", u"aa", u"0x1F", u"MiXeD", u"abcabc", u"bc", u"abcdef"});
        run.rhEvtProg = &program;
        app.setGlobalValueAt(0, CValue(7));
        app.setGlobalValueAt(2, CValue(2.5));
        app.setGlobalStringAt(1, u"second");
    }
    // The order of these members matters: program and run are both built with the address of app,
    // so app has to come first.
    CRunApp app;
    CEventProgram program{&app};
    CRun run{&app};
    // Taken by reference because the run keeps a pointer to the stream's tokens while it
    // evaluates. Setting the token and the stack position anew on each call lets the same stream
    // be evaluated twice.
    CValue evaluate(TokenStream& s) {
        run.rh4ExpToken = s.first();
        run.rh4PosPile = 0;
        return run.getExpression();
    }
};

void expectSame(const CValue& got, const CValue& want, const std::string& what) {
    // The type is checked first, so an integer 2 does not pass for a double 2.0. A failure here
    // leaves only this helper, and the calling test goes on to its next check.
    ASSERT_EQ(got.getType(), want.getType())
        << what << " gave " << got.description() << ", expected " << want.description();
    if (want.getType() == CValue::TYPE_INT)
        EXPECT_EQ(got.getInt(), want.getInt()) << what;
    else if (want.getType() == CValue::TYPE_DOUBLE)
        EXPECT_DOUBLE_EQ(got.getDouble(), want.getDouble()) << what;
    else
        EXPECT_EQ(got.getString(), want.getString()) << what;
}

struct Case {
    const char* text;
    CValue expected;
};

void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Evaluator e;
        TokenStream s = tokens(c.text);
        expectSame(e.evaluate(s), c.expected, c.text);
    }
}

}  // namespace

// Positions and lengths count UTF-16 units: string '3 has length 4 because its middle character
// takes two, and its two rightmost units are the second half of that character and b. A negative
// start is moved to 0 by mid, finds nothing in find, and means the end of the text in reverseFind.
// An empty search text gives -1 in both directions.
TEST(SystemExpressions, StringFunctionsCountSixteenBitUnits) {
    // '0 hello, '1 l, '2 empty, '3 a + a character beyond 16 bits + b,
    // '4 aaa, '5 aa.
    run({
        {"left '0 , 2 )", S(u"he")},
        {"left '0 , 9 )", S(u"hello")},
        {"left '0 , 0 )", S(u"")},
        {"left '0 , - 1 )", S(u"")},
        {"right '0 , 3 )", S(u"llo")},
        {"right '0 , 9 )", S(u"hello")},
        {"right '0 , 0 )", S(u"")},
        {"mid '0 , 1 , 3 )", S(u"ell")},
        {"mid '0 , - 2 , 2 )", S(u"he")},
        {"mid '0 , 3 , 10 )", S(u"lo")},
        {"mid '0 , 7 , 1 )", S(u"")},
        {"mid '0 , 1 , 0 )", S(u"")},
        {"len '3 )", I(4)},
        {"right '3 , 2 )", S(u"\xDE00"
                             u"b")},
        {"find '0 , '1 , 0 )", I(2)},
        {"find '0 , '1 , 3 )", I(3)},
        {"find '0 , '1 , 4 )", I(-1)},
        {"find '0 , '1 , 5 )", I(-1)},
        {"find '0 , '1 , - 1 )", I(-1)},
        {"find '0 , '2 , 0 )", I(-1)},
        {"reverseFind '0 , '1 , 10 )", I(3)},
        {"reverseFind '0 , '1 , 2 )", I(2)},
        {"reverseFind '0 , '1 , 1 )", I(-1)},
        {"reverseFind '0 , '1 , - 1 )", I(3)},
        {"reverseFind '4 , '5 , 5 )", I(1)},
        {"reverseFind '0 , '2 , 3 )", I(-1)},
        {"reverseFind '8 , '9 , 3 )", I(1)},
        {"reverseFind '8 , '9 , 4 )", I(4)},
        {"mid '10 , - 3 , 2 )", S(u"ab")},
        {"mid '10 , 10 , 2 )", S(u"")},
        {"upper '7 )", S(u"MIXED")},
        {"lower '7 )", S(u"mixed")},
        {"left '0 , 2 ) + right '0 , 1 )", S(u"heo")},
        {"newLine", S(u"\r\n")},
        // Numbers without a function of their own.
        {"f6", S(u"")},
        {"f61", S(u"")},
        {"platform", S(u"iOS")},
    });
}

// A function whose arguments the end of a damaged stream cuts off reads
// each missing argument as 0 or the empty string, as a missing parameter
// does (no invalid code is reported), and nothing past the end.
TEST(SystemExpressions, ArgumentsCutOffByTheEndReadAsZeroOrEmpty) {
    // The count is compared with its value at the start of the test, not with zero, so codes
    // counted earlier do not matter.
    const int before = invalidCodeCount();
    // A missing argument takes part as a real 0: min 5 becomes the smaller of 5 and 0, while min -
    // 5 stays -5. The distance row lacks its last coordinate, so it measures from (0, 3) to (4,
    // 0), which is 5.
    run({
        {"left '0", S(u"")},
        {"left", S(u"")},
        {"mid '0 , 1", S(u"")},
        {"len", I(0)},
        {"str", S(u"0")},
        {"max 5", I(5)},
        {"min - 5", I(-5)},
        {"min 5", I(0)},
        {"distance 0 , 3 , 4", I(5)},
    });
    EXPECT_EQ(invalidCodeCount(), before);
}

// The round rows match adding 0.5 and taking the floor: -2.5 goes to -2, but -2.6 goes to -2.1 and
// then -3. toInt cuts towards zero instead. In rgb each part keeps its low 8 bits, so 259 becomes
// 3, and red sits in the lowest byte: 0x030201 is the 197121 that the next rows take apart. min
// and max return the chosen argument with its type.
TEST(SystemExpressions, ConversionsAndRounding) {
    run({
        {"str 2.5 )", S(u"2.5")},
        {"str 7 )", S(u"7")},
        {"str '0 )", S(u"0")},
        {"val '6 )", I(31)},
        {"val '0 )", I(0)},
        {"hex 255 )", S(u"0xFF")},
        {"hex - 1 )", S(u"0xFFFFFFFFFFFFFFFF")},
        {"hex 0 )", S(u"0x0")},
        {"bin 5 )", S(u"0b101")},
        {"bin 0 )", S(u"0b")},
        {"bin - 3 )", S(u"0b")},
        {"toInt - 2.7 )", I(-2)},
        {"abs - 2 )", D(2.0)},
        {"ceil 1.2 )", D(2.0)},
        {"floor - 1.2 )", D(-2.0)},
        {"logicalNot 0 )", I(-1)},
        {"round 2.5 )", I(3)},
        {"round - 2.5 )", I(-2)},
        {"round - 2.6 )", I(-3)},
        {"round 2.4 )", I(2)},
        {"min 3 , 2 )", I(2)},
        {"min 3 , 2.5 )", D(2.5)},
        {"max 1 , 2 )", I(2)},
        {"max 1.5 , 1 )", D(1.5)},
        {"rgb 1 , 2 , 259 )", I(0x030201)},
        {"red 197121 )", I(1)},
        {"green 197121 )", I(2)},
        {"blue 197121 )", I(3)},
        {"floatToString 12345.678 , 3 , - 1 )", S(u"1.23e+004")},
        {"floatToString 1.5 , 0 , 2 )", S(u"1.50")},
        {"1 + len '0 ) * 2", I(11)},
        // Numbers without a function of their own.
        {"f25", I(0)},
        {"f60", I(0)},
    });
}

// Angles are in degrees both ways. atan2 takes y first: 1 over -1 lies in the second quarter, at
// 135 degrees. sqr is the square root, log has base 10 and ln is the natural logarithm.
TEST(SystemExpressions, DegreeTrigonometryHasExactZeros) {
    run({
        {"sin 180 )", D(0.0)},
        {"sin 90 )", D(1.0)},
        {"sin 30.0 )", D(0.5)},
        {"cos 90 )", D(0.0)},
        {"cos 270 )", D(0.0)},
        {"cos 180 )", D(-1.0)},
        {"tan 45 )", D(1.0)},
        {"acos 0 )", D(90.0)},
        {"asin 1 )", D(90.0)},
        {"atan 1 )", D(45.0)},
        {"atan2 1 , - 1 )", D(135.0)},
        {"sqr 16 )", D(4.0)},
        {"log 1000 )", D(3.0)},
        {"ln 1 )", D(0.0)},
        {"exp 0 )", D(1.0)},
    });
    // Exactly zero, not a rounding error of pi.
    Evaluator e;
    // In doubles the sine of pi comes out near 1.2e-16, so plain conversion to radians would not
    // give the exact zeros asked for here.
    TokenStream sin180 = tokens("sin 180 )"), cos90 = tokens("cos 90 )");
    EXPECT_EQ(e.evaluate(sin180).getDouble(), 0.0);
    EXPECT_EQ(e.evaluate(cos90).getDouble(), 0.0);
}

TEST(SystemExpressions, GlobalsRandomAndClipboard) {
    Evaluator e;
    TokenStream value1 = tokens("globalValue 1 )"), value3 = tokens("globalValue 3 )"),
                missing = tokens("globalValue 0 )");
    expectSame(e.evaluate(value1), I(7), "global value 1");
    expectSame(e.evaluate(value3), D(2.5), "global value 3");
    expectSame(e.evaluate(missing), I(0), "global value 0 (none)");
    TokenStream string2 = tokens("globalString 2 )");
    expectSame(e.evaluate(string2), S(u"second"), "global string 2");

    // The named forms carry a 0-based index at token offset 10.
    TokenStream named;
    // The index is written while this token is still the last thing in the stream, so the final
    // two bytes are its own. It has to happen before end().
    named.token(dwzw::code(dwzw::expr::globalValueNamed), 6);
    int16_t index = 2;
    std::memcpy(named.bytes.data() + named.bytes.size() - 2, &index, 2);
    named.end();
    expectSame(e.evaluate(named), D(2.5), "named global value 2");
    TokenStream namedString;
    namedString.token(dwzw::code(dwzw::expr::globalStringNamed), 6);
    // Slot 1 of the strings is the same one that globalString 2 reads, since the named form counts
    // from 0.
    index = 1;
    std::memcpy(namedString.bytes.data() + namedString.bytes.size() - 2, &index, 2);
    namedString.end();
    expectSame(e.evaluate(namedString), S(u"second"), "named global string 1");

    // One draw of the generator: seed 1 becomes 31416, and 31416 * 10 >> 16 = 4.
    e.run.rh3Graine = 1;
    TokenStream random = tokens("random 10 )");
    expectSame(e.evaluate(random), I(4), "random(10)");
    EXPECT_EQ(e.run.rh3Graine, 31416);
    // 65536 has no bits among its low 16, so the range becomes 0 and the product is 0 whatever the
    // seed.
    TokenStream random0 = tokens("random 65536 )");
    expectSame(e.evaluate(random0), I(0), "random(65536), masked to 0");

    // The text goes in as UTF-8 and comes out in 16-bit units: the bytes C3 A9 become the single
    // unit 00E9.
    memoryClipboard().setText("copied \xC3\xA9");
    TokenStream clip = tokens("clipboard");
    expectSame(e.evaluate(clip), S(u"copied \u00E9"), "clipboard");
    // Leaves the clipboard without text before the second evaluation, which must give an empty
    // string.
    memoryClipboard().clear();
    expectSame(e.evaluate(clip), S(u""), "empty clipboard");
}

}  // namespace events_SystemExpressions_test
