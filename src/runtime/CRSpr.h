#pragma once
// The display part of an object with option flag 0x200 (ros): it shows the
// object through the frame's sprite manager (an image sprite for objects with
// animations, an owner-drawn sprite for the kinds that draw themselves) or
// through the run header's quick-display chain; hides, shows and flashes it;
// lets a fade stand in for it; and every loop moves it and applies its
// layer's activity zones, parking the object (no sprite) outside the active
// rectangle and destroying it outside the kill rectangle.
//
// A layer whose kill rectangle is still empty (zones not computed yet) parks
// and destroys nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/CFadeSprite.h"
#include "graphics/CTrans.h"
#include "services/PoolAllocated.h"

class CObject;
class CObjectCommon;
class CSprite;
class CSpriteGen;
struct CCreateObjectInfo;

// rsFlags bits.
enum : int16_t {
    RSFLAG_HIDDEN = 0x1,
    RSFLAG_INACTIVE = 0x2,
    RSFLAG_SLEEPING = 0x4,
    RSFLAG_SCALE_RESAMPLE = 0x8,
    RSFLAG_ROTATE_ANTIA = 0x10,
    RSFLAG_VISIBLE = 0x20,
};

class CRSpr : public PoolAllocated<CRSpr> {
public:
    CRSpr();
    ~CRSpr();
    CRSpr(const CRSpr&) = delete;
    CRSpr& operator=(const CRSpr&) = delete;

    void initWithHO(CObject* ho, CObjectCommon* oc, CCreateObjectInfo* cob);
    // Creates the sprite (or the fade-in sprite), after the object's own set-up.
    void init2();
    // False when an owner-drawn sprite was asked for and none could be made.
    bool createSprite(CSprite* before);
    // False when the definition has no such fade or no transition is made.
    bool createFadeSprite(bool fadeOut);
    bool checkEndFadeIn();
    bool checkEndFadeOut();
    // Per loop: parking, fades, flashing, movement, activity zones.
    void handle();
    void displayRoutine();
    void modifRoutine();
    void objGetZoneInfos();
    // True when something else still holds the object.
    bool kill(bool fast);
    void reInit_Spr(bool fast);
    void obHide();
    void obShow();
    std::string description() const;

    CObject* hoPtr = nullptr;
    CSpriteGen* spriteGen = nullptr;  // the run header's
    int32_t rsFlash = 0;
    double rsFlashCpt = 0;
    int16_t rsLayer = 0;
    int32_t rsZOrder = 0;
    int32_t rsCreaFlags = 0;
    int32_t rsBackColor = 0;
    int32_t rsEffect = 0;
    int32_t rsEffectParam = 0;
    int16_t rsFlags = 0;
    int16_t rsFadeCreaFlags = 0;
    int16_t rsSpriteType = 0;  // 0 image sprite, 1 owner-drawn, 2 quick display
    std::unique_ptr<CTrans> rsTrans;
    std::unique_ptr<CFadeSprite> fadeSprite;
};
