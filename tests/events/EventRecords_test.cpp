// Reaching the parameters and tokens of event records that a damaged file
// may have cut short: nothing is read beyond what a record holds.
#include "events/EventRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "events/CommonRoutines.h"

namespace events_EventRecords_test {

namespace {

// An action whose bytes hold two parameters but which declares one: the
// second is not its own, and reads as the empty parameter.
TEST(EventRecords, AnEventHasOnlyTheParametersItDeclares) {
    EventBytes e(dwzw::act::setAlterableValue, 0, {rawParam(3, words({2})), exprParam("7")});
    e.evt()->evtNParams = 1;
    struct Case {
        int n;
        int16_t kind;
        int16_t size;
    } cases[] = {{0, 3, 6}, {1, 0, 4}, {-1, 0, 4}, {2, 0, 4}};
    for (const Case& c : cases) {
        eventParam* p = evtParam(e.evt(), c.n);
        EXPECT_EQ(p->evpCode, c.kind) << "parameter " << c.n;
        EXPECT_EQ(p->evpSize, c.size) << "parameter " << c.n;
    }
    EXPECT_EQ(evtParam(e.evt(), 1)->evpW(0), -1) << "a field of the empty parameter reads none";
}

// Tokens as bytes: code, size, data.
std::vector<uint8_t> token(int32_t code, int16_t size, const std::vector<uint8_t>& data = {}) {
    std::vector<uint8_t> b(6 + data.size());
    std::memcpy(b.data(), &code, 4);
    std::memcpy(b.data() + 4, &size, 2);
    if (!data.empty()) std::memcpy(b.data() + 6, data.data(), data.size());
    return b;
}
// An expression parameter of comparison 0 holding these bytes.
std::vector<uint8_t> stream(const std::vector<std::vector<uint8_t>>& tokens) {
    std::vector<uint8_t> data = {0, 0};
    for (const auto& t : tokens) data.insert(data.end(), t.begin(), t.end());
    return rawParam(PARAM_EXPRESSION, data);
}

TEST(EventRecords, AConstantIsReadOnlyWhereItLiesWhole) {
    const int32_t longCode = dwzw::code(dwzw::expr::intConstant), doubleCode = dwzw::code(dwzw::expr::doubleConstant);
    const std::vector<uint8_t> end4 = {0, 0, 0, 0};
    const std::vector<uint8_t> five = {5, 0, 0, 0};
    std::vector<uint8_t> twoAndAHalf(12, 0);
    const double d = 2.5;
    std::memcpy(twoAndAHalf.data(), &d, 8);
    struct Case {
        const char* name;
        std::vector<uint8_t> param;
        bool found;
        int32_t code;
        double value;
    } cases[] = {
        {"an integer", stream({token(longCode, 10, five), end4}), true, longCode, 5},
        {"a double", stream({token(doubleCode, 18, twoAndAHalf), end4}), true, doubleCode, 2.5},
        {"the first operand of a sum", exprParam("5 + 2"), true, longCode, 5},
        {"a string", exprParam("'0"), false, 0, 0},
        // Long enough for any constant: only its kind refuses it.
        {"a string of four characters", stream({token(EXP_STRING, 16, {'a', 0, 'b', 0, 'c', 0, 'd', 0, 0, 0}), end4}),
         false, 0, 0},
        {"the end alone", stream({end4}), false, 0, 0},
        {"an integer too short for its number", stream({token(longCode, 6), end4}), false, 0, 0},
        {"a double too short for its number", stream({token(doubleCode, 10, five), end4}), false, 0, 0},
        {"an integer whose size runs past the parameter", stream({token(longCode, 40, five), end4}), false, 0, 0},
        {"an integer with no end after it", stream({token(longCode, 10, five)}), false, 0, 0},
        {"a parameter of another kind: the integer 0", rawParam(3, words({9, 9, 9, 9})), true, longCode, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.param;
        const tagEXP* t = evpFirstConstant(reinterpret_cast<eventParam*>(bytes.data()));
        ASSERT_EQ(t != nullptr, c.found) << c.name;
        if (t == nullptr) continue;
        const int32_t code = t->expCode;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(code == doubleCode ? t->expDouble() : t->expLong(), c.value) << c.name;
    }
}

// Stepping from the end of a stream stays on it.
TEST(EventRecords, NoTokenFollowsTheEnd) {
    std::vector<uint8_t> bytes = stream({token(dwzw::code(dwzw::expr::intConstant), 10, {5, 0, 0, 0}), {0, 0, 0, 0}});
    tagEXP* first = evpFirstExp(reinterpret_cast<eventParam*>(bytes.data()));
    tagEXP* end = expNext(first);
    const int32_t code = end->expCode;
    EXPECT_EQ(code, EXP_END);
    EXPECT_EQ(expNext(end), end);
}

}  // namespace

}  // namespace events_EventRecords_test
