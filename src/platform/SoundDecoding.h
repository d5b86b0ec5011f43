#pragma once
// Turns a sound file held in memory into one block of 16-bit PCM for an
// OpenAL buffer: through libsndfile, else (AAC or ALAC in MPEG-4 or CAF)
// through FFmpeg.
#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest PCM block a sound may ask for (about 25 minutes of 44.1 kHz
// stereo): a file's declared length cannot make the player allocate more.
constexpr uint64_t MAX_PCM_BLOCK = 256ull << 20;

// Decodes the whole file: `block` gets interleaved samples, `dataSize` their
// size in bytes, `format` AL_FORMAT_MONO16 or AL_FORMAT_STEREO16, and
// `sampleRate` the file's rate. False (nothing set) for data no decoder
// opens, 3 channels or more, or a declared length beyond `maxBlock` bytes
// (a file that decodes to more, or declares no length, is cut there).
bool sound_data_decode_pcm16(const uint8_t* data, size_t size, std::vector<int16_t>* block, uint32_t* dataSize,
                             ALenum* format, int* sampleRate, uint64_t maxBlock = MAX_PCM_BLOCK);
