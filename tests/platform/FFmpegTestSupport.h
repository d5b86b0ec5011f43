/*
 * Encodes 16-bit samples into a complete audio file and returns the file's bytes. The encoder
 * turns frames into packets, the muxer writes these to a temporary file, and the file is read back
 * once its trailer is written. A missing encoder or a failed set-up step gives an empty vector
 * instead of an error, so callers have to check for that.
 */
#pragma once
// AAC and ALAC files made with FFmpeg's own encoders for the decoder's
// tests (written to a temporary file, then read back into memory).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace soundtest {

// `samples` interleaved 16-bit; codec "aac" or "alac"; container "mp4",
// "ipod" (.m4a) or "caf". Empty when FFmpeg here cannot make it.
inline std::vector<uint8_t> ffmpegEncode(const char* codecName, const char* container, int rate, int channels,
                                         const std::vector<int16_t>& samples) {
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (codec == nullptr) return {};
    // The process id keeps test programs that run at the same time from writing to the same file.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("dwzff-" + std::to_string(getpid()) + "-" + codecName + "." + container))
                           .string();
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, container, path.c_str()) < 0) return {};
    AVStream* st = avformat_new_stream(oc, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->sample_rate = rate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->sample_fmt = codec->sample_fmts[0];
    c->bit_rate = 128000;
    c->time_base = AVRational{1, rate};
    // Containers such as mp4 keep the codec's configuration in the file header, not in the
    // packets. The flag has to be set before the encoder is opened, since opening produces that
    // data.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    std::vector<uint8_t> out;
    // The order matters: the stream's parameters are copied from the opened encoder, and the
    // header is written from them. The first failure skips the rest and leaves `out` empty.
    if (avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, c) >= 0 &&
        avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0) {
        st->time_base = AVRational{1, rate};
        AVFrame* f = av_frame_alloc();
        AVPacket* pkt = av_packet_alloc();
        // A frame size of 0 means that the encoder takes frames of any length.
        const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
        const int total = static_cast<int>(samples.size()) / channels;
        auto drain = [&]() {
            while (avcodec_receive_packet(c, pkt) == 0) {
                av_packet_rescale_ts(pkt, c->time_base, st->time_base);
                pkt->stream_index = st->index;
                av_interleaved_write_frame(oc, pkt);
            }
        };
        // With 2500 samples per channel and frames of 1024, the frames hold 1024, 1024 and 452
        // samples.
        for (int at = 0; at < total; at += frameSize) {
            const int n = std::min(frameSize, total - at);
            f->nb_samples = n;
            f->format = c->sample_fmt;
            av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
            f->sample_rate = rate;
            av_frame_get_buffer(f, 0);
            const bool planar = av_sample_fmt_is_planar(c->sample_fmt);
            for (int i = 0; i < n; i++)
                for (int ch = 0; ch < channels; ch++) {
                    const int16_t s = samples[static_cast<size_t>((at + i) * channels + ch)];
                    // Planar formats have one buffer per channel, indexed by sample alone; packed
                    // ones share buffer 0. For stereo, sample 3 of channel 1 is at index 3 of
                    // plane 1, or at index 7 of plane 0.
                    const int idx = planar ? i : i * channels + ch;
                    uint8_t* plane = f->extended_data[planar ? ch : 0];
                    switch (av_get_packed_sample_fmt(c->sample_fmt)) {
                        case AV_SAMPLE_FMT_FLT:
                            reinterpret_cast<float*>(plane)[idx] = s / 32768.0f;
                            break;
                        case AV_SAMPLE_FMT_S32:
                            // The sample goes into the upper half of the 32 bits, so 1 becomes
                            // 65536 and the loudness stays the same.
                            reinterpret_cast<int32_t*>(plane)[idx] = int32_t(s) << 16;
                            break;
                        default:
                            reinterpret_cast<int16_t*>(plane)[idx] = s;
                            break;
                    }
                }
            f->pts = at;
            avcodec_send_frame(c, f);
            drain();
            av_frame_unref(f);
        }
        // A null frame tells the encoder that the input has ended, and the drain after it collects
        // the packets still held back.
        avcodec_send_frame(c, nullptr);
        drain();
        av_write_trailer(oc);
        av_frame_free(&f);
        av_packet_free(&pkt);
        avio_closep(&oc->pb);
        std::ifstream in(path, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), {});
    }
    avcodec_free_context(&c);
    avformat_free_context(oc);
    std::remove(path.c_str());
    return out;
}

}  // namespace soundtest
