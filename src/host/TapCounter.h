#pragma once
// Counts taps in a row the way SDL counts a mouse's clicks: a press less
// than `interval` seconds after the previous one, and no farther from it
// than `radius` points along either axis, continues the row; any other
// press starts a new row at 1.

class TapCounter {
public:
    TapCounter(double interval, double radius) : interval_(interval), radius_(radius) {}
    // The press at (x, y) at `seconds` on any steady clock: its tap count.
    int press(double x, double y, double seconds);

private:
    double interval_;
    double radius_;
    int count_ = 0;
    double lastX_ = 0, lastY_ = 0, lastTime_ = 0;
};
