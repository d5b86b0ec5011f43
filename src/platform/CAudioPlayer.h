#pragma once
// The platform's audio player for long sounds: streams a sound file held in
// memory through one OpenAL source of the current context, with loops, a
// position, a rate and the end reported to its delegate.
//
// Data no decoder opens makes no player (initWithData answers false).
// Without an OpenAL context a play answers false and nothing is heard.
#include <AL/al.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/SoundFile.h"

class CSound;

class CAudioPlayer {
public:
    CAudioPlayer() = default;
    ~CAudioPlayer();
    CAudioPlayer(const CAudioPlayer&) = delete;
    CAudioPlayer& operator=(const CAudioPlayer&) = delete;

    // initWithData:error:
    bool initWithData(const std::vector<uint8_t>& data);

    bool prepareToPlay();
    bool play();
    // Stops; the current time stays where it was.
    void stop();
    bool isPlaying() const { return playing_; }

    // Refills the source's queue and notices the end (the delegate's
    // audioPlayerDidFinishPlaying). Sent once per frame loop.
    void update();

    // -1 loops for ever, n plays n + 1 times.
    void setNumberOfLoops(int loops) { numberOfLoops_ = loopsLeft_ = loops; }
    int numberOfLoops() const { return numberOfLoops_; }
    CSound* delegate = nullptr;
    bool enableRate = false;
    void setRate(float rate);
    float rate() const { return rate_; }
    void setVolume(float volume);
    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;
    // The settings' sample rate ("AVSampleRateKey").
    int sampleRate() const { return file_.sampleRate(); }

private:
    bool ensureSource();
    void clearQueue();
    // Queues the next block of the file; false when nothing is left.
    bool queueNext();
    void startAt(int64_t frame);

    std::vector<uint8_t> data_;
    SoundFile file_;
    ALuint source_ = 0;
    std::vector<ALuint> buffers_;
    std::deque<ALuint> freeBuffers_;
    // The file frame each queued buffer starts at, in queue order.
    std::deque<int64_t> queuedStarts_;
    int64_t readFrame_ = 0;  // the next frame the file gives
    int numberOfLoops_ = 0;
    int loopsLeft_ = 0;
    int64_t pausedFrame_ = 0;  // where play starts next
    bool playing_ = false;
    float rate_ = 1.0f;
    float volume_ = 1.0f;
    std::vector<int16_t> chunk_;
};
