#pragma once
// Sound files made in memory for the decoder's tests: any format libsndfile
// writes (WAV, FLAC, Ogg Vorbis/Opus, MP3 where its encoders exist), and
// sines to fill them.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace soundtest {

struct Sink {
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};

inline SF_VIRTUAL_IO sinkIO() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* u) -> sf_count_t { return static_cast<sf_count_t>(static_cast<Sink*>(u)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* u) -> sf_count_t {
        Sink& s = *static_cast<Sink*>(u);
        sf_count_t base = whence == SEEK_CUR ? s.position : whence == SEEK_END ? sf_count_t(s.bytes.size()) : 0;
        s.position = base + offset;
        return s.position;
    };
    io.read = [](void* out, sf_count_t count, void* u) -> sf_count_t {
        Sink& s = *static_cast<Sink*>(u);
        sf_count_t left = sf_count_t(s.bytes.size()) - s.position;
        sf_count_t n = count < left ? count : (left > 0 ? left : 0);
        if (n > 0) std::memcpy(out, s.bytes.data() + s.position, size_t(n));
        s.position += n;
        return n;
    };
    io.write = [](const void* in, sf_count_t count, void* u) -> sf_count_t {
        Sink& s = *static_cast<Sink*>(u);
        size_t end = size_t(s.position + count);
        if (s.bytes.size() < end) s.bytes.resize(end);
        std::memcpy(s.bytes.data() + s.position, in, size_t(count));
        s.position += count;
        return count;
    };
    io.tell = [](void* u) -> sf_count_t { return static_cast<Sink*>(u)->position; };
    return io;
}

// The samples (interleaved) written in the format; empty when libsndfile
// cannot write it here.
inline std::vector<uint8_t> encode(int format, int rate, int channels, const std::vector<int16_t>& samples) {
    Sink sink;
    SF_VIRTUAL_IO io = sinkIO();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info)) return {};
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (f == nullptr) return {};
    sf_writef_short(f, samples.data(), sf_count_t(samples.size()) / channels);
    sf_close(f);
    return sink.bytes;
}

// A sine at the frequency, the same on every channel, half of full scale.
inline std::vector<int16_t> sine(int rate, int channels, int frames, double hz) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            s.push_back(static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * hz * i / rate))));
    return s;
}

}  // namespace soundtest
