/*
 * Evaluates functions whose arguments are read straight from the frame's token stream. Each one
 * moves the shared rh4ExpToken through its arguments in written order, keeps them in locals, and
 * stores its answer through result(rhPtr) once the last is read. The reads are separate statements
 * because C++ leaves the order of call arguments open, and another order would swap the operands.
 */
#include "events/VectorExpressions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {

// Each argument starts after the token at the pointer: the function's own
// token for the first, the separator for the others.
int32_t argInt(CRun* rhPtr) {
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    return rhPtr->get_ExpressionInt();
}
CValue argAny(CRun* rhPtr) {
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    return rhPtr->get_ExpressionAnyNoCopy();
}

// Beyond the int range (points two billion apart) the answer saturates
// rather than overflow the conversion.
int32_t distance(double dx, double dy) {
    // Truncation drops the fraction: differences of 1 and 1 give 1, not 1.41. The callers subtract
    // in double, since two int32 coordinates can lie further apart than an int32 holds.
    const double d = std::trunc(std::sqrt(dx * dx + dy * dy));
    return d >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(d);
}

// Degrees 0 to 359, counter-clockwise from the x axis, of the vector whose
// upward component is up; in single precision.
int32_t angle(float up, float right) {
    const float d = std::atan2(up, right) * 57.295776f;
    // Truncated toward zero before the wrap, so -0.5 becomes 0 and -90.5 becomes -90, then 270.
    auto a = static_cast<int32_t>(d);
    return a < 0 ? a + 360 : a;
}

CObject* tokenObject(CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    return ev != nullptr ? ev->get_ExpressionObjects(rhPtr->rh4ExpToken->expOiList()) : nullptr;
}

}  // namespace

void exp_Distance(CRun* rhPtr) {
    const int32_t x1 = argInt(rhPtr);
    const int32_t y1 = argInt(rhPtr);
    const int32_t x2 = argInt(rhPtr);
    const int32_t y2 = argInt(rhPtr);
    result(rhPtr).forceInt(distance(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1));
}

void exp_Angle(CRun* rhPtr) {
    const int32_t x = argInt(rhPtr);
    const int32_t y = argInt(rhPtr);
    // Screen y grows downward, so it is negated: a y of -10 is an upward component of 10.
    result(rhPtr).forceInt(angle(-static_cast<float>(y), static_cast<float>(x)));
}

void exp_Range(CRun* rhPtr) {
    const CValue v = argAny(rhPtr);
    const CValue lo = argAny(rhPtr);
    const CValue hi = argAny(rhPtr);
    const auto isDouble = [](const CValue& c) { return c.getType() == CValue::TYPE_DOUBLE; };
    // One double among the three makes the comparison and the answer double.
    if (isDouble(v) || isDouble(lo) || isDouble(hi)) {
        // The upper limit is applied last and wins when the limits are reversed: 5 between 10 and
        // 3 gives 3, here and in the integer branch.
        result(rhPtr).forceDouble(std::fmin(std::fmax(v.getDouble(), lo.getDouble()), hi.getDouble()));
        return;
    }
    const int32_t m = v.getInt() >= lo.getInt() ? v.getInt() : lo.getInt();
    result(rhPtr).forceInt(hi.getInt() < m ? hi.getInt() : m);
}

void exp_RandomRange(CRun* rhPtr) {
    const int32_t a = argInt(rhPtr);
    const int32_t b = argInt(rhPtr);
    // Both ends count, so 5 to 10 has size 6. Unsigned arithmetic keeps far apart bounds from
    // overflowing; the size is then reduced to its low 16 bits.
    const uint32_t size = (static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u) & 0xFFFFu;
    result(rhPtr).forceInt(static_cast<int32_t>(static_cast<uint32_t>(a) + rhPtr->random(size)));
}

void exp_ObjectDistance(CRun* rhPtr) {
    // Must come before the arguments: the object list is read from the function's own token, which
    // argInt leaves behind.
    CObject* o = tokenObject(rhPtr);
    const int32_t x = argInt(rhPtr);
    const int32_t y = argInt(rhPtr);
    result(rhPtr).forceInt(
        o != nullptr ? distance(static_cast<double>(x) - o->getX(), static_cast<double>(y) - o->getY()) : 0);
}

void exp_ObjectAngle(CRun* rhPtr) {
    CObject* o = tokenObject(rhPtr);
    const int32_t x = argInt(rhPtr);
    const int32_t y = argInt(rhPtr);
    if (o == nullptr) {
        result(rhPtr).forceInt(0);
        return;
    }
    // 64-bit differences cannot overflow. An object at y 50 and a point at y 20 give 30 upward.
    const int64_t up = static_cast<int64_t>(o->getY()) - y;
    const int64_t right = static_cast<int64_t>(x) - o->getX();
    result(rhPtr).forceInt(angle(static_cast<float>(up), static_cast<float>(right)));
}
