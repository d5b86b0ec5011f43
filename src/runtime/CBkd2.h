#pragma once
// A backdrop pasted into a layer while the frame runs: an image with its
// place, collision mode, obstacle type, ink and up to four sprites (itself
// and its wrap copies). The layer's list owns it; whoever removes a record
// deletes its sprites first.
#include <cstdint>

class CRun;
class CSprite;

class CBkd2 {
public:
    explicit CBkd2(CRun* run) : rhPtr(run) {}

    CRun* rhPtr;
    int16_t loHnd = 0, oiHnd = 0;
    int x = 0, y = 0;
    int spotX = 0, spotY = 0;
    int16_t img = 0;
    // 0: collides as its box; 1: through its image's mask.
    int16_t colMode = 0;
    int16_t nLayer = 0;
    int16_t obstacleType = 0;
    CSprite* pSpr[4] = {nullptr, nullptr, nullptr, nullptr};
    int inkEffect = 0, inkEffectParam = 0;
    int spriteFlag = 0;
    void* body = nullptr;
};
