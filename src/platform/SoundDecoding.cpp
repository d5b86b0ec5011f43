#include "platform/SoundDecoding.h"

#include <algorithm>

#include "platform/FFmpegDecoding.h"
#include "platform/SoundFile.h"

bool sound_data_decode_pcm16(const uint8_t* data, size_t size, std::vector<int16_t>* block, uint32_t* dataSize,
                             ALenum* format, int* sampleRate, uint64_t maxBlock) {
    maxBlock = std::min(maxBlock, MAX_PCM_BLOCK);
    SoundFile file;
    if (!file.open(data, size)) {
        // What libsndfile cannot open: AAC or ALAC in MPEG-4 or CAF.
        std::vector<int16_t> pcm;
        int channels = 0, rate = 0;
        if (!ffmpeg_decode_pcm16(data, size, maxBlock, &pcm, &channels, &rate)) return false;
        *dataSize = static_cast<uint32_t>(pcm.size() * 2);
        *block = std::move(pcm);
        *format = channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        *sampleRate = rate;
        return true;
    }
    const int channels = file.channels();
    if (channels >= 3) return false;
    const uint64_t bytesPerFrame = 2ull * static_cast<uint64_t>(channels);
    // A declared length beyond the cap is refused; a file that declares none
    // is decoded up to the cap like any other.
    if (file.lengthKnown() && static_cast<uint64_t>(file.frames()) > maxBlock / bytesPerFrame) return false;
    // The block grows with what is really decoded, so that a short file
    // declaring a long length allocates only what it holds.
    const int64_t maxFrames = static_cast<int64_t>(maxBlock / bytesPerFrame);
    std::vector<int16_t> pcm;
    constexpr int64_t STEP = 16384;
    int64_t frames = 0;
    while (frames < maxFrames) {
        const int64_t want = std::min(STEP, maxFrames - frames);
        pcm.resize(static_cast<size_t>((frames + want) * channels));
        const int64_t got = file.read(pcm.data() + frames * channels, want);
        frames += got;
        if (got < want) break;
    }
    pcm.resize(static_cast<size_t>(frames * channels));
    *block = std::move(pcm);
    *dataSize = static_cast<uint32_t>(static_cast<uint64_t>(frames) * bytesPerFrame);
    *format = channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    *sampleRate = file.sampleRate();
    return true;
}
