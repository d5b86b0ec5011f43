#pragma once
// The image, font and sound bank chunks, for banks the Application does not
// write itself (damaged records). Image and font banks take whole records
// (each beginning with its handle), as the record builders make them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dwzwriter/Chunks.h"

namespace dwzw {

// nHandles -1: the largest handle + 1.
RawChunk imageBank(const std::vector<std::vector<uint8_t>>& records, int16_t nHandles = -1);
RawChunk fontBank(const std::vector<std::vector<uint8_t>>& records);

// A small 16-bit PCM WAV file: a sine of the given frequency (0: silence).
std::vector<uint8_t> makeWav(int sampleRate, int channels, int frames, double frequency = 440.0);

struct Sound {
    int16_t handle = -1;  // -1: the Application's next free one
    std::string name = "sound";
    int32_t duration = -1;      // -1: taken from the WAV's length
    std::vector<uint8_t> data;  // empty: a 0.1 s WAV
};
std::vector<uint8_t> soundRecord(const Sound& s, bool unicode);
RawChunk soundBank(const std::vector<Sound>& sounds, bool unicode, int16_t nHandles = -1);

}  // namespace dwzw
