/*
 * Builds WAV files in memory as byte vectors, either one tone with an optional pitch sweep and
 * fade or a sequence of notes, and computes the playing time of such a file. Both generators work
 * out the data size first, because the header precedes the samples and stores that size. They then
 * write frames in order through one shared routine that encodes a value in the chosen format. The
 * duration reader relies on the same fixed 44-byte header layout.
 */
#include "dwzwriter/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dwzwriter/ByteWriter.h"

namespace dwzw {

namespace {

int bytesPerSample(SampleFormat f) {
    switch (f) {
        case SampleFormat::U8:
            return 1;
        case SampleFormat::S16:
            return 2;
        case SampleFormat::S24:
            return 3;
        case SampleFormat::F32:
            return 4;
    }
    return 2;
}

void header(ByteWriter& w, int rate, int channels, SampleFormat f, uint32_t dataBytes) {
    const int bps = bytesPerSample(f);
    w.raw("RIFF", 4);
    // The RIFF size excludes its own first 8 bytes, which leaves 36 of the 44 header bytes plus
    // the samples.
    w.u32(36 + dataBytes);
    w.raw("WAVEfmt ", 8);
    w.u32(16);
    w.u16(f == SampleFormat::F32 ? 3 : 1);  // IEEE float or PCM
    w.u16(static_cast<uint16_t>(channels));
    w.u32(static_cast<uint32_t>(rate));
    w.u32(static_cast<uint32_t>(rate * channels * bps));
    w.u16(static_cast<uint16_t>(channels * bps));
    w.u16(static_cast<uint16_t>(bps * 8));
    w.raw("data", 4);
    w.u32(dataBytes);
}

void sample(ByteWriter& w, SampleFormat f, double v) {
    // Clamping keeps the scaled value within the integer type, so an amplitude above 1 flattens
    // peaks instead of wrapping around.
    v = std::clamp(v, -1.0, 1.0);
    switch (f) {
        case SampleFormat::U8:
            // 8-bit WAV samples are unsigned with silence at 128, so -1 to 1 maps to 1 to 255.
            w.u8(static_cast<uint8_t>(std::lround(128 + v * 127)));
            break;
        case SampleFormat::S16:
            w.i16(static_cast<int16_t>(std::lround(v * 32767)));
            break;
        case SampleFormat::S24: {
            auto s = static_cast<int32_t>(std::lround(v * 8388607));
            w.u8(static_cast<uint8_t>(s & 0xFF));
            w.u8(static_cast<uint8_t>((s >> 8) & 0xFF));
            w.u8(static_cast<uint8_t>((s >> 16) & 0xFF));
            break;
        }
        case SampleFormat::F32: {
            auto x = static_cast<float>(v);
            uint32_t bits;
            std::memcpy(&bits, &x, 4);
            w.u32(bits);
            break;
        }
    }
}

}  // namespace

std::vector<uint8_t> toneWav(const Tone& t) {
    ByteWriter w;
    const int bps = bytesPerSample(t.format);
    header(w, t.sampleRate, t.channels, t.format, static_cast<uint32_t>(t.frames * t.channels * bps));
    // A negative end frequency means a constant pitch.
    const double end = t.endFrequency < 0 ? t.frequency : t.endFrequency;
    const double fadeFrames = t.fadeOut * t.sampleRate;
    double phase = 0;
    for (int i = 0; i < t.frames; i++) {
        const double f = t.frequency + (end - t.frequency) * i / std::max(1, t.frames);
        double v = 0;
        if (t.frequency > 0) {
            v = t.square ? (std::sin(phase) >= 0 ? 1.0 : -1.0) : std::sin(phase);
            // Accumulating phase keeps the wave continuous while f changes; in a sweep from 400 to
            // 800 over 100 frames, frame 50 advances at 600.
            phase += 2.0 * M_PI * f / t.sampleRate;
        }
        v *= t.amplitude;
        // With 100 fade frames, the frame 25 before the end is scaled by 0.25 and the last one by
        // 0.01.
        if (fadeFrames > 0 && t.frames - i < fadeFrames) v *= (t.frames - i) / fadeFrames;
        for (int c = 0; c < t.channels; c++) sample(w, t.format, v);
    }
    return w.bytes();
}

std::vector<uint8_t> tuneWav(const std::vector<Note>& notes, int sampleRate, double amplitude) {
    int total = 0;
    for (const Note& n : notes) total += n.frames;
    ByteWriter w;
    header(w, sampleRate, 1, SampleFormat::S16, static_cast<uint32_t>(total * 2));
    for (const Note& n : notes) {
        // Each note fades in and out over 5 ms so that notes do not click.
        const int edge = std::min(n.frames / 2, sampleRate / 200);
        for (int i = 0; i < n.frames; i++) {
            double v = n.frequency > 0 ? std::sin(2.0 * M_PI * n.frequency * i / sampleRate) * amplitude : 0.0;
            if (edge > 0 && i < edge) v *= static_cast<double>(i) / edge;
            if (edge > 0 && n.frames - i < edge) v *= static_cast<double>(n.frames - i) / edge;
            sample(w, SampleFormat::S16, v);
        }
    }
    return w.bytes();
}

int32_t wavDurationMs(const std::vector<uint8_t>& wav) {
    if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0) return 0;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 |
                                     static_cast<uint32_t>(wav[at + 3]) << 24);
    };
    const uint32_t byteRate = u32(28);
    const uint32_t dataBytes = u32(40);
    // The product needs 64 bits once the data passes about 4.29 MB; 88200 bytes at 44100 per
    // second give 2000 ms.
    return byteRate > 0 ? static_cast<int32_t>(static_cast<uint64_t>(dataBytes) * 1000 / byteRate) : 0;
}

}  // namespace dwzw
