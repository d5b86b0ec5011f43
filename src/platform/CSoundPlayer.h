#pragma once
// The application's sound mixer of 32 channels. What loading needs of it:
// creation (top-level or linked to a parent's mixer) and the multiple-sound
// switch; playing comes with the sound system.
class CRunApp;

class CSoundPlayer {
public:
    static constexpr int NCHANNELS = 32;

    // Top-level mixer.
    explicit CSoundPlayer(CRunApp* app);
    // A sub-application's mixer, linked to its parent's.
    CSoundPlayer(CRunApp* app, CSoundPlayer* parentPlayer);

    void setMultipleSounds(bool multiple) { bMultipleSounds = multiple; }

    CRunApp* runApp;
    CSoundPlayer* parentPlayer = nullptr;
    bool bMultipleSounds = true;
    bool bOn = true;
    int mainVolume = 100;
    int volumes[NCHANNELS];
};
