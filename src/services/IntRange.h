#pragma once
// Numbers held to the int range: the one way a wider integer or a double
// becomes an int where it may not fit.
#include <cstdint>

// A sum or difference of ints taken in 64 bits, held to the int range:
// coordinates at the far ends give the widest answer that fits instead of
// wrapping.
int32_t clampToInt(int64_t v);

// A double truncated toward zero, held to the int range; NaN gives 0.
int32_t doubleToInt(double d);
