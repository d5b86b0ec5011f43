#pragma once
// Tests that play through OpenAL use the loopback device, never a sound
// card: the output is chosen for the test and put back to silent after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/AudioDevice.h"

class LoopbackAudio : public testing::Test {
protected:
    void SetUp() override { setAudioOutput(AudioOutput::Loopback); }
    void TearDown() override { setAudioOutput(AudioOutput::Silent); }

    // Renders `frames` stereo frames of the device; the left channel.
    static std::vector<int16_t> render(ALCdevice* device, size_t frames) {
        std::vector<int16_t> both(frames * LOOPBACK_CHANNELS);
        EXPECT_TRUE(renderLoopback(device, both.data(), frames));
        std::vector<int16_t> left;
        for (size_t i = 0; i < both.size(); i += LOOPBACK_CHANNELS) left.push_back(both[i]);
        return left;
    }
    static double energy(const std::vector<int16_t>& s) {
        double sum = 0;
        for (int16_t v : s) sum += (v / 32768.0) * (v / 32768.0);
        return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
    }
};
