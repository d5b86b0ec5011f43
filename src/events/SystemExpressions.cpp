// The expression operands and functions of the system object.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "application/CRunApp.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/NumberParsing.h"
#include "events/RoutineObjects.h"
#include "events/SystemRoutines.h"
#include "runtime/CRun.h"
#include "services/IntRange.h"
#include "services/Strings.h"

namespace {

// Angles are in degrees on the event side and in radians in the C++ library: the first factor is
// applied to arguments, the second to results.
constexpr double DEG_TO_RAD = 0.017453292519943295;
constexpr double RAD_TO_DEG = 57.29577951308232;

// Each argument starts after the token at the pointer: the function's own
// token for the first, the separator for the others.
void toArgument(CRun* rhPtr) { rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken); }
// Moves the token pointer, so the helpers must be called exactly once for each argument and in the
// order the arguments are written.
int32_t argInt(CRun* rhPtr) {
    toArgument(rhPtr);
    return rhPtr->get_ExpressionInt();
}
double argDouble(CRun* rhPtr) {
    toArgument(rhPtr);
    return rhPtr->get_ExpressionDouble();
}
// A copy: the next argument reuses the stack slot.
std::u16string argString(CRun* rhPtr) {
    toArgument(rhPtr);
    return rhPtr->get_ExpressionStringNoCopy();
}
// Returned by value for the same reason as argString: exp_Min and exp_Max still need the first
// value after reading the second.
CValue argAny(CRun* rhPtr) {
    toArgument(rhPtr);
    return rhPtr->get_ExpressionAnyNoCopy();
}

// The signed 16-bit index at token offset 10.
int namedIndex(CRun* rhPtr) { return peek16(rhPtr->rh4ExpToken->expData() + 4); }

// Wrapping int arithmetic.
int32_t wrapAdd(int32_t a, int32_t b) {
    // Unsigned addition wraps modulo 2^32, where signed overflow would be undefined: 2147483647 +
    // 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void oneDouble(CRun* rhPtr, double (*f)(double)) {
    double x = argDouble(rhPtr);
    result(rhPtr).forceDouble(f(x));
}

// Widens char by char, which is right for ASCII only; it is used here on the digits and sign from
// std::to_string.
std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

void exp_Random(CRun* rhPtr) {
    // Only the low 16 bits count as the range: 65536 becomes 0 and -1 becomes 65535.
    uint32_t n = static_cast<uint32_t>(argInt(rhPtr)) & 0xFFFF;
    result(rhPtr).forceInt(static_cast<int32_t>(rhPtr->random(n)));
}

void exp_GlobalValue(CRun* rhPtr) {
    int n = argInt(rhPtr);
    result(rhPtr).forceValue(*rhPtr->rhApp->getGlobalValueAt(n - 1));
}

// The index lies in the token itself and is used as it stands, so no argument is read and nothing
// is subtracted, unlike exp_GlobalValue, where global 1 is index 0.
void exp_GlobalValueNamed(CRun* rhPtr) { result(rhPtr).forceValue(*rhPtr->rhApp->getGlobalValueAt(namedIndex(rhPtr))); }

void exp_Str(CRun* rhPtr) {
    // Only a double takes the general format; a value of another type is written as the integer
    // getInt gives.
    CValue v = argAny(rhPtr);
    if (v.getType() == CValue::TYPE_DOUBLE)
        result(rhPtr).forceString(formatGeneral(v.getDouble()));
    else
        result(rhPtr).forceString(ascii(std::to_string(v.getInt())));
}

void exp_Val(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    // The text is a local copy, so the parser can write into the result slot while it reads the
    // text.
    exp_ParseNumber(s, &result(rhPtr));
}

void exp_EmptyString(CRun* rhPtr) { result(rhPtr).forceString(std::u16string()); }

void exp_Sin(CRun* rhPtr) {
    double a = argDouble(rhPtr);
    // Whole half turns are exactly 0, not the rounding error of pi.
    result(rhPtr).forceDouble(std::fmod(a, 180.0) == 0 ? 0.0 : std::sin(a * DEG_TO_RAD));
}

void exp_Cos(CRun* rhPtr) {
    double a = argDouble(rhPtr);
    // The cosine is zero a quarter turn away from the sine's zeros: 270 - 90 = 180 leaves no
    // remainder, so 270 gives exactly 0.
    result(rhPtr).forceDouble(std::fmod(a - 90.0, 180.0) == 0 ? 0.0 : std::cos(a * DEG_TO_RAD));
}

void exp_Tan(CRun* rhPtr) {
    oneDouble(rhPtr, [](double a) { return std::tan(a * DEG_TO_RAD); });
}
// Input outside a function's domain follows the C++ library: the root of a negative number is NaN,
// and the logarithms below give minus infinity for 0 and NaN for negatives.
void exp_Sqr(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::sqrt(x); });
}
void exp_Log(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::log10(x); });
}
void exp_Ln(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::log(x); });
}
void exp_Exp(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::exp(x); });
}
void exp_Abs(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::fabs(x); });
}
void exp_Ceil(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::ceil(x); });
}
void exp_Floor(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::floor(x); });
}
// The result lies between 0 and 180 degrees; an argument outside -1 to 1 gives NaN, here and in
// exp_Asin.
void exp_Acos(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::acos(x) * RAD_TO_DEG; });
}
void exp_Asin(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::asin(x) * RAD_TO_DEG; });
}
void exp_Atan(CRun* rhPtr) {
    oneDouble(rhPtr, [](double x) { return std::atan(x) * RAD_TO_DEG; });
}

void exp_Atan2(CRun* rhPtr) {
    // y and x are read in separate statements because C++ leaves the evaluation order of call
    // arguments open, and a swap would exchange them. y = 1 with x = 0 gives 90; the signs of both
    // choose the quadrant.
    double y = argDouble(rhPtr);
    double x = argDouble(rhPtr);
    result(rhPtr).forceDouble(std::atan2(y, x) * RAD_TO_DEG);
}

void exp_Hex(CRun* rhPtr) {
    // Sign-extended to 64 bits before the digits are taken, so -1 prints as 0x followed by sixteen
    // F, while 255 prints as 0xFF.
    auto n = static_cast<uint64_t>(static_cast<int64_t>(argInt(rhPtr)));
    static const char digits[] = "0123456789ABCDEF";
    std::u16string s;
    // Digits come out lowest first, hence the insertion at the front. The test at the end lets 0
    // produce one digit, giving 0x0.
    do {
        s.insert(s.begin(), static_cast<char16_t>(digits[n & 0xF]));
        n >>= 4;
    } while (n != 0);
    result(rhPtr).forceString(u"0x" + s);
}

void exp_Bin(CRun* rhPtr) {
    int32_t n = argInt(rhPtr);
    std::u16string s = u"0b";
    // A positive number has a set bit at 30 or below, which is what stops the search for the top
    // bit. For 5, top falls to 2 and the text is 0b101; zero and negative numbers leave the bare
    // prefix.
    if (n > 0) {
        int top = 31;
        while (((n >> top) & 1) == 0) top--;
        for (int b = top; b >= 0; b--) s.push_back(((n >> b) & 1) != 0 ? u'1' : u'0');
    }
    result(rhPtr).forceString(s);
}

void exp_Left(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    int64_t n = argInt(rhPtr);
    // A count beyond the length yields the whole string; zero or a negative count yields an empty
    // one.
    int64_t count = std::min<int64_t>(n, static_cast<int64_t>(s.size()));
    result(rhPtr).forceString(count > 0 ? s.substr(0, static_cast<size_t>(count)) : std::u16string());
}

void exp_Right(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    int64_t n = argInt(rhPtr);
    // Clamped to the length so that the start position cannot go below zero: the last 2 of "hello"
    // start at 5 - 2 = 3, giving "lo".
    int64_t count = std::min<int64_t>(n, static_cast<int64_t>(s.size()));
    result(rhPtr).forceString(count > 0 ? s.substr(s.size() - static_cast<size_t>(count)) : std::u16string());
}

void exp_Mid(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    int64_t start = argInt(rhPtr);
    int64_t n = argInt(rhPtr);
    const auto len = static_cast<int64_t>(s.size());
    int64_t p = std::max<int64_t>(start, 0);
    // Positions count from 0 and the count is cut at the end of the string: "hello" from 3 for 5
    // has 3 + 5 > 5, so 2 characters remain. A start beyond the end makes the count negative,
    // which gives an empty string and keeps substr from throwing. The 64-bit sum cannot overflow.
    int64_t count = p + n > len ? len - p : n;
    result(rhPtr).forceString(count > 0 ? s.substr(static_cast<size_t>(p), static_cast<size_t>(count))
                                        : std::u16string());
}

void exp_Len(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    // Counts UTF-16 code units, so a character stored as a surrogate pair counts as 2.
    result(rhPtr).forceInt(static_cast<int32_t>(s.size()));
}

void exp_Int(CRun* rhPtr) {
    double x = argDouble(rhPtr);
    result(rhPtr).forceInt(doubleToInt(x));
}

void exp_Not(CRun* rhPtr) {
    int32_t n = argInt(rhPtr);
    // A bitwise complement, not a logical NOT: 0 gives -1 and 5 gives -6.
    result(rhPtr).forceInt(~n);
}

void exp_Min(CRun* rhPtr) {
    CValue a = argAny(rhPtr);
    CValue b = argAny(rhPtr);
    // Two ints stay an int; any other pair is compared as doubles and gives a double, so 3 and 2.5
    // give 2.5. When one double is NaN, fmin returns the other.
    if (a.getType() == CValue::TYPE_INT && b.getType() == CValue::TYPE_INT)
        result(rhPtr).forceInt(a.getInt() < b.getInt() ? a.getInt() : b.getInt());
    else
        result(rhPtr).forceDouble(std::fmin(a.getDouble(), b.getDouble()));
}

void exp_Max(CRun* rhPtr) {
    CValue a = argAny(rhPtr);
    CValue b = argAny(rhPtr);
    if (a.getType() == CValue::TYPE_INT && b.getType() == CValue::TYPE_INT)
        result(rhPtr).forceInt(a.getInt() < b.getInt() ? b.getInt() : a.getInt());
    else
        result(rhPtr).forceDouble(std::fmax(a.getDouble(), b.getDouble()));
}

void exp_GetRGB(CRun* rhPtr) {
    int32_t r = argInt(rhPtr);
    int32_t g = argInt(rhPtr);
    int32_t b = argInt(rhPtr);
    // Red takes the low byte, then green, then blue: 255, 128, 0 gives 255 + 128 * 256 = 33023.
    // The masks keep an oversized component from spilling into its neighbour, so 256 counts as 0.
    result(rhPtr).forceInt((r & 0xFF) + (g & 0xFF) * 256 + (b & 0xFF) * 65536);
}

void exp_GetRed(CRun* rhPtr) { result(rhPtr).forceInt(argInt(rhPtr) & 0xFF); }
// The mask after the shift also removes copies of the sign bit when the colour is negative.
void exp_GetGreen(CRun* rhPtr) { result(rhPtr).forceInt((argInt(rhPtr) >> 8) & 0xFF); }
void exp_GetBlue(CRun* rhPtr) { result(rhPtr).forceInt((argInt(rhPtr) >> 16) & 0xFF); }

void exp_NewLine(CRun* rhPtr) { result(rhPtr).forceString(u"\r\n"); }

void exp_Round(CRun* rhPtr) {
    double x = argDouble(rhPtr);
    int32_t t = doubleToInt(x);
    // The fraction keeps the sign of x, and t is taken as the whole part. An exact half goes up:
    // 2.5 gives 3, while -2.5 stays at -2 and -2.6 gives -3. wrapAdd covers the step beyond the
    // int range.
    double f = x - std::trunc(x);
    if (f >= 0.5)
        t = wrapAdd(t, 1);
    else if (f < -0.5)
        t = wrapAdd(t, -1);
    result(rhPtr).forceInt(t);
}

void exp_GlobalString(CRun* rhPtr) {
    int n = argInt(rhPtr);
    result(rhPtr).forceString(rhPtr->rhApp->getGlobalStringAt(n - 1));
}

// Takes a 0-based index from the token, whereas exp_GlobalString evaluates a number that counts
// from 1.
void exp_GlobalStringNamed(CRun* rhPtr) {
    result(rhPtr).forceString(rhPtr->rhApp->getGlobalStringAt(namedIndex(rhPtr)));
}

void exp_Lower(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    result(rhPtr).forceString(toLower(s));
}

void exp_Upper(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    result(rhPtr).forceString(toUpper(s));
}

void exp_Find(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    std::u16string t = argString(rhPtr);
    int64_t start = argInt(rhPtr);
    int32_t found = -1;
    // An empty search text is ruled out because std::u16string::find would report it as found at
    // the start. A start outside the text also gives -1; "an" in "banana" from 2 gives 3.
    if (start >= 0 && start < static_cast<int64_t>(s.size()) && !t.empty()) {
        size_t p = s.find(t, static_cast<size_t>(start));
        if (p != std::u16string::npos) found = static_cast<int32_t>(p);
    }
    result(rhPtr).forceInt(found);
}

void exp_ReverseFind(CRun* rhPtr) {
    std::u16string s = argString(rhPtr);
    std::u16string t = argString(rhPtr);
    int64_t start = argInt(rhPtr);
    const auto len = static_cast<int64_t>(s.size());
    // A start outside the text, including a negative one, means that the whole text is searched.
    if (start > len || start < 0) start = len;
    int32_t found = -1;
    if (!t.empty()) {
        // Scans forward and keeps the last match that begins at or before start. For "an" in
        // "banana" with start 2, the match at 1 is kept and the one at 3 ends the loop. Stepping
        // by p + 1 lets overlapping matches count.
        for (size_t p = s.find(t); p != std::u16string::npos && static_cast<int64_t>(p) <= start; p = s.find(t, p + 1))
            found = static_cast<int32_t>(p);
    }
    result(rhPtr).forceInt(found);
}

void exp_GetClipboard(CRun* rhPtr) { result(rhPtr).forceString(rhPtr->rhApp->getClipboard()); }

void exp_FloatToString(CRun* rhPtr) {
    // Three separate reads keep the arguments in their written order: the value, then digits, then
    // decimals.
    double x = argDouble(rhPtr);
    int digits = argInt(rhPtr);
    int decimals = argInt(rhPtr);
    result(rhPtr).forceString(numberToText(x, digits, decimals));
}

void exp_Platform(CRun* rhPtr) { result(rhPtr).forceString(u"iOS"); }
