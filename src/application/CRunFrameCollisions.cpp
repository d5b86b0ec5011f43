// Background collision tests of the frame: points, rectangles and sprites
// against the collision mask of layer 0, the backdrop sprites of the other
// layers, or the level objects and pasted backdrops of a layer themselves.
#include <algorithm>
#include <memory>

#include "application/CImageBank.h"
#include "application/CLOList.h"
#include "application/COC.h"
#include "application/COI.h"
#include "application/COIList.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "application/ObjectKinds.h"
#include "graphics/CColMask.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CBkd2.h"
#include "runtime/CLayer.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {

constexpr int LEF_LEVEL_OBJECT_COLLISIONS = 0x20;
constexpr int16_t OCF2_COLBOX = 0x4;
constexpr int OBSTACLE_SOLID = 1, OBSTACLE_PLATFORM = 2;
// Backdrop half of every layer; 1 passes over platforms in the obstacle plane.
int spriteFlagsFor(int plane) { return plane == 0 ? 9 : 10; }

bool wraps(const CLayer* layer) {
    return (layer->dwOptions & (CLayer::FLOPT_WRAP_HORZ | CLayer::FLOPT_WRAP_VERT)) != 0;
}

// Obstacles always count, platforms only in the platform plane.
bool counts(int obstacle, int plane) {
    return obstacle == OBSTACLE_SOLID || (obstacle == OBSTACLE_PLATFORM && plane != 0);
}

// Rounds up, so one pixel beyond a full zone adds another zone; a zero or negative size has none.
int zoneCount(int size) { return size > 0 ? (size + CLayer::kZoneSize - 1) / CLayer::kZoneSize : 0; }

// Rows first..first + count - 1 of the mask from its row yBase down, meeting
// the rectangle of mask columns x..x + width - 1; rows above yBase never take
// part, nor rows past the rectangle.
bool maskMeetsRect(const CMask& mask, int yBase, int x, int y, int width, int height) {
    // Here y counts from row yBase, not from the top of the mask. With yBase 20, y = -5 and height
    // 10 the rectangle covers rows 15 to 24, and the clamp leaves rows 20 to 24. The sums are made
    // in 64 bits so that large coordinates cannot overflow.
    int64_t top = int64_t{yBase} + y, bottom = top + height;
    top = std::max<int64_t>(top, yBase);
    if (top >= bottom || top >= mask.height) return false;
    return mask.testRect(0, x, static_cast<int>(top), width,
                         static_cast<int>(std::min<int64_t>(bottom - top, 1 << 30)));
}

// What is tested against the level objects.
struct Probe {
    // The kind picks the branch in meets(). Right and bottom are exclusive, and a point leaves
    // them at 0, so code that reads them must check the kind first.
    enum Kind { point, rect, sprite } kind = rect;
    int left = 0, top = 0, right = 0, bottom = 0;  // the point in left, top
    std::shared_ptr<CMask> mask;                   // a sprite in mask mode
    // First mask row that takes part, above 0 only for a foot. The probe's top already includes
    // it, so it must not be added again when positions are compared.
    int yBase = 0;
};

// A level object or a pasted backdrop at one of its places.
struct Candidate {
    CRect box;
    bool boxCollision = false;
    // Borrowed: whoever fills it must keep the mask alive until meets() has answered for the last
    // place.
    const CMask* mask = nullptr;
    bool levelObject = true;  // a level object without a mask collides as its box
};

// Decides by box first and reads mask pixels only when the boxes overlap. Each mask test works in
// the mask's own coordinates, which is why one corner is subtracted from the other throughout.
bool meets(const Probe& p, const Candidate& c) {
    const CRect& b = c.box;
    if (p.kind == Probe::point) {
        if (p.left < b.left || p.left >= b.right || p.top < b.top || p.top >= b.bottom) return false;
        if (c.boxCollision) return true;
        if (c.mask == nullptr) return c.levelObject;
        return c.mask->testPoint(p.left - b.left, p.top - b.top);
    }
    // Edges are exclusive, so neighbours that only touch do not meet: a probe ending at 10 misses
    // a box starting at 10.
    if (!(b.left < p.right && b.top < p.bottom && b.right > p.left && b.bottom > p.top)) return false;
    const int w = p.right - p.left, h = p.bottom - p.top;
    if (p.kind == Probe::rect) {
        if (c.boxCollision) return true;
        if (c.mask == nullptr) return c.levelObject;
        return c.mask->testRect(0, p.left - b.left, p.top - b.top, w, h);
    }
    const CMask* m = p.mask.get();
    // A box candidate is tested as a rectangle in the sprite's mask. A sprite without a mask has
    // nothing finer than its box, and the overlap above already settled that.
    if (c.boxCollision)
        return m == nullptr ||
               maskMeetsRect(*m, p.yBase, b.left - p.left, b.top - p.top, b.right - b.left, b.bottom - b.top);
    if (c.mask != nullptr) {
        if (m == nullptr) return c.mask->testRect(0, p.left - b.left, p.top - b.top, w, h);
        // Both sides have pixels here, so they are compared mask against mask; yBase keeps the
        // sprite's rows above the foot out of it.
        return c.mask->testMask(0, b.left, b.top, *m, p.yBase, p.left, p.top);
    }
    if (!c.levelObject) return false;
    return m == nullptr ||
           maskMeetsRect(*m, p.yBase, b.left - p.left, b.top - p.top, b.right - b.left, b.bottom - b.top);
}

// The place of a sprite shown with an image at (x, y). Mask mode takes the
// turned mask, placed by its hot spot; box mode a new image's box, or the
// sprite's box (pending or current) moved to (x, y). A foot keeps the lowest
// rows.
Probe spriteProbe(CSpriteGen* gen, CImageBank* bank, CSprite* s, int16_t image, int x, int y, float angle, float scaleX,
                  float scaleY, int foot, bool maskWanted, bool pendingBox) {
    Probe p;
    p.kind = Probe::sprite;
    const int16_t img = image == 0 ? s->sprImg : image;
    if (maskWanted) p.mask = gen->getSpriteMask(s, img, 0, angle, scaleX, scaleY);
    // A mask without content is dropped, so the sprite falls through to the box code below instead
    // of colliding with nothing.
    if (p.mask && p.mask->empty()) p.mask.reset();
    if (p.mask) {
        const CMask& m = *p.mask;
        p.left = x;
        p.top = y;
        if ((s->sprFlags & SF_NO_HOTSPOT) == 0) {
            p.left -= m.xSpot;
            p.top -= m.ySpot;
        }
        p.right = p.left + m.width;
        p.bottom = p.top + m.height;
        if (foot > 0) {
            // With height 40 and foot 8, yBase is 32 and the top moves down 32 rows while the
            // bottom stays. A foot taller than the mask gives yBase 0, the whole mask.
            p.yBase = m.height - std::min(m.height, foot);
            p.top += p.yBase;
        }
        return p;
    }
    ImageInfo info;
    // The image's size is looked up only when it differs from the one the sprite shows; otherwise,
    // and for owner-drawn sprites, the sprite's box already has the size.
    if (image != 0 && image != s->sprImg && (s->sprFlags & SF_OWNER_DRAWN) == 0 && bank != nullptr)
        info = bank->getImageInfoEx(image, angle, scaleX, scaleY);
    if (info.found) {
        p.left = x - info.xSpot;
        p.top = y - info.ySpot;
        p.right = p.left + info.width;
        p.bottom = p.top + info.height;
    } else if (pendingBox) {
        // Keeps the box's offset from the sprite's position: with sprXnew 100, sprX1new 90 and x =
        // 150, the left edge becomes 140.
        p.left = x - s->sprXnew + s->sprX1new;
        p.top = y - s->sprYnew + s->sprY1new;
        p.right = p.left + (s->sprX2new - s->sprX1new);
        p.bottom = p.top + (s->sprY2new - s->sprY1new);
    } else {
        p.left = x - s->sprX + s->sprX1;
        p.top = y - s->sprY + s->sprY1;
        p.right = p.left + (s->sprX2 - s->sprX1);
        p.bottom = p.top + (s->sprY2 - s->sprY1);
    }
    // The box counterpart of yBase: top 20, bottom 60 and foot 8 leave rows 52 to 59.
    if (foot > 0) p.top = p.bottom - std::min(p.bottom - p.top, foot);
    return p;
}

}  // namespace

bool CRunFrame::bkdCol_TestPoint(int x, int y, int layer, int plane) {
    CRun* run = app != nullptr ? app->run.get() : nullptr;
    const bool levelObjects = (leFlags & LEF_LEVEL_OBJECT_COLLISIONS) != 0;
    const CLayer* first = !layers.empty() && nLayers > 0 ? layers[0].get() : nullptr;
    // Layer 0 normally comes from the prebuilt mask. With level object collisions on and wrapping
    // set, it goes to the level objects instead, where atEachPlace() also tests the wrapped
    // copies.
    auto layer0 = [&] {
        if (levelObjects && first != nullptr && wraps(first)) return bkdLevObjCol_TestPoint(x, y, 0, plane);
        return colMask != nullptr && colMask->testPoint(x, y, plane);
    };
    if (layer == 0) return layer0();
    // For -1 a miss in layer 0 falls through to the other layers. The level object walk starts a
    // negative layer at index 1, so layer 0 is not tested twice.
    if (layer == -1 && layer0()) return true;
    if (layer < -1 || nLayers <= 1 || layer >= nLayers) return false;
    if (levelObjects) return bkdLevObjCol_TestPoint(x, y, layer, plane);
    // The point is a frame position, as for the mask: the backdrop sprites
    // are placed in frame coordinates, so it is not mapped from the window.
    CSpriteGen* gen = run != nullptr ? run->spriteGen.get() : nullptr;
    return gen != nullptr && gen->spriteCol_TestFramePoint(nullptr, -1, x, y, spriteFlagsFor(plane)) != nullptr;
}

// Follows the same routing as bkdCol_TestPoint, so a change to the choice of layer or source
// belongs in both.
bool CRunFrame::bkdCol_TestRect(int x, int y, int width, int height, int layer, int plane) {
    CRun* run = app != nullptr ? app->run.get() : nullptr;
    const bool levelObjects = (leFlags & LEF_LEVEL_OBJECT_COLLISIONS) != 0;
    const CLayer* first = !layers.empty() && nLayers > 0 ? layers[0].get() : nullptr;
    auto layer0 = [&] {
        if (levelObjects && first != nullptr && wraps(first))
            return bkdLevObjCol_TestRect(x, y, width, height, 0, plane);
        return colMask != nullptr && colMask->testRect(x, y, width, height, plane);
    };
    if (layer == 0) return layer0();
    if (layer == -1 && layer0()) return true;
    if (layer < -1 || nLayers <= 1 || layer >= nLayers) return false;
    if (levelObjects) return bkdLevObjCol_TestRect(x, y, width, height, layer, plane);
    CSpriteGen* gen = run != nullptr ? run->spriteGen.get() : nullptr;
    return gen != nullptr &&
           gen->spriteCol_TestRect(nullptr, -1, x, y, width, height, spriteFlagsFor(plane)) != nullptr;
}

bool CRunFrame::bkdCol_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle, float scaleX, float scaleY,
                                  int foot, int plane) {
    if (sprite == nullptr) return false;
    const bool levelObjects = (leFlags & LEF_LEVEL_OBJECT_COLLISIONS) != 0;
    // Each frame layer owns two sprite layers, so sprLayer 2 and 3 both belong to frame layer 1.
    const int layer = sprite->sprLayer / 2;
    if (layer == 0) {
        const CLayer* first = !layers.empty() && nLayers > 0 ? layers[0].get() : nullptr;
        if (levelObjects && first != nullptr && wraps(first))
            return bkdLevObjCol_TestSprite(sprite, image, x, y, angle, scaleX, scaleY, foot, plane);
        return colMask_TestSprite(sprite, image, x, y, angle, scaleX, scaleY, foot, plane);
    }
    if (nLayers <= 1) return false;
    if (levelObjects) return bkdLevObjCol_TestSprite(sprite, image, x, y, angle, scaleX, scaleY, foot, plane);
    CRun* run = app != nullptr ? app->run.get() : nullptr;
    CSpriteGen* gen = run != nullptr ? run->spriteGen.get() : nullptr;
    if (gen == nullptr) return false;
    const int16_t img = image == 0 ? sprite->sprImg : image;
    return gen->spriteCol_TestSprite(sprite, img, x, y, angle, scaleX, scaleY, foot, spriteFlagsFor(plane)) != nullptr;
}

bool CRunFrame::colMask_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle, float scaleX,
                                   float scaleY, int foot, int plane) {
    if (sprite == nullptr || colMask == nullptr) return false;
    CRun* run = app != nullptr ? app->run.get() : nullptr;
    CSpriteGen* gen = run != nullptr ? run->spriteGen.get() : nullptr;
    if (gen == nullptr) return false;
    // Pixel tests need both the generator's collision mode and a sprite not marked for box
    // collision. Even then spriteProbe may return no mask, and the rectangle test below takes
    // over.
    const bool maskMode = gen->colMode != 0 && (sprite->sprFlags & SF_BOX_COLLISION) == 0;
    // The last argument selects the sprite's current box; bkdLevObjCol_TestSprite asks for the
    // pending one.
    Probe p = spriteProbe(gen, app->imageBank.get(), sprite, image, x, y, angle, scaleX, scaleY, foot, maskMode, false);
    if (p.mask) return colMask->testMask(*p.mask, p.yBase, p.left, p.top, plane);
    return colMask->testRect(p.left, p.top, p.right - p.left, p.bottom - p.top, plane);
}

namespace {

// Walks the level objects and pasted backdrops of one layer that may meet
// the probe, each at its place and, in a wrapping layer, at its copies.
class LevelObjectWalk {
public:
    // Holds references only and is built afresh for each query, so it must not outlive the frame
    // or the run.
    LevelObjectWalk(CRunFrame& frame, CRun& run, int plane) : frame(frame), run(run), plane(plane) {}

    // The given layer, or any layer above the first for a negative one.
    bool hit(int layer, const Probe& probe) {
        if (layer >= 0) return layer < frame.nLayers && layerHit(layer, probe);
        for (int i = 1; i < frame.nLayers; i++)
            if (layerHit(i, probe)) return true;
        return false;
    }

    bool layerHit(int index, const Probe& probe) {
        CLayer* layer = run.layerAt(index);
        if (layer == nullptr) return false;
        CLOList* los = frame.LOList.get();
        if (los != nullptr) {
            // The zones are not used for a wrapping layer, because a copy can meet the probe far
            // from where its object lies. Such a layer, or one without a grid, has its whole
            // object range walked.
            const CLayer::ZoneGrid* grid = wraps(layer) ? nullptr : run.getLayerZones(index);
            if (grid == nullptr) {
                auto [first, end] = layer->levelObjectRange(los->nIndex);
                for (int i = first; i < end; i++)
                    if (levelObjectHit(*layer, los->getLOFromIndex(i), probe)) return true;
            } else {
                // The grid is a flat list, row after row, with two columns and two rows beyond the
                // frame's zones. A width of 3 zones gives 5 columns, so 20 cells make 4 rows and
                // column 2 of row 1 is cell 7. This must agree with how the grid is built, or the
                // wrong cells are read.
                const int columns = zoneCount(frame.leWidth) + 2;
                const int rows = static_cast<int>(grid->size()) / columns;
                // These are the last pixels covered, hence the -1 for a rectangle. A point has no
                // right or bottom and uses its own position; a sprite looks one pixel further,
                // which at most visits extra cells, since meets() has the final word.
                int64_t x2 = probe.right - 1, y2 = probe.bottom - 1;
                if (probe.kind == Probe::point) x2 = probe.left, y2 = probe.top;
                if (probe.kind == Probe::sprite) x2 = probe.right, y2 = probe.bottom;
                const int c1 = CLayer::zoneIndex(probe.left, columns - 2), c2 = CLayer::zoneIndex(x2, columns - 2);
                const int r1 = CLayer::zoneIndex(probe.top, rows - 2), r2 = CLayer::zoneIndex(y2, rows - 2);
                for (int r = r1; r <= r2 && r < rows; r++)
                    for (int c = c1; c <= c2 && c < columns; c++)
                        for (int i : (*grid)[static_cast<size_t>(c + r * columns)])
                            if (levelObjectHit(*layer, los->getLOFromIndex(i), probe)) return true;
            }
        }
        // Pasted backdrops are not looked up through the zones, so each is tested until one hits.
        for (const auto& bkd : layer->pBkd2)
            if (pastedHit(*layer, *bkd, probe)) return true;
        return false;
    }

private:
    bool levelObjectHit(const CLayer& layer, CLO* lo, const Probe& probe) {
        if (lo == nullptr) return false;
        COIList* ois = frame.app->OIList.get();
        COI* oi = ois != nullptr ? ois->getOIFromHandle(lo->loOiHandle) : nullptr;
        COC* oc = oi != nullptr ? oi->oiOC.get() : nullptr;
        if (oc == nullptr) return false;
        Candidate c;
        // Keeps an image's mask alive while the candidate points to it; it has to live until
        // atEachPlace() returns.
        std::shared_ptr<CMask> owned;
        int obstacle;
        if (lo->loType == OBJ_QBACKDROP || lo->loType == OBJ_BACKDROP) {
            obstacle = oc->ocObstacleType;
            // The plane is checked before any mask is fetched, so objects that cannot count cost
            // little.
            if (!counts(obstacle, plane)) return false;
            c.box = crect_make(lo->loX, lo->loY, lo->loX + oc->ocCx, lo->loY + oc->ocCy);
            c.boxCollision = oc->ocColMode != 0;
            int16_t image = -1;
            if (auto* bg = dynamic_cast<COCBackground*>(oc)) image = bg->ocImage;
            // For a quick backdrop the image counts only with fill type 3. With other fills image
            // stays -1, no mask is fetched and the object collides as its box.
            if (auto* qb = dynamic_cast<COCQBackdrop*>(oc); qb && qb->ocFillType == 3) image = qb->ocImage;
            if (!c.boxCollision && image >= 0) owned = imageMask(image, obstacle);
            c.mask = owned.get();
        } else {
            auto* common = dynamic_cast<CObjectCommon*>(oc);
            if (common == nullptr || (common->ocOEFlags & OEF_BACKGROUND) == 0) return false;
            obstacle = (common->ocFlags2 & OCF2_OBSTACLEMASK) >> OCF2_OBSTACLESHIFT;
            if (!counts(obstacle, plane)) return false;
            // These objects can move or disappear, so the box comes from the running object and
            // not from the level object's stored position. Without a running object there is no
            // collision.
            CObject* o = run.find_HeaderObject(lo->loHandle);
            if (o == nullptr) return false;
            c.box = crect_from_xywh(o->hoX - o->hoImgXSpot, o->hoY - o->hoImgYSpot, o->hoImgWidth, o->hoImgHeight);
            c.boxCollision = (common->ocFlags2 & OCF2_COLBOX) != 0;
            if (!c.boxCollision) c.mask = o->getCollisionMask(obstacle == OBSTACLE_PLATFORM ? 1 : 0);
        }
        return atEachPlace(layer, c, probe);
    }

    bool pastedHit(const CLayer& layer, const CBkd2& bkd, const Probe& probe) {
        if (!counts(bkd.obstacleType, plane)) return false;
        CImageBank* bank = frame.app->imageBank.get();
        ImageInfo info = bank != nullptr ? bank->getImageInfoEx(bkd.img, 0, 1, 1) : ImageInfo{};
        Candidate c;
        c.levelObject = false;
        if (info.found) {
            int hx = 0, hy = 0;
            if ((bkd.spriteFlag & SF_NO_HOTSPOT) == 0) hx = info.xSpot, hy = info.ySpot;
            c.box = crect_from_xywh(bkd.x - hx, bkd.y - hy, info.width, info.height);
        } else {
            // Without image details only a single pixel is left, and it can be hit only in box
            // mode or with a mask.
            c.box = crect_make(bkd.x, bkd.y, bkd.x + 1, bkd.y + 1);
        }
        // Here 0 means box collision, the reverse of ocColMode on a level object.
        c.boxCollision = bkd.colMode == 0;
        std::shared_ptr<CMask> owned;
        if (!c.boxCollision) owned = imageMask(bkd.img, bkd.obstacleType);
        c.mask = owned.get();
        return atEachPlace(layer, c, probe);
    }

    // Null when the bank or the image is missing. The candidate's levelObject flag then decides: a
    // level object collides as its box, a pasted backdrop not at all.
    std::shared_ptr<CMask> imageMask(int16_t image, int obstacle) {
        CImageBank* bank = frame.app->imageBank.get();
        CImage* img = bank != nullptr ? bank->getImageFromHandle(image) : nullptr;
        if (img == nullptr) return nullptr;
        return img->getMask(obstacle == OBSTACLE_PLATFORM ? 1 : 0);
    }

    // A wrapping layer repeats what reaches out of the frame on the other side.
    bool atEachPlace(const CLayer& layer, Candidate c, const Probe& probe) {
        if (meets(probe, c)) return true;
        const int width = frame.leWidth, height = frame.leHeight;
        const CRect b = c.box;
        // Copies are needed only along an axis that wraps and on which the box reaches out of the
        // frame.
        const bool needH = (layer.dwOptions & CLayer::FLOPT_WRAP_HORZ) && width > 0 && (b.left < 0 || b.right > width);
        const bool needV =
            (layer.dwOptions & CLayer::FLOPT_WRAP_VERT) && height > 0 && (b.top < 0 || b.bottom > height);
        // The copy moves one frame size toward the opposite side. In a frame 640 wide, a box from
        // -20 to 30 gets a copy from 620 to 670, and one from 630 to 680 a copy from -10 to 40.
        const int dx = b.left < 0 ? width : -width, dy = b.top < 0 ? height : -height;
        auto at = [&](int mx, int my) {
            c.box = crect_make(b.left + mx, b.top + my, b.right + mx, b.bottom + my);
            return meets(probe, c);
        };
        // A box across a corner of a layer wrapping both ways has three copies: diagonal, vertical
        // and horizontal.
        return (needH && needV && at(dx, dy)) || (needV && at(0, dy)) || (needH && at(dx, 0));
    }

    CRunFrame& frame;
    CRun& run;
    int plane;
};

}  // namespace

bool CRunFrame::bkdLevObjCol_TestPoint(int x, int y, int layer, int plane) {
    CRun* run = app != nullptr ? app->run.get() : nullptr;
    if (run == nullptr) return false;
    Probe p;
    p.kind = Probe::point;
    p.left = x;
    p.top = y;
    // A negative layer reaches hit() unchanged and means the layers above the first.
    return LevelObjectWalk(*this, *run, plane).hit(layer, p);
}

bool CRunFrame::bkdLevObjCol_TestRect(int x, int y, int width, int height, int layer, int plane) {
    CRun* run = app != nullptr ? app->run.get() : nullptr;
    if (run == nullptr) return false;
    Probe p;
    p.kind = Probe::rect;
    p.left = x;
    p.top = y;
    // The walk wants exclusive edges: x = 10 and width 5 give right = 15, covering columns 10 to
    // 14.
    p.right = x + width;
    p.bottom = y + height;
    return LevelObjectWalk(*this, *run, plane).hit(layer, p);
}

bool CRunFrame::bkdLevObjCol_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle, float scaleX,
                                        float scaleY, int foot, int plane) {
    CRun* run = app != nullptr ? app->run.get() : nullptr;
    if (sprite == nullptr || run == nullptr) return false;
    // A negative sprite layer is treated as layer 0, which keeps the index valid for layerHit().
    const int layer = std::max(sprite->sprLayer / 2, 0);
    if (layer >= nLayers) return false;
    // Only the sprite's own flag chooses between mask and box here; the generator's collision
    // mode, which colMask_TestSprite also checks, plays no part.
    const bool maskMode = (sprite->sprFlags & SF_BOX_COLLISION) == 0;
    Probe p = spriteProbe(run->getSpriteGen(), app->imageBank.get(), sprite, image, x, y, angle, scaleX, scaleY, foot,
                          maskMode, true);
    LevelObjectWalk walk(*this, *run, plane);
    // Calls layerHit() directly because a sprite is tested against its own layer alone.
    return walk.layerHit(layer, p);
}
