// Collision tests of the sprite manager: points, rectangles and images
// against the sprites of the display list, boxes first and then masks.
#include <algorithm>
#include <cmath>

#include "application/CImageBank.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"
#include "graphics/CSpriteGen.h"
#include "graphics/IDrawable.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int COLF_NO_PLATFORMS = 1;
constexpr int COLF_ALL = 4;
constexpr int COLF_BACKDROPS = 8;

enum class Pick { skip, test, stop };

// Sort-layer selection: with a layer, the sprites before its sort layer are
// passed over and the first one after it ends the walk.
Pick selectLayer(const CSprite* s, int layer, int flags) {
    // For layer 2 without the backdrop flag the wanted value is 5: a sprite at 4 is skipped, 5 is
    // tested and 6 ends the walk. With -1 nothing ends it early, because even and odd sort layers
    // alternate through the list.
    const bool backdrops = (flags & COLF_BACKDROPS) != 0;
    if (layer == -1) return ((s->sprLayer & 1) == 0) == backdrops ? Pick::test : Pick::skip;
    const int wanted = 2 * layer + (backdrops ? 0 : 1);
    if (s->sprLayer < wanted) return Pick::skip;
    if (s->sprLayer > wanted) return Pick::stop;
    return Pick::test;
}

bool isPlatform(const CSprite* s) { return (s->sprFlags & SF_PLATFORM_BACKDROP) != 0; }

// A mask the drawable keeps alive: shared without owning it.
std::shared_ptr<CMask> borrowed(CMask* mask) { return std::shared_ptr<CMask>(std::shared_ptr<CMask>(), mask); }

}  // namespace

// An owner-drawn sprite ignores the image, angle and scales asked for. Its mask belongs to the
// drawable, so the result must not be kept beyond the drawable's use of it. A null from the
// drawable still reads as no mask.
std::shared_ptr<CMask> CSpriteGen::getSpriteMask(CSprite* s, int16_t image, int maskFlags, float angle, double scaleX,
                                                 double scaleY) {
    if (s == nullptr) return nullptr;
    if (s->sprFlags & SF_OWNER_DRAWN) return s->sprRout != nullptr ? borrowed(s->sprRout->spriteGetMask()) : nullptr;
    int16_t handle = image == -1 ? s->sprImg : image;
    if (handle == -1 || bank == nullptr) return nullptr;
    CImage* img = bank->getImageFromHandle(handle);
    if (img == nullptr) return nullptr;
    return img->getMask(maskFlags, angle, scaleX, scaleY);
}

std::shared_ptr<CMask> CSpriteGen::getSpriteMask(CSprite* s, int16_t image, int maskFlags) {
    return getSpriteMask(s, image, maskFlags, 0.0f, 1.0, 1.0);
}

bool CSpriteGen::pointHits(CSprite* s, int x, int y, int flags, bool fromWindow) {
    if ((flags & COLF_ALL) == 0 && (s->sprFlags & SF_COLLIDABLE) == 0) return false;
    int px = x, py = y;
    // Mapped separately for each sprite, since with layer -1 the walk crosses layers that may
    // scroll differently.
    if (fromWindow && frame != nullptr) frame->windowToLayer(s->getSpriteLayer(), px, py);
    // The right and bottom edges are outside: a box from 10 to 20 contains 10 and 19 but not 20.
    if (px < s->sprX1 || px >= s->sprX2 || py < s->sprY1 || py >= s->sprY2) return false;
    int maskFlags = 0;
    if ((flags & COLF_BACKDROPS) && isPlatform(s)) {
        if (flags & COLF_NO_PLATFORMS) return false;
        maskFlags = 1;
    }
    // Boxes decide alone here, so the point inside the box is already a hit.
    if (!maskMode(s)) return true;
    // The mask is fetched unturned and unscaled, and the point is turned back instead, which
    // spares building a transformed mask for one pixel.
    std::shared_ptr<CMask> mask = getSpriteMask(s, -1, maskFlags);
    if (!mask) return false;
    // Back into the unturned, unscaled image, about its hot spot.
    ImageInfo info = bank != nullptr ? bank->getImageInfoEx(s->sprImg, 0, 1, 1) : ImageInfo{};
    // The hot spot is that of the plain image, to match the plain mask. An unknown image counts as
    // having it at (0, 0).
    const float hx = info.found ? info.xSpot : 0, hy = info.found ? info.ySpot : 0;
    const float dx = static_cast<float>(px - s->sprX), dy = static_cast<float>(py - s->sprY);
    const float rad = s->sprAngle * kDegToRad;
    const float sn = std::sin(rad), cs = std::cos(rad);
    // Undoes the turn and then the scale. At 90 degrees and scale 1, with the hot spot at (8, 8),
    // a point 5 above the sprite's position has dx 0 and dy -5, which gives the image point (13,
    // 8).
    const float fx = (cs * dx - sn * dy) / s->sprScaleX + hx;
    const float fy = (sn * dx + cs * dy) / s->sprScaleY + hy;
    // A zero scale leaves no pixel to hit.
    if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e9f || std::fabs(fy) > 1e9f) return false;
    // The range test above has to come first, because converting a float that does not fit an int
    // is undefined.
    return mask->testPoint(static_cast<int>(fx), static_cast<int>(fy));
}

CSprite* CSpriteGen::testPoint(CSprite* start, int16_t layer, int x, int y, int flags, bool fromWindow) {
    // The search begins after start, so passing the last hit back in finds the next one. Start
    // must still be in the list.
    for (CSprite* s = start != nullptr ? start->objNext : firstSprite; s != nullptr; s = s->objNext) {
        Pick pick = selectLayer(s, layer, flags);
        if (pick == Pick::stop) return nullptr;
        if (pick == Pick::test && pointHits(s, x, y, flags, fromWindow)) return s;
    }
    return nullptr;
}

CSprite* CSpriteGen::spriteCol_TestPoint(CSprite* start, int16_t layer, int x, int y, int flags) {
    return testPoint(start, layer, x, y, flags, true);
}

CSprite* CSpriteGen::spriteCol_TestFramePoint(CSprite* start, int16_t layer, int x, int y, int flags) {
    return testPoint(start, layer, x, y, flags, false);
}

bool CSpriteGen::spriteCol_TestPointOne(CSprite* s, int16_t layer, int x, int y, int flags) {
    // Stop and skip both mean the sprite is not in the selected layer or half, so either one is a
    // miss.
    if (s == nullptr || selectLayer(s, layer, flags) != Pick::test) return false;
    return pointHits(s, x, y, flags, true);
}

CSprite* CSpriteGen::spriteCol_TestRect(CSprite* start, int layer, int x, int y, int width, int height, int flags) {
    // Summed in 64 bits: x 2000000000 with width 1000000000 gives 3000000000, which would overflow
    // an int.
    const int64_t right = int64_t{x} + width, bottom = int64_t{y} + height;
    for (CSprite* s = start != nullptr ? start->objNext : firstSprite; s != nullptr; s = s->objNext) {
        Pick pick = selectLayer(s, layer, flags);
        if (pick == Pick::stop) return nullptr;
        if (pick == Pick::skip) continue;
        if ((flags & COLF_ALL) == 0 && (s->sprFlags & SF_COLLIDABLE) == 0) continue;
        if (s->sprX2 < x || s->sprX1 >= right || s->sprY2 < y || s->sprY1 >= bottom) continue;
        // Needs its own test: delSprite clears SF_COLLIDABLE, but COLF_ALL passes over that bit
        // and would let a marked sprite through.
        if (s->sprFlags & SF_DELETE) continue;
        int maskFlags = 0;
        if ((flags & COLF_BACKDROPS) && isPlatform(s)) {
            if (flags & COLF_NO_PLATFORMS) continue;
            maskFlags = 1;
        }
        if (!maskMode(s)) return s;
        // Here the mask is fetched turned and scaled, because the rectangle keeps its upright form
        // and is only shifted.
        std::shared_ptr<CMask> mask = getSpriteMask(s, -1, maskFlags, s->sprAngle, s->sprScaleX, s->sprScaleY);
        // The rectangle is moved into mask coordinates: x 110 against a box starting at 100
        // becomes 10. A sprite without a mask is passed over.
        if (mask && mask->testRect(0, x - s->sprX1, y - s->sprY1, width, height)) return s;
    }
    return nullptr;
}

namespace {

// The rectangle an image shown at (x, y) covers.
struct Shape {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool found = false;
};

// An owner-drawn sprite keeps the size of its current box, placed at (x, y). Otherwise the bank
// gives size and hot spot for that angle and scale: x 100 with hot spot 16 and width 32 covers 84
// to 116. An unknown image leaves an empty rectangle at (x, y) with found false.
Shape imageShape(const CSprite* s, const CImageBank* bank, int16_t image, int x, int y, float angle, float scaleX,
                 float scaleY) {
    Shape r;
    if (s->sprFlags & SF_OWNER_DRAWN) {
        r = {x, y, x + (s->sprX2 - s->sprX1), y + (s->sprY2 - s->sprY1), true};
        return r;
    }
    ImageInfo info = bank != nullptr ? bank->getImageInfoEx(image, angle, scaleX, scaleY) : ImageInfo{};
    r.found = info.found;
    r.left = x;
    r.top = y;
    if (info.found && (s->sprFlags & SF_NO_HOTSPOT) == 0) {
        r.left -= info.xSpot;
        r.top -= info.ySpot;
    }
    r.right = r.left + (info.found ? info.width : 0);
    r.bottom = r.top + (info.found ? info.height : 0);
    return r;
}

}  // namespace

CSprite* CSpriteGen::spriteCol_TestSprite(CSprite* s0, int16_t image, int x, int y, float angle, float scaleX,
                                          float scaleY, int foot, int flags) {
    if (s0 == nullptr) return nullptr;
    const bool boxOnly = colMode == 0 || (s0->sprFlags & SF_BOX_COLLISION) != 0;
    const bool backdrops = (flags & COLF_BACKDROPS) != 0;
    // Against objects the tested sprite has to be collidable itself; against backdrops it need not
    // be.
    if (!backdrops && (s0->sprFlags & SF_COLLIDABLE) == 0) return nullptr;
    const int layer = s0->getSpriteLayer();
    const int pickFlags = backdrops ? COLF_BACKDROPS : 0;
    Shape r = imageShape(s0, bank, image, x, y, angle, scaleX, scaleY);
    int rows = 0;
    if (foot > 0) {
        // Only the bottom strip is kept, never more than the full height. For an image covering
        // rows 0 to 40 and a foot of 5, the top becomes 35.
        rows = std::min(foot, r.bottom - r.top);
        r.top = r.bottom - rows;
    }
    std::shared_ptr<CMask> m0;
    bool fetched = false;
    int yBase = 0;
    for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) {
        Pick pick = selectLayer(s, layer, pickFlags);
        if (pick == Pick::stop) return nullptr;
        if (pick == Pick::skip || s == s0) continue;
        if ((s->sprFlags & SF_COLLIDABLE) == 0 || (s->sprFlags & SF_DELETE)) continue;
        // Edges that merely touch do not overlap: a right edge of 100 misses a sprite starting at
        // 100.
        if (!(r.left < s->sprX2 && r.right > s->sprX1 && r.top < s->sprY2 && r.bottom > s->sprY1)) continue;
        int maskFlags = 0;
        if (backdrops && isPlatform(s)) {
            if (flags & COLF_NO_PLATFORMS) continue;
            maskFlags = 1;
        }
        if (boxOnly || (s->sprFlags & SF_BOX_COLLISION)) return s;
        // The tested image's mask is fetched once, and only when some box overlaps. The separate
        // flag also remembers a fetch that found nothing.
        if (!fetched) {
            fetched = true;
            if (r.found || (s0->sprFlags & SF_OWNER_DRAWN)) m0 = getSpriteMask(s0, image, 0, angle, scaleX, scaleY);
            // The mask's first row must match the raised top of the rectangle. With height 40 and
            // 5 rows it starts at 35, so both describe the same strip.
            if (m0 && foot > 0) yBase = m0->height - std::min(rows, m0->height);
        }
        // A tested image without a mask counts as solid, so overlapping boxes are enough. A listed
        // sprite without one is a miss.
        if (!m0) return s;
        std::shared_ptr<CMask> m1 = getSpriteMask(s, -1, maskFlags, s->sprAngle, s->sprScaleX, s->sprScaleY);
        if (m1 && m0->testMask(yBase, r.left, r.top, *m1, 0, s->sprX1, s->sprY1)) return s;
    }
    return nullptr;
}

bool CSpriteGen::spriteCol_TestSprite_All(CSprite* s0, int16_t image, int x, int y, float angle, float scaleX,
                                          float scaleY, int flags, std::vector<CObject*>& hits) {
    // Emptied before any return, so a false answer never leaves hits of an earlier call behind.
    hits.clear();
    if (s0 == nullptr) return false;
    const bool backdrops = (flags & COLF_BACKDROPS) != 0;
    if (!backdrops && (s0->sprFlags & SF_COLLIDABLE) == 0) return false;
    const int layer = s0->getSpriteLayer();
    const int pickFlags = backdrops ? COLF_BACKDROPS : 0;
    const Shape r = imageShape(s0, bank, image, x, y, angle, scaleX, scaleY);
    std::shared_ptr<CMask> m0;
    bool fetched = false;
    for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) {
        Pick pick = selectLayer(s, layer, pickFlags);
        // Ends the walk but not the method, since hits collected so far still have to be reported.
        if (pick == Pick::stop) break;
        if (pick == Pick::skip || s == s0 || (s->sprFlags & SF_COLLIDABLE) == 0) continue;
        if (!(r.left < s->sprX2 && r.right > s->sprX1 && r.top < s->sprY2 && r.bottom > s->sprY1)) continue;
        int maskFlags = 0;
        if (backdrops && isPlatform(s)) {
            if (flags & COLF_NO_PLATFORMS) continue;
            maskFlags = 1;
        }
        bool hit = true;
        // The box bit on either of the two sprites is enough to let boxes decide for this pair.
        if (colMode != 0 && ((s->sprFlags | s0->sprFlags) & SF_BOX_COLLISION) == 0) {
            if (!fetched) {
                fetched = true;
                if (r.found || (s0->sprFlags & SF_OWNER_DRAWN)) m0 = getSpriteMask(s0, image, 0, angle, scaleX, scaleY);
            }
            // Without a mask for the tested image, hit keeps its true value and the box overlap
            // counts.
            if (m0) {
                std::shared_ptr<CMask> m1 = getSpriteMask(s, -1, maskFlags, s->sprAngle, s->sprScaleX, s->sprScaleY);
                hit = m1 && m0->testMask(0, r.left, r.top, *m1, 0, s->sprX1, s->sprY1);
            }
        }
        // The object pointer is passed on as stored, so it may be null for a sprite added without
        // an object, and two sprites of one object give it twice.
        if (hit) hits.push_back(s->sprExtraInfo);
    }
    return !hits.empty();
}
