// Collision handling after a step: the play area, the background and the
// other objects, in that order.
#include <algorithm>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "graphics/CColMask.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"
#include "graphics/CSprite.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMovePlatform.h"

namespace {
// Both left and right, or both top and bottom, give no side.
constexpr int SIDES[16] = {0, 1, 2, 0, 4, 5, 6, 0, 8, 9, 10, 0, 0, 0, 0, 0};
// These negative numbers fill the upper half of an event code; code() puts the object's type in
// the lower half.
constexpr int CODE_IN = -11;
constexpr int CODE_OUT = -12;
constexpr int CODE_BACKGROUND = -13;
constexpr int CODE_OBJECT = -14;
constexpr int TYPE_ACTIVE = 2;
constexpr int MVTYPE_PLATFORM = 9;
constexpr int MVTYPE_EXT = 14;

// The unsigned casts let a negative number be shifted without undefined behaviour and keep the
// type within its 16 bits: code(-13, 2) gives 0xFFF30002.
int32_t code(int number, int type) {
    return static_cast<int32_t>((static_cast<uint32_t>(number) << 16) | (static_cast<uint32_t>(type) & 0xFFFF));
}
}  // namespace

// Gives a side only when the box lies wholly outside the play area: 1 left, 2 right, 4 top, 8
// bottom, added for corners. The far edges are exclusive, so a box that merely touches the border
// is outside: with a level 640 wide, x1 = 640 gives 2. Zero means that some of the box is in.
int CRun::quadran_In(int x1, int y1, int x2, int y2) const {
    int s = 0;
    if (x2 <= 0) s |= 1;
    if (x1 >= rhLevelSx) s |= 2;
    if (y2 <= 0) s |= 4;
    if (y1 >= rhLevelSy) s |= 8;
    return SIDES[s];
}

// Gives the sides on which the box sticks out, even by one pixel; a box flush with the border
// gives 0. A box 700 wide at x1 = -30 in a level 640 wide passes both edges, so s is 3 and the
// table answers 0.
int CRun::quadran_Out(int x1, int y1, int x2, int y2) const {
    int s = 0;
    if (x1 < 0) s |= 1;
    if (x2 > rhLevelSx) s |= 2;
    if (y1 < 0) s |= 4;
    if (y2 > rhLevelSy) s |= 8;
    return SIDES[s];
}

// Null stands for no image bank or no such image; objectAllCol_IXY takes it as no collision.
std::shared_ptr<CMask> CRun::imageMask(int16_t image, float angle, float scaleX, float scaleY) const {
    if (image < 0 || rhApp == nullptr || !rhApp->imageBank) return nullptr;
    CImage* img = rhApp->imageBank->getImageFromHandle(image);
    if (img == nullptr) return nullptr;
    return img->getMask(0, angle, scaleX, scaleY);
}

namespace {
// Objects that are not drawn as sprites have only their box to test; sprites use it when their
// creation flags ask for it.
bool boxCollision(const CObject* o) {
    bool sprite = (o->hoFlags & (HOF_REALSPRITE | HOF_OWNERDRAW)) != 0;
    return !sprite || (o->ros && (o->ros->rsCreaFlags & SF_BOX_COLLISION));
}
}  // namespace

// Tests o against the background as if it stood at (x, y), without moving it. The result is 0 or a
// complete event code that newHandle_Collisions hands straight to handle_Event.
int CRun::colMask_TestObject_IXY(CObject* o, int16_t image, float angle, float scaleX, float scaleY, int x, int y,
                                 int foot, int plane) {
    if (rhFrame == nullptr) return 0;
    bool hit;
    if (!boxCollision(o)) {
        CSprite* sprite = o->roc ? o->roc->rcSprite : nullptr;
        if (sprite == nullptr) return 0;
        hit = rhFrame->bkdCol_TestSprite(sprite, image, x, y, angle, scaleX, scaleY, foot, plane);
    } else {
        int y1 = y - o->hoImgYSpot;
        int h = o->hoImgHeight;
        // A non-zero foot keeps only the bottom rows of the box: with a height of 32 and a foot of
        // 4, y1 goes down by 28 and h becomes 4. A foot taller than the box tests the whole box.
        if (foot != 0) {
            int f = std::min(h, foot);
            y1 += h - f;
            h = f;
        }
        hit = rhFrame->bkdCol_TestRect(x - o->hoImgXSpot, y1, o->hoImgWidth, h, o->hoLayer, plane);
    }
    return hit ? code(CODE_BACKGROUND, o->hoType) : 0;
}

// Fills met with the objects that o would touch at (x, y), first by boxes, then by masks where
// both sides use them. A hidden o meets nothing, and a null colList tries every object that
// forEachObject visits.
bool CRun::objectAllCol_IXY(CObject* o, int16_t image, float angle, float scaleX, float scaleY, int x, int y,
                            const std::vector<int16_t>* colList, std::vector<CObject*>& met) {
    met.clear();
    if (o->hoFlags & HOF_HIDDEN) return false;
    // Boxes are compared in frame coordinates: (x, y) is in o's layer, so it
    // moves by what separates o's layer from the frame, and each candidate
    // is placed by its own layer.
    Vec2i at = o->getPosition();
    int x1 = x + (at.x - o->hoX) - o->hoImgXSpot;
    int y1 = y + (at.y - o->hoY) - o->hoImgYSpot;
    int x2 = x1 + o->hoImgWidth;
    int y2 = y1 + o->hoImgHeight;
    // A layer of -1 switches off the layer filter; only active objects restrict their active
    // candidates to their own layer.
    int layer = -1;
    bool fine = false;
    if (o->hoType == TYPE_ACTIVE && o->ros) {
        layer = o->ros->rsLayer;
        CSprite* spr = o->roc ? o->roc->rcSprite : nullptr;
        fine = spr != nullptr && (spr->getSpriteFlags() & SF_BOX_COLLISION) == 0;
    }
    // Hiding o makes consider() skip it, so it can't meet itself. The early return above
    // guarantees that the flag was clear, so clearing it at the end restores the former state.
    o->hoFlags |= HOF_HIDDEN;
    std::shared_ptr<CMask> mask;
    // Kept apart from the pointer because a failed fetch also gives null and must not be tried
    // again for each candidate.
    bool maskFetched = false;
    auto consider = [&](CObject* p) {
        if (p->hoFlags & HOF_HIDDEN) return;
        Vec2i pos = p->getPosition();
        int px1 = pos.x - p->hoImgXSpot;
        int py1 = pos.y - p->hoImgYSpot;
        int px2 = px1 + p->hoImgWidth;
        int py2 = py1 + p->hoImgHeight;
        // Strict comparisons: boxes that only share an edge do not collide.
        if (!(x1 < px2 && px1 < x2 && y1 < py2 && py1 < y2)) return;
        if (p->hoType == TYPE_ACTIVE) {
            if (layer != -1 && (!p->ros || p->ros->rsLayer != layer)) return;
            CSprite* ps = p->roc ? p->roc->rcSprite : nullptr;
            if (ps == nullptr || (ps->getSpriteFlags() & SF_COLLIDABLE) == 0) return;
            // Masks decide only when neither sprite asks for box collision; otherwise the overlap
            // found above is enough.
            if (fine && (ps->getSpriteFlags() & SF_BOX_COLLISION) == 0) {
                if (!maskFetched) {
                    mask = imageMask(image, angle, scaleX, scaleY);
                    maskFetched = true;
                }
                if (!mask) return;
                std::shared_ptr<CMask> pm =
                    imageMask(p->roc->rcImage, p->roc->rcAngle, p->roc->rcScaleX, p->roc->rcScaleY);
                if (!pm) return;
                if (!mask->testMask(0, x1, y1, *pm, 0, px1, py1)) return;
            }
        }
        met.push_back(p);
    };
    // The list holds pairs ended by -1, and the second number of each pair is the index in
    // rhOiList.
    if (colList != nullptr) {
        for (size_t i = 0; i + 1 < colList->size() && (*colList)[i] != -1; i += 2) {
            int index = (*colList)[i + 1];
            if (index < 0 || static_cast<size_t>(index) >= rhOiList.size() || !rhOiList[static_cast<size_t>(index)])
                continue;
            // The grid only narrows the choice, so its candidates still go through consider().
            // When it returns false, the chain of instances is walked instead.
            if (rhUseObjectGrid && rhObjectGrid.candidates(index, x1, y1, x2, y2, rhGridCandidates)) {
                for (CObject* p : rhGridCandidates) consider(p);
                continue;
            }
            for (int n = rhOiList[static_cast<size_t>(index)]->oilObject; n >= 0;) {
                CObject* p = objectAt(n);
                if (p == nullptr) break;
                consider(p);
                n = p->hoNumNext;
            }
        }
    } else {
        forEachObject(consider);
    }
    o->hoFlags &= static_cast<int16_t>(~HOF_HIDDEN);
    return !met.empty();
}

// Runs the tests for one object after its step and raises their events. The result tells whether
// rcCMoveChanged was set along the way, which is why it is cleared first.
bool CRun::newHandle_Collisions(CObject* o) {
    CRCom* c = o->roc.get();
    CRMvt* mvt = o->rom.get();
    if (c != nullptr) c->rcCMoveChanged = false;
    if (mvt != nullptr) {
        mvt->rmMoveFlag = false;
        mvt->rmEventFlags = 0;
    }
    CEventProgram* ev = rhEvtProg;
    if ((o->hoLimitFlags & 0x400) && c != nullptr) {
        int oldIn = quadran_In(c->rcOldX1, c->rcOldY1, c->rcOldX2, c->rcOldY2);
        int x1 = o->hoX - o->hoImgXSpot;
        int y1 = o->hoY - o->hoImgYSpot;
        // Entering is a change of state: the old box was wholly outside and the new one is not.
        // The event's parameter is the side it came from.
        if (oldIn != 0 && quadran_In(x1, y1, x1 + o->hoImgWidth, y1 + o->hoImgHeight) == 0) {
            if (mvt != nullptr) mvt->rmEventFlags |= 0x1;
            if (ev != nullptr) {
                ev->rhCurParam = oldIn;
                ev->handle_Event(o, code(CODE_IN, o->hoType));
            }
        }
        // The box is measured again because the event may have moved the object.
        x1 = o->hoX - o->hoImgXSpot;
        y1 = o->hoY - o->hoImgYSpot;
        int s = quadran_In(x1, y1, x1 + o->hoImgWidth, y1 + o->hoImgHeight);
        // Wrapping waits until the object is wholly out on a side that rmWrapping allows. In a
        // level 640 wide, a box from -32 to 0 moves to 608 to 640.
        if (mvt != nullptr && (s & mvt->rmWrapping)) {
            bool moveFlag = mvt->rmMoveFlag;
            if (s & 1)
                mvt->setXPosition(o->hoX + rhLevelSx);
            else if (s & 2)
                mvt->setXPosition(o->hoX - rhLevelSx);
            if (s & 4)
                mvt->setYPosition(o->hoY + rhLevelSy);
            else if (s & 8)
                mvt->setYPosition(o->hoY - rhLevelSy);
            if (c->rcMovementType != MVTYPE_PLATFORM && c->rcMovementType != MVTYPE_EXT) mvt->rmMoveFlag = moveFlag;
        }
        x1 = o->hoX - o->hoImgXSpot;
        y1 = o->hoY - o->hoImgYSpot;
        // Keeps only the sides newly crossed, so staying outside raises nothing more: an old value
        // of 1 and a new one of 5 leave 4.
        int n = quadran_Out(x1, y1, x1 + o->hoImgWidth, y1 + o->hoImgHeight) &
                ~quadran_Out(c->rcOldX1, c->rcOldY1, c->rcOldX2, c->rcOldY2);
        if (n != 0) {
            if (mvt != nullptr) mvt->rmEventFlags |= 0x2;
            if (ev != nullptr) {
                ev->rhCurParam = n;
                ev->handle_Event(o, code(CODE_OUT, o->hoType));
            }
        }
    }
    if ((o->hoLimitFlags & 0x200) && c != nullptr && c->rcMovementType != MVTYPE_PLATFORM) {
        int hit = colMask_TestObject_IXY(o, c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY, o->hoX, o->hoY, 0, 1);
        if (hit != 0 && ev != nullptr) ev->handle_Event(o, hit);
    } else if ((o->hoLimitFlags & 0x200) && c != nullptr && mvt != nullptr) {
        // The platform movement tests its feet against the platforms itself.
        if (auto* platform = dynamic_cast<CMovePlatform*>(mvt->rmMovement.get())) platform->mpHandle_Background();
    }
    if ((o->hoLimitFlags & 0x80) && c != nullptr && o->hoOiList != nullptr) {
        // One list per nesting level: the events raised here may test
        // positions, which scan again.
        if (rhColDepth >= rhColLists.size()) rhColLists.emplace_back();
        std::vector<CObject*>& met = rhColLists[rhColDepth++];
        objectAllCol_IXY(o, c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY, o->hoX, o->hoY, &o->hoOiList->oilColList,
                         met);
        for (size_t i = 0; i < met.size(); i++) {
            CObject* p = met[i];
            // An event raised for an earlier entry may have destroyed this one since the scan.
            if (p->hoFlags & HOF_DESTROYED) continue;
            CObject* to = o;
            CObject* other = p;
            // The object of the lower type receives the event and the other becomes its parameter;
            // with equal types, o receives it.
            if (p->hoType < o->hoType) std::swap(to, other);
            if (ev != nullptr) {
                ev->rhCurParam = other->hoOi;
                ev->rh1stObjectNumber = other->hoNumber;
                ev->handle_Event(to, code(CODE_OBJECT, to->hoType));
            }
        }
        // The list goes back empty for the next scan at this depth; the decrement must match the
        // increment above.
        met.clear();
        rhColDepth--;
    }
    rh3CollisionAnswer = c != nullptr && c->rcCMoveChanged;
    return rh3CollisionAnswer;
}
