/*
 * Indexes the sound records of the data file and keeps loaded just the sounds that a frame marks.
 * preLoad() walks the bank chunk once and notes where each handle's record begins. After that,
 * setToLoad() and setFlags() go before load(), which seeks back to those offsets for marked sounds
 * it does not hold yet. Lookups go from the handle through handleToIndex to a slot in the dense
 * sounds array, so an index holds only until the next load().
 */
#include "application/CSoundBank.h"

#include "application/CRunApp.h"
#include "services/CFile.h"

bool CSoundBank::preLoad(int32_t size) {
    CFile& f = *runApp->file;
    // A negative size counts as zero, and the check after the two counts then refuses the chunk.
    uint64_t end = f.getFilePointer() + static_cast<uint64_t>(size > 0 ? size : 0);
    int16_t n = f.readAShort();
    nHandlesReel = n > 0 ? n : 0;
    offsetsToSounds.assign(static_cast<size_t>(nHandlesReel), 0);
    useCount.assign(static_cast<size_t>(nHandlesReel), 0);
    audioFlags.assign(static_cast<size_t>(nHandlesReel), 0);
    sounds.clear();
    nSounds = 0;
    handleToIndex.clear();
    nHandlesTotal = nHandlesReel;
    int16_t nRecords = f.readAShort();
    // This has to come before the loop: end - pos is unsigned and would wrap to a huge value if
    // the reader already stood past end.
    if (f.getFilePointer() > end) return false;
    for (int i = 0; i < nRecords; i++) {
        uint64_t pos = f.getFilePointer();
        if (end - pos < 4) return false;
        int16_t handle = f.readAShort();
        int16_t nameLength = f.readAShort();
        uint64_t nameBytes = nameLength > 0 ? static_cast<uint64_t>(nameLength) * (f.isUnicode() ? 2 : 1) : 0;
        // The 8 covers the four bytes skipped after the name and the four of the data size.
        if (end - f.getFilePointer() < nameBytes + 8) return false;
        f.skipBytes(static_cast<int64_t>(nameBytes) + 4);
        int32_t dataSize = f.readAInt();
        if (dataSize < 0 || static_cast<uint64_t>(dataSize) > end - f.getFilePointer()) return false;
        f.skipBytes(dataSize);
        // The offset is that of the record's start, with the handle still to be read. If a handle
        // occurs twice, the later record wins.
        if (handle >= 0 && handle < nHandlesReel) offsetsToSounds[static_cast<size_t>(handle)] = pos;
    }
    return !f.isOverrun();
}

bool CSoundBank::hasRecord(int handle) const {
    // Offset 0 stands for no record; the two counts read ahead of the records keep a real offset
    // above it.
    return handle >= 0 && handle < nHandlesReel && offsetsToSounds[static_cast<size_t>(handle)] != 0;
}

void CSoundBank::resetToLoad() { std::fill(useCount.begin(), useCount.end(), 0); }

void CSoundBank::setToLoad(int handle) {
    // The count stays positive however many uses a frame marks.
    if (hasRecord(handle) && useCount[static_cast<size_t>(handle)] < INT16_MAX) useCount[static_cast<size_t>(handle)]++;
}

void CSoundBank::setFlags(int handle, int16_t flags) {
    if (hasRecord(handle)) audioFlags[static_cast<size_t>(handle)] = flags;
}

void CSoundBank::load() {
    size_t count = 0;
    for (int16_t c : useCount)
        if (c > 0) count++;
    std::vector<std::unique_ptr<CSound>> loaded;
    loaded.reserve(count);
    std::vector<int16_t> table(static_cast<size_t>(nHandlesReel), -1);
    // Slots are handed out in handle order: with handles 2 and 5 marked, table[2] becomes 0 and
    // table[5] becomes 1, and the others stay at -1.
    for (int h = 0; h < nHandlesReel; h++) {
        int16_t old = h < static_cast<int>(handleToIndex.size()) ? handleToIndex[static_cast<size_t>(h)] : -1;
        bool held = old >= 0 && old < static_cast<int>(sounds.size()) && sounds[static_cast<size_t>(old)];
        if (useCount[static_cast<size_t>(h)] <= 0) continue;
        table[static_cast<size_t>(h)] = static_cast<int16_t>(loaded.size());
        if (held) {
            loaded.push_back(std::move(sounds[static_cast<size_t>(old)]));
            continue;
        }
        auto sound = std::make_unique<CSound>(runApp->soundPlayer.get(), runApp->ALPlayer.get());
        // The application's reader is moved here and not put back.
        runApp->file->seek(offsetsToSounds[static_cast<size_t>(h)]);
        sound->load(*runApp->file, audioFlags[static_cast<size_t>(h)]);
        loaded.push_back(std::move(sound));
    }
    // What was not moved over (sounds no longer needed) goes with the old array.
    sounds = std::move(loaded);
    nSounds = static_cast<int>(sounds.size());
    handleToIndex = std::move(table);
    nHandlesTotal = nHandlesReel;
    resetToLoad();
}

CSound* CSoundBank::getSoundFromHandle(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(handleToIndex.size())) return nullptr;
    return getSoundFromIndex(handleToIndex[static_cast<size_t>(handle)]);
}

CSound* CSoundBank::getSoundFromIndex(int index) const {
    if (index < 0 || index >= nSounds) return nullptr;
    return sounds[static_cast<size_t>(index)].get();
}

void CSoundBank::cleanMemory() {
    for (auto& s : sounds)
        if (s) s->cleanMemory();
}
