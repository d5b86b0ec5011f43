#pragma once
// A fade definition of a frame or an object, as stored in the data file.
// Only the duration, flags and colour are used by the player.
#include <cstdint>
#include <string>

class CFile;

class CTransitionData {
public:
    std::u16string dllName;  // module name, cut before its first '.'
    int32_t transID = 0;
    int32_t transDuration = 0;
    int32_t transFlags = 0;
    int32_t transColor = 0;
    int64_t dataOffset = 0;  // absolute position of the private data in the reader

    // Reads the record at the reader's position and leaves the reader after
    // the module name. False when the record runs past the end of the data
    // (the fields then hold zeros for the missing bytes).
    bool load(CFile& file);
};
