/*
 * Sounds go from tone to WAV bytes to an application file loaded in memory, after which a test
 * fetches them by handle, a sound's index in the list it passed.
 */
#pragma once
// An application whose sound bank holds the given sounds, all loaded with
// their flags, on the output the test chose.
#include <string>
#include <vector>

#include "application/CSoundBank.h"
#include "application/LoadedApp.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/Sounds.h"

struct BankSound {
    std::string name;
    dwzw::Tone tone;
    int16_t flags = 0;
    int32_t duration = -1;  // -1: the tone's own
};

inline dwzw::Application bankApp(const std::vector<BankSound>& sounds) {
    dwzw::Application a;
    a.header.gaFlags = 0x400;
    for (const BankSound& s : sounds) {
        auto wav = dwzw::toneWav(s.tone);
        // Only a negative duration is replaced by the tone's length; a duration of 0 is written as
        // given.
        a.addSound(dwzw::Sound{
            .name = s.name, .duration = s.duration >= 0 ? s.duration : dwzw::wavDurationMs(wav), .data = wav});
    }
    return a;
}

struct SoundBankApp {
    LoadedApp loaded;
    explicit SoundBankApp(const std::vector<BankSound>& sounds) : loaded(bankApp(sounds)) {
        CSoundBank& bank = *loaded.app.soundBank;
        for (size_t h = 0; h < sounds.size(); h++) {
            bank.setFlags(int(h), sounds[h].flags);
            // The bank loads after the loop, once flags and load marks are set for the whole list.
            bank.setToLoad(int(h));
        }
        bank.load();
    }
    CRunApp& app() { return loaded.app; }
    CSound* sound(int h) { return loaded.app.soundBank->getSoundFromHandle(h); }
};

inline dwzw::Tone toneOf(double seconds, double hz = 441, int rate = 22050) {
    // The cast drops a partial frame: 0.5 s at 22050 Hz gives 11025 frames.
    return dwzw::Tone{.sampleRate = rate, .frames = int(seconds * rate), .frequency = hz};
}
