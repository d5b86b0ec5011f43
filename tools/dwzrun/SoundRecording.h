#pragma once
// The runner's recording of what the game played: the loopback device
// rendered one frame period after each tick, written as a 16-bit stereo WAV
// at the loopback rate. Without a device the recording is silence of the
// same length, so that a run always gives a file of its length.
#include <AL/alc.h>

#include <cstdint>
#include <string>
#include <vector>

class SoundRecording {
public:
    explicit SoundRecording(ALCdevice* device) : device_(device) {}
    // Renders one period of `frameRate` ticks a second; the periods add up
    // to whole samples over the run.
    void renderTick(int frameRate);
    // False (errno set) when the file cannot be written.
    bool write(const std::string& path) const;

private:
    ALCdevice* device_;
    std::vector<int16_t> samples_;
    double owed_ = 0;
};
