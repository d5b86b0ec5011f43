/*
 * Keeps the display list in drawing order and carries changes of sprites from their pending fields
 * to the screen. Adding links a sprite at the tail and then walks it back to its place by sort
 * layer and z-order. The modify calls write the pending position, image or box and set SF_CHANGED;
 * the update pass copies those fields to the current ones, and drawing clears the flag. delSprite
 * only marks a sprite, and the clear pass frees it, so clearing runs before updating and drawing.
 * Searches by layer stop early because the list is sorted, so code that touches sprLayer or the
 * links has to keep that order.
 */
#include "graphics/CSpriteGen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/CImageBank.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/IDrawable.h"

namespace {

// Into [0, 360): the remainder keeps the dividend's sign.
float reduceAngle(float angle) {
    // Most sprites are unturned or turned within a turn: no division then.
    if (angle > 0 && angle < 360.0f) return angle;
    // For example 450 gives 90, and -90 stays -90 here until the next line makes it 270.
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    return a == 0 ? 0.0f : a;  // no negative zero
}

// Frame layer 3 gives 6 for the backdrop half and 7 for the object half. Backdrops therefore sort
// behind the objects of their own layer, and halving either value gives 3 again.
int16_t sortLayer(int layer, int flags) {
    return static_cast<int16_t>(2 * layer + ((flags & SF_BACKDROP_HALF) ? 0 : 1));
}

}  // namespace

CSpriteGen::CSpriteGen(CImageBank* b, CRunApp* a) : app(a), bank(b) {}

// Each call moves firstSprite on, which ends the loop. Drawables get no spriteKill here, because
// winFreeSprite does not send it.
CSpriteGen::~CSpriteGen() {
    while (firstSprite != nullptr) winFreeSprite(firstSprite);
}

// ---- The list ----

CSprite* CSpriteGen::winAllocSprite() {
    // The sprite goes to the tail with sort layer and z-order still 0, so the list may be out of
    // order until the caller sets both and calls sortLastSprite.
    CSprite* s = new CSprite(bank);
    s->objPrev = lastSprite;
    if (lastSprite != nullptr)
        lastSprite->objNext = s;
    else
        firstSprite = s;
    lastSprite = s;
    return s;
}

// Joins the two neighbours, or moves the list's end when there is none, then deletes. The pointer
// is dead afterwards, so a walk has to read objNext before it gets here.
void CSpriteGen::winFreeSprite(CSprite* s) {
    if (s->objPrev != nullptr)
        s->objPrev->objNext = s->objNext;
    else
        firstSprite = s->objNext;
    if (s->objNext != nullptr)
        s->objNext->objPrev = s->objPrev;
    else
        lastSprite = s->objPrev;
    delete s;
}

// Turns p, s, n, after into p, n, s, after. The sprite must have a successor, since n is used
// without a test. Layers and z-orders stay as they are; callers that need them to match the new
// order change them themselves.
void CSpriteGen::exchangeWithNext(CSprite* s) {
    CSprite* n = s->objNext;
    CSprite* p = s->objPrev;
    CSprite* after = n->objNext;
    if (p != nullptr)
        p->objNext = n;
    else
        firstSprite = n;
    n->objPrev = p;
    n->objNext = s;
    s->objPrev = n;
    s->objNext = after;
    if (after != nullptr)
        after->objPrev = s;
    else
        lastSprite = s;
}

// One insertion step from the tail, which needs the rest of the list already sorted. With (layer,
// z) entries (1,1), (1,5), (3,1) and a new (1,3), the first loop passes (3,1), the second passes
// (1,5) and stops at (1,1). Both comparisons are strict, so a sprite with equal keys lands after
// the older ones and is drawn over them.
void CSpriteGen::sortLastSprite(CSprite* s) {
    while (s->objPrev != nullptr && s->objPrev->sprLayer > s->sprLayer) exchangeWithNext(s->objPrev);
    while (s->objPrev != nullptr && s->objPrev->sprLayer == s->sprLayer && s->objPrev->sprZOrder > s->sprZOrder)
        exchangeWithNext(s->objPrev);
}

// Counted by walking the list, so hidden sprites and those marked for deletion are included.
int CSpriteGen::getNSprites() const {
    int n = 0;
    for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) n++;
    return n;
}

// ---- Adding ----

CSprite* CSpriteGen::addSprite(int x, int y, int16_t image, int16_t layer, int zOrder, int backColor, int flags,
                               CObject* object) {
    CSprite* s = winAllocSprite();
    s->bank = bank;
    // State bits the manager keeps for itself are stripped from the caller's flags. SF_OWNER_DRAWN
    // goes too, because a sprite added here has an image and no drawable.
    s->sprFlags = (flags | SF_CHANGED) & ~(SF_DELETE | SF_RECOMPUTE | SF_DRAWN_OUT | SF_OWNER_DRAWN | SF_CREATOR_4000);
    s->sprLayer = sortLayer(layer, flags);
    s->sprZOrder = zOrder;
    s->sprX = s->sprXnew = x;
    s->sprY = s->sprYnew = y;
    s->sprImg = s->sprImgNew = image;
    s->sprExtraInfo = object;
    s->sprEffect = 0x10000000;
    s->sprEffectParam = 0;
    s->sprScaleX = s->sprScaleY = 1;
    s->sprAngle = 0;
    // The pair (-1, -1) stands for no drawn zone; showSprite reads it to decide whether a hide can
    // take effect at once.
    s->sprX1z = s->sprY1z = -1;
    s->sprBackColor = (flags & SF_BACK_COLOR) ? backColor : 0;
    // Reads the pending position, image, scales and angle, so it has to follow their assignment.
    s->updateBoundingBox();
    // The new box becomes current at once. Without this a collision test made before the next
    // update pass would see an empty box at (0, 0).
    s->sprX1 = s->sprX1new;
    s->sprY1 = s->sprY1new;
    s->sprX2 = s->sprX2new;
    s->sprY2 = s->sprY2new;
    // Must come last: it compares the sort layer and z-order set above.
    sortLastSprite(s);
    return s;
}

CSprite* CSpriteGen::addOwnerDrawSprite(int x1, int y1, int x2, int y2, int16_t layer, int zOrder, int backColor,
                                        int flags, CObject* object, IDrawable* drawable) {
    // The caller supplies the box itself, so it is stored as both pending and current, and no
    // image is asked for its size.
    CSprite* s = winAllocSprite();
    s->sprX = s->sprXnew = x1;
    s->sprY = s->sprYnew = y1;
    s->sprX1 = s->sprX1new = x1;
    s->sprY1 = s->sprY1new = y1;
    s->sprX2 = s->sprX2new = x2;
    s->sprY2 = s->sprY2new = y2;
    s->sprX1z = s->sprY1z = -1;
    s->sprLayer = sortLayer(layer, flags);
    s->sprZOrder = zOrder;
    s->sprExtraInfo = object;
    s->sprRout = drawable;
    // Unlike addSprite this sets SF_OWNER_DRAWN, which makes drawSprite call the drawable and
    // updateSprite leave sprImg alone.
    s->sprFlags = (flags | SF_OWNER_DRAWN | SF_CHANGED) & ~(SF_DELETE | SF_RECOMPUTE | SF_DRAWN_OUT);
    s->sprEffect = 0x10000000;
    s->sprEffectParam = 0;
    s->sprScaleX = s->sprScaleY = 1;
    s->sprAngle = 0;
    s->sprBackColor = (flags & SF_BACK_COLOR) ? backColor : 0;
    sortLastSprite(s);
    return s;
}

// ---- Changing ----

CSprite* CSpriteGen::modifSprite(CSprite* s, int x, int y, int16_t image) {
    if (s == nullptr) return nullptr;
    // Compared with the pending values, not the current ones: a move back to the current place
    // before an update pass must still replace the pending move.
    if (x == s->sprXnew && y == s->sprYnew && image == s->sprImgNew) return s;
    if (image != s->sprImgNew && s->isTransformed()) s->sprFlags |= SF_RECOMPUTE;
    s->sprXnew = x;
    s->sprYnew = y;
    s->sprImgNew = image;
    s->updateBoundingBox();
    // Without this flag updateSprite would not copy the pending fields, and the change would never
    // show.
    s->sprFlags |= SF_CHANGED;
    return s;
}

CSprite* CSpriteGen::modifSpriteEx(CSprite* s, int x, int y, int16_t image, float scaleX, float scaleY, bool scaleFlag,
                                   float angle, bool rotateFlag) {
    if (s == nullptr) return nullptr;
    // Clamped before the comparison below, so a repeated scale of -1 is seen as the stored 0 and
    // counts as unchanged.
    scaleX = std::max(scaleX, 0.0f);
    scaleY = std::max(scaleY, 0.0f);
    angle = reduceAngle(angle);
    bool sameTransform = scaleX == s->sprScaleX && scaleY == s->sprScaleY && angle == s->sprAngle &&
                         scaleFlag == s->getSpriteScaleResample() && rotateFlag == s->getSpriteAngleAntiA();
    bool skipRecompute = false;
    if (sameTransform) {
        if (x == s->sprXnew && y == s->sprYnew && image == s->sprImgNew) return s;
        skipRecompute = image == s->sprImgNew;
    }
    if (!skipRecompute && s->isTransformed()) s->sprFlags |= SF_RECOMPUTE;
    s->sprXnew = x;
    s->sprYnew = y;
    s->sprImgNew = image;
    // Scales and angle have no pending copy. They take effect here, while the position, image and
    // box that go with them wait for the update pass.
    s->sprScaleX = scaleX;
    s->sprScaleY = scaleY;
    s->sprAngle = angle;
    // Both quality bits are cleared first, so a false argument turns off what an earlier call
    // turned on.
    s->sprFlags &= ~(SF_RESAMPLE | SF_ANTIALIAS);
    if (scaleFlag) s->sprFlags |= SF_RESAMPLE;
    if (rotateFlag) s->sprFlags |= SF_ANTIALIAS;
    s->updateBoundingBox();
    s->sprFlags |= SF_CHANGED;
    return s;
}

// The effect is stored directly and leaves the box alone, so no pending field is involved.
CSprite* CSpriteGen::modifSpriteEffect(CSprite* s, int effect, int effectParam) {
    if (s == nullptr) return nullptr;
    s->sprEffect = effect;
    s->sprEffectParam = effectParam;
    s->sprFlags |= SF_CHANGED;
    return s;
}

CSprite* CSpriteGen::modifOwnerDrawSprite(CSprite* s, int x1, int y1, int x2, int y2) {
    if (s == nullptr) return nullptr;
    // Only the pending box changes. Once an update pass has made it current, its top left corner
    // is the position the drawable is given.
    s->sprX1new = x1;
    s->sprY1new = y1;
    s->sprX2new = x2;
    s->sprY2new = y2;
    s->sprFlags |= SF_CHANGED;
    return s;
}

void CSpriteGen::setSpriteScale(CSprite* s, float scaleX, float scaleY, bool resample) {
    if (s == nullptr) return;
    scaleX = std::max(scaleX, 0.0f);
    scaleY = std::max(scaleY, 0.0f);
    // An unchanged scale returns before any flag is set, so calling this on every frame does not
    // mark the sprite as changed.
    if (scaleX == s->sprScaleX && scaleY == s->sprScaleY && resample == s->getSpriteScaleResample()) return;
    s->sprScaleX = scaleX;
    s->sprScaleY = scaleY;
    s->sprFlags |= SF_CHANGED | SF_RECOMPUTE;
    s->sprFlags = resample ? (s->sprFlags | SF_RESAMPLE) : (s->sprFlags & ~SF_RESAMPLE);
    s->updateBoundingBox();
}

void CSpriteGen::setSpriteAngle(CSprite* s, float angle, bool antiAlias) {
    if (s == nullptr) return;
    // Reduced first so that equal directions compare equal: 360 matches a stored 0, and -90
    // matches 270.
    angle = reduceAngle(angle);
    if (angle == s->sprAngle && antiAlias == s->getSpriteAngleAntiA()) return;
    s->sprAngle = angle;
    s->sprFlags = antiAlias ? (s->sprFlags | SF_ANTIALIAS) : (s->sprFlags & ~SF_ANTIALIAS);
    s->sprFlags |= SF_CHANGED | SF_RECOMPUTE;
    s->updateBoundingBox();
}

// ---- Order ----

void CSpriteGen::setSpriteLayer(CSprite* s, int layer) {
    if (s == nullptr) return;
    // The half comes from the sprite's own flags, so a backdrop stays a backdrop: layer 2 gives 4
    // for it and 5 for an object.
    int16_t newLayer = sortLayer(layer, s->sprFlags);
    if (newLayer != s->sprLayer) {
        bool up = newLayer > s->sprLayer;
        s->sprLayer = newLayer;
        // Going up passes every sprite up to and including the new layer; going down stops behind
        // the last one of that layer. Either way the sprite ends as the frontmost of its new sort
        // layer.
        if (up) {
            while (s->objNext != nullptr && s->objNext->sprLayer <= newLayer) exchangeWithNext(s);
        } else {
            while (s->objPrev != nullptr && s->objPrev->sprLayer > newLayer) exchangeWithNext(s->objPrev);
        }
        // The z-order has to agree with the new place. If the sprite now before it in the same
        // layer has z-order 7, this one gets 8; in an empty layer it gets 1.
        CSprite* p = s->objPrev;
        s->sprZOrder = (p != nullptr && p->sprLayer == newLayer) ? p->sprZOrder + 1 : 1;
    }
    s->sprFlags |= SF_CHANGED;
    if ((s->sprFlags & SF_HIDDEN) == 0) activeSprite(s, 1, nullptr);
}

// Exchanges places and z-orders together, so the list stays sorted. Sort layers are not exchanged,
// so the two sprites need the same one. Both must be in the list and not null.
void CSpriteGen::swapSprites(CSprite* a, CSprite* b) {
    if (a == b) return;
    std::swap(a->sprZOrder, b->sprZOrder);
    // Neighbours need their own path: in the general one b's predecessor would be a itself, and a
    // would end up linked to itself.
    if (a->objNext == b) {
        exchangeWithNext(a);
        return;
    }
    if (b->objNext == a) {
        exchangeWithNext(b);
        return;
    }
    // All four neighbours are read before a link is written, since the writes below overwrite
    // them. With a single sprite between the two, an and bp are the same sprite, which works
    // because different links of it are set.
    CSprite* ap = a->objPrev;
    CSprite* an = a->objNext;
    CSprite* bp = b->objPrev;
    CSprite* bn = b->objNext;
    a->objPrev = bp;
    a->objNext = bn;
    b->objPrev = ap;
    b->objNext = an;
    if (ap != nullptr)
        ap->objNext = b;
    else
        firstSprite = b;
    if (an != nullptr)
        an->objPrev = b;
    else
        lastSprite = b;
    if (bp != nullptr)
        bp->objNext = a;
    else
        firstSprite = a;
    if (bn != nullptr)
        bn->objPrev = a;
    else
        lastSprite = a;
}

// Steps forward one swap at a time, so the z-orders in use are only handed round: with 1, 2, 3 and
// the first sprite moved, it ends with 3 and the two it passed get 1 and 2.
void CSpriteGen::moveSpriteToFront(CSprite* s) {
    if (firstSprite == nullptr) return;
    while (s->objNext != nullptr && s->objNext->sprLayer <= s->sprLayer) swapSprites(s, s->objNext);
    if ((s->sprFlags & SF_HIDDEN) == 0) activeSprite(s, 1, nullptr);
}

void CSpriteGen::moveSpriteToBack(CSprite* s) {
    if (firstSprite == nullptr) return;
    while (s->objPrev != nullptr && s->objPrev->sprLayer >= s->sprLayer) swapSprites(s, s->objPrev);
    if ((s->sprFlags & SF_HIDDEN) == 0) activeSprite(s, 1, nullptr);
}

// Does nothing unless the reference is in the same sort layer and earlier in the list; a sprite
// already before it stays put.
void CSpriteGen::moveSpriteBefore(CSprite* s, CSprite* ref) {
    if (s->sprLayer != ref->sprLayer) return;
    bool before = false;
    // The reference is looked for first, because the swapping loop ends only on meeting it and has
    // no test for the end of the list.
    for (CSprite* p = s->objPrev; p != nullptr; p = p->objPrev)
        if (p == ref) before = true;
    if (!before) return;
    for (;;) {
        // Read before the swap, which changes objPrev. From ref, A, s the steps are ref, s, A and
        // then s, ref, A, where p is ref and the loop ends.
        CSprite* p = s->objPrev;
        swapSprites(s, p);
        if (p == ref) break;
    }
    if ((s->sprFlags & SF_HIDDEN) == 0) activeSprite(s, 1, nullptr);
}

// The mirror of moveSpriteBefore: it acts only when the reference comes later in the same sort
// layer, and stops just past it.
void CSpriteGen::moveSpriteAfter(CSprite* s, CSprite* ref) {
    if (s->sprLayer != ref->sprLayer) return;
    bool after = false;
    for (CSprite* n = s->objNext; n != nullptr; n = n->objNext)
        if (n == ref) after = true;
    if (!after) return;
    for (;;) {
        CSprite* n = s->objNext;
        swapSprites(s, n);
        if (n == ref) break;
    }
    if ((s->sprFlags & SF_HIDDEN) == 0) activeSprite(s, 1, nullptr);
}

// Decided by the keys, not by walking the links. Two sprites with equal layer and z-order are
// neither before nor after each other.
bool CSpriteGen::isSpriteBefore(CSprite* a, CSprite* b) const {
    if (a->sprLayer != b->sprLayer) return a->sprLayer < b->sprLayer;
    return a->sprZOrder < b->sprZOrder;
}

bool CSpriteGen::isSpriteAfter(CSprite* a, CSprite* b) const {
    if (a->sprLayer != b->sprLayer) return a->sprLayer > b->sprLayer;
    return a->sprZOrder > b->sprZOrder;
}

CSprite* CSpriteGen::getFirstSprite(int layer, int flags) const {
    // With -1 the end of the whole list is answered and the half in the flags is ignored.
    if (layer == -1) return firstSprite;
    int wanted = 2 * layer + ((flags & 1) ? 0 : 1);
    for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) {
        if (s->sprLayer == wanted) return s;
        // The list is sorted, so a higher layer means the wanted one is empty. Layer 1 looks for
        // 3, or for 2 with flag 1.
        if (s->sprLayer > wanted) return nullptr;
    }
    return nullptr;
}

CSprite* CSpriteGen::getLastSprite(int layer, int flags) const {
    if (layer == -1) return lastSprite;
    int wanted = 2 * layer + ((flags & 1) ? 0 : 1);
    // Walks from the tail, so the first match is the frontmost sprite of the layer, and a lower
    // layer ends the search.
    for (CSprite* s = lastSprite; s != nullptr; s = s->objPrev) {
        if (s->sprLayer == wanted) return s;
        if (s->sprLayer < wanted) return nullptr;
    }
    return nullptr;
}

namespace {
bool ofHalf(const CSprite* s, int flags) { return ((s->sprFlags & SF_BACKDROP_HALF) != 0) == ((flags & 1) != 0); }
}  // namespace

CSprite* CSpriteGen::getNextSprite(CSprite* s, int flags) const {
    if (s == nullptr) return nullptr;
    if (flags & 2) {
        CSprite* n = s->objNext;
        return n != nullptr && ofHalf(n, flags) && n->sprLayer == s->sprLayer ? n : nullptr;
    }
    // Without flag 2 the search skips the other half and may cross into another frame layer.
    for (CSprite* n = s->objNext; n != nullptr; n = n->objNext)
        if (ofHalf(n, flags)) return n;
    return nullptr;
}

CSprite* CSpriteGen::getPrevSprite(CSprite* s, int flags) const {
    if (s == nullptr) return nullptr;
    if (flags & 2) {
        CSprite* p = s->objPrev;
        return p != nullptr && ofHalf(p, flags) && p->sprLayer == s->sprLayer ? p : nullptr;
    }
    for (CSprite* p = s->objPrev; p != nullptr; p = p->objPrev)
        if (ofHalf(p, flags)) return p;
    return nullptr;
}

// ---- Showing and removing ----

void CSpriteGen::showSprite(CSprite* s, bool show) {
    if (s == nullptr) return;
    if (show) {
        // Clearing both bits also cancels a hide that the clear pass has not carried out yet.
        s->sprFlags &= ~(SF_HIDDEN | SF_HIDE_PENDING);
        if (s->sprFlags & SF_ACTIVE) s->sprFlags |= SF_CHANGED;
        return;
    }
    if (s->sprFlags & SF_HIDDEN) return;
    // With no drawn zone to remove the sprite is hidden at once; otherwise clearSprite completes
    // the hide.
    if (s->sprX1z == -1 && s->sprY1z == -1) {
        s->sprFlags |= SF_HIDDEN;
        return;
    }
    s->sprFlags |= SF_HIDE_PENDING;
    if (s->sprFlags & SF_ACTIVE) s->sprFlags |= SF_CHANGED;
}

// The codes differ slightly between one sprite and all. For one, code 0 sets SF_CHANGED even when
// it is hidden, and an unknown code does nothing. For all, hidden sprites are not marked as
// changed, and an unknown code clears SF_ACTIVE.
void CSpriteGen::activeSprite(CSprite* s, int code, const CRect*) {
    if (s != nullptr) {
        switch (code) {
            case 0:
                s->sprFlags |= SF_ACTIVE | SF_CHANGED;
                break;
            case 1:
                s->sprFlags |= SF_CHANGED;
                break;
            case 2:
                s->sprFlags &= ~SF_ACTIVE;
                break;
            case 4:
                s->sprFlags &= ~SF_SUSPENDED;
                break;
            case 8:
                s->sprFlags |= SF_SUSPENDED;
                break;
            default:
                break;
        }
        return;
    }
    for (CSprite* p = firstSprite; p != nullptr; p = p->objNext) {
        bool hidden = (p->sprFlags & SF_HIDDEN) != 0;
        switch (code) {
            case 0:
                p->sprFlags |= SF_ACTIVE;
                if (!hidden) p->sprFlags |= SF_CHANGED;
                break;
            case 1:
                if (!hidden) p->sprFlags |= SF_CHANGED;
                break;
            case 2:
                p->sprFlags &= ~SF_ACTIVE;
                break;
            case 4:
                p->sprFlags &= ~SF_SUSPENDED;
                break;
            case 8:
                p->sprFlags |= SF_SUSPENDED;
                break;
            // Marks only the shown sprites of the object half. For a single sprite this code falls
            // to the default and has no effect.
            case 17:
                if ((p->sprFlags & (SF_HIDDEN | SF_BACKDROP_HALF)) == 0) p->sprFlags |= SF_CHANGED;
                break;
            default:
                p->sprFlags &= ~SF_ACTIVE;
                break;
        }
    }
}

// The sprite stays in the list and its pointer stays valid until the next clear pass. Dropping
// SF_COLLIDABLE takes it out of the tests that require that bit straight away.
void CSpriteGen::delSprite(CSprite* s) {
    if (s == nullptr) return;
    bool activeShown = (s->sprFlags & SF_ACTIVE) && (s->sprFlags & SF_HIDDEN) == 0;
    s->sprFlags &= ~SF_COLLIDABLE;
    s->sprFlags |= SF_CHANGED | SF_DELETE;
    if (activeShown) s->sprFlags &= ~SF_ACTIVE;
}

void CSpriteGen::delSpriteFast(CSprite* s) { killSprite(s, true); }

void CSpriteGen::killSprite(CSprite* s, bool fast) {
    s->killSpriteZone();
    // The notice goes out before the sprite is freed, so the drawable still receives a live
    // pointer. A fast kill leaves it out.
    if (!fast && (s->sprFlags & SF_OWNER_DRAWN) && (s->sprFlags & SF_NO_KILL_NOTICE) == 0 && s->sprRout != nullptr)
        s->sprRout->spriteKill(s);
    winFreeSprite(s);
}

// ---- The passes ----

bool CSpriteGen::clearSprite(CSprite* s) {
    // A pending hide is settled before the deletion test, and resetting the zone to -1 lets a
    // later hide act at once.
    if (s->sprFlags & SF_HIDE_PENDING) {
        s->killSpriteZone();
        s->sprFlags = (s->sprFlags & ~SF_HIDE_PENDING) | SF_HIDDEN;
        s->sprX1z = s->sprY1z = -1;
    }
    if ((s->sprFlags & SF_DELETE) == 0) return true;
    killSprite(s, false);
    return false;
}

void CSpriteGen::updateSprite(CSprite* s) {
    // SF_CHANGED is not cleared here but after drawing, so a sprite that is not drawn repeats this
    // copy on each pass, with the same result.
    if (s->sprFlags & SF_CHANGED) {
        s->sprX = s->sprXnew;
        s->sprY = s->sprYnew;
        s->sprX1 = s->sprX1new;
        s->sprY1 = s->sprY1new;
        s->sprX2 = s->sprX2new;
        s->sprY2 = s->sprY2new;
        if ((s->sprFlags & SF_OWNER_DRAWN) == 0) s->sprImg = s->sprImgNew;
    }
    // No prepared surface is ever built: there is nothing to recompute.
    s->sprFlags &= ~SF_RECOMPUTE;
}

void CSpriteGen::drawListedSprite(CSprite* s, CRenderer* renderer, int& currentLayer) {
    if (s->sprFlags & (SF_HIDDEN | SF_SUSPENDED)) return;
    int layer = s->sprLayer / 2;
    // Both halves of a frame layer give the same number, 6 / 2 and 7 / 2 being 3, so the
    // renderer's layer is switched only between frame layers.
    if (layer != currentLayer) {
        renderer_set_current_layer(renderer, frame != nullptr ? frame->renderLayerAt(layer) : nullptr);
        currentLayer = layer;
    }
    drawSprite(s, renderer);
    s->sprFlags &= ~(SF_CHANGED | SF_DRAWN_OUT);
}

void CSpriteGen::spriteClear() {
    CSprite* next = nullptr;
    for (CSprite* s = firstSprite; s != nullptr; s = next) {
        // Read first, because clearSprite may delete the sprite. A drawable's spriteKill must
        // therefore not free the sprite that follows.
        next = s->objNext;
        clearSprite(s);
    }
}

void CSpriteGen::spriteUpdate() {
    for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) updateSprite(s);
}

void CSpriteGen::winDrawSprites(CRenderer* renderer) {
    int currentLayer = -1;
    for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) drawListedSprite(s, renderer, currentLayer);
}

void CSpriteGen::screenPasses(CRenderer* renderer) {
    // Each pass reads and writes only the sprite it is on, so one walk of the
    // list does the three: the list is long and walking it is the cost.
    int currentLayer = -1;
    CSprite* next = nullptr;
    for (CSprite* s = firstSprite; s != nullptr; s = next) {
        next = s->objNext;
        // A killed sprite must not be touched again, so the walk goes on with the saved successor.
        if (!clearSprite(s)) continue;
        updateSprite(s);
        // Without a renderer SF_CHANGED stays set, and the sprite still counts as changed at the
        // next pass.
        if (renderer != nullptr) drawListedSprite(s, renderer, currentLayer);
    }
}

void CSpriteGen::drawSprite(CSprite* s, CRenderer* renderer) {
    // The drawable is handed the corner of the current box, since modifOwnerDrawSprite moves the
    // box and not sprX and sprY.
    if ((s->sprFlags & SF_OWNER_DRAWN) && s->sprRout != nullptr)
        s->sprRout->spriteDraw(renderer, s, bank, s->sprX1, s->sprY1);
    else
        s->draw(renderer);
}

void CSpriteGen::pasteSpriteEffect(CRenderer* renderer, int16_t image, int x, int y, int flags, int effect,
                                   int effectParam) {
    CImage* img = bank != nullptr ? bank->getImageFromHandle(image) : nullptr;
    if (img == nullptr) return;
    // With the hot spot at x 16, a paste at x 100 starts drawing at 84. Without the bit, (x, y) is
    // the top left corner.
    if (flags & 1) {
        x -= img->xSpot;
        y -= img->ySpot;
    }
    renderer_render_image(renderer, img, x, y, img->width, img->height, effect, effectParam);
}
