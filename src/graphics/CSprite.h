#pragma once
// One entry of the display list: an object's image, or a thing that draws
// itself (owner-drawn, through its IDrawable). Changes of position, image and
// box wait in the pending fields until the manager's update pass makes them
// current; drawing and collision tests use the current ones.
//
// An image handle the bank does not know gives a one-pixel box at the pending
// position, and nothing is drawn.
#include <cstdint>

#include "services/CRect.h"
#include "services/PoolAllocated.h"

class CImageBank;
class CImage;
class CObject;
class CRenderer;
class IDrawable;

// sprFlags bits.
enum : int32_t {
    SF_DELETE = 0x1,  // removed by the next clear pass
    SF_RECOMPUTE = 0x2,
    SF_ACTIVE = 0x8,
    SF_HIDE_PENDING = 0x10,
    SF_COLLIDABLE = 0x20,
    SF_CHANGED = 0x40,
    SF_HIDDEN = 0x80,
    SF_BOX_COLLISION = 0x100,
    SF_BACK_COLOR = 0x400,
    SF_SUSPENDED = 0x800,
    SF_DRAWN_OUT = 0x1000,  // cleared with SF_CHANGED; travels otherwise
    SF_OWNER_DRAWN = 0x2000,
    SF_CREATOR_4000 = 0x4000,
    SF_PLATFORM_BACKDROP = 0x20000,
    SF_BACKDROP_HALF = 0x80000,
    SF_RESAMPLE = 0x100000,
    SF_ANTIALIAS = 0x200000,
    SF_NO_HOTSPOT = 0x400000,
    SF_NO_KILL_NOTICE = 0x20000000,
};

class CSprite : public PoolAllocated<CSprite> {
public:
    // Every field zero but the scales (1) and the effect parameter (1).
    explicit CSprite(CImageBank* bank);
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // The frame layer: sprLayer / 2.
    int getSpriteLayer() const { return sprLayer / 2; }
    int getSpriteFlags() const { return sprFlags; }
    // Replaces the flag word; answers the old one.
    int setSpriteFlags(int flags);
    // Replaces the collidable bit by the argument's; answers the old bit.
    int setSpriteColFlag(int flag);
    float getSpriteScaleX() const { return sprScaleX; }
    float getSpriteScaleY() const { return sprScaleY; }
    float getSpriteAngle() const { return sprAngle; }
    bool getSpriteScaleResample() const { return (sprFlags & SF_RESAMPLE) != 0; }
    bool getSpriteAngleAntiA() const { return (sprFlags & SF_ANTIALIAS) != 0; }
    // The pending box, also kept in rect.
    CRect getSpriteRect();
    // No drawn zone is ever recorded: nothing to do.
    void killSpriteZone() {}

    // Draws the current image at the current position and transform.
    void draw(CRenderer* renderer);
    // The pending box from the pending position and image, the hot spot, the
    // scales and the angle.
    void updateBoundingBox();
    bool isTransformed() const { return sprAngle != 0 || sprScaleX != 1 || sprScaleY != 1; }

    CSprite* objPrev = nullptr;  // not owned
    CSprite* objNext = nullptr;  // not owned
    CImageBank* bank;            // not owned
    CRect rect;
    int32_t sprFlags = 0;
    int16_t sprLayer = 0;
    float sprAngle = 0;
    int32_t sprZOrder = 0;
    int32_t sprX = 0, sprY = 0;
    int32_t sprX1 = 0, sprY1 = 0, sprX2 = 0, sprY2 = 0;
    int32_t sprXnew = 0, sprYnew = 0;
    int32_t sprX1new = 0, sprY1new = 0, sprX2new = 0, sprY2new = 0;
    int32_t sprX1z = 0, sprY1z = 0, sprX2z = 0, sprY2z = 0;
    float sprScaleX = 1, sprScaleY = 1;
    int16_t sprImg = 0;
    int16_t sprImgNew = 0;
    IDrawable* sprRout = nullptr;  // not owned
    int32_t sprEffect = 0;
    int32_t sprEffectParam = 1;
    int32_t sprBackColor = 0;
    CObject* sprExtraInfo = nullptr;  // not owned

private:
    CImage* image(int handle) const;
};
