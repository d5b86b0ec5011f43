/*
 * Decodes a compressed audio file held in memory to interleaved 16-bit samples, and can wrap them
 * as a WAV file. A Decoder lets FFmpeg read the caller's bytes through readPacket and seekTo,
 * checks the declared sizes, and opens the codec; ffmpeg_decode_pcm16 then feeds it packets and
 * converts each frame through sampleAt. The input is borrowed and must stay alive for the whole
 * call. The allocation bound and log level are settings of the whole process, so they also apply
 * to other FFmpeg use during a decode.
 */
#include "platform/FFmpegDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A read cursor over borrowed bytes; position stays within 0 to size, which both callbacks rely
// on.
struct Memory {
    const uint8_t* data;
    int64_t size;
    int64_t position = 0;
};

// Hands out at most what is left: 10000 bytes read 4096 at a time give 4096, 4096, 1808, then
// AVERROR_EOF. FFmpeg expects that code at the end rather than 0.
int readPacket(void* opaque, uint8_t* buf, int count) {
    auto* m = static_cast<Memory*>(opaque);
    if (count <= 0 || m->position >= m->size) return AVERROR_EOF;
    const int64_t n = std::min<int64_t>(count, m->size - m->position);
    std::memcpy(buf, m->data + m->position, static_cast<size_t>(n));
    m->position += n;
    return static_cast<int>(n);
}

int64_t seekTo(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(opaque);
    // FFmpeg asks for the total size through this flag; the cursor must not move. AVSEEK_FORCE is
    // only a hint and is stripped so that whence can be compared.
    if (whence & AVSEEK_SIZE) return m->size;
    whence &= ~AVSEEK_FORCE;
    int64_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? m->size : 0;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    // Tested before adding, since signed overflow is undefined. A negative offset cannot overflow
    // because base is never negative.
    if (offset > 0 && base > INT64_MAX - offset) return -1;
    const int64_t target = base + offset;
    // Seeking exactly to the end is allowed, and the next read reports end of file. A refused seek
    // leaves the position unchanged.
    if (target < 0 || target > m->size) return -1;
    m->position = target;
    return target;
}

// The decoders size their buffers from the frame length the file declares:
// a few hundred bytes declaring frames of millions of samples would have
// FFmpeg allocate tens of megabytes before the first packet. Encoders write
// 4096 samples a frame (ALAC) or 1024 and 2048 (AAC).
constexpr uint32_t MAX_FRAME_SAMPLES = 65536;
// The ALAC cookie: size, 'alac' and version (4 bytes each), the frame
// length (big-endian), then the compatible version, bit depth, three rice
// parameters and the channel count.
constexpr int ALAC_COOKIE_SIZE = 36;

// Each byte is widened to unsigned before shifting, as a top byte of 0x80 or more would overflow a
// signed int. Bytes 00 00 10 00 give 4096.
uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// What the container declares of its audio streams, checked before
// anything is decoded: at most 2 channels, frames of a sane length, no
// packet larger than the whole file.
bool declaredSizesFit(AVFormatContext* format, int64_t fileSize) {
    for (unsigned i = 0; i < format->nb_streams; i++) {
        AVStream* st = format->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        // The negative test comes first so that the cast to unsigned sees only real lengths.
        if (par->ch_layout.nb_channels > 2 || par->frame_size < 0 ||
            static_cast<uint32_t>(par->frame_size) > MAX_FRAME_SAMPLES)
            return false;
        if (par->codec_id == AV_CODEC_ID_ALAC) {
            if (par->extradata == nullptr || par->extradata_size < ALAC_COOKIE_SIZE) return false;
            // The frame length follows three 4-byte fields, hence offset 12. Four bytes of length,
            // then version, bit depth and three rice parameters put the channel count at 21. The
            // decoder reads this cookie itself, so it is checked as well as the container's
            // figures.
            const uint32_t frameLength = bigEndian32(par->extradata + 12);
            if (frameLength == 0 || frameLength > MAX_FRAME_SAMPLES || par->extradata[21] > 2) return false;
        }
        // The index lists the packets the container declares; one larger than the file cannot be
        // genuine.
        for (int e = 0, n = avformat_index_get_entries_count(st); e < n; e++) {
            const AVIndexEntry* entry = avformat_index_get_entry(st, e);
            if (entry != nullptr && entry->size > fileSize) return false;
        }
    }
    return true;
}

// While a file is decoded no single FFmpeg allocation may exceed a bound
// that grows with the file (its tables are a few bytes per packet) above a
// floor for the decoders' fixed state; FFmpeg's own default is put back
// after.
class AllocationBound {
public:
    explicit AllocationBound(size_t fileSize) {
        // A 10000-byte file would get 320000 and is raised to the 1 MiB floor; a 100000-byte file
        // gets 3200000. The division guards the multiplication against wrapping round to a small
        // bound.
        av_max_alloc(std::max<size_t>(ALLOCATION_FLOOR, fileSize > SIZE_MAX / 32 ? SIZE_MAX : fileSize * 32));
    }
    ~AllocationBound() { av_max_alloc(FFMPEG_DEFAULT); }
    AllocationBound(const AllocationBound&) = delete;
    AllocationBound& operator=(const AllocationBound&) = delete;

private:
    static constexpr size_t ALLOCATION_FLOOR = 1 << 20;
    static constexpr size_t FFMPEG_DEFAULT = INT_MAX;
};

// The open input and decoder, freed together.
struct Decoder {
    // io keeps this member's address, so a Decoder must stay where it was constructed.
    Memory memory;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;

    Decoder(const uint8_t* data, size_t size) : memory{data, static_cast<int64_t>(size)} {}
    ~Decoder() { closeInput(); }
    // Works at any stage of a partial open, because FFmpeg's free functions accept null and reset
    // the pointers. With custom I/O, avformat_close_input leaves io alone, so it is freed by hand
    // afterwards. The buffer is taken from io because FFmpeg may have replaced the one first
    // allocated.
    void closeInput() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Can be called again after a failure: it first frees what the last attempt left and rewinds
    // the data. On false, the partial state waits for the next open or the destructor.
    bool open(const char* container) {
        closeInput();
        memory.position = 0;
        const AVInputFormat* input = av_find_input_format(container);
        if (input == nullptr) return false;
        constexpr int IO_BUFFER = 4096;
        auto* buffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER));
        if (buffer == nullptr) return false;
        io = avio_alloc_context(buffer, IO_BUFFER, 0, &memory, readPacket, nullptr, seekTo);
        if (io == nullptr) {
            // The buffer passes to io only when the context is created, so here it still has to be
            // freed separately.
            av_free(buffer);
            return false;
        }
        format = avformat_alloc_context();
        if (format == nullptr) return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_open_input(&format, nullptr, input, nullptr) < 0) return false;  // frees format
        // Must come before avformat_find_stream_info, which may already decode frames and allocate
        // from the declared sizes.
        if (!declaredSizesFit(format, memory.size)) return false;
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || decoder == nullptr) return false;
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        // These containers can carry other codecs, which are refused even if FFmpeg has a decoder
        // for them.
        if (par->codec_id != AV_CODEC_ID_AAC && par->codec_id != AV_CODEC_ID_ALAC) return false;
        codec = avcodec_alloc_context3(decoder);
        if (codec == nullptr || avcodec_parameters_to_context(codec, par) < 0) return false;
        if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet != nullptr && frame != nullptr;
    }
};

// Scales -1.0..1.0 to 16 bits: 0.5 gives 16384, and 1.0 gives 32768, which is cut to 32767. The
// clamp precedes the cast because converting an out-of-range double is undefined; NaN must be
// filtered out by the caller.
int16_t toS16(double v) { return static_cast<int16_t>(std::clamp(std::nearbyint(v * 32768.0), -32768.0, 32767.0)); }

// One sample of a decoded frame as 16 bits; false for formats not met here.
bool sampleAt(const AVFrame* f, int channel, int index, int16_t* out) {
    const auto fmt = static_cast<AVSampleFormat>(f->format);
    const bool planar = av_sample_fmt_is_planar(fmt);
    const int channels = f->ch_layout.nb_channels;
    const uint8_t* base = planar ? f->extended_data[channel] : f->extended_data[0];
    // Planar frames have one plane per channel; packed ones interleave. In packed stereo, sample 3
    // of channel 1 is at 3 * 2 + 1 = 7.
    const int at = planar ? index : index * channels + channel;
    switch (av_get_packed_sample_fmt(fmt)) {
        case AV_SAMPLE_FMT_S16:
            *out = reinterpret_cast<const int16_t*>(base)[at];
            return true;
        // Keeps the upper 16 of the 32 bits, without rounding.
        case AV_SAMPLE_FMT_S32:
            *out = static_cast<int16_t>(reinterpret_cast<const int32_t*>(base)[at] >> 16);
            return true;
        case AV_SAMPLE_FMT_FLT: {
            float v = reinterpret_cast<const float*>(base)[at];
            *out = std::isnan(v) ? 0 : toS16(v);
            return true;
        }
        case AV_SAMPLE_FMT_DBL: {
            double v = reinterpret_cast<const double*>(base)[at];
            *out = std::isnan(v) ? 0 : toS16(v);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

// The three outputs are written only on success; on false they keep their old values.
bool ffmpeg_decode_pcm16(const uint8_t* data, size_t size, uint64_t maxBytes, std::vector<int16_t>* samples,
                         int* channels, int* sampleRate) {
    if (data == nullptr || size == 0) return false;
    av_log_set_level(AV_LOG_QUIET);
    const AllocationBound bound(size);
    Decoder d(data, size);
    if (!d.open("mov") && !d.open("caf")) return false;
    const int nch = d.codec->ch_layout.nb_channels;
    if (nch < 1 || nch > 2 || d.codec->sample_rate <= 0) return false;
    // Two bytes per sample, and only whole sample frames are stored: a limit of 7 bytes allows 3
    // samples, so stereo stops after 2.
    const uint64_t maxSamples = maxBytes / 2;
    std::vector<int16_t> out;
    bool ok = true;
    // One packet may yield no frame or several, so frames are taken until the decoder has none
    // ready.
    auto drain = [&]() {
        while (avcodec_receive_frame(d.codec, d.frame) == 0) {
            // The output has a single channel count; a change midway would break the interleaving,
            // so the decode fails.
            if (d.frame->ch_layout.nb_channels != nch) ok = false;
            for (int i = 0; ok && i < d.frame->nb_samples && out.size() + nch <= maxSamples; i++)
                for (int c = 0; c < nch && ok; c++) {
                    int16_t s = 0;
                    ok = sampleAt(d.frame, c, i, &s);
                    out.push_back(s);
                }
            av_frame_unref(d.frame);
        }
    };
    while (ok && out.size() + nch <= maxSamples && av_read_frame(d.format, d.packet) >= 0) {
        if (d.packet->stream_index == d.stream && avcodec_send_packet(d.codec, d.packet) >= 0) drain();
        av_packet_unref(d.packet);
    }
    // A null packet tells the decoder that input has ended, releasing frames it still holds back.
    // The size limit inside drain still applies.
    avcodec_send_packet(d.codec, nullptr);
    drain();
    if (!ok) return false;
    *samples = std::move(out);
    *channels = nch;
    *sampleRate = d.codec->sample_rate;
    return true;
}

std::vector<uint8_t> ffmpeg_decode_to_wav(const uint8_t* data, size_t size, uint64_t maxBytes) {
    std::vector<int16_t> pcm;
    int channels = 0, rate = 0;
    if (!ffmpeg_decode_pcm16(data, size, maxBytes, &pcm, &channels, &rate)) return {};
    std::vector<uint8_t> wav;
    // Writes the low byte first, as WAV requires, whatever the host's byte order: 44100 in 4 bytes
    // becomes 44 AC 00 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++) wav.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    };
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    // WAV sizes are 32-bit, so maxBytes has to leave room below 4 GiB for the data and the 36
    // bytes added next.
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    tag("RIFF");
    // Counts everything after this field: 4 for WAVE, 24 for the format chunk and 8 for the data
    // chunk's header. 400 data bytes give 436.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per sample frame: 44100 Hz stereo gives 176400 and 4.
    put(static_cast<uint32_t>(rate * channels * 2), 4);
    put(static_cast<uint32_t>(channels * 2), 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (int16_t s : pcm) put(static_cast<uint16_t>(s), 2);
    return wav;
}
