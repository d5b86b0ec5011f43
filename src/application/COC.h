#pragma once
// Definitions of object infos: the base, backdrops and quick backdrops.
// Every other kind is a CObjectCommon (application/CObjectCommon.h).
//
// Loaders read through a reader bounded to the definition record: bytes past
// its end read as zeros, so a record cut short loads with zero fields.
#include <cstdint>

class CFile;
class CImageBank;
class CMask;
class COI;
class CRenderer;
class CSprite;
class IEnum;

class COC {
public:
    virtual ~COC() = default;

    int16_t ocObstacleType = 0;
    int16_t ocColMode = 0;
    int32_t ocCx = 0;
    int32_t ocCy = 0;

    // Reads the record at the reader's position; type is the object info's kind.
    virtual void load(CFile& file, int16_t type, COI* coi) {}
    // Marks the images and fonts the definition uses (either may be null).
    virtual void enumElements(IEnum* imageEnum, IEnum* fontEnum) {}

    // What the sprite manager asks of an owner-drawn sprite's drawable:
    // nothing in the base; no mask.
    virtual void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* imageBank, int x, int y) {}
    virtual void spriteKill(CSprite* sprite) {}
    virtual CMask* spriteGetMask() { return nullptr; }

protected:
    // The head both backdrop records share: size field, obstacle type,
    // collision mode and size.
    void loadBackdropHead(CFile& file);
};

class COCBackground : public COC {
public:
    int16_t ocImage = 0;
    COI* pCOI = nullptr;

    void load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageEnum, IEnum* fontEnum) override;
};

class COCQBackdrop : public COC {
public:
    int16_t ocBorderSize = 0;
    int32_t ocBorderColor = 0;
    int16_t ocShape = 0;
    int16_t ocFillType = 0;
    int16_t ocLineFlags = 0;
    int32_t ocColor1 = 0;
    int32_t ocColor2 = 0;
    int32_t ocGradientFlags = 0;
    int16_t ocImage = 0;
    COI* pCOI = nullptr;

    void load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageEnum, IEnum* fontEnum) override;
    // Fills the rectangle (x, y, ocCx, ocCy) with the gradient (fill type 2)
    // or the repeated image (fill type 3) in the object info's ink; the
    // shape, border and line are not drawn. An image the bank does not hold
    // draws nothing.
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* imageBank, int x, int y) override;
};
