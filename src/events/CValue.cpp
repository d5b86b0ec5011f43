/*
 * Implements conversion, arithmetic and comparison for a tagged value whose type field decides
 * which of the three content fields counts. A change of type goes through the force methods, which
 * set the tag and the matching field together. Add, sub, mul, div and mod follow one ladder:
 * strings are dealt with first, two ints stay in integer arithmetic, and a mix of int and double
 * turns the receiver into a double. The comparisons funnel into three templates that receive the
 * operator and the answer to give when a string meets a number.
 */
#include "events/CValue.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "services/IntRange.h"
#include "services/Strings.h"

namespace {

// getString returns a reference, so a number needs an empty string that outlives the call; a local
// would dangle.
const std::u16string kEmpty;

// Two's complement wrap without undefined behaviour.
int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }

// A string never equals or orders against a number: the caller supplies the answer through
// onMismatch, so the int 5 against the string "5" is false for equal and true for notEqual.
template <class Op>
bool compareValues(const CValue& a, const CValue& b, Op op, bool onMismatch) {
    bool aString = a.type == CValue::TYPE_STRING;
    bool bString = b.type == CValue::TYPE_STRING;
    if (aString != bString) return onMismatch;
    // compare gives a negative, zero or positive result, and applying the operator to it and 0
    // yields the order: "a" against "b" is negative, so less holds. The order is by UTF-16 code
    // unit, not by language rules.
    if (aString) return op(a.stringValue.compare(b.stringValue), 0);
    if (a.type == CValue::TYPE_INT && b.type == CValue::TYPE_INT) return op(a.intValue, b.intValue);
    // At least one side is a double here. With a NaN the ordered operators and equality answer
    // false, and only not-equal answers true.
    return op(a.getDouble(), b.getDouble());
}

template <class Op>
bool compareInt(const CValue& a, int32_t v, Op op, bool onString) {
    if (a.type == CValue::TYPE_STRING) return onString;
    if (a.type == CValue::TYPE_INT) return op(a.intValue, v);
    return op(a.doubleValue, static_cast<double>(v));
}

// An int receiver is widened rather than v narrowed, so the int 2 is lower than 2.5 instead of
// equal to it.
template <class Op>
bool compareDouble(const CValue& a, double v, Op op, bool onString) {
    if (a.type == CValue::TYPE_STRING) return onString;
    return op(a.getDouble(), v);
}

}  // namespace

// A string is not parsed: the string "12" gives 0, here and in getDouble.
int32_t CValue::getInt() const {
    switch (type) {
        case TYPE_INT:
            return intValue;
        case TYPE_DOUBLE:
            return doubleToInt(doubleValue);
        default:
            return 0;
    }
}

double CValue::getDouble() const {
    switch (type) {
        case TYPE_INT:
            return static_cast<double>(intValue);
        case TYPE_DOUBLE:
            return doubleValue;
        default:
            return 0;
    }
}

// For a string this is a reference to the live field, so it changes when the receiver does.
const std::u16string& CValue::getString() const { return type == TYPE_STRING ? stringValue : kEmpty; }

// Dropping the string first keeps the rule that stringValue is empty for a number. The old
// doubleValue stays behind, which is harmless as long as readers check type first.
void CValue::forceInt(int32_t v) {
    releaseString();
    type = TYPE_INT;
    intValue = v;
}

void CValue::forceDouble(double v) {
    releaseString();
    type = TYPE_DOUBLE;
    doubleValue = v;
}

void CValue::forceString(const std::u16string& s) {
    // Copy first: s may be our own string.
    std::u16string copy = s;
    // The swap hands the old text to the local, which frees it on return.
    stringValue.swap(copy);
    type = TYPE_STRING;
}

void CValue::forceValue(const CValue& v) {
    // Only saves work: the force methods take numbers by value and copy a string before replacing
    // it.
    if (&v == this) return;
    switch (v.type) {
        case TYPE_INT:
            forceInt(v.intValue);
            break;
        case TYPE_DOUBLE:
            forceDouble(v.doubleValue);
            break;
        default:
            forceString(v.stringValue);
            break;
    }
}

// The receiver's type picks the conversion: an int receiver given a string becomes 0, and a string
// receiver given a number becomes empty.
void CValue::setValue(const CValue& v) {
    switch (type) {
        case TYPE_INT:
            forceInt(v.getInt());
            break;
        case TYPE_DOUBLE:
            forceDouble(v.getDouble());
            break;
        default:
            forceString(v.getString());
            break;
    }
}

// A double or a string is left as it is, so callers must have handled strings before they touch
// doubleValue.
void CValue::convertToDouble() {
    if (type == TYPE_INT) forceDouble(static_cast<double>(intValue));
}

void CValue::convertToInt() {
    if (type == TYPE_DOUBLE) forceInt(doubleToInt(doubleValue));
}

std::string CValue::description() const {
    char buf[512];
    switch (type) {
        case TYPE_INT:
            snprintf(buf, sizeof buf, "CValue int: '%i'", intValue);
            return buf;
        case TYPE_DOUBLE:
            // The detour through float drops digits beyond single precision: 16777217 prints as
            // 16777216.000000.
            snprintf(buf, sizeof buf, "CValue double: '%f'", static_cast<double>(static_cast<float>(doubleValue)));
            return buf;
        case TYPE_STRING:
            return "CValue string: '" + toUtf8(stringValue) + "'";
        default:
            return "";
    }
}

void CValue::add(const CValue& v) {
    if (type == TYPE_STRING) {
        // A number contributes the empty string, so adding 5 to "ab" leaves "ab".
        stringValue += v.getString();
        return;
    }
    if (v.type == TYPE_STRING) return;
    if (type == TYPE_INT && v.type == TYPE_INT) {
        // The sum is formed unsigned because signed overflow is undefined: 2147483647 + 1 gives
        // -2147483648.
        intValue = wrap(static_cast<uint32_t>(intValue) + static_cast<uint32_t>(v.intValue));
        return;
    }
    // The promotion must come before the sum, which works on doubleValue: int 1 plus 0.5 becomes
    // the double 1.5, and the receiver stays a double afterwards.
    convertToDouble();
    doubleValue += v.getDouble();
}

void CValue::sub(const CValue& v) {
    if (type == TYPE_STRING || v.type == TYPE_STRING) return;
    if (type == TYPE_INT && v.type == TYPE_INT) {
        intValue = wrap(static_cast<uint32_t>(intValue) - static_cast<uint32_t>(v.intValue));
        return;
    }
    convertToDouble();
    doubleValue -= v.getDouble();
}

void CValue::mul(const CValue& v) {
    if (type == TYPE_STRING || v.type == TYPE_STRING) return;
    if (type == TYPE_INT && v.type == TYPE_INT) {
        intValue = wrap(static_cast<uint32_t>(intValue) * static_cast<uint32_t>(v.intValue));
        return;
    }
    convertToDouble();
    doubleValue *= v.getDouble();
}

// Both divisors that the processor could fault on, 0 and -1, are taken out before the plain
// integer division.
void CValue::div(const CValue& v) {
    if (type == TYPE_STRING || v.type == TYPE_STRING) return;
    if (type == TYPE_INT && v.type == TYPE_INT) {
        if (v.intValue == 0) {
            intValue = 0;
        } else if (v.intValue == -1) {
            // INT_MIN / -1 would trap; the negation wraps instead.
            intValue = wrap(0u - static_cast<uint32_t>(intValue));
        } else {
            // Truncates toward zero: -7 / 2 gives -3.
            intValue /= v.intValue;
        }
        return;
    }
    convertToDouble();
    double d = v.getDouble();
    // Negative zero also compares equal to 0, so a zero divisor of either sign gives 0 and no
    // infinity or NaN.
    doubleValue = d == 0 ? 0 : doubleValue / d;
}

void CValue::mod(const CValue& v) {
    if (type == TYPE_STRING || v.type == TYPE_STRING) return;
    if (type == TYPE_INT && v.type == TYPE_INT) {
        // x % -1 is always 0; INT_MIN % -1 would trap.
        intValue = (v.intValue == 0 || v.intValue == -1) ? 0 : intValue % v.intValue;
        return;
    }
    convertToDouble();
    double d = v.getDouble();
    // fmod keeps the sign of the dividend, as the integer % does: -7 by 3 gives -1 in both
    // branches.
    doubleValue = d == 0 ? 0 : std::fmod(doubleValue, d);
}

// The result is a double even for two ints: 2 to the power 3 gives 8.0.
void CValue::pow(const CValue& v) { forceDouble(std::pow(getDouble(), v.getDouble())); }

// Works on the bits of the two ints, not on truth values: 6 and 3 give 2, while orLog gives 7 and
// xorLog 5.
void CValue::andLog(const CValue& v) {
    if (type == TYPE_STRING) return;
    convertToInt();
    if (v.type == TYPE_STRING) return;
    intValue &= v.getInt();
}

void CValue::orLog(const CValue& v) {
    if (type == TYPE_STRING) return;
    convertToInt();
    if (v.type == TYPE_STRING) return;
    intValue |= v.getInt();
}

void CValue::xorLog(const CValue& v) {
    if (type == TYPE_STRING) return;
    convertToInt();
    if (v.type == TYPE_STRING) return;
    intValue ^= v.getInt();
}

// Keeps the receiver's type, whereas addDouble turns an int receiver into a double.
void CValue::addInt(int32_t v) {
    if (type == TYPE_INT)
        intValue = wrap(static_cast<uint32_t>(intValue) + static_cast<uint32_t>(v));
    else if (type == TYPE_DOUBLE)
        doubleValue += v;
}

void CValue::subInt(int32_t v) {
    if (type == TYPE_INT)
        intValue = wrap(static_cast<uint32_t>(intValue) - static_cast<uint32_t>(v));
    else if (type == TYPE_DOUBLE)
        doubleValue -= v;
}

void CValue::addDouble(double v) {
    if (type == TYPE_STRING) return;
    convertToDouble();
    doubleValue += v;
}

void CValue::subDouble(double v) {
    if (type == TYPE_STRING) return;
    convertToDouble();
    doubleValue -= v;
}

// The lowest int has no positive counterpart and stays itself through the wrap.
void CValue::negate() {
    if (type == TYPE_INT)
        intValue = wrap(0u - static_cast<uint32_t>(intValue));
    else if (type == TYPE_DOUBLE)
        doubleValue = -doubleValue;
}

// For a string against a number every ordered comparison is false, so lower is not the negation of
// greaterThan and one must not be rewritten as the other.
bool CValue::equal(const CValue& v) const { return compareValues(*this, v, std::equal_to<>(), false); }
bool CValue::notEqual(const CValue& v) const { return compareValues(*this, v, std::not_equal_to<>(), true); }
bool CValue::lower(const CValue& v) const { return compareValues(*this, v, std::less_equal<>(), false); }
bool CValue::lowerThan(const CValue& v) const { return compareValues(*this, v, std::less<>(), false); }
bool CValue::greater(const CValue& v) const { return compareValues(*this, v, std::greater_equal<>(), false); }
bool CValue::greaterThan(const CValue& v) const { return compareValues(*this, v, std::greater<>(), false); }

// The Int and Double forms compare with a plain number without building a CValue, and keep the
// same mismatch answers as the forms above.
bool CValue::equalInt(int32_t v) const { return compareInt(*this, v, std::equal_to<>(), false); }
bool CValue::equalDouble(double v) const { return compareDouble(*this, v, std::equal_to<>(), false); }
bool CValue::notEqualInt(int32_t v) const { return compareInt(*this, v, std::not_equal_to<>(), true); }
bool CValue::notEqualDouble(double v) const { return compareDouble(*this, v, std::not_equal_to<>(), true); }
bool CValue::greaterInt(int32_t v) const { return compareInt(*this, v, std::greater_equal<>(), false); }
bool CValue::greaterDouble(double v) const { return compareDouble(*this, v, std::greater_equal<>(), false); }
bool CValue::lowerInt(int32_t v) const { return compareInt(*this, v, std::less_equal<>(), false); }
bool CValue::lowerDouble(double v) const { return compareDouble(*this, v, std::less_equal<>(), false); }
bool CValue::greaterThanInt(int32_t v) const { return compareInt(*this, v, std::greater<>(), false); }
bool CValue::greaterThanDouble(double v) const { return compareDouble(*this, v, std::greater<>(), false); }
bool CValue::lowerThanInt(int32_t v) const { return compareInt(*this, v, std::less<>(), false); }
bool CValue::lowerThanDouble(double v) const { return compareDouble(*this, v, std::less<>(), false); }
