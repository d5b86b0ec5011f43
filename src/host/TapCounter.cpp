/*
 * Compares each press with the one just before it, not the row's first, so a row may wander.
 */
#include "host/TapCounter.h"

#include <cmath>

int TapCounter::press(double x, double y, double seconds) {
    const bool inRow = count_ > 0 && seconds - lastTime_ < interval_ && std::fabs(x - lastX_) <= radius_ &&
                       std::fabs(y - lastY_) <= radius_;
    count_ = inRow ? count_ + 1 : 1;
    lastX_ = x;
    lastY_ = y;
    lastTime_ = seconds;
    return count_;
}
