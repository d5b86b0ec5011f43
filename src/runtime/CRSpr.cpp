#include "runtime/CRSpr.h"

#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "graphics/CSpriteGen.h"
#include "graphics/CTransitionManager.h"
#include "runtime/CCreateObjectInfo.h"
#include "runtime/CLayer.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

namespace {

// The object's box in layer coordinates.
CRect objectBox(const CObject* o) {
    int left = o->hoX - o->hoImgXSpot, top = o->hoY - o->hoImgYSpot;
    return crect_make(left, top, left + o->hoImgWidth, top + o->hoImgHeight);
}

// Rectangles that touch at an edge overlap.
bool overlaps(const CRect& a, const CRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool isEmpty(const CRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Sprite flags of owner-drawn and fade sprites.
constexpr int SF_OWNERDRAW_SET = 0x2008;
constexpr int SF_OWNERDRAW_NOBOX = 0x800000;
constexpr int SF_FADE_CLEAR = 0x6028;
constexpr int SF_FADE_SET = 0x6000;
constexpr int SF_FADE_SPRITE = 0x8000;

}  // namespace

CRSpr::CRSpr() = default;
CRSpr::~CRSpr() = default;

void CRSpr::initWithHO(CObject* ho, CObjectCommon*, CCreateObjectInfo* cob) {
    hoPtr = ho;
    spriteGen = ho->hoAdRunHeader != nullptr ? ho->hoAdRunHeader->getSpriteGen() : nullptr;
    rsLayer = static_cast<int16_t>(cob->cobLayer);
    rsZOrder = cob->cobZOrder;
    rsCreaFlags = (ho->hoLimitFlags & 0x100) ? SF_COLLIDABLE : 0;
    rsBackColor = 0;
    const CObjInfo* oil = ho->hoOiList;
    int16_t flags2 = oil != nullptr ? oil->oilOCFlags2 : 0;
    if ((ho->hoOEFlags & OEF_BACKSAVE) == 0 || (flags2 & 0x1)) {
        ho->hoOEFlags &= ~OEF_BACKSAVE;
        rsCreaFlags |= 0x200;
        if (flags2 & 0x2) {
            rsBackColor = oil->oilBackColor;
            rsCreaFlags |= SF_BACK_COLOR;
        }
    }
    if (ho->hoOEFlags & 0x400) rsCreaFlags |= SF_CREATOR_4000;
    if (flags2 & 0x4) rsCreaFlags |= SF_BOX_COLLISION;
    if (cob->cobFlags & COF_HIDDEN) {
        rsCreaFlags |= SF_HIDDEN;
        rsFlags = 0x1;
        if (ho->hoType == OBJ_TEXT) ho->hoFlags |= HOF_HIDDEN;
    } else {
        rsFlags |= 0x20;
    }
    if (oil != nullptr) {
        rsEffect = oil->oilInkEffect;
        rsEffectParam = oil->oilEffectParam;
    }
    if (ho->roc && ho->roc->rcMovementType == 0) {
        rsFlags |= 0x2;
        rsCreaFlags |= SF_ACTIVE;
    }
    rsFadeCreaFlags = static_cast<int16_t>(rsCreaFlags);
}

void CRSpr::init2() {
    if (!createFadeSprite(false)) createSprite(nullptr);
}

bool CRSpr::createSprite(CSprite* before) {
    CObject* o = hoPtr;
    if (!o->roc) return true;
    if (o->hoOEFlags & OEF_ANIMATIONS) {
        if (spriteGen == nullptr) return true;
        CSprite* s =
            spriteGen->addSprite(o->hoX, o->hoY, o->roc->rcImage, rsLayer, rsZOrder, rsBackColor, rsCreaFlags, o);
        if (s == nullptr) return true;
        o->roc->rcSprite = s;
        o->hoFlags |= HOF_REALSPRITE;
        spriteGen->modifSpriteEffect(s, rsEffect, rsEffectParam);
        if (before != nullptr) spriteGen->moveSpriteBefore(s, before);
        rsSpriteType = 0;
        return true;
    }
    if (o->hoOEFlags & OEF_QUICKDISPLAY) {
        if (o->hoAdRunHeader != nullptr) o->hoAdRunHeader->add_QuickDisplay(o);
        rsSpriteType = 2;
        return true;
    }
    rsCreaFlags |= SF_OWNERDRAW_SET;
    if ((rsCreaFlags & SF_BOX_COLLISION) == 0) rsCreaFlags |= SF_OWNERDRAW_NOBOX;
    rsFlags |= RSFLAG_INACTIVE;
    o->hoFlags |= HOF_OWNERDRAW;
    o->hoRect = objectBox(o);
    if (spriteGen == nullptr) return false;
    CSprite* s = spriteGen->addOwnerDrawSprite(o->hoRect.left, o->hoRect.top, o->hoRect.right, o->hoRect.bottom,
                                               rsLayer, rsZOrder, rsBackColor, rsCreaFlags, o, o);
    if (s == nullptr) return false;
    o->roc->rcSprite = s;
    if (before != nullptr) spriteGen->moveSpriteBefore(s, before);
    rsSpriteType = 1;
    return true;
}

bool CRSpr::createFadeSprite(bool fadeOut) {
    CObject* o = hoPtr;
    o->hoFlags &= ~(HOF_FADEIN | HOF_FADEOUT);
    const CObjectCommon* oc = o->hoCommon;
    if (oc == nullptr || (fadeOut ? oc->ocFadeOut : oc->ocFadeIn) == nullptr) return false;
    o->hoFlags |= fadeOut ? HOF_FADEOUT : HOF_FADEIN;
    CRunApp* app = o->hoAdRunHeader != nullptr ? o->hoAdRunHeader->rhApp : nullptr;
    rsTrans.reset();
    if (app != nullptr && app->transitionManager) rsTrans = app->transitionManager->startObjectFade(o, fadeOut);
    if (!rsTrans || !o->roc || spriteGen == nullptr) {
        o->hoFlags &= ~(HOF_FADEIN | HOF_FADEOUT);
        return false;
    }
    CSprite* former = o->roc->rcSprite;
    if (former != nullptr) rsZOrder = former->sprZOrder;
    rsCreaFlags = (rsCreaFlags & ~SF_FADE_CLEAR) | SF_FADE_SET;
    o->hoRect = objectBox(o);
    fadeSprite = std::make_unique<CFadeSprite>(rsTrans.get(), o);
    CSprite* s = spriteGen->addOwnerDrawSprite(o->hoRect.left, o->hoRect.top, o->hoRect.right, o->hoRect.bottom,
                                               rsLayer, rsZOrder, rsBackColor, rsCreaFlags, o, fadeSprite.get());
    if (s == nullptr) {
        fadeSprite.reset();
        o->hoFlags &= ~(HOF_FADEIN | HOF_FADEOUT);
        return false;
    }
    o->roc->rcSprite = s;
    s->sprFlags |= SF_FADE_SPRITE;
    o->hoFlags |= HOF_REALSPRITE;
    spriteGen->modifSpriteEffect(s, rsEffect, rsEffectParam);
    if (former != nullptr) {
        spriteGen->moveSpriteBefore(s, former);
        spriteGen->delSpriteFast(former);
    }
    rsSpriteType = 1;
    rsFlags &= ~RSFLAG_SLEEPING;
    return true;
}

bool CRSpr::checkEndFadeIn() {
    CObject* o = hoPtr;
    if ((o->hoFlags & HOF_FADEIN) == 0) return false;
    if (rsTrans && !rsTrans->isCompleted()) {
        if (o->roc) o->roc->rcChanged = true;
        return true;
    }
    o->hoFlags &= ~HOF_FADEIN;
    CSprite* fade = o->roc ? o->roc->rcSprite : nullptr;
    if (fade != nullptr) rsZOrder = fade->sprZOrder;
    rsCreaFlags = rsFadeCreaFlags;
    if (o->roc) o->roc->rcSprite = nullptr;
    createSprite(fade);
    fadeSprite.reset();
    if (fade != nullptr && spriteGen != nullptr) spriteGen->delSpriteFast(fade);
    return true;
}

bool CRSpr::checkEndFadeOut() {
    CObject* o = hoPtr;
    if ((o->hoFlags & HOF_FADEOUT) == 0) return false;
    if ((!rsTrans || rsTrans->isCompleted()) && o->hoAdRunHeader != nullptr) o->hoAdRunHeader->destroy_Add(o->hoNumber);
    return true;
}

void CRSpr::handle() {
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CLayer* layer = rh != nullptr ? rh->layerAt(o->hoLayer) : nullptr;
    bool zones = layer != nullptr && !isEmpty(layer->killRect);
    CRect box = objectBox(o);

    if (rsFlags & RSFLAG_SLEEPING) {
        if (!zones || overlaps(box, layer->handleRect)) {
            rsFlags &= ~RSFLAG_SLEEPING;
            init2();
        }
        return;
    }
    if (checkEndFadeIn() || checkEndFadeOut()) return;

    if (rsFlash != 0) {
        rsFlashCpt -= rh != nullptr ? rh->rhTimerDelta : 0;
        if (rsFlashCpt < 0) {
            rsFlashCpt = rsFlash;
            if (rsFlags & RSFLAG_VISIBLE) {
                rsFlags &= ~RSFLAG_VISIBLE;
                obHide();
            } else {
                rsFlags |= RSFLAG_VISIBLE;
                obShow();
            }
        }
    }

    if (o->rom) o->rom->move();

    if (!zones || (o->roc && o->roc->rcPlayer != 0)) return;
    if (o->hoOEFlags & OEF_NEVERSLEEP) {
        if ((o->hoOEFlags & OEF_NEVERKILL) || (rh->rhApp->hdr2Options & 0x4000000) == 0) return;
        if (!overlaps(box, layer->killRect)) rh->destroy_Add(o->hoNumber);
        return;
    }
    if (overlaps(box, layer->handleRect)) return;
    if (overlaps(box, layer->killRect)) {
        rsFlags |= RSFLAG_SLEEPING;
        CSprite* s = o->roc ? o->roc->rcSprite : nullptr;
        if (s == nullptr) {
            if (rsSpriteType == 2) rh->remove_QuickDisplay(o);
        } else {
            rsZOrder = s->sprZOrder;
            if (spriteGen != nullptr) spriteGen->delSpriteFast(s);
            o->roc->rcSprite = nullptr;
        }
        return;
    }
    if ((o->hoOEFlags & OEF_NEVERKILL) == 0) rh->destroy_Add(o->hoNumber);
}

void CRSpr::displayRoutine() {
    CObject* o = hoPtr;
    if (spriteGen == nullptr || !o->roc || o->roc->rcSprite == nullptr) return;
    CRCom& c = *o->roc;
    if (rsSpriteType == 0)
        spriteGen->modifSpriteEx(c.rcSprite, o->hoX, o->hoY, c.rcImage, c.rcScaleX, c.rcScaleY,
                                 (rsFlags & RSFLAG_SCALE_RESAMPLE) != 0, c.rcAngle,
                                 (rsFlags & RSFLAG_ROTATE_ANTIA) != 0);
    else if (rsSpriteType == 1)
        spriteGen->activeSprite(c.rcSprite, 1, nullptr);
}

void CRSpr::modifRoutine() {
    CObject* o = hoPtr;
    if (rsSpriteType == 0) {
        displayRoutine();
    } else if (rsSpriteType == 1) {
        objGetZoneInfos();
        if (spriteGen != nullptr && o->roc && o->roc->rcSprite != nullptr)
            spriteGen->modifOwnerDrawSprite(o->roc->rcSprite, o->hoRect.left, o->hoRect.top, o->hoRect.right,
                                            o->hoRect.bottom);
    } else {
        objGetZoneInfos();
    }
}

void CRSpr::objGetZoneInfos() {
    hoPtr->getZoneInfos();
    hoPtr->hoRect = objectBox(hoPtr);
}

bool CRSpr::kill(bool fast) {
    CObject* o = hoPtr;
    if (spriteGen == nullptr || !o->roc || o->roc->rcSprite == nullptr) return false;
    CSprite* s = o->roc->rcSprite;
    o->roc->rcSprite = nullptr;
    rsZOrder = s->sprZOrder;
    if (fast) {
        spriteGen->delSpriteFast(s);
        return false;
    }
    bool ownerDrawn = (s->sprFlags & SF_OWNER_DRAWN) != 0;
    spriteGen->delSprite(s);
    return ownerDrawn;
}

void CRSpr::reInit_Spr(bool) {
    // After the run header removed the sprites: made again (making one while
    // the sprite still exists would leave a second in the list).
    if (hoPtr->roc && hoPtr->roc->rcSprite == nullptr) init2();
    displayRoutine();
}

void CRSpr::obHide() {
    if (rsFlags & 0x1) return;
    rsFlags |= 0x1;
    rsCreaFlags |= SF_HIDDEN;
    rsFadeCreaFlags = static_cast<int16_t>(rsFadeCreaFlags | SF_HIDDEN);
    if (hoPtr->roc) {
        hoPtr->roc->rcChanged = true;
        if (spriteGen != nullptr) spriteGen->showSprite(hoPtr->roc->rcSprite, false);
    }
}

void CRSpr::obShow() {
    if ((rsFlags & 0x1) == 0) return;
    CLayer* layer = hoPtr->hoAdRunHeader != nullptr ? hoPtr->hoAdRunHeader->layerAt(hoPtr->hoLayer) : nullptr;
    if (layer != nullptr &&
        (layer->dwOptions & (CLayer::FLOPT_TOHIDE | CLayer::FLOPT_VISIBLE)) != CLayer::FLOPT_VISIBLE)
        return;
    rsCreaFlags &= ~SF_HIDDEN;
    rsFadeCreaFlags = static_cast<int16_t>(rsFadeCreaFlags & ~SF_HIDDEN);
    rsFlags &= ~0x1;
    hoPtr->hoFlags &= ~HOF_HIDDEN;
    if (hoPtr->roc) {
        hoPtr->roc->rcChanged = true;
        if (spriteGen != nullptr) spriteGen->showSprite(hoPtr->roc->rcSprite, true);
    }
}

std::string CRSpr::description() const {
    return "CRSpr: " + (hoPtr != nullptr ? hoPtr->description() : std::string("nil")) + " - " +
           (fadeSprite ? fadeSprite->description() : std::string("nil"));
}
