#pragma once
// Decodes, from memory, what libsndfile cannot open: AAC or ALAC in an
// MPEG-4 or CAF container, through libavformat and libavcodec. Only those
// two containers and two codecs are tried.
#include <cstddef>
#include <cstdint>
#include <vector>

// Interleaved 16-bit samples of the whole file, cut at `maxBytes`; false
// for anything else, damaged data, 3 channels or more, or declared sizes
// (frame length, packets) that would make the decoder allocate far more
// than the file warrants.
bool ffmpeg_decode_pcm16(const uint8_t* data, size_t size, uint64_t maxBytes, std::vector<int16_t>* samples,
                         int* channels, int* sampleRate);

// The same samples as a 16-bit PCM WAV file (for the streaming player,
// which reads files through libsndfile); empty when decoding fails.
std::vector<uint8_t> ffmpeg_decode_to_wav(const uint8_t* data, size_t size, uint64_t maxBytes);
