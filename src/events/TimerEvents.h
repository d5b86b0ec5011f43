#pragma once
// A named timer event scheduled by the timer actions; the frame runtime
// keeps the list (rh4TimerEvents) and the event program's timer pass runs it.
#include <cstdint>
#include <memory>
#include <string>

struct tagTimerEvent {
    std::unique_ptr<tagTimerEvent> teNext;
    int32_t teType = 0;  // 0 fires once, otherwise repeats
    std::u16string teName;
    int32_t teFireTime = 0;
    int32_t teInterval = 0;
    int32_t teNextTime = 0;  // 0 until the first firing
    int32_t teLoopsLeft = 0;
    int32_t teIndex = 0;
    bool teDelete = false;
};
