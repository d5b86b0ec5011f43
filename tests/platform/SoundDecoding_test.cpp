#include "platform/SoundDecoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dwzwriter/Banks.h"
#include "dwzwriter/Sounds.h"
#include "platform/FFmpegTestSupport.h"
#include "platform/SoundFile.h"
#include "platform/SoundTestSupport.h"

namespace platform_SoundDecoding_test {

using dwzw::SampleFormat;

namespace {

struct Decoded {
    bool ok = false;
    std::vector<int16_t> pcm;
    uint32_t size = 0;
    ALenum format = 0;
    int rate = 0;
};

Decoded decode(const std::vector<uint8_t>& data) {
    Decoded d;
    d.ok = sound_data_decode_pcm16(data.data(), data.size(), &d.pcm, &d.size, &d.format, &d.rate);
    return d;
}

// The peak of the decoded samples, as a fraction of full scale.
double peak(const std::vector<int16_t>& pcm) {
    int m = 0;
    for (int16_t s : pcm) m = std::max(m, std::abs(int(s)));
    return m / 32768.0;
}

}  // namespace

// Every WAV sample format comes back as 16 bits at the same level.
TEST(SoundDecoding, WavFormatsDecodeToSixteenBits) {
    struct Case {
        const char* name;
        int channels;
        SampleFormat format;
    } cases[] = {
        {"mono 8-bit", 1, SampleFormat::U8},     {"mono 16-bit", 1, SampleFormat::S16},
        {"stereo 16-bit", 2, SampleFormat::S16}, {"mono 24-bit", 1, SampleFormat::S24},
        {"stereo float", 2, SampleFormat::F32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 441 Hz at 0.5 of full scale, 1000 frames at 22050 Hz.
        auto wav = dwzw::toneWav(dwzw::Tone{
            .sampleRate = 22050, .channels = c.channels, .format = c.format, .frames = 1000, .frequency = 441});
        Decoded d = decode(wav);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, 22050);
        EXPECT_EQ(d.format, c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
        EXPECT_EQ(d.size, 1000u * 2u * unsigned(c.channels));
        EXPECT_EQ(d.pcm.size(), 1000u * unsigned(c.channels));
        EXPECT_NEAR(peak(d.pcm), 0.5, 0.01);
        // A quarter period in (12.5 frames) the sine is near its top.
        EXPECT_NEAR(d.pcm[size_t(12 * c.channels)] / 32768.0, 0.5 * std::sin(2 * M_PI * 441 * 12 / 22050), 0.01);
    }
}

TEST(SoundDecoding, SixteenBitSamplesComeBackUnchanged) {
    std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    auto wav = soundtest::encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, samples);
    Decoded d = decode(wav);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pcm, samples);
}

// Compressed formats as the installed libsndfile writes them.
TEST(SoundDecoding, CompressedFormatsDecode) {
    struct Case {
        const char* name;
        int format;
    } cases[] = {
        {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},        {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"Ogg Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},       {"AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"CAF", SF_FORMAT_CAF | SF_FORMAT_PCM_16},
#ifdef SF_FORMAT_MPEG
        {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rate = 48000;
        auto data = soundtest::encode(c.format, rate, 2, soundtest::sine(rate, 2, rate / 2, 440));
        if (data.empty()) {
            ADD_FAILURE() << "libsndfile here cannot write " << c.name;
            continue;
        }
        Decoded d = decode(data);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.format, AL_FORMAT_STEREO16);
        EXPECT_EQ(d.rate, rate);
        // Encoders may pad the start and the end a little.
        EXPECT_NEAR(double(d.pcm.size()) / 2, rate / 2, rate / 10);
        EXPECT_NEAR(peak(d.pcm), 0.5, 0.05);
    }
}

// What libsndfile cannot open goes to FFmpeg: AAC and ALAC in MPEG-4 and
// CAF.
TEST(SoundDecoding, AacAndAlacDecodeThroughFFmpeg) {
    struct Case {
        const char* codec;
        const char* container;
        int channels;
        bool lossless;
    } cases[] = {
        {"aac", "mp4", 2, false}, {"aac", "ipod", 1, false}, {"alac", "ipod", 2, true}, {"alac", "caf", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " in " + c.container);
        const int rate = 44100;
        auto samples = soundtest::sine(rate, c.channels, rate / 2, 440);
        auto data = soundtest::ffmpegEncode(c.codec, c.container, rate, c.channels, samples);
        ASSERT_FALSE(data.empty()) << "FFmpeg here cannot write it";
        SoundFile sndfile;
        EXPECT_FALSE(sndfile.open(data.data(), data.size())) << "libsndfile opens it itself";
        Decoded d = decode(data);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, rate);
        EXPECT_EQ(d.format, c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
        EXPECT_EQ(d.size, d.pcm.size() * 2);
        EXPECT_NEAR(double(d.pcm.size()) / c.channels, rate / 2, rate / 10);
        // Lossy coding rings at the edges: the level of the middle half (a
        // sine of 0.5 has a root mean square of 0.354).
        double sum = 0;
        const size_t from = d.pcm.size() / 4, to = d.pcm.size() * 3 / 4;
        for (size_t i = from; i < to; i++) sum += (d.pcm[i] / 32768.0) * (d.pcm[i] / 32768.0);
        EXPECT_NEAR(std::sqrt(sum / double(to - from)), 0.354, 0.02);
        if (c.lossless) {
            EXPECT_EQ(d.pcm, samples);
        }
        // Cut: the declared bytes never go past the limit asked for.
        std::vector<int16_t> pcm;
        uint32_t size = 0;
        ALenum format = 0;
        int r = 0;
        ASSERT_TRUE(sound_data_decode_pcm16(data.data(), data.size(), &pcm, &size, &format, &r, 4000));
        EXPECT_LE(size, 4000u);
        // Damaged: the second half gone.
        std::vector<uint8_t> cut(data.begin(), data.begin() + std::ptrdiff_t(data.size() / 2));
        std::vector<uint8_t> noisy = data;
        for (size_t i = 0; i < noisy.size(); i += 7) noisy[i] = uint8_t(noisy[i] * 31 + 5);
        decode(cut);
        decode(noisy);
    }
}

TEST(SoundDecoding, RefusesThreeChannelsAndDamagedData) {
    auto three = soundtest::encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 3, soundtest::sine(8000, 3, 100, 440));
    ASSERT_FALSE(three.empty());
    auto wav = dwzw::makeWav(8000, 1, 100);
    std::vector<uint8_t> header(wav.begin(), wav.begin() + 20);
    std::vector<uint8_t> noise(300);
    for (size_t i = 0; i < noise.size(); i++) noise[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> badFormat = wav;
    badFormat[20] = 0x77;  // no such WAV encoding
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {{"three channels", three},
                 {"empty", {}},
                 {"header cut", header},
                 {"noise", noise},
                 {"unknown encoding", badFormat}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(c.data).ok);
    }
}

// A WAV whose data chunk claims 2 GB but holds 100 frames gives the 100.
TEST(SoundDecoding, DeclaredLengthBeyondTheDataAllocatesOnlyTheData) {
    auto wav = dwzw::makeWav(8000, 1, 100);
    wav[40] = wav[41] = wav[42] = 0xFF;
    wav[43] = 0x7F;
    Decoded d = decode(wav);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pcm.size(), 100u);
    EXPECT_EQ(d.size, 200u);
}

// The read callback's count: up to the end, never negative.
TEST(SoundDecoding, ReadsPastTheEndGiveOnlyWhatRemains) {
    struct Case {
        int64_t size, position, count, readable;
    } cases[] = {
        {100, 0, 10, 10}, {100, 95, 10, 5}, {100, 100, 10, 0},        {100, 150, 10, 0},
        {100, -5, 10, 0}, {100, 10, -3, 0}, {100, 0, INT64_MAX, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundFileReadable(c.size, c.position, c.count), c.readable)
            << "size " << c.size << " position " << c.position << " count " << c.count;
}

namespace {
// The offset of the first occurrence of the bytes; npos when none.
size_t find(const std::vector<uint8_t>& data, const std::string& bytes) {
    auto at = std::search(data.begin(), data.end(), bytes.begin(), bytes.end());
    return at == data.end() ? std::string::npos : size_t(at - data.begin());
}
void putBigEndian32(std::vector<uint8_t>& data, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) data[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
}  // namespace

// A FLAC stream need not say how long it is (its STREAMINFO then counts 0
// samples): rather than a block of the declared length, it decodes like
// any other, cut at the block limit.
TEST(SoundDecoding, FlacWithoutLengthDecodesUpToTheLimit_Departure) {
    auto samples = soundtest::sine(8000, 1, 1000, 440);
    auto flac = soundtest::encode(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, samples);
    ASSERT_FALSE(flac.empty());
    // "fLaC", the block header and the block and frame sizes (18 bytes in
    // all), then 20 bits of rate, 3 of channels, 5 of depth and the 36 bits
    // of the sample count.
    ASSERT_EQ(find(flac, "fLaC"), 0u);
    flac[21] &= 0xF0;
    for (size_t i = 22; i < 26; i++) flac[i] = 0;
    SoundFile probe;
    ASSERT_TRUE(probe.open(flac.data(), flac.size()));
    ASSERT_FALSE(probe.lengthKnown());
    struct Case {
        const char* name;
        uint64_t limit;
        size_t frames;
    } cases[] = {{"whole", MAX_PCM_BLOCK, 1000}, {"cut at 400 bytes", 400, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d;
        d.ok = sound_data_decode_pcm16(flac.data(), flac.size(), &d.pcm, &d.size, &d.format, &d.rate, c.limit);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, 8000);
        EXPECT_EQ(d.size, c.frames * 2);
        EXPECT_EQ(d.pcm, std::vector<int16_t>(samples.begin(), samples.begin() + std::ptrdiff_t(c.frames)));
    }
}

// The ALAC decoder sizes its buffers from the frame length the file
// declares, FFmpeg its packets from the sample table: sizes that no file
// of this length can hold are refused before anything is decoded, though
// a decoder could try them.
TEST(SoundDecoding, AlacDeclaringMoreThanItHoldsIsRefused_Departure) {
    const auto samples = soundtest::sine(44100, 1, 4410, 440);
    // The ALAC cookie (36 bytes, "alac") holds the frame length at 12.
    auto withFrameLength = [](std::vector<uint8_t> data, uint32_t frames) {
        size_t cookie = find(data, std::string("\0\0\0\x24"
                                               "alac",
                                               8));
        if (cookie != std::string::npos) putBigEndian32(data, cookie + 12, frames);
        return data;
    };
    // The sample table's first size: "stsz", version and flags, a common
    // size (0), the count, then the sizes.
    auto withFirstPacketOf = [](std::vector<uint8_t> data, uint32_t bytes) {
        size_t table = find(data, "stsz");
        if (table != std::string::npos) putBigEndian32(data, table + 16, bytes);
        return data;
    };
    const auto caf = soundtest::ffmpegEncode("alac", "caf", 44100, 1, samples);
    const auto m4a = soundtest::ffmpegEncode("alac", "ipod", 44100, 1, samples);
    ASSERT_FALSE(caf.empty());
    ASSERT_FALSE(m4a.empty());
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool decodes;
    } cases[] = {
        {"as written: 4096 samples a frame", withFrameLength(caf, 4096), true},
        {"frames of 131072 samples", withFrameLength(caf, 131072), false},
        {"frames of 16 million samples", withFrameLength(caf, 0xF61000), false},
        {"in MPEG-4, frames of 131072 samples", withFrameLength(m4a, 131072), false},
        {"a packet of 1 MB", withFirstPacketOf(m4a, 1 << 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decode(c.data);
        EXPECT_EQ(d.ok, c.decodes);
        if (c.decodes) {
            EXPECT_EQ(d.pcm, samples);
        }
    }
}

}  // namespace platform_SoundDecoding_test
