#pragma once
// The sprite manager: the display list of the running frame, ordered back to
// front by sort layer (2 x frame layer, + 1 for the object half) and then by
// z-order, and the three passes of a screen update (clear, update, draw).
//
// The list owns its sprites; removing one deletes it. A null sprite makes the
// modify, scale, angle, layer, show, delete-mark and neighbour operations do
// nothing; the reordering and kill operations need sprites of the list.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/CSprite.h"

class CImageBank;
class CMask;
class CRunApp;
class CRenderer;
class IDrawable;
class RenderLayer;

// The current frame's layers as the draw pass makes them current.
class SpriteLayers {
public:
    virtual ~SpriteLayers() = default;
    // Null for an index the frame does not have.
    virtual RenderLayer* renderLayerAt(int index) = 0;
    // A window point mapped into the frame coordinates of a layer (its scroll
    // coefficients, the window's position and the layer's offset); the
    // identity for a frame that does not scroll.
    virtual void windowToLayer(int /*index*/, int& /*x*/, int& /*y*/) {}
};

class CSpriteGen {
public:
    CSpriteGen(CImageBank* bank, CRunApp* app);
    // The owners remove their sprites first; what is left is deleted.
    ~CSpriteGen();
    CSpriteGen(const CSpriteGen&) = delete;
    CSpriteGen& operator=(const CSpriteGen&) = delete;

    void setFrame(SpriteLayers* frame) { this->frame = frame; }
    void winSetColMode(int16_t mode) { colMode = mode; }

    CSprite* addSprite(int x, int y, int16_t image, int16_t layer, int zOrder, int backColor, int flags,
                       CObject* object);
    CSprite* addOwnerDrawSprite(int x1, int y1, int x2, int y2, int16_t layer, int zOrder, int backColor, int flags,
                                CObject* object, IDrawable* drawable);
    CSprite* modifSprite(CSprite* sprite, int x, int y, int16_t image);
    CSprite* modifSpriteEx(CSprite* sprite, int x, int y, int16_t image, float scaleX, float scaleY, bool scaleFlag,
                           float angle, bool rotateFlag);
    CSprite* modifSpriteEffect(CSprite* sprite, int effect, int effectParam);
    CSprite* modifOwnerDrawSprite(CSprite* sprite, int x1, int y1, int x2, int y2);
    void setSpriteScale(CSprite* sprite, float scaleX, float scaleY, bool resample);
    void setSpriteAngle(CSprite* sprite, float angle, bool antiAlias);
    void setSpriteLayer(CSprite* sprite, int layer);
    void sortLastSprite(CSprite* sprite);
    void swapSprites(CSprite* a, CSprite* b);
    void moveSpriteToFront(CSprite* sprite);
    void moveSpriteToBack(CSprite* sprite);
    void moveSpriteBefore(CSprite* sprite, CSprite* reference);
    void moveSpriteAfter(CSprite* sprite, CSprite* reference);
    bool isSpriteBefore(CSprite* a, CSprite* b) const;
    bool isSpriteAfter(CSprite* a, CSprite* b) const;
    // Flags: 1 the backdrop half, else the object half.
    CSprite* getFirstSprite(int layer, int flags) const;
    CSprite* getLastSprite(int layer, int flags) const;
    // Flags: 1 the backdrop half; 2 the immediate neighbour of the same sort
    // layer only.
    CSprite* getNextSprite(CSprite* sprite, int flags) const;
    CSprite* getPrevSprite(CSprite* sprite, int flags) const;
    int getNSprites() const;
    void showSprite(CSprite* sprite, bool show);
    // Redraw state of one sprite, or of all with null; the rectangle is unused.
    void activeSprite(CSprite* sprite, int code, const CRect* rect);
    void delSprite(CSprite* sprite);
    void delSpriteFast(CSprite* sprite);
    void killSprite(CSprite* sprite, bool fast);
    CSprite* winAllocSprite();
    void winFreeSprite(CSprite* sprite);

    // The passes of a screen update, in this order.
    void spriteClear();
    void spriteUpdate();
    void spriteDraw(CRenderer* renderer) { winDrawSprites(renderer); }
    void winDrawSprites(CRenderer* renderer);
    // The three passes in one walk of the list; no drawing without a renderer.
    void screenPasses(CRenderer* renderer);
    // One sprite whatever its flags, with the layer as it is.
    void drawSprite(CSprite* sprite, CRenderer* renderer);

private:
    // One sprite's step of each pass; clearSprite answers false when it
    // killed the sprite.
    bool clearSprite(CSprite* sprite);
    void updateSprite(CSprite* sprite);
    void drawListedSprite(CSprite* sprite, CRenderer* renderer, int& currentLayer);

public:
    // A bank image at once; flags bit 0: (x, y) is the hot spot.
    void pasteSpriteEffect(CRenderer* renderer, int16_t image, int x, int y, int flags, int effect, int effectParam);

    CSprite* firstSprite = nullptr;
    CSprite* lastSprite = nullptr;
    CRunApp* app;                   // not owned
    SpriteLayers* frame = nullptr;  // not owned
    CImageBank* bank;               // not owned
    int16_t colMode = 0;

    // Collision tests over the display list. Flags: 4 tests sprites that are
    // not collidable too (point and rectangle tests); 8 tests the backdrop
    // half of the layers, a platform backdrop by its platform mask; 1 with 8
    // passes over platform backdrops. A layer L selects sort layer 2L (+1
    // without 8); -1 every layer of the half. Boxes decide alone unless
    // colMode is set and the sprite lacks SF_BOX_COLLISION; then the 1-bit
    // masks decide, and a sprite without a mask is never hit.

    // The first sprite after start (null: from the first) under a window
    // point; null when none.
    CSprite* spriteCol_TestPoint(CSprite* start, int16_t layer, int x, int y, int flags);
    // The same with (x, y) already in the sprites' frame coordinates.
    CSprite* spriteCol_TestFramePoint(CSprite* start, int16_t layer, int x, int y, int flags);
    bool spriteCol_TestPointOne(CSprite* sprite, int16_t layer, int x, int y, int flags);
    // The first sprite after start meeting the rectangle (frame coordinates).
    CSprite* spriteCol_TestRect(CSprite* start, int layer, int x, int y, int width, int height, int flags);
    // The first other sprite of the tested sprite's layer that the image
    // shown at (x, y) with that angle and scales meets; with foot > 0 only
    // the image's lowest foot rows count. Null for a null sprite.
    CSprite* spriteCol_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle, float scaleX, float scaleY,
                                  int foot, int flags);
    // Every sprite the image meets, as their objects, in list order; false
    // when there is none.
    bool spriteCol_TestSprite_All(CSprite* sprite, int16_t image, int x, int y, float angle, float scaleX, float scaleY,
                                  int flags, std::vector<CObject*>& hits);
    // The sprite's mask (image -1: its sprImg; maskFlags 1: the platform
    // mask), turned and scaled; null when it has none. An owner-drawn
    // sprite answers its drawable's mask.
    std::shared_ptr<CMask> getSpriteMask(CSprite* sprite, int16_t image, int maskFlags, float angle, double scaleX,
                                         double scaleY);
    // The same unturned and unscaled; mask flags 0 or 1.
    std::shared_ptr<CMask> getSpriteMask(CSprite* sprite, int16_t image, int maskFlags);

private:
    bool maskMode(const CSprite* sprite) const { return colMode != 0 && (sprite->sprFlags & SF_BOX_COLLISION) == 0; }
    // Steps of the point test on one sprite that lies in the selected half.
    bool pointHits(CSprite* sprite, int x, int y, int flags, bool fromWindow);
    CSprite* testPoint(CSprite* start, int16_t layer, int x, int y, int flags, bool fromWindow);
    // Exchanges a sprite with the one after it, links only.
    void exchangeWithNext(CSprite* sprite);
};
