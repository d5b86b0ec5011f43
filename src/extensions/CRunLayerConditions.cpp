// The layer object's order conditions and expressions: tests of the display
// list by fixed value, the object conditions that rebuild a kind's
// selection with the objects passing them, and the order expressions.
#include <cstdint>

#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "extensions/CRunLayer.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

namespace {
// Ends a selection chain: negative in the chain's 16 bits, so it never
// reads as an object number.
constexpr int16_t END_OF_SELECTION = static_cast<int16_t>(0x8000);

bool isLive(const CSprite* s) { return (s->sprFlags & SF_DELETE) == 0; }

// Gives 0 for a sprite without an owner. Callers that compare the result test the owner
// themselves, since 0 can also be the value they look for.
int32_t ownerFV(const CSprite* s) { return s->sprExtraInfo != nullptr ? s->sprExtraInfo->fixedValue() : 0; }
}  // namespace

// ---- By fixed value ----

bool CRunLayer::cndAtBackRout(int32_t fv) const {
    CSprite* s = backMostSprite();
    // Without the owner test, a sprite that has none would match when fv is 0 and nothing is held,
    // as both sides would be 0.
    return s != nullptr && s->sprExtraInfo != nullptr && ownerFV(s) == fvOrHeld(fv);
}

bool CRunLayer::cndAtFrontRout(int32_t fv) const {
    CSprite* s = frontMostSprite();
    return s != nullptr && s->sprExtraInfo != nullptr && ownerFV(s) == fvOrHeld(fv);
}

bool CRunLayer::cndAboveRout(int32_t fv1, int32_t fv2) const {
    CSprite* a = lyrGetSprite(fv1);
    CSprite* b = lyrGetSprite(fv2);
    if (a == nullptr || b == nullptr) return false;
    // The sort layer decides first, and z-order values are compared within one layer only. Both
    // tests are strict, so an object is neither above nor below itself.
    if (a->sprLayer != b->sprLayer) return a->sprLayer > b->sprLayer;
    return a->sprZOrder > b->sprZOrder;
}

bool CRunLayer::cndBelowRout(int32_t fv1, int32_t fv2) const {
    CSprite* a = lyrGetSprite(fv1);
    CSprite* b = lyrGetSprite(fv2);
    // An object that is gone or has no sprite is neither above nor below another, so this is not
    // simply the opposite of cndAboveRout.
    if (a == nullptr || b == nullptr) return false;
    if (a->sprLayer != b->sprLayer) return a->sprLayer < b->sprLayer;
    return a->sprZOrder < b->sprZOrder;
}

bool CRunLayer::cndBetween(int32_t fv1, int32_t fv2, int32_t fv3) const {
    CSprite* s1 = lyrGetSprite(fv1);
    if (s1 == nullptr) return false;
    CSprite* s2 = lyrGetSprite(fv2);
    CSprite* s3 = lyrGetSprite(fv3);
    CSpriteGen* sg = sprites();
    if (s2 == nullptr || s3 == nullptr || sg == nullptr) return false;
    // Positions over the whole list, whatever the layers.
    int p1 = -1, p2 = -1, p3 = -1, n = 0;
    // One walk numbers the list from the back and stops once the three sprites are found.
    for (CSprite* s = sg->firstSprite; s != nullptr && (p1 < 0 || p2 < 0 || p3 < 0); s = s->objNext, n++) {
        if (s == s1) p1 = n;
        if (s == s2) p2 = n;
        if (s == s3) p3 = n;
    }
    if (p1 < 0 || p2 < 0 || p3 < 0) return false;
    // The two outer objects may come in either order. With s2 at 0, s1 at 2 and s3 at 3 the first
    // half holds. Two arguments naming the same sprite share a position and give false.
    return (p2 < p1 && p1 < p3) || (p3 < p1 && p1 < p2);
}

bool CRunLayer::doCondition(int t, int32_t fv1, int32_t fv2) const {
    // Tests 0 and 1 look at fv1 alone, which is why lyrProcessCondition may pass -1 for fv2.
    switch (t) {
        case 0:
            return cndAtBackRout(fv1);
        case 1:
            return cndAtFrontRout(fv1);
        case 2:
            return cndAboveRout(fv1, fv2);
        case 3:
            return cndBelowRout(fv1, fv2);
        default:
            return false;
    }
}

// ---- Object conditions ----

CObjInfo* CRunLayer::lyrGetOILfromEVP(eventParam* p) const {
    if (p == nullptr || rh == nullptr) return nullptr;
    int16_t pos = p->word(OBJ_OILIST);
    // A negative position or one past the end gives no kind, which makes the calling condition
    // false.
    if (pos < 0 || static_cast<size_t>(pos) >= rh->rhOiList.size()) return nullptr;
    return rh->rhOiList[static_cast<size_t>(pos)].get();
}

CObject* CRunLayer::lyrGetROfromEVP(CObjInfo* oil) const {
    if (oil == nullptr) return nullptr;
    // Gives the first object to test, and must agree with the links followed later: hoNextSelected
    // from a selection's head, hoNumNext from the kind's head.
    return rh->objectAt(isSelectedNow(oil) ? oil->oilListSelected : oil->oilObject);
}

void CRunLayer::lyrResetEventList(CObjInfo* oil) const {
    // No event is expected to carry the count -1, so a kind stamped with it counts as having no
    // selection and the next test covers the whole kind.
    if (oil != nullptr && isSelectedNow(oil)) oil->oilEventCount = -1;
}

bool CRunLayer::lyrProcessCondition(eventParam* p1, eventParam* p2, int t) {
    CObjInfo* k1 = lyrGetOILfromEVP(p1);
    CObject* o1 = lyrGetROfromEVP(k1);
    // Up to the loop nothing is written, so a missing object leaves the selection of P1 as it was.
    if (o1 == nullptr) return false;
    CObjInfo* k2 = nullptr;
    CObject* o2 = nullptr;
    if (p2 != nullptr) {
        k2 = lyrGetOILfromEVP(p2);
        o2 = lyrGetROfromEVP(k2);
        if (o2 == nullptr) return false;
    }
    // The objects to test: the current selection, else all of the kind.
    const bool sel1 = isSelectedNow(k1);
    // The count bounds the walk together with the null test. It is read now because the selection
    // fields are overwritten at the end.
    const int n1 = sel1 ? k1->oilNumOfSelected : k1->oilNObjects;
    const bool sel2 = k2 != nullptr && isSelectedNow(k2);
    const int n2 = k2 == nullptr ? 0 : (sel2 ? k2->oilNumOfSelected : k2->oilNObjects);

    int16_t head = -1;
    CObject* last = nullptr;
    int count = 0;
    CObject* o = o1;
    for (int i = 0; i < n1 && o != nullptr; i++) {
        // The next one is read before this one's link is rewritten.
        CObject* next = rh->objectAt(sel1 ? o->hoNextSelected : o->hoNumNext);
        const int32_t fv1 = o->fixedValue();
        bool passes = false;
        if (k2 == nullptr) {
            passes = doCondition(t, fv1, -1);
        } else {
            CObject* q = o2;
            // One passing partner is enough, so the inner walk stops at the first.
            for (int j = 0; j < n2 && q != nullptr && !passes; j++) {
                passes = doCondition(t, fv1, q->fixedValue());
                q = rh->objectAt(sel2 ? q->hoNextSelected : q->hoNumNext);
            }
        }
        // Passing objects are chained in the order they are met. With objects 4, 7 and 9 of which
        // 7 fails, head becomes 4, object 4 links to 9, and 9 is left as last.
        if (passes) {
            if (last == nullptr)
                head = o->hoNumber;
            else
                last->hoNextSelected = o->hoNumber;
            last = o;
            count++;
        }
        o = next;
    }
    k1->oilListSelected = head;
    k1->oilNumOfSelected = count;
    // With no object passing, the stamp is not renewed: a kind already selected in this event now
    // has an empty selection, and one that was not still counts as unselected.
    if (count == 0) return false;
    // The stamp makes the new chain the selection of this event, so the next condition on this
    // kind tests just the objects that passed.
    k1->oilEventCount = rh->rhEvtProg != nullptr ? rh->rhEvtProg->rh2EventCount : k1->oilEventCount;
    // The last object may still carry a link from an older chain; without the end mark a walk
    // could run on into it.
    last->hoNextSelected = END_OF_SELECTION;
    return true;
}

bool CRunLayer::cndBetweenObj(eventParam* p1, eventParam* p2, eventParam* p3) {
    // The second call starts from what the first one kept, so the objects left are above one of P2
    // and below one of P3.
    if (lyrProcessCondition(p1, p2, 2) && lyrProcessCondition(p1, p3, 3)) return true;
    // The first attempt may have narrowed the selection to objects that fail the opposite order,
    // or emptied it. Dropping it makes the second attempt, below P2 and above P3, start from the
    // whole kind.
    lyrResetEventList(lyrGetOILfromEVP(p1));
    if (lyrProcessCondition(p1, p2, 3)) return lyrProcessCondition(p1, p3, 2);
    return false;
}

// ---- Expressions ----

int32_t CRunLayer::expGetFVByName(const std::u16string& name) const {
    // Here the empty name plays the part that 0 plays for fixed values.
    if (name.empty()) return holdFValue;
    if (rh == nullptr) return 0;
    const std::u16string upper = toUpper(name);
    int32_t found = 0;
    rh->forEachObject([&](CObject* o) {
        // The walk is not broken off at a match, so this test makes the first object of that name
        // win.
        if (found != 0 || o->hoOiList == nullptr || !o->hoOiList->oilName) return;
        // An object without a sprite has none marked for deletion: it counts.
        CSprite* s = o->roc ? o->roc->rcSprite : nullptr;
        if (s != nullptr && !isLive(s)) return;
        if (toUpper(*o->hoOiList->oilName) == upper) found = o->fixedValue();
    });
    return found;
}

int CRunLayer::expGetNumLevels() const {
    CSprite* s = backMostSprite();
    int n = 0;
    // The list is ordered by sort layer, so the first sprite of another layer ends the count.
    for (; s != nullptr && s->sprLayer == currentSortLayer(); s = s->objNext)
        if (isLive(s)) n++;
    return n;
}

// Looks through the sprites of all the object layers, not just the current one, and counts from 1
// again in each. With sort layers 1, 1, 3, 3 and live sprites, the last one has level 2.
int CRunLayer::expGetLevel(int32_t fv) const {
    CSpriteGen* sg = sprites();
    if (sg == nullptr) return 0;
    fv = fvOrHeld(fv);
    int counter = 1;
    int lastLayer = -1;
    for (CSprite* s = sg->firstSprite; s != nullptr; s = s->objNext) {
        // Object sprites only: odd sort layers.
        if ((s->sprLayer & 1) == 0) continue;
        if (s->sprLayer != lastLayer) counter = 1;
        lastLayer = s->sprLayer;
        if (!isLive(s)) continue;
        if (s->sprExtraInfo != nullptr && ownerFV(s) == fv) return counter;
        counter++;
    }
    return 0;
}

int32_t CRunLayer::expGetLevelFV(int n) const {
    CSpriteGen* sg = sprites();
    if (sg == nullptr) return 0;
    const int16_t layer = currentSortLayer();
    int counter = 1;
    for (CSprite* s = sg->firstSprite; s != nullptr; s = s->objNext) {
        if (s->sprLayer < layer) continue;
        if (s->sprLayer > layer) break;
        // Sprites before place n are counted whether live or not. If the one at place n is marked
        // for deletion, the counter stands still and the next live sprite of the layer answers. An
        // n below 1 gives 0.
        if (counter != n) {
            counter++;
        } else if (isLive(s)) {
            return ownerFV(s);
        }
    }
    return 0;
}

std::u16string CRunLayer::lyrGetList(int start, int count) const {
    std::u16string text = u"Lvl\tName\tFV\n\n";
    CSprite* s = backMostSprite();
    const int16_t layer = currentSortLayer();
    int k = 0;
    for (; s != nullptr && s->sprLayer == layer; s = s->objNext) {
        const int p = k + 1;
        // The sum is made in 64 bits, so a start near the largest int does not wrap. With start 3
        // and count 1, places 1 and 2 are passed over, 3 is written, and 4 ends the list.
        if (p >= int64_t{start} + count) break;
        if (p < start) {
            k = p;
        } else if (isLive(s)) {
            CObject* o = s->sprExtraInfo;
            text += u"\t";
            if (o != nullptr && o->hoOiList != nullptr && o->hoOiList->oilName) text += *o->hoOiList->oilName;
            text += u"\t" + fromUtf8(std::to_string(ownerFV(s))) + u"\n";
            // The place is used up only by a sprite that was written, so one marked for deletion
            // inside the range does not shorten the list.
            k = p;
        }
    }
    return text;
}
