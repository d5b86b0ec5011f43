// Feeds arbitrary bytes to the sound decoders: the whole-file decoding to
// 16-bit PCM (libsndfile, then FFmpeg for MPEG-4 and CAF), FFmpeg's own
// path alone, and the streaming reader of long sounds (reads, seeks, reads
// past the end).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzDefaults.h"
#include "platform/FFmpegDecoding.h"
#include "platform/SoundDecoding.h"
#include "platform/SoundFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The decoders report every damaged frame on standard error (libmpg123
    // alone hundreds of megabytes an hour): quiet.
    fuzz::addDefaultFlags(argc, argv, 1024, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputMemory memory(64);
    std::vector<int16_t> pcm;
    uint32_t bytes = 0;
    ALenum format = 0;
    int rate = 0;
    // Below the allocation limit: a small file may decode to a lot.
    if (sound_data_decode_pcm16(data, size, &pcm, &bytes, &format, &rate, 16u << 20)) {
        if (bytes != pcm.size() * 2) __builtin_trap();
    }
    std::vector<int16_t> samples;
    int channels = 0;
    if (ffmpeg_decode_pcm16(data, size, 16u << 20, &samples, &channels, &rate) && (channels < 1 || channels > 2))
        __builtin_trap();
    SoundFile file;
    if (file.open(data, size) && file.channels() <= 2) {
        std::vector<int16_t> chunk(4096);
        int64_t perRead = 2048 / file.channels();
        for (int i = 0; i < 8 && file.read(chunk.data(), perRead) > 0; i++) {
        }
        file.seek(0);
        file.read(chunk.data(), perRead);
        // Past the end; a file that gives no length says INT64_MAX.
        file.seek(file.frames() > INT64_MAX - 10 ? INT64_MAX : file.frames() + 10);
        file.read(chunk.data(), perRead);
    }
    memory.check();
    return 0;
}
