/*
 * Streams 16-bit samples through one OpenAL source and a small pool of buffers. Buffers pass from
 * freeBuffers_ to the source in queueNext and come back in update, while queuedStarts_ keeps one
 * file frame per queued buffer so that currentTime can turn the source's offset into a position.
 * initWithData has to succeed before play can start anything, and update must then run regularly,
 * as it refills the queue and reports the end. pausedFrame_ holds the position while nothing
 * plays.
 */
#include "platform/CAudioPlayer.h"

#include <AL/alc.h>

#include <algorithm>

#include "platform/CSound.h"
#include "platform/FFmpegDecoding.h"
#include "platform/SoundDecoding.h"

namespace {
// At 44100 Hz a block is 11025 frames, so four hold one second; below 4096 Hz the floor of 1024
// frames applies.
constexpr int NBUFFERS = 4;
// A quarter of a second a buffer: a frame loop that comes late by a whole
// second still finds the source fed.
int blockFrames(int rate) { return std::max(1024, rate / 4); }
}  // namespace

CAudioPlayer::~CAudioPlayer() {
    if (source_ != 0) {
        alSourceStop(source_);
        // Detached first, since OpenAL refuses to delete a buffer that a source still holds.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
}

bool CAudioPlayer::initWithData(const std::vector<uint8_t>& data) {
    data_ = data;
    // What libsndfile cannot read is decoded whole and streamed as a WAV.
    if (!file_.open(data_.data(), data_.size())) data_ = ffmpeg_decode_to_wav(data.data(), data.size(), MAX_PCM_BLOCK);
    if (!file_.isOpen() && !file_.open(data_.data(), data_.size())) return false;
    // queueNext only has a mono and a stereo format to offer.
    if (file_.channels() > 2) {
        file_.close();
        return false;
    }
    return true;
}

bool CAudioPlayer::ensureSource() {
    if (source_ != 0) return true;
    if (alcGetCurrentContext() == nullptr) return false;
    // Clears an older error, so that the checks below judge only the calls made here.
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
        source_ = 0;
        return false;
    }
    buffers_.assign(NBUFFERS, 0);
    alGenBuffers(NBUFFERS, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        // Undone completely: source_ must be non-zero only when the buffers exist too, and a later
        // call can try again.
        alDeleteSources(1, &source_);
        source_ = 0;
        buffers_.clear();
        return false;
    }
    freeBuffers_.assign(buffers_.begin(), buffers_.end());
    return true;
}

bool CAudioPlayer::prepareToPlay() { return ensureSource(); }

void CAudioPlayer::clearQueue() {
    if (source_ == 0) return;
    alSourceStop(source_);
    // Drops the whole queue at once, played or not, so every buffer is free again.
    alSourcei(source_, AL_BUFFER, 0);
    freeBuffers_.assign(buffers_.begin(), buffers_.end());
    queuedStarts_.clear();
}

// False also when all buffers are queued, so callers simply repeat it until it fails.
bool CAudioPlayer::queueNext() {
    if (freeBuffers_.empty()) return false;
    const int channels = file_.channels();
    const int frames = blockFrames(file_.sampleRate());
    chunk_.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    int64_t got = file_.read(chunk_.data(), frames);
    // A negative loopsLeft_ is never counted down and loops for ever. The readFrame_ test stops a
    // file that gives no frames from rewinding endlessly.
    if (got == 0 && loopsLeft_ != 0 && readFrame_ > 0) {
        // The end of one pass: the next starts from the top.
        if (loopsLeft_ > 0) loopsLeft_--;
        file_.seek(0);
        readFrame_ = 0;
        got = file_.read(chunk_.data(), frames);
    }
    if (got <= 0) return false;
    const ALuint buffer = freeBuffers_.front();
    freeBuffers_.pop_front();
    // The size is in bytes, two per sample, and the last block may be short. OpenAL copies the
    // samples, so chunk_ can be reused at once.
    alBufferData(buffer, channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, chunk_.data(),
                 static_cast<ALsizei>(got * channels * 2), file_.sampleRate());
    alSourceQueueBuffers(source_, 1, &buffer);
    queuedStarts_.push_back(readFrame_);
    readFrame_ += got;
    return true;
}

void CAudioPlayer::startAt(int64_t frame) {
    clearQueue();
    if (!file_.seek(frame)) {
        frame = 0;
        file_.seek(0);
    }
    readFrame_ = frame;
    while (queueNext()) {
    }
    // Set on every start, because setRate and setVolume only store their value while there is no
    // source.
    alSourcef(source_, AL_PITCH, enableRate ? rate_ : 1.0f);
    alSourcef(source_, AL_GAIN, volume_);
    alSourcePlay(source_);
}

bool CAudioPlayer::play() {
    if (!file_.isOpen()) return false;
    if (!ensureSource()) {
        // Nothing to play on: the next update ends the sound.
        playing_ = true;
        return false;
    }
    // A play during playback leaves the queue alone and does not restart the sound.
    if (!playing_) startAt(pausedFrame_);
    playing_ = true;
    return true;
}

void CAudioPlayer::stop() {
    if (!playing_) return;
    // Read before playing_ and the queue are cleared, or currentTime would answer the old
    // pausedFrame_.
    const double seconds = currentTime();
    playing_ = false;
    clearQueue();
    pausedFrame_ = static_cast<int64_t>(seconds * file_.sampleRate());
}

void CAudioPlayer::update() {
    if (!playing_) return;
    if (source_ == 0) {
        // Nothing to play on: the sound ends at once.
        playing_ = false;
        pausedFrame_ = 0;
        loopsLeft_ = numberOfLoops_;
        if (delegate != nullptr) delegate->audioPlayerDidFinishPlaying(this, true);
        return;
    }
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; processed--) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        freeBuffers_.push_back(buffer);
        // Buffers come back in queue order, so the front entry belongs to the one just taken off.
        if (!queuedStarts_.empty()) queuedStarts_.pop_front();
    }
    while (queueNext()) {
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    if (!queuedStarts_.empty()) {
        // Starved for a moment: play on.
        alSourcePlay(source_);
        return;
    }
    // All state is reset before the delegate hears of it, so a play from its callback starts at
    // the top with the full loop count.
    playing_ = false;
    pausedFrame_ = 0;
    loopsLeft_ = numberOfLoops_;
    if (delegate != nullptr) delegate->audioPlayerDidFinishPlaying(this, true);
}

void CAudioPlayer::setRate(float rate) {
    // Written this way round, the test turns away NaN as well as zero and negative rates.
    if (!(rate > 0)) return;
    rate_ = rate;
    if (enableRate && source_ != 0) alSourcef(source_, AL_PITCH, rate_);
}

void CAudioPlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (source_ != 0) alSourcef(source_, AL_GAIN, volume_);
}

double CAudioPlayer::currentTime() const {
    const int rate = file_.sampleRate();
    if (rate <= 0) return 0;
    if (!playing_ || queuedStarts_.empty() || source_ == 0) return static_cast<double>(pausedFrame_) / rate;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the first buffer still queued, played or not, which is the one at the
    // front. A front of 22050 and an offset of 4410 at 44100 Hz give 0.6 s.
    return static_cast<double>(queuedStarts_.front() + offset) / rate;
}

void CAudioPlayer::setCurrentTime(double seconds) {
    const int rate = file_.sampleRate();
    if (rate <= 0) return;
    int64_t frame = seconds > 0 ? static_cast<int64_t>(seconds * rate) : 0;
    // Past the end means the end; without a known length the frame goes on unclamped and startAt
    // falls back to 0 if the seek fails.
    if (file_.frames() > 0) frame = std::min(frame, file_.frames());
    pausedFrame_ = frame;
    if (playing_) startAt(frame);
}

double CAudioPlayer::duration() const {
    const int rate = file_.sampleRate();
    return rate > 0 ? static_cast<double>(file_.frames()) / rate : 0;
}
