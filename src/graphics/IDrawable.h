#pragma once
// What an object drawn by its own code offers the sprite manager.
class CRenderer;
class CSprite;
class CImageBank;
class CMask;

class IDrawable {
public:
    virtual ~IDrawable() = default;
    virtual void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) = 0;
    virtual void spriteKill(CSprite* sprite) = 0;
    // Null: no mask.
    virtual CMask* spriteGetMask() = 0;
};
