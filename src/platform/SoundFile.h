#pragma once
// A sound file held in memory, read as 16-bit PCM through libsndfile's
// virtual I/O (WAV, AIFF, CAF, FLAC, Ogg Vorbis and Opus, MP3 as the
// installed libsndfile allows). The bytes are borrowed and must outlive it.
//
// open() answers false for data no decoder takes or with no channel; reads
// past the end answer fewer frames (0 at the end), never a negative count.
#include <cstddef>
#include <cstdint>

class SoundFile {
public:
    SoundFile() = default;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    ~SoundFile();

    bool open(const uint8_t* data, size_t size);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // The frame count the file declares; may be an estimate (MP3), and is
    // INT64_MAX when the file gives none (a FLAC stream may not).
    int64_t frames() const { return frames_; }
    bool lengthKnown() const { return frames_ != INT64_MAX; }

    // Reads up to `count` frames of interleaved 16-bit samples; the frames read.
    int64_t read(int16_t* out, int64_t count);
    // Moves to a frame; false when the file cannot seek there.
    bool seek(int64_t frame);

    // The virtual file's state: the data and the read position.
    struct Memory {
        const uint8_t* data = nullptr;
        int64_t size = 0;
        int64_t position = 0;
    };

private:
    Memory memory_;
    void* file_ = nullptr;  // SNDFILE*
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t frames_ = 0;
};

// The read callback's rule: the bytes that may be copied from `position`
// for a request of `count` (never negative, never past the end).
int64_t soundFileReadable(int64_t size, int64_t position, int64_t count);
