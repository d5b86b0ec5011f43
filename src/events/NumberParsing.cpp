/*
 * Turns event text into int or double values and doubles back into text. Reading scans the UTF-16
 * text by hand to fix where the number ends and which type it gets, then hands an ASCII copy to
 * strtodC for the value. Writing joins narrow pieces made by to_chars and to_string, which ascii
 * widens at the end. numberToText picks the form from decimals and leaves the significant-digits
 * case to significant.
 */
#include "events/NumberParsing.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "events/CValue.h"

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// strtod as it reads in the C locale, whatever the process locale is.
double strtodC(const char* text) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, cLocale);
}

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Truncation to 64 bits that saturates and reads NaN as 0.
int64_t toInt64(double d) {
    if (std::isnan(d)) return 0;
    // The bound is 2 to the 63rd, the first double too large for int64_t. Casting it would be
    // undefined, so the limits are answered before the cast.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// Nearest integer, halves away from zero.
double nearest(double d) { return std::round(d); }

double tenPow(int n) { return std::pow(10.0, n); }

// Digits asked beyond this are not written: a double has far fewer, and a
// count from the data file must not make a text of any length.
constexpr int MAX_DIGITS = 400;

std::string format(std::chars_format how, double x, int precision) {
    char buffer[1024];
    if (precision > MAX_DIGITS) precision = MAX_DIGITS;
    // With the precision held to 400, the longest fixed form has 309 digits before the point and
    // 400 after, which fits the buffer.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, x, how, precision);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

std::string longText(int64_t n) { return std::to_string(n); }

// Pads on the left and never cuts: 5 at width 3 gives 005, 1234 stays 1234. The zeros would go
// before a minus sign, so n must not be negative.
std::string zeroPadded(int64_t n, int width) {
    std::string s = std::to_string(n);
    if (width > MAX_DIGITS) width = MAX_DIGITS;
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width - static_cast<int>(s.size())), '0');
    return s;
}

// The significant-digits form of a non-negative finite a.
std::string significant(double a, int digits) {
    digits = std::clamp(digits, -MAX_DIGITS, MAX_DIGITS);
    int o = 0;
    double t;
    if (a < 0.1) {
        // Below 0.1 the mantissa and the exponent are taken apart, so 0.05 starts as t 5 with o
        // -2; 22 fixed decimals would lose the digits of very small numbers.
        std::string s = format(std::chars_format::scientific, a, 22);
        size_t e = s.find('e');
        o = std::atoi(s.c_str() + e + 1);
        t = strtodC(s.substr(0, e).c_str());
    } else {
        t = strtodC(format(std::chars_format::fixed, a, 22).c_str());
    }
    int m = 0;
    // Scales t down to at most 1 and counts the steps: 123.456 ends near 0.123456 with m 3.
    // Exactly 1 stops the loop, so 100 gives m 2 just as 99 does.
    while (t > 1) {
        t *= 0.1;
        m++;
    }
    // For 123.456, u is 2 and k is 3: 3 digits give 123, more digits add decimals, and 2 digits
    // fall through to the exponent form, 1.2e+002.
    const int u = o + (m > 0 ? m - 1 : 0);
    const int k = m > 0 ? u + 1 : u;
    const int lead = m > 0 ? 1 : 0;
    std::string out;
    if (a >= 1 && digits == k) {
        double n = nearest(t * tenPow(digits));
        return longText(toInt64(n / tenPow(digits - lead) * tenPow(digits - lead)));
    }
    if (a >= 1 && digits > k) {
        double i = std::trunc(a);
        out = longText(toInt64(i));
        int w = digits - u;
        if (w < 1) return out;
        double f = nearest((a - i) * tenPow(w - lead));
        if (f < 1) return out;
        return out + "." + zeroPadded(toInt64(f), w - lead);
    }
    if (digits >= 0) {
        int v = digits - lead;
        // Rounds to the wanted digits, then puts the point back: 123.456 with 2 digits gives 12,
        // then 1.2. A whole q is written without a point, so 0.05 becomes 5e-002.
        double q = nearest(t * tenPow(digits)) / tenPow(v);
        if (q != std::trunc(q)) {
            out = format(std::chars_format::fixed, q, v > 1 ? v : 1);
        } else if (q > 0) {
            out = longText(toInt64(q));
        } else if (u == 0) {
            return "0";
        }
    }
    if (u != 0) {
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%c%03d", u < 0 ? '-' : '+', u < 0 ? -u : u);
        out += exponent;
    }
    return out;
}

}  // namespace

void exp_ParseNumber(const std::u16string& s, CValue* v) {
    const size_t len = s.size();
    size_t i = 0;
    while (i < len && s[i] == u' ') i++;
    if (i == len) {
        v->forceInt(0);
        return;
    }
    const char16_t c = s[i];
    if (c == u'0' && len >= 3 && i + 1 < len) {
        const char16_t letter = s[i + 1];
        if (letter == u'x' || letter == u'X' || letter == u'b' || letter == u'B') {
            const bool hex = letter == u'x' || letter == u'X';
            uint32_t value = 0;
            for (size_t p = i + 2; p < len; p++) {
                char16_t d = s[p];
                uint32_t digit;
                if (hex && isDigit(d))
                    digit = static_cast<uint32_t>(d - u'0');
                else if (hex && d >= u'A' && d <= u'F')
                    digit = static_cast<uint32_t>(d - u'A' + 10);
                else if (hex && d >= u'a' && d <= u'f')
                    digit = static_cast<uint32_t>(d - u'a' + 10);
                else if (!hex && (d == u'0' || d == u'1'))
                    digit = static_cast<uint32_t>(d - u'0');
                else
                    break;
                // Unsigned arithmetic keeps the low 32 bits, so 0xFFFFFFFF comes out as -1.
                value = value * (hex ? 16u : 2u) + digit;
            }
            v->forceInt(static_cast<int32_t>(value));
            return;
        }
    }
    // A decimal number may start only with a digit or a minus: +5 and .5 both give 0.
    if (c != u'-' && !isDigit(c)) {
        v->forceInt(0);
        return;
    }
    bool point = false, exponent = false;
    size_t p = c == u'-' ? i + 1 : i;
    for (; p < len; p++) {
        const char16_t d = s[p];
        if (isDigit(d)) continue;
        if (d == u'.') {
            point = true;
            continue;
        }
        if (d == u'D' || d == u'E' || d == u'd' || d == u'e') {
            if (exponent) break;
            exponent = true;
            continue;
        }
        // A sign belongs to the number only after an exponent letter, so 1-2 stops at the minus
        // and reads as 1.
        if ((d == u'+' || d == u'-') && exponent) continue;
        break;
    }
    // The text up to and including the character that stopped the scan; a
    // character beyond ASCII stops the reading just as well as '?'.
    const size_t end = p < len ? p + 1 : len;
    std::string text;
    text.reserve(end);
    for (size_t q = 0; q < end; q++) text.push_back(s[q] < 128 ? static_cast<char>(s[q]) : '?');
    // strtod skips the leading spaces kept in the text. As the text ends at the first refused
    // character, -0x10 arrives as -0x and reads as zero, not as hexadecimal.
    const double d = strtodC(text.c_str());
    // A point or an exponent forces a double even for a whole value: 1e3 is a double, 1000 an int.
    // The int range stops one short of the largest int, so 2147483647 becomes a double.
    if (point || exponent || d != std::trunc(d) || !(d >= -2147483646.0 && d <= 2147483646.0))
        v->forceDouble(d);
    else
        v->forceInt(static_cast<int32_t>(d));
}

std::u16string numberToText(double x, int digits, int decimals) {
    const double a = std::fabs(x);
    std::string out = x < 0 ? "-" : "";
    if (decimals == 0) {
        out += longText(toInt64(std::trunc(a)));
    } else if (decimals >= 1) {
        const double i = std::trunc(a);
        out += longText(toInt64(i)) + ".";
        out += zeroPadded(toInt64(nearest((a - i) * tenPow(decimals))), decimals);
    } else if (decimals < -1) {
        out += longText(toInt64(nearest(a * tenPow(decimals))));
    } else if (!std::isfinite(a)) {
        // The digit count would never end on these.
        out += std::isnan(a) ? "nan" : "inf";
    } else {
        out += significant(a, digits);
    }
    return ascii(out);
}

std::u16string formatGeneral(double x) { return ascii(format(std::chars_format::general, x, 6)); }
