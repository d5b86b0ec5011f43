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

namespace {

CValue I(int32_t v) { return CValue(v); }
CValue D(double v) { return CValue(v); }
CValue S(const char16_t* s) { return CValue(std::u16string(s)); }

// A run with string constants and global values and strings.
struct Evaluator {
    Evaluator() {
        app.initGlobal();
        program.allocatedStrings = std::make_unique<std::vector<std::u16string>>(std::vector<std::u16string>{
            u"hello", u"l", u"", u"a\U0001F600b", u"aaa", u"aa", u"0x1F", u"MiXeD", u"abcabc", u"bc", u"abcdef"});
        run.rhEvtProg = &program;
        app.setGlobalValueAt(0, CValue(7));
        app.setGlobalValueAt(2, CValue(2.5));
        app.setGlobalStringAt(1, u"second");
    }
    CRunApp app;
    CEventProgram program{&app};
    CRun run{&app};
    CValue evaluate(TokenStream& s) {
        run.rh4ExpToken = s.first();
        run.rh4PosPile = 0;
        return run.getExpression();
    }
};

void expectSame(const CValue& got, const CValue& want, const std::string& what) {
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

TEST(SystemExpressions, StringFunctionsCountSixteenBitUnits) {
    // '0 hello, '1 l, '2 empty, '3 a + a character beyond 16 bits + b,
    // '4 aaa, '5 aa.
    run({
        {"f19 '0 , 2 )", S(u"he")},
        {"f19 '0 , 9 )", S(u"hello")},
        {"f19 '0 , 0 )", S(u"")},
        {"f19 '0 , - 1 )", S(u"")},
        {"f20 '0 , 3 )", S(u"llo")},
        {"f20 '0 , 9 )", S(u"hello")},
        {"f20 '0 , 0 )", S(u"")},
        {"f21 '0 , 1 , 3 )", S(u"ell")},
        {"f21 '0 , - 2 , 2 )", S(u"he")},
        {"f21 '0 , 3 , 10 )", S(u"lo")},
        {"f21 '0 , 7 , 1 )", S(u"")},
        {"f21 '0 , 1 , 0 )", S(u"")},
        {"f22 '3 )", I(4)},
        {"f20 '3 , 2 )", S(u"\xDE00"
                           u"b")},
        {"f53 '0 , '1 , 0 )", I(2)},
        {"f53 '0 , '1 , 3 )", I(3)},
        {"f53 '0 , '1 , 4 )", I(-1)},
        {"f53 '0 , '1 , 5 )", I(-1)},
        {"f53 '0 , '1 , - 1 )", I(-1)},
        {"f53 '0 , '2 , 0 )", I(-1)},
        {"f54 '0 , '1 , 10 )", I(3)},
        {"f54 '0 , '1 , 2 )", I(2)},
        {"f54 '0 , '1 , 1 )", I(-1)},
        {"f54 '0 , '1 , - 1 )", I(3)},
        {"f54 '4 , '5 , 5 )", I(1)},
        {"f54 '0 , '2 , 3 )", I(-1)},
        {"f54 '8 , '9 , 3 )", I(1)},
        {"f54 '8 , '9 , 4 )", I(4)},
        {"f21 '10 , - 3 , 2 )", S(u"ab")},
        {"f21 '10 , 10 , 2 )", S(u"")},
        {"f52 '7 )", S(u"MIXED")},
        {"f51 '7 )", S(u"mixed")},
        {"f19 '0 , 2 ) + f20 '0 , 1 )", S(u"heo")},
        {"f47", S(u"\r\n")},
        {"f6", S(u"")},
        {"f61", S(u"")},
        {"f67", S(u"iOS")},
    });
}

// A function whose arguments the end of a damaged stream cuts off reads
// each missing argument as 0 or the empty string, as a missing parameter
// does (no invalid code is reported), and nothing past the end.
TEST(SystemExpressions, ArgumentsCutOffByTheEndReadAsZeroOrEmpty) {
    const int before = invalidCodeCount();
    run({
        {"f19 '0", S(u"")},
        {"f19", S(u"")},
        {"f21 '0 , 1", S(u"")},
        {"f22", I(0)},
        {"f4", S(u"0")},
        {"f41 5", I(5)},
        {"f40 - 5", I(-5)},
        {"f40 5", I(0)},
        {"f62 0 , 3 , 4", I(5)},
    });
    EXPECT_EQ(invalidCodeCount(), before);
}

TEST(SystemExpressions, ConversionsAndRounding) {
    run({
        {"f4 2.5 )", S(u"2.5")},
        {"f4 7 )", S(u"7")},
        {"f4 '0 )", S(u"0")},
        {"f5 '6 )", I(31)},
        {"f5 '0 )", I(0)},
        {"f16 255 )", S(u"0xFF")},
        {"f16 - 1 )", S(u"0xFFFFFFFFFFFFFFFF")},
        {"f16 0 )", S(u"0x0")},
        {"f17 5 )", S(u"0b101")},
        {"f17 0 )", S(u"0b")},
        {"f17 - 3 )", S(u"0b")},
        {"f28 - 2.7 )", I(-2)},
        {"f29 - 2 )", D(2.0)},
        {"f30 1.2 )", D(2.0)},
        {"f31 - 1.2 )", D(-2.0)},
        {"f35 0 )", I(-1)},
        {"f48 2.5 )", I(3)},
        {"f48 - 2.5 )", I(-2)},
        {"f48 - 2.6 )", I(-3)},
        {"f48 2.4 )", I(2)},
        {"f40 3 , 2 )", I(2)},
        {"f40 3 , 2.5 )", D(2.5)},
        {"f41 1 , 2 )", I(2)},
        {"f41 1.5 , 1 )", D(1.5)},
        {"f42 1 , 2 , 259 )", I(0x030201)},
        {"f43 197121 )", I(1)},
        {"f44 197121 )", I(2)},
        {"f45 197121 )", I(3)},
        {"f58 12345.678 , 3 , - 1 )", S(u"1.23e+004")},
        {"f58 1.5 , 0 , 2 )", S(u"1.50")},
        {"1 + f22 '0 ) * 2", I(11)},
        {"f25", I(0)},
        {"f60", I(0)},
    });
}

TEST(SystemExpressions, DegreeTrigonometryHasExactZeros) {
    run({
        {"f10 180 )", D(0.0)},
        {"f10 90 )", D(1.0)},
        {"f10 30.0 )", D(0.5)},
        {"f11 90 )", D(0.0)},
        {"f11 270 )", D(0.0)},
        {"f11 180 )", D(-1.0)},
        {"f12 45 )", D(1.0)},
        {"f32 0 )", D(90.0)},
        {"f33 1 )", D(90.0)},
        {"f34 1 )", D(45.0)},
        {"f59 1 , - 1 )", D(135.0)},
        {"f13 16 )", D(4.0)},
        {"f14 1000 )", D(3.0)},
        {"f15 1 )", D(0.0)},
        {"f18 0 )", D(1.0)},
    });
    // Exactly zero, not a rounding error of pi.
    Evaluator e;
    TokenStream sin180 = tokens("f10 180 )"), cos90 = tokens("f11 90 )");
    EXPECT_EQ(e.evaluate(sin180).getDouble(), 0.0);
    EXPECT_EQ(e.evaluate(cos90).getDouble(), 0.0);
}

TEST(SystemExpressions, GlobalsRandomAndClipboard) {
    Evaluator e;
    TokenStream value1 = tokens("f2 1 )"), value3 = tokens("f2 3 )"), missing = tokens("f2 0 )");
    expectSame(e.evaluate(value1), I(7), "global value 1");
    expectSame(e.evaluate(value3), D(2.5), "global value 3");
    expectSame(e.evaluate(missing), I(0), "global value 0 (none)");
    TokenStream string2 = tokens("f49 2 )");
    expectSame(e.evaluate(string2), S(u"second"), "global string 2");

    // The named forms carry a 0-based index at token offset 10.
    TokenStream named;
    named.token(eventCode(-1, 24), 6);
    int16_t index = 2;
    std::memcpy(named.bytes.data() + named.bytes.size() - 2, &index, 2);
    named.end();
    expectSame(e.evaluate(named), D(2.5), "named global value 2");
    TokenStream namedString;
    namedString.token(eventCode(-1, 50), 6);
    index = 1;
    std::memcpy(namedString.bytes.data() + namedString.bytes.size() - 2, &index, 2);
    namedString.end();
    expectSame(e.evaluate(namedString), S(u"second"), "named global string 1");

    // One draw of the generator: seed 1 becomes 31416, and 31416 * 10 >> 16 = 4.
    e.run.rh3Graine = 1;
    TokenStream random = tokens("f1 10 )");
    expectSame(e.evaluate(random), I(4), "random(10)");
    EXPECT_EQ(e.run.rh3Graine, 31416);
    TokenStream random0 = tokens("f1 65536 )");
    expectSame(e.evaluate(random0), I(0), "random(65536), masked to 0");

    memoryClipboard().setText("copied \xC3\xA9");
    TokenStream clip = tokens("f55");
    expectSame(e.evaluate(clip), S(u"copied \u00E9"), "clipboard");
    memoryClipboard().clear();
    expectSame(e.evaluate(clip), S(u""), "empty clipboard");
}
