/*
 * Answers the time as std::chrono's steady clock in fractional seconds.
 */
#include "host/Clock.h"

#include <chrono>

double SteadyClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
