/*
 * Lets libsndfile read a sound from borrowed memory and delivers its samples as 16-bit integers.
 * open() records the data in memory_ and passes its address to the library, whose callbacks then
 * measure, seek and copy through it. The object must therefore stay where it is while open, and
 * memory_ may change hands only after close(). read() pulls float chunks and converts them.
 */
#include "platform/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

int64_t soundFileReadable(int64_t size, int64_t position, int64_t count) {
    // Ruling out a position at or past the end first keeps the subtraction positive. With size 100
    // and position 90, a request for 20 gives 10.
    if (count <= 0 || position < 0 || position >= size) return 0;
    return std::min(count, size - position);
}

namespace {
SoundFile::Memory& memoryOf(void* user) { return *static_cast<SoundFile::Memory*>(user); }

sf_count_t getLength(void* user) { return memoryOf(user).size; }

sf_count_t seekTo(sf_count_t offset, int whence, void* user) {
    SoundFile::Memory& m = memoryOf(user);
    int64_t base = whence == SEEK_CUR ? m.position : whence == SEEK_END ? m.size : 0;
    // Kept within [0, size]: a wild offset cannot move the reader off the data.
    int64_t target = offset > 0 && base > INT64_MAX - offset ? m.size : base + offset;
    // With size 100 and position 90, an offset of 50 from the current position lands on 100, and
    // one of -200 lands on 0.
    m.position = std::clamp<int64_t>(target, 0, m.size);
    return m.position;
}

sf_count_t readBytes(void* out, sf_count_t count, void* user) {
    SoundFile::Memory& m = memoryOf(user);
    int64_t n = soundFileReadable(m.size, m.position, count);
    if (n > 0) std::memcpy(out, m.data + m.position, static_cast<size_t>(n));
    m.position += n;
    return n;
}

// Fills the table's write slot; files are opened for reading only.
sf_count_t writeBytes(const void*, sf_count_t, void*) { return 0; }

sf_count_t tell(void* user) { return memoryOf(user).position; }

SF_VIRTUAL_IO virtualIO = {getLength, seekTo, readBytes, writeBytes, tell};
}  // namespace

SoundFile::~SoundFile() { close(); }

bool SoundFile::open(const uint8_t* data, size_t size) {
    // An earlier handle still points at memory_, so it is closed before the data is replaced.
    close();
    if (data == nullptr || size == 0) return false;
    memory_ = Memory{data, static_cast<int64_t>(size), 0};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&virtualIO, SFM_READ, &info, &memory_);
    if (f == nullptr) return false;
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        // file_ is not set yet, so close() would not release this handle.
        sf_close(f);
        return false;
    }
    file_ = f;
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    frames_ = info.frames;
    return true;
}

void SoundFile::close() {
    if (file_ != nullptr) sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
    channels_ = sampleRate_ = 0;
    frames_ = 0;
}

int64_t SoundFile::read(int16_t* out, int64_t count) {
    if (file_ == nullptr || count <= 0 || channels_ > 64) return 0;
    // Read as floats in [-1, 1] whatever the file holds (libsndfile reads
    // float files as shorts unscaled), then to 16 bits: 16-bit files come
    // back unchanged.
    constexpr int64_t CHUNK = 4096;
    float buffer[CHUNK];
    // Whole frames per chunk: 2048 for stereo, 64 at the 64-channel limit. The caller's buffer
    // must hold count times channels_ samples.
    const int64_t perRead = std::max<int64_t>(1, CHUNK / channels_);
    int64_t done = 0;
    while (done < count) {
        sf_count_t n = sf_readf_float(static_cast<SNDFILE*>(file_), buffer, std::min(perRead, count - done));
        // End of data or a decoding error stops the loop; the frames already converted still
        // count.
        if (n <= 0) break;
        int16_t* to = out + done * channels_;
        for (int64_t i = 0; i < n * channels_; i++) {
            // NaN is replaced first because clamping would let it through to the integer cast. 0.5
            // becomes 16384, while 1.0 scales to 32768 and is clamped to 32767.
            float v = std::isnan(buffer[i]) ? 0.0f : std::nearbyint(buffer[i] * 32768.0f);
            to[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
        done += n;
    }
    return done;
}

bool SoundFile::seek(int64_t frame) {
    if (file_ == nullptr || frame < 0) return false;
    // The position counts frames, not samples, whatever the channel count.
    return sf_seek(static_cast<SNDFILE*>(file_), frame, SEEK_SET) >= 0;
}
