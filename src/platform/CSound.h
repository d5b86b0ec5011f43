#pragma once
// One sound of the sound bank: its record (handle, name, duration, the sound
// file's bytes), its playback state and its path, chosen at load: the
// platform player (CAudioPlayer, long sounds) or an OpenAL buffer played by
// the application's CALPlayer.
//
// Data that no decoder opens leaves the sound without player or buffer: a
// play then does nothing (platform path) or is refused by the OpenAL player
// and ends at the next checkPlaying.
#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;
class CSoundPlayer;
class CALPlayer;
class CAudioPlayer;

class CSound {
public:
    // initWithSoundPlayer:andALPlayer:
    CSound(CSoundPlayer* soundPlayer, CALPlayer* alPlayer);
    // Stops the sound, leaves no channel or source pointing at it and frees
    // its player and buffer.
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // load:flags: reads the record at the reader's position, leaving the
    // reader at the size field (not past the data). A name or data size that
    // runs past the end of the file leaves the sound without data and
    // answers false.
    bool load(CFile& file, int16_t flags);
    // play:channel:
    void play(int nLoops, int channel);
    void stop();
    void pause(int mode);
    void resume(int mode);
    bool isPaused() const { return bPaused; }
    void setVolume(int v);
    int getVolume() const { return static_cast<int>(volume); }
    void setPosition(int ms);
    int getPosition();
    int getDuration() const { return duration; }
    void setPitch(float hz);
    int getPitch() const;
    void checkPlaying();
    void cleanMemory();
    // The platform player's end of play.
    void audioPlayerDidFinishPlaying(CAudioPlayer* player, bool successfully);

    CFile* file = nullptr;
    // Position of the record's size field: the data is read again from there.
    uint64_t pointer = 0;
    CSoundPlayer* soundPlayer;
    CALPlayer* ALPlayer;
    std::unique_ptr<CAudioPlayer> AVPlayer;
    int16_t handle = 0;
    bool bUninterruptible = false;
    bool bPlaying = false;
    bool bPaused = false;
    int pauseMode = -1;
    std::u16string name;
    double volume = 100;
    int32_t duration = 0;
    int frequency = 0;
    // The platform player's path rather than OpenAL's, chosen at load.
    bool bAudioPlayer = false;
    ALuint bufferID = 0;
    int nSound = -1;
    double pauseTime = 0;
    // The sound file's bytes.
    std::vector<uint8_t> data;

private:
    bool rereadData();
    void makeAudioPlayer();
    void makeBuffer();
};
