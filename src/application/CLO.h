#pragma once
// A level object: one instance placed in a frame by its author (20-byte
// record of the frame's level-object chunk).
#include <cstdint>

class CFile;
class CSprite;

class CLO {
public:
    static constexpr int RECORD_SIZE = 20;

    // Reads the 20-byte record at the reader's position.
    void load(CFile& file);

    int16_t loHandle = 0;
    int16_t loOiHandle = 0;
    int32_t loX = 0;
    int32_t loY = 0;
    int16_t loParentType = 0;
    int16_t loOiParentHandle = 0;
    int16_t loLayer = 0;
    // Kind of the object info placed here (0 and 1: backdrops).
    int16_t loType = 0;
    // Backdrop sprites made at run time; not owned.
    CSprite* loSpr[4] = {nullptr, nullptr, nullptr, nullptr};
};
