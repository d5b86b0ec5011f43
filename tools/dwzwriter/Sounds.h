#pragma once
// Synthesised sounds as WAV files for the sound bank: tones, sweeps and
// short tunes, in the sample formats a WAV file may hold.
#include <cstdint>
#include <vector>

namespace dwzw {

enum class SampleFormat { U8, S16, S24, F32 };

struct Tone {
    int sampleRate = 22050;
    int channels = 1;
    SampleFormat format = SampleFormat::S16;
    int frames = 2205;
    double frequency = 440.0;  // Hz at the start (0: silence)
    double endFrequency = -1;  // Hz at the end, for a sweep (-1: steady)
    double amplitude = 0.5;    // of full scale
    bool square = false;       // a square wave instead of a sine
    double fadeOut = 0;        // seconds of linear fade at the end
};

// A WAV file of the tone (every channel the same).
std::vector<uint8_t> toneWav(const Tone& t);

// A WAV file of notes played one after the other (16-bit mono): each note a
// frequency (0: a rest) and a length in frames.
struct Note {
    double frequency;
    int frames;
};
std::vector<uint8_t> tuneWav(const std::vector<Note>& notes, int sampleRate = 22050, double amplitude = 0.4);

// The length of a WAV file's sound in milliseconds (0 when it is no WAV
// file the writer makes).
int32_t wavDurationMs(const std::vector<uint8_t>& wav);

}  // namespace dwzw
