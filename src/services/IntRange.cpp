/*
 * Saturates at the int limits where a plain cast would wrap or be undefined.
 */
#include "services/IntRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t clampToInt(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t doubleToInt(double d) {
    if (std::isnan(d)) return 0;
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined behaviour.
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}
