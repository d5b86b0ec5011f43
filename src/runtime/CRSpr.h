#pragma once
// The display part of an object with option flag 0x200 (ros). What the frame
// runtime calls on it; the display part fills it in.
#include <cstdint>

class CObject;
class CObjectCommon;
struct CCreateObjectInfo;

class CRSpr {
public:
    void initWithHO(CObject* ho, CObjectCommon* oc, CCreateObjectInfo* cob);
    // Creates the sprite, after the object's own set-up.
    void init2() {}
    // Per-loop work: move, animate, activity zones.
    void handle() {}
    void modifRoutine() {}
    // True when something else still holds the object.
    bool kill(bool fast) { return false; }
    void reInit_Spr(bool fast) {}

    CObject* hoPtr = nullptr;
    int32_t rsFlags = 0;
    int32_t rsCreaFlags = 0;
    int32_t rsLayer = 0;
    int32_t rsZOrder = 0;
    int32_t rsFlash = 0;
    int32_t rsEffect = 0;
    int32_t rsEffectParam = 0;
};
