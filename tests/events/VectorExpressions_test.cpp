// Distances, angles, clamping and random ranges, evaluated from token
// streams; the object forms on a played frame.
#include "events/VectorExpressions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Objects.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/ExpressionTokens.h"
#include "runtime/CRun.h"
#include "runtime/PlayFixture.h"

namespace events_VectorExpressions_test {

namespace {

// The members are built in declaration order, so app exists before program and run take its
// address, and it is destroyed after both.
struct Evaluator {
    CRunApp app;
    CEventProgram program{&app};
    CRun run{&app};
    Evaluator() { run.rhEvtProg = &program; }
    CValue evaluate(const std::string& text) {
        // The run reads through a pointer into s, so s must live until getExpression returns.
        // Setting rh4PosPile to 0 starts each evaluation on an empty stack, which lets one
        // Evaluator be used repeatedly.
        TokenStream s = tokens(text);
        run.rh4ExpToken = s.first();
        run.rh4PosPile = 0;
        return run.getExpression();
    }
};

std::string shown(const CValue& v) {
    return v.getType() == CValue::TYPE_DOUBLE ? std::to_string(v.getDouble()) + " (double)"
                                              : std::to_string(v.getInt());
}

TEST(VectorExpressions, DistancesAnglesAndRanges) {
    struct Case {
        const char* text;
        CValue want;
    };
    // Distances are cut to an int: (1, 1) gives 1.41, expected as 1, and the 2.83e9 of the fourth
    // row is held at 2147483647. Angles run counterclockwise with y growing downwards, so (0, -1)
    // is 90 and (1, 1) is 315. With crossed limits, as in 2 , 5 , 1, the upper one wins. In the
    // last row the parenthesis ends the arguments, so the product is (1 + 1) * 10 = 20.
    const Case cases[] = {
        {"distance 0 , 0 , 3 , 4 )", CValue(5)},
        {"distance 0 , 0 , 1 , 1 )", CValue(1)},
        {"distance 10 , 10 , 7 , 6 )", CValue(5)},
        {"distance 0 , 0 , 2000000000 , 2000000000 )", CValue(2147483647)},
        {"angle 1 , 0 )", CValue(0)},
        {"angle 0 , - 1 )", CValue(90)},
        {"angle - 1 , 0 )", CValue(180)},
        {"angle 0 , 1 )", CValue(270)},
        {"angle 1 , 1 )", CValue(315)},
        {"angle 0 , 0 )", CValue(0)},
        {"range 5 , 0 , 3 )", CValue(3)},
        {"range - 1 , 0 , 3 )", CValue(0)},
        {"range 2.5 , 0 , 3 )", CValue(2.5)},
        {"range 5 , 0 , 3.0 )", CValue(3.0)},
        {"range 2 , 5 , 1 )", CValue(1)},
        {"range 1 + 1 , 0 , 9 ) * 10", CValue(20)},
    };
    for (const Case& c : cases) {
        Evaluator e;
        CValue got = e.evaluate(c.text);
        // The type is compared as well as the value, so an int 3 cannot pass for the double 3.0.
        EXPECT_TRUE(got.getType() == c.want.getType() && got.equal(c.want))
            << c.text << " gave " << shown(got) << ", expected " << shown(c.want);
    }
}

TEST(VectorExpressions, RandomInARange) {
    struct Case {
        const char* text;
        int low, high;
    };
    // The span is high - low + 1. For 5 , 4 it is 0, so the low end comes out; for 0 , 65535 it is
    // 65536, which is 0 in 16 bits, and again the low end is expected.
    const Case cases[] = {{"randomRange 10 , 10 )", 10, 10},
                          {"randomRange 0 , 65535 )", 0, 0},
                          {"randomRange - 3 , 3 )", -3, 3},
                          {"randomRange 5 , 4 )", 5, 5}};
    for (const Case& c : cases) {
        Evaluator e;
        for (int i = 0; i < 50; i++) {
            const uint16_t seed = e.run.rh3Graine;
            const int got = e.evaluate(c.text).getInt();
            EXPECT_TRUE(got >= c.low && got <= c.high)
                << c.text << " gave " << got << ", expected " << c.low << " to " << c.high;
            // One generator step cannot leave the seed as it was: x * 31414 + 1 is odd, hence not
            // 0 modulo 65536.
            EXPECT_NE(e.run.rh3Graine, seed) << c.text << " draws once";
        }
    }
    // With the generator's formula: 100 * (seed after one step) >> 16.
    Evaluator e;
    e.run.rh3Graine = 1234;
    // 1234 * 31415 + 1 = 38766111, whose low 16 bits are 34335; 34335 * 100 >> 16 is 52, so the
    // draw gives 53.
    const uint16_t next = static_cast<uint16_t>(1234 * 31415u + 1u);
    EXPECT_EQ(e.evaluate("randomRange 1 , 100 )").getInt(), 1 + static_cast<int>((next * 100u) >> 16));
}

// The object forms on a frame with an object at (10, 20); global value 1
// receives the distance from (13, 24), 2 the angle to (20, 10), 3 the
// distance from an object info without objects (its arguments still
// evaluated: the random draw moves the seed).
TEST(VectorExpressions, FromAnObject) {
    using namespace dwzw;
    Application a;
    // The third value starts at -1, so the 0 expected there proves that its action ran.
    a.globalValues = {0, 0, -1};
    a.objectInfos = {objectInfo(Active{.handle = 1, .name = "A"}), objectInfo(Active{.handle = 2, .name = "None"})};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(
        {.conditions = {always()},
         .actions = {setGlobalValue(1, {objectValue(expr::distanceToObject, 1), num(13), comma(), num(24), close()}),
                     setGlobalValue(2, {objectValue(expr::angleToObject, 1), num(20), comma(), num(10), close()}),
                     setGlobalValue(3, {objectValue(expr::distanceToObject, 2), token(code(expr::random)), num(10),
                                        close(), comma(), num(0), close()})}});
    Frame f;
    f.objects = {{.oi = 1, .x = 10, .y = 20}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    PlayedApp played(a);
    ASSERT_TRUE(played.loaded);
    const uint16_t seed = played.app.run->rh3Graine;
    ASSERT_TRUE(played.tick());
    EXPECT_EQ(played.app.getGlobalValueAt(0)->getInt(), 5) << "distance from (10, 20) to (13, 24)";
    // The step from (10, 20) to (20, 10) is 10 right and 10 up, hence 45 degrees.
    EXPECT_EQ(played.app.getGlobalValueAt(1)->getInt(), 45) << "angle from (10, 20) to (20, 10)";
    EXPECT_EQ(played.app.getGlobalValueAt(2)->getInt(), 0) << "distance from no object";
    EXPECT_NE(played.app.run->rh3Graine, seed) << "the arguments are evaluated without an object";
}

}  // namespace

}  // namespace events_VectorExpressions_test
