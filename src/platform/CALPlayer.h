#pragma once
// The OpenAL output of an application: the device and context (the
// top-level application's own; a sub-application's player uses its parent's
// device) and 32 sources, source slot n serving mixer channel n.
//
// Every operation on a channel outside 0 to 31 or without a source does
// nothing (answers 0 or NO); without a device every play answers -1.
#include <AL/al.h>
#include <AL/alc.h>

#include <array>

class CSound;

class CALPlayer {
public:
    static constexpr int NSOURCES = 32;

    // init: opens the output the program chose (host/AudioDevice.h).
    CALPlayer();
    // initWithPlayer: the parent's device, no context of its own.
    explicit CALPlayer(CALPlayer* parent);
    // Deletes the sources it made, a sub-application's player too (in the
    // top-level context); the top level's then closes the device.
    ~CALPlayer();
    CALPlayer(const CALPlayer&) = delete;
    CALPlayer& operator=(const CALPlayer&) = delete;

    // play:loops:channel:. The channel, or -1 when the sound has no buffer or
    // there is no device.
    int play(CSound* sound, int loops, int channel);
    void stop(int channel);
    void pause(int channel);
    void resume(int channel);
    void rewind(int channel);
    void setVolume(int channel, float volume);
    void setPitch(int channel, float pitch);
    void setPosition(int channel, float ms);
    int getPosition(int channel);
    bool checkPlaying(int channel);
    void resetSources();
    void beginInterruption();
    void endInterruption();
    void setAllowOtherAppSounds(bool allow) { enable_ext_sounds = allow; }

    // A sound going away leaves no slot pointing at it.
    void forgetSound(CSound* sound);

    ALCcontext* mContext = nullptr;
    ALCdevice* mDevice = nullptr;
    std::array<ALuint, NSOURCES> pSources{};
    std::array<CSound*, NSOURCES> pSounds{};
    std::array<int, NSOURCES> nLoops{};
    CALPlayer* parentPlayer = nullptr;
    bool enable_ext_sounds = false;
    // Paused per slot: one paused sound does not hide the end of the others.
    std::array<bool, NSOURCES> bPaused{};

private:
    bool hasSource(int channel) const;
};
