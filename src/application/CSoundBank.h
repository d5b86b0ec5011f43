#pragma once
// The application's sounds: where each handle's record lies in the data file,
// and the sounds the current frame needs, loaded by load() after the frame's
// marks.
//
// preLoad() answers false when a record runs past the bank chunk; handles
// outside the bank's handle count are ignored everywhere (lookups answer
// nullptr, marks are dropped).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CSound.h"

class CRunApp;

class CSoundBank {
public:
    explicit CSoundBank(CRunApp* app) : runApp(app) {}

    // Reads the bank chunk at the application reader's position; `size` is
    // the chunk's size.
    bool preLoad(int32_t size);
    void resetToLoad();
    void setToLoad(int handle);
    void setFlags(int handle, int16_t flags);
    // Keeps the marked sounds already loaded (same objects), reads the other
    // marked ones, releases the rest; then clears the marks.
    void load();
    CSound* getSoundFromHandle(int handle) const;
    CSound* getSoundFromIndex(int index) const;
    void cleanMemory();

    CRunApp* runApp;
    int nHandlesReel = 0;
    std::vector<uint64_t> offsetsToSounds;
    std::vector<int16_t> useCount;
    std::vector<int16_t> audioFlags;
    std::vector<std::unique_ptr<CSound>> sounds;
    int nSounds = 0;
    std::vector<int16_t> handleToIndex;
    int nHandlesTotal = 0;

private:
    bool hasRecord(int handle) const;
};
