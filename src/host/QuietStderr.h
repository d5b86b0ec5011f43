#pragma once
// Standard error sent nowhere while one lives. Libraries report every
// backend they try on it while looking for a display or an audio device
// (Wayland's "XDG_RUNTIME_DIR is invalid", ALSA's and PulseAudio's
// complaints); the player says in one line what came of the search.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
