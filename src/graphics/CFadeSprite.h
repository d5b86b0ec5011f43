#pragma once
// The drawable of the owner-drawn sprite that shows an object while it fades:
// each draw is one step of the object's transition, at the sprite's place.
#include <string>

#include "graphics/IDrawable.h"

class CObject;
class CTrans;

class CFadeSprite : public IDrawable {
public:
    // initWithTrans: the transition stays its owner's (the object's display
    // part), which outlives the fade sprite; hoPtr is the object shown.
    CFadeSprite(CTrans* trans, CObject* hoPtr) : trans(trans), hoPtr(hoPtr) {}

    // Draws one step with the origin at (x, y): fade-out (2) while the object
    // fades out, fade-in (1) otherwise; the origin is then back at (0, 0).
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite* sprite) override {}
    CMask* spriteGetMask() override { return nullptr; }
    // "FadeSprite: " and the transition's description.
    std::string description() const;

    CTrans* trans;
    CObject* hoPtr;
};
