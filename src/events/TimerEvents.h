#pragma once
// A named timer event scheduled by the timer actions; the frame runtime
// keeps the list (rh4TimerEvents) and the event program's timer pass runs it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

// Named timers keep their times within +-2^53 ms, so that an int interval
// added to one cannot overflow.
inline constexpr int64_t timerTimeLimit = int64_t{1} << 53;

// The timer's milliseconds truncated to a whole number and held within the
// limit; NaN reads as 0.
inline int64_t timerMilliseconds(double timer) {
    if (std::isnan(timer)) return 0;
    constexpr double limit = static_cast<double>(timerTimeLimit);
    return static_cast<int64_t>(std::clamp(std::trunc(timer), -limit, limit));
}

struct tagTimerEvent {
    std::unique_ptr<tagTimerEvent> teNext;
    int32_t teType = 0;  // 0 fires once, otherwise repeats
    std::u16string teName;
    // Times in milliseconds of the frame's timer, which may run past the
    // int range.
    int64_t teFireTime = 0;
    int32_t teInterval = 0;
    int64_t teNextTime = 0;  // 0 until the first firing
    int32_t teLoopsLeft = 0;
    int32_t teIndex = 0;
    bool teDelete = false;
};
