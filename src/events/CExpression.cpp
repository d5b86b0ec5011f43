/*
 * Evaluates a token stream by operator precedence on two parallel stacks in CRun, values in
 * rh4Results and waiting operators in rh4Operators, both indexed by rh4PosPile. The getters point
 * rh4ExpToken at a parameter and call getExpression, which has callExpression fill the current
 * slot and callOperator merge two neighbouring slots. Operand routines may call it again for a
 * nested stream, so it restores rh4PosPile before returning. Its result is a stack slot that a
 * later evaluation can overwrite; values that must last are copied into temporaries.
 */
#include "events/CExpression.h"

#include <cstddef>

#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "runtime/CRun.h"

namespace {
CValue& current(CRun* rhPtr) { return rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)]; }

bool isOperator(int32_t code) { return code >= 1 && code <= 0x13FFFF; }
}  // namespace

// ---- Operands ----

void exp_Long(CRun* rhPtr) { current(rhPtr).forceInt(rhPtr->rh4ExpToken->expLong()); }

void exp_Double(CRun* rhPtr) { current(rhPtr).forceDouble(rhPtr->rh4ExpToken->expDouble()); }

void exp_String(CRun* rhPtr) {
    // Assembly has put the constant's index in the program's strings; a
    // program not assembled yet has none.
    const std::u16string* s =
        rhPtr->rhEvtProg != nullptr ? rhPtr->rhEvtProg->stringConstant(rhPtr->rh4ExpToken) : nullptr;
    if (s != nullptr)
        current(rhPtr).forceString(*s);
    else
        current(rhPtr).forceString(std::u16string());
}

// The inner evaluation stops on the closing token without stepping past it, and the caller's own
// expNext then skips it. Its result lies one slot above, so it is copied down to where the outer
// operators read.
void exp_Parenthesis(CRun* rhPtr) {
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    const CValue& inner = rhPtr->getExpression();
    current(rhPtr).forceValue(inner);
}

// Calls one operand routine instead of getExpression, so the minus binds tighter than any binary
// operator: -2 + 5 negates 2 first and gives 3.
void exp_UnaryMinus(CRun* rhPtr) {
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    callExpression(rhPtr);
    current(rhPtr).negate();
}

bool evt_CompareValues(const CValue& value, const CValue& other, int comparison) {
    auto code = static_cast<uint16_t>(comparison);
    if (code >= compareSelectorTable.size()) return false;
    return (value.*compareSelectorTable[code])(other);
}

// ---- The evaluator ----

CValue& CRun::getExpression() {
    const int start = rh4PosPile;
    CValue& result = rh4Results[static_cast<size_t>(start + 1 < NRESULTS ? start + 1 : NRESULTS - 1)];
    if (rh4ExpRefused || start + 1 >= NRESULTS) {
        // No room for this stream: unwind every level of it.
        if (!rh4ExpRefused) reportInvalid("expression deeper than the stacks", rh4ExpToken->expCode);
        // The flag makes each enclosing getExpression stop and return 0; the outermost one, at
        // depth 0, clears it so the next expression starts afresh.
        rh4ExpRefused = true;
        if (rh4ExpDepth == 0) rh4ExpRefused = false;
        result.forceInt(0);
        return result;
    }
    rh4ExpDepth++;
    // 0 is below every operator code, so the first operator is always pushed and rh4PosPile cannot
    // fall to start while one is being read.
    rh4Operators[static_cast<size_t>(start)] = 0;
    rh4PosPile = start + 1;
    // No operand before the end: an empty stream, or an argument a damaged
    // stream cut off. It reads as 0, as a missing parameter does.
    if (rh4ExpToken->expCode == EXP_END)
        rh4Results[static_cast<size_t>(rh4PosPile)].forceInt(0);
    else
        callExpression(this);
    rh4ExpToken = expNext(rh4ExpToken);
    // With start 0 and multiply the larger code, 2 + 3 * 4 puts 2, 3 and 4 in slots 1 to 3. The
    // end token then merges slots 2 and 3 into 12, and slots 1 and 2 into 14.
    while (!rh4ExpRefused) {
        const int32_t code = rh4ExpToken->expCode;
        const bool op = isOperator(code);
        // Strictly greater, so equal operators merge from the left: 9 - 4 - 2 becomes 5 - 2, not 9
        // - 2.
        if (op && code > rh4Operators[static_cast<size_t>(rh4PosPile - 1)]) {
            if (rh4PosPile + 1 >= NRESULTS) {
                reportInvalid("expression deeper than the stacks", code);
                rh4ExpRefused = true;
                break;
            }
            rh4Operators[static_cast<size_t>(rh4PosPile)] = code;
            rh4ExpToken = expNext(rh4ExpToken);
            rh4PosPile++;
            callExpression(this);
            rh4ExpToken = expNext(rh4ExpToken);
            continue;
        }
        // The token is not advanced here: the same one is compared with the operator below until
        // it is pushed or ends the expression.
        rh4PosPile--;
        if (!op && rh4PosPile == start) break;
        callOperator(rh4Operators[static_cast<size_t>(rh4PosPile)], this);
    }
    rh4ExpDepth--;
    if (rh4ExpRefused) {
        rh4PosPile = start;
        if (rh4ExpDepth == 0) rh4ExpRefused = false;
        result.forceInt(0);
    }
    return result;
}

// ---- Getters ----

CValue& CRun::get_ExpressionAnyNoCopy() { return getExpression(); }
CValue* CRun::get_ExpressionAny() { return getTempCValue(getExpression()); }
int32_t CRun::get_ExpressionInt() { return getExpression().getInt(); }
double CRun::get_ExpressionDouble() { return getExpression().getDouble(); }
const std::u16string& CRun::get_ExpressionString() { return getTempString(getExpression().getString())->stringValue; }
const std::u16string& CRun::get_ExpressionStringNoCopy() { return getExpression().getString(); }

CValue& CRun::get_EventExpressionAnyNoCopy(eventParam* param) {
    rh4ExpToken = evpFirstExp(param);
    return get_ExpressionAnyNoCopy();
}
CValue* CRun::get_EventExpressionAny(eventParam* param) {
    rh4ExpToken = evpFirstExp(param);
    return get_ExpressionAny();
}
int32_t CRun::get_EventExpressionInt(eventParam* param) {
    rh4ExpToken = evpFirstExp(param);
    return get_ExpressionInt();
}
double CRun::get_EventExpressionDouble(eventParam* param) {
    rh4ExpToken = evpFirstExp(param);
    return get_ExpressionDouble();
}
const std::u16string& CRun::get_EventExpressionString(eventParam* param) {
    rh4ExpToken = evpFirstExp(param);
    return get_ExpressionString();
}
const std::u16string& CRun::get_EventExpressionStringNoCopy(eventParam* param) {
    rh4ExpToken = evpFirstExp(param);
    return get_ExpressionStringNoCopy();
}

// ---- Temporary values ----

void CRun::ensureTempValueSpace() {
    if (rhCurTempValue < rhMaxTempValues) return;
    // Slots move, the values they hold do not: earlier values stay valid.
    rhMaxTempValues += 200;
    rhTempValues.resize(static_cast<size_t>(rhMaxTempValues));
}

namespace {
// Reuses the CValue already in the slot, or builds one if the slot is empty. rhTempValues owns the
// result, and the slot is rewritten once rhCurTempValue has been set back below it.
template <typename Set, typename Make>
CValue* takeTemp(CRun* rhPtr, Set set, Make make) {
    rhPtr->ensureTempValueSpace();
    auto& slot = rhPtr->rhTempValues[static_cast<size_t>(rhPtr->rhCurTempValue++)];
    if (slot)
        set(*slot);
    else
        slot = make();
    return slot.get();
}
}  // namespace

CValue* CRun::getTempValue(int32_t value) {
    return takeTemp(
        this, [&](CValue& v) { v.forceInt(value); }, [&] { return std::make_unique<CValue>(value); });
}
CValue* CRun::getTempDouble(double value) {
    return takeTemp(
        this, [&](CValue& v) { v.forceDouble(value); }, [&] { return std::make_unique<CValue>(value); });
}
CValue* CRun::getTempString(const std::u16string& value) {
    return takeTemp(
        this, [&](CValue& v) { v.forceString(value); }, [&] { return std::make_unique<CValue>(value); });
}
CValue* CRun::getTempCValue(const CValue& value) {
    return takeTemp(
        this, [&](CValue& v) { v.forceValue(value); }, [&] { return std::make_unique<CValue>(value); });
}

void CRun::cleanTempValues() {
    // Slots below rhCurTempValue count as in use and keep their values; takeTemp refills the freed
    // ones.
    for (size_t i = static_cast<size_t>(rhCurTempValue); i < rhTempValues.size(); i++) rhTempValues[i].reset();
}
