#pragma once
// The display part of an object with option flag 0x200 (ros): it gives an
// object with animations an image sprite in the frame's sprite manager, keeps
// it at the object's position, image, scale and angle, hides and shows it, and
// removes it with the object. Owner-drawn sprites, the quick-display list,
// fades, flashing and the activity zones are not built yet.
#include <cstdint>

class CObject;
class CObjectCommon;
class CSprite;
class CSpriteGen;
struct CCreateObjectInfo;

class CRSpr {
public:
    void initWithHO(CObject* ho, CObjectCommon* oc, CCreateObjectInfo* cob);
    // Creates the sprite, after the object's own set-up.
    void init2();
    // False when a sprite was asked for and none could be made.
    bool createSprite(CSprite* before);
    // Per-loop work: move, animate, activity zones (not built yet).
    void handle() {}
    void displayRoutine();
    void modifRoutine() { displayRoutine(); }
    // True when something else still holds the object.
    bool kill(bool fast);
    void reInit_Spr(bool fast);
    void obHide();
    void obShow();

    CObject* hoPtr = nullptr;
    CSpriteGen* spriteGen = nullptr;  // the run header's
    int32_t rsFlash = 0;
    int16_t rsLayer = 0;
    int32_t rsZOrder = 0;
    int32_t rsCreaFlags = 0;
    int32_t rsBackColor = 0;
    int32_t rsEffect = 0;
    int32_t rsEffectParam = 0;
    int16_t rsFlags = 0;
    int16_t rsFadeCreaFlags = 0;
    int16_t rsSpriteType = 0;
};
