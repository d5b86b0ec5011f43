// The layer object's drawing-order actions: they relink the sprite
// manager's display list directly. The list runs back to front, ordered by
// sort layer and within it by z-order; an exchange swaps two sprites' places
// and z-order values, so that order holds.
#include <algorithm>
#include <vector>

#include "events/CValue.h"
#include "extensions/CRunLayer.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CObject.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"

void CRunLayer::markChanged(CSprite* s) const {
    // Without a sprite manager there is nothing to tell, so the call does nothing.
    if (CSpriteGen* sg = sprites()) sg->activeSprite(s, 1, nullptr);
}

CSprite* CRunLayer::backMostSprite() const {
    CSpriteGen* sg = sprites();
    if (sg == nullptr) return nullptr;
    const int16_t layer = currentSortLayer();
    for (CSprite* s = sg->firstSprite; s != nullptr; s = s->objNext) {
        if ((s->sprFlags & SF_DELETE) != 0 || s->sprLayer < layer) continue;
        // The first live sprite at or above the current layer settles it: if it lies on a higher
        // layer, the current one has no live sprite.
        return s->sprLayer == layer ? s : nullptr;
    }
    return nullptr;
}

CSprite* CRunLayer::frontMostSprite() const {
    CSpriteGen* sg = sprites();
    if (sg == nullptr) return nullptr;
    const int16_t layer = currentSortLayer();
    for (CSprite* s = sg->lastSprite; s != nullptr; s = s->objPrev) {
        // The same search from the front end, so here the sprites of higher layers are passed
        // over.
        if ((s->sprFlags & SF_DELETE) != 0 || s->sprLayer > layer) continue;
        return s->sprLayer == layer ? s : nullptr;
    }
    return nullptr;
}

void CRunLayer::lyrSwapSpr(CSprite* a, CSprite* b) {
    CSpriteGen* sg = sprites();
    // Sprites of different sort layers are refused, since exchanging them would break the list's
    // order by layer. Loops that step by exchanges must therefore stay inside one layer, or they
    // would not advance.
    if (sg == nullptr || a == nullptr || b == nullptr || a == b || a->sprLayer != b->sprLayer) return;
    sg->swapSprites(a, b);
}

// With mark set, both sprites must be non-null, because their flags are read even if the exchange
// was refused. Hidden sprites are not marked. The result is true whether or not the two changed
// places.
bool CRunLayer::lyrSwapThem(CSprite* a, CSprite* b, bool mark) {
    lyrSwapSpr(a, b);
    if (mark) {
        if ((a->sprFlags & SF_HIDDEN) == 0) markChanged(a);
        if ((b->sprFlags & SF_HIDDEN) == 0) markChanged(b);
    }
    return true;
}

void CRunLayer::actBackOneRout(int32_t fv) { actBackNRout(fv, 1); }

void CRunLayer::actForwardOneRout(int32_t fv) { actForwardNRout(fv, 1); }

void CRunLayer::actSwapRout(int32_t fv1, int32_t fv2) {
    CSprite* a = lyrGetSprite(fv1);
    CSprite* b = lyrGetSprite(fv2);
    // Checked here as well as in lyrSwapSpr, so that a refused pair is not marked as changed.
    if (a == nullptr || b == nullptr || a->sprLayer != b->sprLayer) return;
    lyrSwapThem(a, b, true);
}

void CRunLayer::actBringFrontRout(int32_t fv) {
    CSprite* s = lyrGetSprite(fv);
    CSpriteGen* sg = sprites();
    if (s == nullptr || sg == nullptr || sg->firstSprite == nullptr) return;
    // Moves by exchanges with the next neighbour, which keeps the others in order: A B C becomes B
    // A C, then B C A. One exchange with the front sprite would give C B A. The walk ends where
    // the sort layer changes.
    while (s != sg->lastSprite && s->objNext != nullptr && s->objNext->sprLayer == s->sprLayer)
        lyrSwapSpr(s, s->objNext);
    // Marked even when it did not move; the sprites it passed are not.
    if ((s->sprFlags & SF_HIDDEN) == 0) markChanged(s);
}

void CRunLayer::actSendBackRout(int32_t fv) {
    CSprite* s = lyrGetSprite(fv);
    CSpriteGen* sg = sprites();
    if (s == nullptr || sg == nullptr || sg->firstSprite == nullptr) return;
    // The same walk towards the back: sending C back turns A B C into A C B, then C A B.
    while (s != sg->firstSprite && s->objPrev != nullptr && s->objPrev->sprLayer == s->sprLayer)
        lyrSwapSpr(s, s->objPrev);
    if ((s->sprFlags & SF_HIDDEN) == 0) markChanged(s);
}

void CRunLayer::actBackNRout(int32_t fv, int n) {
    CSprite* s = lyrGetSprite(fv);
    if (s == nullptr) return;
    // A count of 0 or less moves nothing, and one too large stops at the back of the layer. The
    // neighbour is read afresh on each step, since the exchange changes the links.
    for (int k = 0; k < n; k++) {
        CSprite* p = s->objPrev;
        if (p == nullptr || p->sprLayer != s->sprLayer) break;
        lyrSwapThem(s, p, true);
    }
}

void CRunLayer::actForwardNRout(int32_t fv, int n) {
    CSprite* s = lyrGetSprite(fv);
    if (s == nullptr) return;
    for (int k = 0; k < n; k++) {
        CSprite* q = s->objNext;
        if (q == nullptr || q->sprLayer != s->sprLayer) break;
        // Both sprites are marked at each step, so the ones passed are marked too, unlike in
        // actBringFrontRout.
        lyrSwapThem(s, q, true);
    }
}

void CRunLayer::actMoveAboveRout(int32_t fv1, int32_t fv2) {
    CSprite* p = lyrGetSprite(fv1);
    CSprite* q = lyrGetSprite(fv2);
    if (p == nullptr || q == nullptr || p == q || p->sprLayer != q->sprLayer) return;
    bool inFront = false;
    // Looks for q in front of p. If it is not there, p is already above q and stays where it is.
    for (CSprite* s = p->objNext; s != nullptr && !inFront; s = s->objNext) inFront = s == q;
    if (!inFront) return;
    // Ends because q was found ahead on the same layer, so the sprites between are on it too and
    // no exchange is refused. P A Q becomes A P Q, then A Q P, where next was q.
    for (;;) {
        CSprite* next = p->objNext;
        lyrSwapSpr(p, next);
        if (next == q) break;
    }
    if ((p->sprFlags & SF_HIDDEN) == 0) markChanged(p);
}

void CRunLayer::actMoveBelowRout(int32_t fv1, int32_t fv2) {
    CSprite* p = lyrGetSprite(fv1);
    CSprite* q = lyrGetSprite(fv2);
    if (p == nullptr || q == nullptr || p == q || p->sprLayer != q->sprLayer) return;
    bool behind = false;
    // The mirrored search: p moves only when q lies behind it, otherwise it is already below.
    for (CSprite* s = p->objPrev; s != nullptr && !behind; s = s->objPrev) behind = s == q;
    if (!behind) return;
    for (;;) {
        // Read before the exchange, because afterwards p's objPrev is the sprite beyond, and the
        // test for q needs the one just passed.
        CSprite* prev = p->objPrev;
        lyrSwapSpr(p, prev);
        if (prev == q) break;
    }
    if ((p->sprFlags & SF_HIDDEN) == 0) markChanged(p);
}

void CRunLayer::actMoveToNRout(int32_t fv, int n) {
    CSprite* s = lyrGetSprite(fv);
    CSpriteGen* sg = sprites();
    if (s == nullptr || sg == nullptr || sg->firstSprite == nullptr || n < 1) return;
    CSprite* t = sg->firstSprite;
    while (t != nullptr && t->sprLayer != s->sprLayer) t = t->objNext;
    // Sprites marked for deletion count as positions.
    for (int k = 1; k < n && t != nullptr; k++) {
        t = t->objNext;
        // A place beyond the end of the layer gives no target, so the sprite stays put instead of
        // going to the front.
        if (t != nullptr && t->sprLayer != s->sprLayer) t = nullptr;
    }
    if (t == nullptr || t == s) return;
    bool behind = false;
    // Finds the direction. Both sprites are on one layer, so a target that is not behind must be
    // in front.
    for (CSprite* b = s->objPrev; b != nullptr && !behind; b = b->objPrev) behind = b == t;
    // Steps until the target itself has been passed, which puts s in its place. Moving D to place
    // 2 in A B C D gives A B D C, then A D B C.
    for (;;) {
        CSprite* other = behind ? s->objPrev : s->objNext;
        lyrSwapSpr(s, other);
        if (other == t) break;
    }
    if ((s->sprFlags & SF_HIDDEN) == 0) markChanged(s);
}

void CRunLayer::actReverse() {
    CSprite* b = backMostSprite();
    CSprite* f = frontMostSprite();
    if (b == nullptr || f == nullptr || b == f) return;
    for (;;) {
        // Both inner neighbours are read before the exchange, which rewrites the links of b and f.
        CSprite* nb = b->objNext;
        CSprite* pf = f->objPrev;
        lyrSwapThem(b, f, true);
        // Stops when the pair was adjacent or has one sprite between. A B C D swaps A with D, then
        // B with C; A B C swaps A with C and leaves B.
        if (nb == f || nb == pf) break;
        b = nb;
        f = pf;
    }
}

namespace {
// True when r1 belongs in front of r2. Even codes put the smaller key in front, odd codes the
// greater. Equal keys give false both ways, as the standard sort requires, and an unknown code
// makes sprites of one layer equal, so their order stays.
bool isGreater(const CSortData& r1, const CSortData& r2) {
    if (r1.indexSprite->sprLayer != r2.indexSprite->sprLayer)
        return r1.indexSprite->sprLayer > r2.indexSprite->sprLayer;
    switch (r1.cmpFlag) {
        case 0:
            return r1.sprX < r2.sprX;
        case 1:
            return r1.sprX > r2.sprX;
        case 2:
            return r1.sprY < r2.sprY;
        case 3:
            return r1.sprY > r2.sprY;
        case 4:
            return r1.sprAlt < r2.sprAlt;
        case 5:
            return r1.sprAlt > r2.sprAlt;
        default:
            return false;
    }
}
}  // namespace

void CRunLayer::lyrSortBy(int cmpFlag, int def, int alt) {
    CSpriteGen* sg = sprites();
    if (sg == nullptr) return;
    CSprite* b = backMostSprite();
    if (b == nullptr) return;
    // The front end: the first live sprite from the front at or below the
    // current layer, which must be on it.
    const int16_t layer = currentSortLayer();
    CSprite* f = nullptr;
    for (CSprite* s = sg->lastSprite; s != nullptr; s = s->objPrev) {
        if ((s->sprFlags & SF_DELETE) != 0 || s->sprLayer > layer) continue;
        if (s->sprLayer == layer) f = s;
        break;
    }
    // A layer with a single live sprite has nothing to sort.
    if (f == nullptr || b == f) return;

    std::vector<CSortData>& records = sortRecords;
    records.clear();
    // Takes the whole stretch from b to f, both included. The walk reaches f because b is the
    // backmost live sprite of the same layer.
    for (CSprite* s = b;; s = s->objNext) {
        CSortData r;
        r.indexSprite = s;
        r.cmpFlag = cmpFlag;
        CObject* o = s->sprExtraInfo;
        // Sprites marked for deletion are recorded too: the relinking below rebuilds the stretch
        // from the records, and one left out would drop from the list. Their keys come from the
        // sprite itself, not from its object.
        if ((s->sprFlags & SF_DELETE) != 0) {
            r.sprX = s->sprX;
            r.sprY = s->sprY;
            r.sprAlt = def;
        } else if (o != nullptr) {
            r.sprX = o->getX();
            r.sprY = o->getY();
            r.sprAlt = def;
            // An object without alterable values, or with alt out of range, keeps the default:
            // with 3 values, alt = 3 uses def. A live sprite without an owner keeps the zero keys
            // of a new record.
            if (o->rov && alt >= 0 && static_cast<size_t>(alt) < o->rov->rvValues.size())
                r.sprAlt = o->rov->rvValues[static_cast<size_t>(alt)].getInt();
        }
        // Done while collecting, so the visible sprites are marked even when the order turns out
        // to be right already.
        if ((s->sprFlags & (SF_HIDDEN | SF_HIDE_PENDING)) == 0) markChanged(s);
        records.push_back(r);
        if (s == f) break;
    }

    // Records that are equal are never exchanged: equal keys keep their
    // order, which makes this a stable sort by (sort layer, key). A stable
    // sort gives the one answer the exchanges of neighbours would give, in
    // n log n instead of their n squared, and nothing at all to do for a
    // stretch already in order.
    auto less = [](const CSortData& x, const CSortData& y) { return isGreater(y, x); };
    if (std::is_sorted(records.begin(), records.end(), less)) return;
    std::stable_sort(records.begin(), records.end(), less);

    // The neighbours outside the stretch are saved first, as the loop overwrites the links of b
    // and f.
    CSprite* before = b->objPrev;
    CSprite* after = f->objNext;
    CSprite* prev = before;
    for (const CSortData& r : records) {
        CSprite* s = r.indexSprite;
        s->objPrev = prev;
        // No predecessor means that the stretch begins the whole list, so the list's head must
        // move to the new back sprite.
        if (prev != nullptr)
            prev->objNext = s;
        else
            sg->firstSprite = s;
        prev = s;
    }
    // prev is now the front sprite of the stretch and cannot be null, as at least two records were
    // linked. Its old objNext may point back into the stretch and would close a loop if it stayed.
    prev->objNext = after;
    if (after != nullptr)
        after->objPrev = prev;
    else
        sg->lastSprite = prev;
}
