#pragma once
// Where the player's time comes from: the monotonic clock in play, a clock
// moved by hand in tests and the headless runner. Seconds as a double.

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed start; never goes back.
    virtual double now() const = 0;
};

// std::chrono::steady_clock.
class SteadyClock : public Clock {
public:
    double now() const override;
};

// Stands still until advanced; starts at the given time.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0.0) : time_(start) {}
    double now() const override { return time_; }
    // Negative steps are ignored: the clock never goes back.
    void advance(double seconds) {
        if (seconds > 0) time_ += seconds;
    }

private:
    double time_;
};
