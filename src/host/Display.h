#pragma once
// The display the player's window opens on. While a Display lives, the video
// subsystem stays up: an X server with no other client resets when its last
// client leaves, so letting go between the size query and the window would
// lose the display now and then.

class DisplayConnection {
public:
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The desktop's size in pixels; false when no display exists (the caller
    // then keeps its fixed size).
    bool querySize(int* width, int* height) const;

private:
    bool up_ = false;
};

// Whether the screen may dim and lock while nobody touches it (the phone's
// idle timer): disabled keeps it on. With the video subsystem up, SDL's
// screen saver follows; headless the state is only kept.
class IdleTimer {
public:
    void setDisabled(bool disabled);
    bool disabled() const { return disabled_; }

private:
    bool disabled_ = false;
};

// The process's one idle timer.
IdleTimer& idleTimer();
