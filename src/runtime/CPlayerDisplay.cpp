/*
 * Keeps a displayed number in step with one of four player numbers held by the application. A
 * subclass supplies the array through numbers(); handle compares it with rsValue and, on a
 * difference, has the sprite routine refresh the object. Measuring in getZoneInfos and drawing in
 * draw share cachedString, which updateCachedData rebuilds when the number has changed. Digits and
 * text are dealt with here, and other display types go to ownZone and ownDraw.
 */
#include "runtime/CPlayerDisplay.h"

#include "application/CDefObject.h"
#include "application/CFontBank.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "graphics/CFontInfo.h"
#include "graphics/CServices.h"
#include "graphics/CTextSurface.h"
#include "runtime/CCounter.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "runtime/CounterText.h"

CPlayerDisplay::CPlayerDisplay() = default;
CPlayerDisplay::~CPlayerDisplay() = default;

int32_t CPlayerDisplay::playerNumber() const {
    std::array<int32_t, 4>* n = numbers();
    // Players are 1 to 4: any other number reads no entry.
    if (n == nullptr || rsPlayer < 1 || rsPlayer > static_cast<int>(n->size())) return 0;
    // Players count from 1 and the array from 0, so player 4 reads entry 3.
    return (*n)[static_cast<size_t>(rsPlayer - 1)];
}

void CPlayerDisplay::initObject(CObjectCommon* oc, CCreateObjectInfo*) {
    // These values stand when there is no counter definition: a 1 by 1 box, and -1 in rsFont,
    // which means the definition's font.
    rsFont = -1;
    rsBoxCx = rsBoxCy = 1;
    hoImgWidth = hoImgHeight = 1;
    if (const CDefCounters* def = oc != nullptr ? oc->ocCounters.get() : nullptr) {
        rsBoxCx = hoImgWidth = def->odCx;
        rsBoxCy = hoImgHeight = def->odCy;
        rsColor1 = def->ocColor1;
        rsPlayer = def->odPlayer;
        displayFlags = def->odDisplayFlags;
    }
    vInt = playerNumber();
    rsValue.forceInt(vInt);
    textSurface = CTextSurface::initWidthWidth(rsBoxCx, rsBoxCy);
    cachedString.clear();
    cachedLength = 0;
    // One less, so that the first update always builds the text.
    oldNumber = static_cast<int32_t>(static_cast<uint32_t>(vInt) - 1);
    // The first box already places the number as every later one does
    // (digits end at the position), not only after the number changes.
    getZoneInfos();
}

void CPlayerDisplay::handle() {
    if (rsPlayer > 0) {
        int32_t n = playerNumber();
        // The type is tested before the value, so getInt() is compared only when rsValue already
        // holds an integer; anything else is replaced by the player's number.
        if (rsValue.getType() != CValue::TYPE_INT || rsValue.getInt() != n) {
            rsValue.forceInt(n);
            if (roc) roc->rcChanged = true;
        }
    }
    if (ros) ros->handle();
    if (roc && roc->rcChanged) {
        // The flag is cleared before modif(), so a change marked during modif() is kept for the
        // next loop.
        roc->rcChanged = false;
        modif();
    }
}

void CPlayerDisplay::modif() {
    if (ros) ros->modifRoutine();
}

void CPlayerDisplay::display() {
    if (ros) ros->displayRoutine();
}

void CPlayerDisplay::updateCachedData() {
    vInt = rsValue.getInt();
    // Both callers may run often, so the string is built only for a new number.
    if (vInt != oldNumber) {
        cachedString = CServices::intToString(vInt, displayFlags);
        cachedLength = cachedString.size();
        oldNumber = vInt;
    }
}

void CPlayerDisplay::getZoneInfos() {
    // Without a definition the zone stays 1 by 1 with its spot at the corner, and the string is
    // not touched.
    hoImgWidth = hoImgHeight = 1;
    hoImgXSpot = hoImgYSpot = 0;
    const CDefCounters* def = definition();
    if (def == nullptr) return;
    updateCachedData();
    switch (def->odDisplayType) {
        case CTA_DIGITS: {
            CImageBank* bank = hoAdRunHeader != nullptr ? hoAdRunHeader->rhApp->imageBank.get() : nullptr;
            DigitsSize size = counterDigitsSize(*def, bank, cachedString);
            // The spot equals the size, which puts the object's position at the bottom right of
            // the digits: a number 50 wide and 20 high at 200, 100 covers 150 to 200 across and 80
            // to 100 down. More digits therefore grow to the left.
            hoImgWidth = hoImgXSpot = size.width;
            hoImgHeight = hoImgYSpot = size.height;
            break;
        }
        case CTA_TEXT:
            hoImgWidth = rsBoxCx;
            hoImgHeight = rsBoxCy;
            // The zone is the whole box whatever the text measures; the result only decides
            // whether the spot moves to the bottom right corner. If it is 0 the spot stays at the
            // top left.
            if (counterMeasureText(this, cachedString, rsFont != -1 ? rsFont : def->odFont, rsBoxCx, rsBoxCy) != 0) {
                hoImgXSpot = rsBoxCx;
                hoImgYSpot = rsBoxCy;
            }
            break;
        default:
            ownZone(*def);
            break;
    }
}

void CPlayerDisplay::spriteDraw(CRenderer* renderer, CSprite*, CImageBank*, int, int) { draw(renderer); }

void CPlayerDisplay::draw(CRenderer* renderer) {
    // rsValue may have changed since the zone was last measured, so the text is refreshed here
    // too.
    updateCachedData();
    const CDefCounters* def = definition();
    if (def == nullptr || renderer == nullptr) return;
    switch (def->odDisplayType) {
        case CTA_DIGITS: {
            int effect = ros ? ros->rsEffect : 0, effectParam = ros ? ros->rsEffectParam : 0;
            CSpriteGen* spriteGen = hoAdRunHeader != nullptr ? hoAdRunHeader->getSpriteGen() : nullptr;
            counterDrawDigits(*def, spriteGen, renderer, cachedString, hoRect.left, hoRect.top, effect, effectParam);
            break;
        }
        case CTA_TEXT:
            // A zone without height draws no text.
            if (hoRect.bottom - hoRect.top > 0) {
                int effect = ros ? ros->rsEffect : 0, effectParam = ros ? ros->rsEffectParam : 0;
                counterDrawText(this, textSurface.get(), renderer, cachedString, rsColor1,
                                rsFont != -1 ? rsFont : def->odFont, hoRect.left, hoRect.top, effect, effectParam);
            }
            break;
        default:
            ownDraw(renderer, *def);
            break;
    }
}
