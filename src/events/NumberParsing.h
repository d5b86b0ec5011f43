#pragma once
// Numbers read from and written as text by the events. Neither depends on
// the process locale: the decimal mark is always a point.
#include <string>

class CValue;

// The number at the start of s (after spaces): hexadecimal after "0x",
// binary after "0b", else decimal; an int unless it needs a double. Text
// that does not start a number gives int 0.
void exp_ParseNumber(const std::u16string& s, CValue* v);

// The expression that writes a number with a count of decimals (0 or more),
// rounded to a power of ten (below -1), or with a count of significant
// digits (decimals -1).
std::u16string numberToText(double x, int digits, int decimals);

// A double as "%g" writes it in the C locale.
std::u16string formatGeneral(double x);
