/*
 * Builds the payloads of the image, font and sound bank chunks, and a synthetic WAV for sounds
 * that bring no data. Each bank is a count header followed by its records back to back, gathered
 * in a ByteWriter and returned as a RawChunk with flags 0. Image and font records pass through
 * unchanged, while sounds are first serialised by soundRecord.
 */
#include "dwzwriter/Banks.h"

#include <algorithm>
#include <cmath>

namespace dwzw {

namespace {
// Little-endian; a record under two bytes counts as handle 0.
int16_t recordHandle(const std::vector<uint8_t>& r) {
    return r.size() < 2 ? int16_t{0} : static_cast<int16_t>(r[0] | (r[1] << 8));
}
}  // namespace

RawChunk imageBank(const std::vector<std::vector<uint8_t>>& records, int16_t nHandles) {
    int16_t n = nHandles;
    // A count of 0 or more is written as given, even if it disagrees with the records. Otherwise
    // handles 0 and 4 give 5, though the record count is 2.
    if (n < 0) {
        n = 0;
        for (const auto& r : records) n = std::max<int16_t>(n, static_cast<int16_t>(recordHandle(r) + 1));
    }
    ByteWriter w;
    w.i16(n);
    w.i16(static_cast<int16_t>(records.size()));
    for (const auto& r : records) w.raw(r);
    return RawChunk{chunk::images, 0, w.bytes()};
}

RawChunk fontBank(const std::vector<std::vector<uint8_t>>& records) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(records.size()));
    for (const auto& r : records) w.raw(r);
    return RawChunk{chunk::fonts, 0, w.bytes()};
}

std::vector<uint8_t> makeWav(int sampleRate, int channels, int frames, double frequency) {
    ByteWriter w;
    uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    w.raw("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 is 36.
    w.u32(36 + dataBytes);
    w.raw("WAVEfmt ", 8);
    w.u32(16);
    w.u16(1);  // PCM
    w.u16(static_cast<uint16_t>(channels));
    w.u32(static_cast<uint32_t>(sampleRate));
    w.u32(static_cast<uint32_t>(sampleRate * channels * 2));
    w.u16(static_cast<uint16_t>(channels * 2));
    w.u16(16);
    w.raw("data", 4);
    w.u32(dataBytes);
    for (int i = 0; i < frames; i++) {
        double v = frequency > 0 ? std::sin(2.0 * M_PI * frequency * i / sampleRate) : 0.0;
        for (int c = 0; c < channels; c++) w.i16(static_cast<int16_t>(v * 8000));
    }
    return w.bytes();
}

std::vector<uint8_t> soundRecord(const Sound& s, bool unicode) {
    std::vector<uint8_t> data = s.data.empty() ? makeWav(22050, 1, 2205) : s.data;
    int32_t duration = s.duration;
    if (duration < 0) {
        // 16-bit PCM: the length in ms from the data size and the format.
        uint32_t rate = data.size() >= 28 ? static_cast<uint32_t>(data[24] | data[25] << 8 | data[26] << 16 |
                                                                  static_cast<uint32_t>(data[27]) << 24)
                                          : 0;
        int channels = data.size() >= 24 ? data[22] : 1;
        // Assumes a 44-byte header. The default WAV has 4454 bytes: 4410 / 2 / 1 = 2205 samples,
        // and 2205 * 1000 / 22050 = 100 ms.
        size_t samples = data.size() > 44 ? (data.size() - 44) / 2 / static_cast<size_t>(std::max(channels, 1)) : 0;
        duration = rate > 0 ? static_cast<int32_t>(samples * 1000 / rate) : 0;
    }
    ByteWriter w(unicode);
    w.i16(s.handle);
    // The length field counts characters, not bytes, and the name has no terminator.
    size_t n = w.strChars(s.name);
    w.i16(static_cast<int16_t>(n));
    w.strFixed(s.name, n);
    w.i32(duration);
    w.i32(static_cast<int32_t>(data.size()));
    w.raw(data);
    return w.bytes();
}

RawChunk soundBank(const std::vector<Sound>& sounds, bool unicode, int16_t nHandles) {
    int16_t n = nHandles;
    if (n < 0) {
        n = 0;
        // A sound left at handle -1 adds 0 here, so it does not raise the count.
        for (const auto& s : sounds) n = std::max<int16_t>(n, static_cast<int16_t>(s.handle + 1));
    }
    ByteWriter w(unicode);
    w.i16(n);
    w.i16(static_cast<int16_t>(sounds.size()));
    for (const auto& s : sounds) w.raw(soundRecord(s, unicode));
    return RawChunk{chunk::sounds, 0, w.bytes()};
}

}  // namespace dwzw
