#include "runtime/CRSpr.h"

#include "application/CAnimHeader.h"
#include "application/CObjectCommon.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CCreateObjectInfo.h"
#include "runtime/CLayer.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"

namespace {

// The first image of the first animation the object has, for an object whose
// animations have not chosen one yet.
int16_t firstImage(const CObject* o) {
    const CObjectCommon* oc = o->hoCommon;
    if (oc == nullptr || !oc->ocAnimations) return -1;
    for (int n = 0; n < oc->ocAnimations->ahAnimMax; n++) {
        const CAnim* anim = oc->ocAnimations->getAnim(n);
        if (anim == nullptr) continue;
        for (const auto& dir : anim->anDirs)
            if (dir && !dir->adFrames.empty()) return dir->adFrames.front();
    }
    return -1;
}

}  // namespace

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

void CRSpr::init2() { createSprite(nullptr); }

bool CRSpr::createSprite(CSprite* before) {
    CObject* o = hoPtr;
    if (spriteGen == nullptr || !o->roc || (o->hoOEFlags & OEF_ANIMATIONS) == 0) return true;
    if (o->roc->rcImage < 0) o->roc->rcImage = firstImage(o);
    if (o->hoAdRunHeader != nullptr) o->hoAdRunHeader->takeImageInfo(o);
    CSprite* s = spriteGen->addSprite(o->hoX, o->hoY, o->roc->rcImage, rsLayer, rsZOrder, rsBackColor, rsCreaFlags, o);
    if (s == nullptr) return true;
    o->roc->rcSprite = s;
    o->hoFlags |= HOF_REALSPRITE;
    spriteGen->modifSpriteEffect(s, rsEffect, rsEffectParam);
    if (before != nullptr) spriteGen->moveSpriteBefore(s, before);
    rsSpriteType = 0;
    return true;
}

void CRSpr::displayRoutine() {
    CObject* o = hoPtr;
    if (spriteGen == nullptr || !o->roc || o->roc->rcSprite == nullptr || rsSpriteType != 0) return;
    CRCom& c = *o->roc;
    spriteGen->modifSpriteEx(c.rcSprite, o->hoX, o->hoY, c.rcImage, c.rcScaleX, c.rcScaleY, (rsFlags & 0x8) != 0,
                             c.rcAngle, (rsFlags & 0x10) != 0);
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
