/*
 * Checks the expression evaluator of CRun: operator order, result types, the getters, the limit of
 * its stacks, comparisons and the pool of temporary values. Most tests write an expression as
 * text, let TokenStream turn it into tokens, and evaluate it through Evaluator, which supplies a
 * run and a program with three string constants. The last test takes the long way instead, through
 * a written chunk that is loaded and assembled. The file also replaces the global operator new for
 * the whole test program, so that one test can compare the allocation count before and after
 * repeated evaluation.
 */
#include "events/CExpression.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/ExpressionTokens.h"
#include "runtime/CRun.h"
#include "services/CFile.h"
#include "services/Log.h"
#include "support/LogCapture.h"

namespace {
// Atomic because new may be called from any thread. It is initialized at compile time, so
// allocations made by the constructors of other globals already find a valid counter.
std::atomic<long> gAllocations{0};
}  // namespace

// Counts every allocation through new in the test program, so that a test
// can prove a stretch of work allocates nothing. The plain forms of new are
// replaced: each counts, then hands on to the next definition, the sanitizer
// runtime's (which keeps its checks of new and delete) or the standard
// library's; delete is left as it is.
namespace {
template <typename Allocate>
Allocate nextDefinition(const char* name) {
    return reinterpret_cast<Allocate>(dlsym(RTLD_NEXT, name));
}
void* countedNew(std::size_t n) {
    // The name is the mangled form of operator new(unsigned long), so it fits platforms where
    // size_t is that type. RTLD_NEXT skips the definition below; a plain call to operator new here
    // would come back to this function without end. The static keeps the lookup to the first call.
    static auto* const next = nextDefinition<void* (*)(std::size_t)>("_Znwm");
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return next(n);
}
void* countedNewArray(std::size_t n) {
    // The array form has its own mangled name and is looked up separately, so that memory from
    // new[] comes from the definition that matches delete[].
    static auto* const next = nextDefinition<void* (*)(std::size_t)>("_Znam");
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return next(n);
}
}  // namespace
void* operator new(std::size_t n) { return countedNew(n); }
void* operator new[](std::size_t n) { return countedNewArray(n); }
// The nothrow forms go through the same counter, but must report failure as a null pointer, so the
// exception may not leave them.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedNew(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedNewArray(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

// A copy: the records are packed.
int32_t codeOf(const tagEXP* token) { return token->expCode; }

CValue I(int32_t v) { return CValue(v); }
CValue D(double v) { return CValue(v); }
CValue S(const char16_t* s) { return CValue(std::u16string(s)); }

// The types are compared first, so an int 5 does not pass for a double 5.0. A failed ASSERT_EQ
// leaves this helper only; the calling test goes on with its next line.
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

// Log lines of a test, with the once-only logging of bad codes reset.
struct CodeLog : LogCapture {
    // The count of bad codes and the once-only logging are shared by the whole process. Without
    // the reset, a refusal in an earlier test could use up the single log line expected here.
    CodeLog() { resetInvalidCodes(); }
};

// A run whose program holds the string constants 'ab' (0), 'cd' (1) and
// 'a longer text than fits in place' (2).
struct Evaluator {
    // The run only points to the program, which is declared first and therefore destroyed last. In
    // the token text, '0 stands for the constant at index 0.
    Evaluator() {
        program.allocatedStrings = std::make_unique<std::vector<std::u16string>>(
            std::vector<std::u16string>{u"ab", u"cd", u"a longer text than fits in place"});
        run.rhEvtProg = &program;
    }
    CEventProgram program{nullptr};
    CRun run{nullptr};
    CValue evaluate(TokenStream& s) {
        // getExpression reads from rh4ExpToken and moves it forward, so the pointer has to be set
        // anew before each evaluation, even of the same stream.
        run.rh4ExpToken = s.first();
        return run.getExpression();
    }
};

// Operators of the same kind group from the left: 2 pow 3 pow 2 is 8 pow 2, 64, not 512. A leading
// minus takes its operand first, so - 2 pow 2 is 4. The left operand decides what a mix of string
// and number gives: 'ab' + 5 stays "ab" and 5 + 'ab' stays 5. Dividing by zero gives 0, and the
// result keeps its type: 7 mod 0.0 is the double 0.0.
TEST(CExpression, EvaluatesWithTheOperatorCodesAsBindingStrength) {
    struct Case {
        const char* text;
        CValue expected;
    } cases[] = {
        {"7", I(7)},
        {"2.5", D(2.5)},
        {"10 - 2 + 3", I(11)},
        {"2 - 3 + 4", I(3)},
        {"2 * 3 / 4", I(0)},  // multiply binds looser than divide: 2 * (3 / 4)
        {"2 * 3.0 / 4", D(1.5)},
        {"12 / 3 * 2", I(8)},
        {"2 * 7 mod 4", I(6)},
        {"1 + 2 and 3", I(3)},
        {"1 + 2 * 3", I(7)},
        {"2 pow 3 pow 2", D(64.0)},
        {"6 xor 3 or 8", I(13)},
        {"- 2 pow 2", D(4.0)},
        {"- ( 2 + 3 )", I(-5)},
        {"- 2.5 + 1", D(-1.5)},
        {"( 1 + 2 ) * 3", I(9)},
        {"1 + ( 2 * ( 3 + 4 ) ) - 1", I(14)},
        {"8 / 0", I(0)},
        {"7 mod 0.0", D(0.0)},
        {"'0 + '1", S(u"abcd")},
        {"'0 + '1 + '2", S(u"abcda longer text than fits in place")},
        {"'0 + 5", S(u"ab")},
        {"5 + '0", I(5)},
        {"'0 - '1", S(u"ab")},
        {"'0 + ( '1 + '0 )", S(u"abcdab")},
        {"'7", S(u"")},  // no such constant
    };
    for (const auto& c : cases) {
        Evaluator e;
        TokenStream s(c.text);
        CValue got = e.evaluate(s);
        expectSame(got, c.expected, std::string("getExpression of ") + c.text);
        // Both are needed by the next evaluation: a stack left above its bottom would lose room
        // each time, and the token pointer shows that the whole stream was read.
        EXPECT_EQ(e.run.rh4PosPile, 0) << c.text << ": the stacks are not back at their bottom";
        EXPECT_EQ(codeOf(e.run.rh4ExpToken), EXP_END) << c.text << ": the token pointer is not on the end token";
    }
}

TEST(CExpression, ASingleOperandUsesOnlyTheBottomOperatorEntry) {
    Evaluator e;
    // A marker that the evaluation of a lone operand must leave alone.
    e.run.rh4Operators[1] = 12345;
    TokenStream s("42");
    expectSame(e.evaluate(s), I(42), "getExpression of 42");
    EXPECT_EQ(e.run.rh4Operators[0], 0);
    EXPECT_EQ(e.run.rh4Operators[1], 12345) << "the entry above the bottom was written";
}

TEST(CExpression, StopsOnTheTokenThatEndsAnArgument) {
    // A function argument ends on a separator: the rest stays unread.
    Evaluator e;
    TokenStream s("3 * 4 , 100");
    expectSame(e.evaluate(s), I(12), "getExpression of 3 * 4 , 100");
    // The pointer rests on the separator itself, not behind it, so the caller is the one to step
    // over it.
    EXPECT_EQ(codeOf(e.run.rh4ExpToken), eventCode(-1, -3));
}

TEST(CExpression, GettersConvertTheResult) {
    Evaluator e;
    struct Case {
        const char* text;
        int32_t asInt;
        double asDouble;
    } cases[] = {
        {"2.9", 2, 2.9}, {"- 2.9", -2, -2.9}, {"5", 5, 5.0}, {"'0", 0, 0.0},  // a string gives 0
    };
    for (const auto& c : cases) {
        TokenStream s(c.text);
        EXPECT_EQ(e.run.get_EventExpressionInt(s.param()), c.asInt) << "get_EventExpressionInt of " << c.text;
        EXPECT_DOUBLE_EQ(e.run.get_EventExpressionDouble(s.param()), c.asDouble)
            << "get_EventExpressionDouble of " << c.text;
    }
    // The copying getters hand out temporary values that outlive the stacks.
    TokenStream a("1 + 1"), b("3 * 3");
    // Both pointers are checked after the second evaluation, so a result kept in a shared place
    // would show here: the first would read 9 instead of 2.
    CValue* first = e.run.get_EventExpressionAny(a.param());
    CValue* second = e.run.get_EventExpressionAny(b.param());
    expectSame(*first, I(2), "first temporary value");
    expectSame(*second, I(9), "second temporary value");
    EXPECT_EQ(e.run.get_EventExpressionString(a.param()), u"") << "a number has the empty string";
}

TEST(CExpression, AStreamDeeperThanTheStacksIsRefused) {
    CodeLog log;
    // A depth of 2 gives "( 1 + ( 1 + 1 ) )", so the value is the depth plus one.
    auto nested = [](int depth) {
        std::string t;
        for (int i = 0; i < depth; i++) t += "( 1 + ";
        t += "1";
        for (int i = 0; i < depth; i++) t += " )";
        return t;
    };
    // Each level holds an operand and an operator: 2 entries a level.
    struct Case {
        int depth;
        CValue expected;
        // At two entries a level, 70 levels take 140 entries and fit, while 100 levels would take
        // 200 and are refused with the result 0.
        int refusals;
    } cases[] = {{70, I(71), 0}, {100, I(0), 1}, {1000, I(0), 1}};
    for (const auto& c : cases) {
        int before = invalidCodeCount();
        Evaluator e;
        TokenStream s(nested(c.depth));
        expectSame(e.evaluate(s), c.expected, "getExpression of " + std::to_string(c.depth) + " nested additions");
        EXPECT_EQ(invalidCodeCount() - before, c.refusals) << c.depth << " levels";
        EXPECT_EQ(e.run.rh4PosPile, 0) << c.depth << " levels: the stacks are not back at their bottom";
        EXPECT_FALSE(e.run.rh4ExpRefused);
        // The next stream is evaluated as usual.
        TokenStream next("2 + 3");
        expectSame(e.evaluate(next), I(5), "getExpression after a refused stream");
    }
    // Two streams are refused and both are counted, but they yield one log line between them.
    ASSERT_EQ(log.lines.size(), 1u) << "only the first refusal is logged";
}

TEST(CExpression, CompareValuesByComparisonCode) {
    struct Case {
        // Codes 0 to 5 mean equal, not equal, less or equal, less, greater or equal, and greater.
        // Other values, such as 6 and -1, are false for all three pairs. 0x10000 has zero in its
        // low 16 bits and so acts as code 0. The middle pair compares a double with an int, which
        // must count as equal by value.
        int code;
        bool oneTwo, twoTwo, threeTwo;
    } cases[] = {
        {0, false, true, false},  {1, true, false, true},    {2, true, true, false},
        {3, true, false, false},  {4, false, true, true},    {5, false, false, true},
        {6, false, false, false}, {-1, false, false, false}, {0x10000, false, true, false},  // taken as 16 bits: equal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(evt_CompareValues(I(1), I(2), c.code), c.oneTwo) << "1 against 2, code " << c.code;
        EXPECT_EQ(evt_CompareValues(D(2.0), I(2), c.code), c.twoTwo) << "2.0 against 2, code " << c.code;
        EXPECT_EQ(evt_CompareValues(I(3), I(2), c.code), c.threeTwo) << "3 against 2, code " << c.code;
    }
}

TEST(CExpression, TemporaryPoolGrowsBy200AndKeepsEarlierValues) {
    CRun run(nullptr);
    std::vector<CValue*> taken;
    for (int i = 0; i < 200; i++) taken.push_back(run.getTempValue(i));
    EXPECT_EQ(run.rhMaxTempValues, 200);
    CValue* extra = run.getTempDouble(0.5);
    EXPECT_EQ(run.rhMaxTempValues, 400) << "the 201st value grows the pool";
    EXPECT_EQ(run.rhCurTempValue, 201);
    for (int i = 0; i < 200; i++) {
        // The table holds pointers to values, so growing it may move the table but not the values:
        // a CValue* handed out earlier stays usable.
        ASSERT_EQ(run.rhTempValues[static_cast<size_t>(i)].get(), taken[static_cast<size_t>(i)]) << "slot " << i;
        ASSERT_EQ(taken[static_cast<size_t>(i)]->getInt(), i) << "slot " << i;
    }
    expectSame(*extra, D(0.5), "the 201st value");

    // An event list restarts the pool and reuses its values in place.
    run.rhCurTempValue = 0;
    EXPECT_EQ(run.getTempString(u"abc"), taken[0]);
    expectSame(*taken[0], CValue(std::u16string(u"abc")), "slot 0 reused");
    // The current index is 1 after the string above, so cleaning starts at slot 1 and spares slot
    // 0.
    run.cleanTempValues();
    EXPECT_EQ(run.rhTempValues[1], nullptr) << "slots from the current one are emptied";
    EXPECT_NE(run.rhTempValues[0], nullptr) << "slots before the current one are kept";
    EXPECT_EQ(run.rhMaxTempValues, 400) << "the pool never shrinks";
}

TEST(CExpression, EvaluationAllocatesNothing) {
    Evaluator e;
    // The streams are built before counting starts, as building them allocates. Their longest
    // string result is "abcdcd", six characters; the long constant at index 2 is left out because
    // it would not fit in place.
    std::vector<TokenStream> streams;
    for (const char* t : {"10 - 2 + 3 * 4 / 2", "2 pow 3 pow 2", "- ( 2.5 + 3 ) * 7 mod 4", "1 + 2 and 3 xor 7",
                          "( ( 1 ) ) + ( 2 * ( 3 - 4 ) )", "'0 + '1 + ( '1 + 2 )"})
        streams.emplace_back(t);
    auto round = [&] {
        // Going back to the base lets each round reuse the same pool slots. Without it every round
        // would take new ones and the pool would have to grow.
        e.run.rhCurTempValue = e.run.rhBaseTempValues;
        long sum = 0;
        for (auto& s : streams) {
            sum += e.run.get_EventExpressionInt(s.param());
            sum += static_cast<long>(e.run.get_EventExpressionDouble(s.param()));
            sum += e.run.get_EventExpressionAny(s.param())->getInt();
        }
        return sum;
    };
    // Shows that the counter works at all; if new were not replaced, the final check for zero
    // would pass without proving anything.
    long probe = gAllocations.load();
    auto counted = std::make_unique<std::u16string>(100, u'x');
    ASSERT_GT(gAllocations.load(), probe) << "an allocation was not counted";
    long first = round();  // fills the pool once
    long before = gAllocations.load();
    for (int i = 0; i < 1000; i++) ASSERT_EQ(round(), first);
    EXPECT_EQ(gAllocations.load() - before, 0) << "allocations during 1000 rounds of evaluation";
}

TEST(CExpression, WrittenProgramsEvaluateOnceAssembled) {
    using namespace dwzw;
    for (bool unicode : {false, true}) {
        EventProgram p;
        p.nConditions.fill(40);
        p.groups.push_back(Group{
            .conditions = {condition(cnd::always)},
            // Never run: the action carries the expressions evaluated below.
            .actions = {action(act::setGlobalValue, 0,
                               {expression({str("Hello"), op(2), str(", "), op(2), str("world")}),
                                expression({num(10), op(4), num(2), op(2), num(3)}),
                                expression({op(4), open(), dbl(2.5), op(6), num(2), close(), op(2), num(1)}),
                                expression({str("Hello"), op(2), num(1)})})},
        });
        std::vector<uint8_t> bytes = eventChunk(p, unicode);
        EventLayout layout = eventLayout(p, unicode);
        CRunApp app;
        // The app must have the same string width as the written chunk before the load, since the
        // 8-bit and 16-bit forms differ in their bytes.
        app.bUnicode = unicode;
        std::unique_ptr<CFile> file = CFile::initWithBytes(bytes.data(), bytes.size());
        app.file = file.get();
        CEventProgram ev(&app);
        CRun run(&app);
        // The order matters: the records must be loaded before they can be prepared and assembled,
        // and the string constants that the expressions refer to are in place only after
        // assembling.
        ASSERT_TRUE(ev.load(bytes.size()));
        ev.setCRun(&run);
        run.rhEvtProg = &ev;
        ev.prepareProgram();
        ev.assemblePrograms();

        // The third is -(2.5 * 2) + 1 = -4.0, a double because of 2.5. The last keeps "Hello", as
        // adding a number to a string changes nothing.
        const CValue expected[] = {S(u"Hello, world"), I(11), D(-4.0), S(u"Hello")};
        // Index 0 of the group is its condition, so index 1 is the action. Its parameters lie one
        // behind the other, and evpNext steps from each to the next.
        tagEVT* act = ev.eventAt(layout.events[0][1]);
        eventParam* param = evtParams(act);
        for (size_t i = 0; i < 4; i++, param = evpNext(param)) {
            expectSame(*run.get_EventExpressionAny(param), expected[i],
                       "parameter " + std::to_string(i) + (unicode ? " (16-bit strings)" : " (8-bit strings)"));
        }
    }
}

}  // namespace
