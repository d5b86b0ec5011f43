/*
 * Collects the loopback device's output tick by tick in memory and writes it out in one go as a
 * WAV file, header first, numbers low byte first.
 */
#include "SoundRecording.h"

#include <cstdio>

#include "host/AudioDevice.h"

void SoundRecording::renderTick(int frameRate) {
    // The fraction of a frame is carried over: 44100 Hz at 64 ticks a second is 689.0625 frames,
    // so 689 are rendered and every 16th tick gives 690.
    owed_ += static_cast<double>(LOOPBACK_RATE) / (frameRate > 0 ? frameRate : 60);
    const auto frames = static_cast<size_t>(owed_);
    owed_ -= static_cast<double>(frames);
    const size_t at = samples_.size();
    // Zeros first, so a missing device leaves silence.
    samples_.resize(at + frames * LOOPBACK_CHANNELS, 0);
    if (device_ != nullptr) renderLoopback(device_, samples_.data() + at, frames);
}

namespace {
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }
}  // namespace

bool SoundRecording::write(const std::string& path) const {
    const auto dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    tag(b, "RIFF");
    // The RIFF size leaves out the 8 leading bytes: 44 - 8 = 36.
    put32(b, 36 + dataBytes);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, LOOPBACK_CHANNELS);
    put32(b, LOOPBACK_RATE);
    put32(b, LOOPBACK_RATE * LOOPBACK_CHANNELS * 2);
    put16(b, LOOPBACK_CHANNELS * 2);
    put16(b, 16);
    tag(b, "data");
    put32(b, dataBytes);
    for (int16_t s : samples_) put16(b, static_cast<uint16_t>(s));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
