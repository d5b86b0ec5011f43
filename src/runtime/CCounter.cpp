/*
 * Keeps a number between two limits and works out how it looks. A new value goes through
 * cpt_Change(), which clamps and stores it, raises rcChanged and calls modif() for the sprite.
 * getZoneInfos() computes the box and hot spot for the display type and leaves the bar length or
 * frame index in rsOldFrame; draw() relies on that, so the zone has to be computed before drawing.
 * Both call updateCachedData() for the value as integer, double and formatted text. The free
 * functions at the top serve other number displays too.
 */
#include "runtime/CCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "application/CDefObject.h"
#include "application/CFontBank.h"
#include "application/CImageBank.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "graphics/CFontInfo.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CServices.h"
#include "graphics/CSpriteGen.h"
#include "graphics/CTextSurface.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "runtime/CounterText.h"
#include "services/CVector.h"
#include "services/IntRange.h"

// ---- Shared by counters, scores and lives ----

int16_t counterCharImage(const CDefCounters& def, char16_t c) {
    int entry;
    if (c >= u'0' && c <= u'9')
        entry = c - u'0';
    else if (c == u'-')
        entry = 10;
    else if (c == u'+')
        entry = 11;
    else if (c == u'.')
        entry = 12;
    else if (c == u'e' || c == u'E')
        entry = 13;
    else
        return 0;
    // Only the frames the definition has are read.
    if (entry >= static_cast<int>(def.frames.size()) || entry >= def.nFrames) return 0;
    return def.frames[static_cast<size_t>(entry)];
}

DigitsSize counterDigitsSize(const CDefCounters& def, CImageBank* bank, const std::u16string& text) {
    DigitsSize size;
    if (bank == nullptr) return size;
    for (char16_t c : text) {
        CImage* img = bank->getImageFromHandle(counterCharImage(def, c));
        // A character without an image adds no width here and no advance in counterDrawDigits(),
        // so the measured box matches what is drawn.
        if (img == nullptr) continue;
        size.width += img->width;
        size.height = std::max(size.height, static_cast<int>(img->height));
    }
    return size;
}

void counterDrawDigits(const CDefCounters& def, CSpriteGen* spriteGen, CRenderer* renderer, const std::u16string& text,
                       int x, int y, int effect, int effectParam) {
    if (spriteGen == nullptr || renderer == nullptr) return;
    CImageBank* bank = spriteGen->bank;
    for (char16_t c : text) {
        int16_t handle = counterCharImage(def, c);
        spriteGen->pasteSpriteEffect(renderer, handle, x, y, 0, effect, effectParam);
        if (CImage* img = bank != nullptr ? bank->getImageFromHandle(handle) : nullptr) x += img->width;
    }
}

int counterBarLength(int full, int32_t value, int32_t mini, int32_t maxi) {
    if (maxi <= mini) return 0;
    // The division drops the fraction: full 100, value 7 and limits 0 to 30 give 700 / 30 = 23
    // pixels. A value below the minimum gives a negative length, since the clamp only keeps the
    // result inside the int range.
    int64_t length =
        static_cast<int64_t>(full) * (static_cast<int64_t>(value) - mini) / (static_cast<int64_t>(maxi) - mini);
    return static_cast<int>(
        std::clamp<int64_t>(length, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int counterImageIndex(int nFrames, int32_t value, int32_t mini, int32_t maxi) {
    if (nFrames <= 0) return -1;
    if (maxi <= mini) return 0;
    // The range is split into nFrames - 1 steps, so with several frames the last one appears only
    // once the maximum is reached: 5 frames and limits 0 to 100 give index 1 for 49 (196 / 100)
    // and 4 for 100. The clamp holds a value outside the limits on the first or last frame.
    int64_t index = (static_cast<int64_t>(value) - mini) * (nFrames - 1) / (static_cast<int64_t>(maxi) - mini);
    return static_cast<int>(std::clamp<int64_t>(index, 0, nFrames - 1));
}

// ---- The counter ----

CCounter::CCounter() = default;
CCounter::~CCounter() = default;

void CCounter::initObject(CObjectCommon* oc, CCreateObjectInfo*) {
    rsFlags = 0;
    rsFont = -1;
    rsColor1 = rsColor2 = 0;
    rsBoxCx = rsBoxCy = 1;
    hoImgWidth = hoImgHeight = 1;
    rsValue = CValue(0);
    tmp = CValue(0);
    // Emptying prevValue forces the text to be formatted and measured anew, even when the new
    // value equals the old one.
    prevValue.reset();
    cachedString.clear();
    cachedLength = 0;
    if (const CDefCounters* def = oc != nullptr ? oc->ocCounters.get() : nullptr) {
        // rsBoxCx and rsBoxCy keep the defined size, which a bar needs as its full length, while
        // hoImgWidth and hoImgHeight are recomputed for the part shown.
        rsBoxCx = hoImgWidth = def->odCx;
        rsBoxCy = hoImgHeight = def->odCy;
        displayFlags = def->odDisplayFlags;
        if (def->odDisplayType == CTA_VBAR || def->odDisplayType == CTA_HBAR) {
            rsColor1 = def->ocColor1;
            rsColor2 = def->ocColor2;
        } else if (def->odDisplayType == CTA_TEXT) {
            rsColor1 = def->ocColor1;
            textSurface = CTextSurface::initWidthWidth(rsBoxCx, rsBoxCy);
        }
    }
    if (const CDefCounter* range = oc != nullptr ? oc->counter() : nullptr) {
        rsMini = range->ctMini;
        rsMaxi = range->ctMaxi;
        // Both pairs of limits agree at the start; cpt_SetMin() and cpt_SetMax() later take the
        // double one from the value itself, fraction included.
        rsMiniDouble = rsMini;
        rsMaxiDouble = rsMaxi;
        // The initial value is clamped like every later one.
        rsValue.forceInt(std::min(std::max(range->ctInit, rsMini), rsMaxi));
    }
    rsOldFrame = -1;
    modif();
    getZoneInfos();
}

void CCounter::handle() {
    if (ros) ros->handle();
    if (roc && roc->rcChanged) {
        // Cleared before modif() runs, so that a flag raised during that call is kept for the next
        // handle().
        roc->rcChanged = false;
        modif();
    }
}

void CCounter::modif() {
    if (ros) ros->modifRoutine();
}

void CCounter::display() {
    if (ros) ros->displayRoutine();
}

void CCounter::updateCachedData() {
    if (rsValue.getType() == CValue::TYPE_DOUBLE) {
        vDouble = rsValue.getDouble();
        // Bars and image series are computed from vInt even when the value is a double, so they
        // move in whole steps of the value.
        vInt = doubleToInt(vDouble);
    } else {
        vInt = rsValue.getInt();
        vDouble = vInt;
    }
    const CDefCounters* def = definition();
    int16_t type = def != nullptr ? def->odDisplayType : 0;
    // Formatting is done just for the types that show characters, and just when the value differs
    // from the one last cached.
    if ((type == CTA_DIGITS || type == CTA_TEXT) && (!prevValue || !prevValue->equal(rsValue))) {
        if (!prevValue) prevValue = rsValue;
        cachedString = rsValue.getType() == CValue::TYPE_DOUBLE ? CServices::doubleToString(vDouble, displayFlags)
                                                                : CServices::intToString(vInt, displayFlags);
        cachedLength = cachedString.size();
    }
    // Brought up to date for every display type, also those that cache no text.
    if (prevValue)
        prevValue->forceValue(rsValue);
    else
        prevValue = rsValue;
}

int CCounter::fullLength() const {
    const CDefCounters* def = definition();
    return def != nullptr && def->odDisplayType == CTA_VBAR ? rsBoxCy : rsBoxCx;
}

void CCounter::getZoneInfos() {
    hoImgWidth = hoImgHeight = 1;
    hoImgXSpot = hoImgYSpot = 0;
    const CDefCounters* def = definition();
    if (def == nullptr) return;
    // Has to be read before updateCachedData(), which makes prevValue equal to rsValue; after it
    // every value would look unchanged.
    bool unchanged = prevValue && prevValue->equal(rsValue);
    updateCachedData();
    CImageBank* bank = hoAdRunHeader != nullptr ? hoAdRunHeader->rhApp->imageBank.get() : nullptr;
    switch (def->odDisplayType) {
        case CTA_DIGITS: {
            DigitsSize size = counterDigitsSize(*def, bank, cachedString);
            hoImgWidth = size.width;
            hoImgHeight = size.height;
            // The hot spot is the lower right corner, so that corner stays in place and the number
            // grows to the left as digits are added.
            hoImgXSpot = size.width;
            hoImgYSpot = size.height;
            break;
        }
        case CTA_VBAR:
        case CTA_HBAR: {
            int length = counterBarLength(fullLength(), vInt, rsMini, rsMaxi);
            // drawBar() uses this length to find how far the gradient has come.
            rsOldFrame = length;
            // With this bit the bar is held at its far end. A box 100 wide and a length of 30 give
            // a hot spot of -70, so the bar covers 70 to 100 from the object's position; without
            // the bit it covers 0 to 30.
            bool anchored = (displayFlags & 0x100) != 0;
            if (def->odDisplayType == CTA_HBAR) {
                hoImgWidth = length;
                hoImgHeight = rsBoxCy;
                hoImgXSpot = anchored ? length - rsBoxCx : 0;
                hoImgYSpot = 0;
            } else {
                hoImgWidth = rsBoxCx;
                hoImgHeight = length;
                hoImgXSpot = 0;
                hoImgYSpot = anchored ? length - rsBoxCy : 0;
            }
            break;
        }
        case CTA_ANIM: {
            // Takes the smaller of the declared and the loaded frame count, so the index is good
            // for frames. Without frames it is -1, and the box stays 1 by 1.
            int index = counterImageIndex(std::min<int>(def->nFrames, static_cast<int>(def->frames.size())), vInt,
                                          rsMini, rsMaxi);
            rsOldFrame = index;
            CImage* img = index >= 0 && bank != nullptr
                              ? bank->getImageFromHandle(def->frames[static_cast<size_t>(index)])
                              : nullptr;
            if (img != nullptr) {
                hoImgWidth = rsBoxCx = img->width;
                hoImgHeight = rsBoxCy = img->height;
                hoImgXSpot = img->xSpot;
                hoImgYSpot = img->ySpot;
            }
            break;
        }
        case CTA_TEXT:
            hoImgWidth = rsBoxCx;
            hoImgHeight = rsBoxCy;
            if (!unchanged) {
                // An unchanged value skips this and keeps the ht of the last measurement.
                ht = 0;
                ht = counterMeasureText(this, cachedString, rsFont != -1 ? rsFont : def->odFont, rsBoxCx, rsBoxCy);
            }
            // A measured text has its hot spot in the lower right corner of the box, as digits do;
            // otherwise the spot stays at 0, 0.
            if (ht != 0) {
                hoImgXSpot = rsBoxCx;
                hoImgYSpot = rsBoxCy;
            }
            break;
        default:
            break;
    }
}

// The position and image bank passed for the sprite are not used: draw() places everything by
// hoRect.
void CCounter::spriteDraw(CRenderer* renderer, CSprite*, CImageBank*, int, int) { draw(renderer); }

void CCounter::draw(CRenderer* renderer) {
    updateCachedData();
    const CDefCounters* def = definition();
    if (def == nullptr || renderer == nullptr) return;
    int effect = ros ? ros->rsEffect : 0, effectParam = ros ? ros->rsEffectParam : 0;
    CSpriteGen* spriteGen = hoAdRunHeader != nullptr ? hoAdRunHeader->getSpriteGen() : nullptr;
    switch (def->odDisplayType) {
        case CTA_DIGITS:
            counterDrawDigits(*def, spriteGen, renderer, cachedString, hoRect.left, hoRect.top, effect, effectParam);
            break;
        case CTA_VBAR:
        case CTA_HBAR:
            drawBar(renderer, *def);
            break;
        case CTA_ANIM:
            // Checked again before indexing, because -1 stands for no frame.
            if (spriteGen != nullptr && rsOldFrame >= 0 && rsOldFrame < static_cast<int>(def->frames.size()))
                spriteGen->pasteSpriteEffect(renderer, def->frames[static_cast<size_t>(rsOldFrame)], hoRect.left,
                                             hoRect.top, 0, effect, effectParam);
            break;
        case CTA_TEXT:
            drawText(renderer, *def);
            break;
        default:
            break;
    }
}

void CCounter::drawBar(CRenderer* renderer, const CDefCounters& def) {
    int32_t c1 = rsColor1;
    // Fill type 1 has a single colour, so both ends are made equal and the swap below changes
    // nothing for it.
    int32_t c2 = def.ocFillType == 1 ? rsColor1 : rsColor2;
    int32_t start = c1, end = c2;
    if (displayFlags & 0x100) std::swap(start, end);
    int full = fullLength();
    int32_t current = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int s = (start >> shift) & 0xFF, e = (end >> shift) & 0xFF;
        int64_t channel = s;
        // The end colour is taken only as far along as the bar is filled. A channel going from 0
        // to 200 with full 100 and rsOldFrame 25 gives 200 * 25 / 100 = 50, so a short bar shows
        // the first part of the full gradient instead of squeezing all of it in.
        if (full != 0) channel += static_cast<int64_t>(e - s) * rsOldFrame / full;
        current |= static_cast<int32_t>((channel & 0xFF) << shift);
    }
    int effect = ros ? ros->rsEffect : 0, effectParam = ros ? ros->rsEffectParam : 0;
    int w = hoRect.right - hoRect.left, h = hoRect.bottom - hoRect.top;
    // Fill types other than 1 and 2 draw nothing.
    if (def.ocFillType == 1) {
        GradientColors colors = gradient_colors_from_single(start);
        renderer_render_gradient(renderer, colors, hoRect.left, hoRect.top, w, h, effect, effectParam);
    } else if (def.ocFillType == 2) {
        GradientColors colors = gradient_colors_from_two(start, current, def.ocGradientFlags == 0);
        renderer_render_gradient(renderer, colors, hoRect.left, hoRect.top, w, h, effect, effectParam);
    }
}

void CCounter::drawText(CRenderer* renderer, const CDefCounters& def) {
    if (hoRect.bottom - hoRect.top <= 0) return;
    int effect = ros ? ros->rsEffect : 0, effectParam = ros ? ros->rsEffectParam : 0;
    // An rsFont of -1 means the definition's font, the same choice getZoneInfos() makes when it
    // measures.
    counterDrawText(this, textSurface.get(), renderer, cachedString, rsColor1, rsFont != -1 ? rsFont : def.odFont,
                    hoRect.left, hoRect.top, effect, effectParam);
}

// ---- Value ----

void CCounter::cpt_ToFloat(CValue& value) {
    // Makes both sides double as soon as one of them is, so that 3 plus 0.5 keeps its fraction.
    // The caller's value may be converted too, and cpt_Change() then stores a double.
    if (rsValue.getType() == CValue::TYPE_DOUBLE) {
        value.convertToDouble();
    } else if (value.getType() == CValue::TYPE_DOUBLE) {
        rsValue.convertToDouble();
        // Raised here because cpt_Change() returns early when the number comes out the same, as
        // with 3 plus 0.0, although its text may now be formatted differently.
        if (roc) roc->rcChanged = true;
    }
}

void CCounter::cpt_Change(const CValue& value) {
    if (rsValue.getType() == CValue::TYPE_DOUBLE) {
        double x = value.getDouble();
        // A NaN fails both tests below: it becomes the minimum.
        if (!(x >= rsMiniDouble)) x = rsMiniDouble;
        if (x > rsMaxiDouble) x = rsMaxiDouble;
        // Setting the value it already has raises no flag and calls no modif().
        if (x == rsValue.getDouble()) return;
        rsValue.forceDouble(x);
    } else {
        int32_t x = value.getInt();
        // The minimum is applied first, so the maximum wins if the limits are crossed: a minimum
        // of 10 and a maximum of 5 turn any value into 5.
        if (x < rsMini) x = rsMini;
        if (x > rsMaxi) x = rsMaxi;
        if (x == rsValue.getInt()) return;
        rsValue.forceInt(x);
    }
    if (roc) roc->rcChanged = true;
    modif();
}

void CCounter::cpt_Add(CValue& value) {
    cpt_ToFloat(value);
    // The sum is built in tmp so that rsValue still holds the old value when cpt_Change() compares
    // the two; added in place, the change would go unnoticed.
    tmp.forceValue(rsValue);
    tmp.add(value);
    cpt_Change(tmp);
}

void CCounter::cpt_Sub(CValue& value) {
    cpt_ToFloat(value);
    tmp.forceValue(rsValue);
    tmp.sub(value);
    cpt_Change(tmp);
}

void CCounter::cpt_SetMin(const CValue& value) {
    rsMini = value.getInt();
    rsMiniDouble = value.getDouble();
    // Sends the present value through the clamp again: with a minimum raised to 5 and a higher
    // maximum, a value of 3 becomes 5, while one already inside the limits stays.
    tmp.forceValue(rsValue);
    cpt_Change(tmp);
}

void CCounter::cpt_SetMax(const CValue& value) {
    rsMaxi = value.getInt();
    rsMaxiDouble = value.getDouble();
    tmp.forceValue(rsValue);
    cpt_Change(tmp);
}

void CCounter::cpt_SetColor1(int32_t color) {
    rsColor1 = color;
    display();
    // display() reaches the sprite at once; the flag makes the next handle() call modif() as well.
    if (roc) roc->rcChanged = true;
}

void CCounter::cpt_SetColor2(int32_t color) {
    rsColor2 = color;
    display();
    if (roc) roc->rcChanged = true;
}

void CCounter::cpt_GetMin(CValue& out) const {
    // Answers in the counter's current type, so a limit set with a fraction shows that fraction
    // only while the value is a double.
    if (rsValue.getType() == CValue::TYPE_DOUBLE)
        out.forceDouble(rsMiniDouble);
    else
        out.forceInt(rsMini);
}

void CCounter::cpt_GetMax(CValue& out) const {
    if (rsValue.getType() == CValue::TYPE_DOUBLE)
        out.forceDouble(rsMaxiDouble);
    else
        out.forceInt(rsMaxi);
}
