#pragma once
// The common record of an object with a movement, animations or a display
// part: what those three parts share.
#include <cstdint>

#include "services/PoolAllocated.h"

class CSprite;

class CRCom : public PoolAllocated<CRCom> {
public:
    void init();
    void kill(bool fast) {}

    int32_t rcPlayer = 0;
    int32_t rcMovementType = -1;
    CSprite* rcSprite = nullptr;
    int32_t rcAnim = 0;
    int16_t rcImage = -1;
    float rcScaleX = 1.0f;
    float rcScaleY = 1.0f;
    float rcAngle = 0.0f;
    int32_t rcDir = 0;
    int32_t rcSpeed = 0;
    int32_t rcMinSpeed = 0;
    int32_t rcMaxSpeed = 0;
    bool rcChanged = false;
    bool rcCheckCollides = false;
    int32_t rcOldX = 0;
    int32_t rcOldY = 0;
    int16_t rcOldImage = -1;
    float rcOldAngle = 0.0f;
    int32_t rcOldDir = 0;
    int32_t rcOldX1 = 0;
    int32_t rcOldY1 = 0;
    int32_t rcOldX2 = 0;
    int32_t rcOldY2 = 0;
    int32_t rcFadeIn = 0;
    int32_t rcFadeOut = 0;
    bool rcCMoveChanged = false;
};
