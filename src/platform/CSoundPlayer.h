#pragma once
// The application's sound mixer of 32 channels (0 to 31): which channel a
// sound plays on, locks, channel volumes (0 to 100) and frequencies (Hz),
// the main volume and the three pause modes (0 the game's, 1 the frame
// runtime's pause, 2 interruptions).
//
// Channel numbers outside 0 to 31 make every channel operation do nothing
// and every channel query answer 0 or NO; a handle with no loaded sound
// finds no channel. The mixer owns no sound: the bank does.
#include <array>
#include <string>

class CRunApp;
class CSound;

class CSoundPlayer {
public:
    static constexpr int NCHANNELS = 32;

    // initWithApp: a top-level mixer.
    explicit CSoundPlayer(CRunApp* app);
    // initWithApp:andSoundPlayer: a sub-application's, linked to its parent's.
    CSoundPlayer(CRunApp* app, CSoundPlayer* parentPlayer);

    void setMultipleSounds(bool multiple) { bMultipleSounds = multiple; }
    void reset();

    void play(int handle, int nLoops, int channel, bool prio);
    void stopSample(int handle);
    void stopChannel(int channel);
    void stopAllSounds();
    void removeSound(CSound* sound);
    void checkPlaying();
    void keepCurrentSounds();
    // The bank releases a sound: every channel holding it is emptied.
    void forgetSound(CSound* sound);

    void pause(int mode);
    void resume(int mode);
    void pauseSample(int handle);
    void resumeSample(int handle);
    void pauseChannel(int channel);
    void resumeChannel(int channel);
    bool isSamplePaused(int handle) const;
    bool isChannelPaused(int channel) const;

    bool isSoundPlaying() const;
    bool isSamplePlaying(int handle) const;
    bool isChannelPlaying(int channel) const;
    int getChannel(const std::u16string& name) const;
    int getSamplePosition(const std::u16string& name) const;
    int getSampleVolume(const std::u16string& name) const;
    int getSampleDuration(const std::u16string& name) const;
    int getSampleFrequency(const std::u16string& name) const;
    int getPositionChannel(int channel) const;
    int getDurationChannel(int channel) const;
    int getVolumeChannel(int channel) const;
    int getFrequencyChannel(int channel) const;
    int getMainVolume() const { return mainVolume; }
    int getPositionSample(int handle) const;

    void setMainVolume(int volume);
    void setVolumeChannel(int channel, int volume);
    void setVolumeSample(int handle, int volume);
    void setFreqChannel(int channel, int frequency);
    void setFreqSample(int handle, int frequency);
    void setPositionChannel(int channel, int ms);
    void setPositionSample(int handle, int ms);
    void lockChannel(int channel);
    void unLockChannel(int channel);

    void setOnOff(bool on);
    bool getOnOff() const { return bOn; }
    // audioSessionInterrupted: 1 an interruption began, 0 it ended.
    void audioSessionInterrupted(int type);
    void setAudioSessionMode(bool flag, int mode);

    // Volumes to 0..100; frequencies to 0..100000, then 0 to 42000.
    static int clampVolume(int volume);
    static int clampFrequency(int frequency);

    CRunApp* runApp;
    bool bOn = true;
    std::array<CSound*, NCHANNELS> channels{};
    bool bMultipleSounds = true;
    std::array<bool, NCHANNELS> bLocked{};
    std::array<int, NCHANNELS> volumes;
    std::array<int, NCHANNELS> frequencies{};
    int mainVolume = 100;
    CSoundPlayer* parentPlayer = nullptr;

private:
    static bool valid(int channel) { return channel >= 0 && channel < NCHANNELS; }
    CSound* soundOn(int channel) const { return valid(channel) ? channels[static_cast<size_t>(channel)] : nullptr; }
    void stopOn(size_t channel);
};
