#pragma once
// One sound of the sound bank: its record (handle, name, duration) and the
// sound file's bytes, kept for the players. Playback is not here yet.
#include <cstdint>
#include <string>
#include <vector>

class CFile;
class CSoundPlayer;
class CALPlayer;

class CSound {
public:
    // initWithSoundPlayer:andALPlayer:
    CSound(CSoundPlayer* soundPlayer, CALPlayer* alPlayer) : soundPlayer(soundPlayer), ALPlayer(alPlayer) {}

    // Reads the record at the reader's position, leaving the reader at the
    // sound data (not past it). A name or data size that runs past the end
    // of the file leaves the sound without data and answers false.
    bool load(CFile& file, int16_t flags);
    // Drops what a player made from the data (nothing while there is no
    // playback).
    void cleanMemory() {}

    CFile* file = nullptr;
    // Position of the record's size field: the data is read again from there.
    uint64_t pointer = 0;
    CSoundPlayer* soundPlayer;
    CALPlayer* ALPlayer;
    int16_t handle = 0;
    std::u16string name;
    int32_t duration = 0;
    // The sound file's bytes.
    std::vector<uint8_t> data;
    // The platform player's path rather than OpenAL's, chosen at load.
    bool bAudioPlayer = false;
    uint32_t bufferID = 0;
    double pauseTime = 0;
    int pauseMode = -1;
};
