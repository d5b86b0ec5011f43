/*
 * Implements the actions and expressions of active objects: pasting into the background, sprite
 * order, colour replacement, scale and angle. setActiveRoutines() enters them in the routine
 * tables, where the dispatcher finds them by position. An action without an object does nothing,
 * while an expression still has to leave a result and gives 0. Scale and angle are stored in the
 * object's roc; a real change then refreshes its box and sets rcChanged, in that order.
 */
#include "events/ActiveRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "application/CAnimHeader.h"
#include "application/CImageBank.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "graphics/CImage.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"

namespace {
constexpr int PARAM_COLOUR = 24;

CImageBank* imageBank(CRun* rhPtr) { return rhPtr->rhApp != nullptr ? rhPtr->rhApp->imageBank.get() : nullptr; }

// The object's current image, when the bank has it.
CImage* currentImage(CRun* rhPtr, CObject* o) {
    CImageBank* bank = imageBank(rhPtr);
    if (bank == nullptr || !o->roc || o->roc->rcImage < 0) return nullptr;
    return bank->getImageFromHandle(o->roc->rcImage);
}

// A colour parameter: a constant, or an expression; red in the low byte.
int32_t colourOf(CRun* rhPtr, eventParam* p) {
    if (p->evpCode == PARAM_COLOUR) return p->dword(0);
    return rhPtr->get_EventExpressionInt(p);
}

// Exchanges the lowest and third bytes and drops the top one: 0x112233 becomes 0x332211.
int32_t swapRedBlue(int32_t c) {
    const auto u = static_cast<uint32_t>(c);
    return static_cast<int32_t>((u & 0xFF00u) | (u & 0xFFu) << 16 | (u >> 16 & 0xFFu));
}

void pasteIntoBackground(tagEVT* evt, CRun* rhPtr, bool markSprite) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const int obstacle = evtParam(evt, 0)->word(0);
    // Runs before the image is looked up, so that the image pasted is the one animIn() leaves
    // current.
    if (o->roa) o->roa->animIn(false);
    // Without an image of the bank there is nothing to paste.
    if (currentImage(rhPtr, o) == nullptr) return;
    CSprite* sprite = o->roc->rcSprite;
    // This step is all that separates act_PasteIntoBackground() from act_AddBackdrop(), and it
    // concerns objects of layer 0 only.
    if (markSprite && o->hoLayer == 0 && sprite != nullptr && rhPtr->spriteGen)
        rhPtr->spriteGen->activeSprite(sprite, 1, nullptr);
    rhPtr->activeToBackdrop(o, obstacle, true);
}

void reorder(tagEVT* evt, CRun* rhPtr, bool front) {
    CObject* o = actionObject(evt, rhPtr);
    // The order is kept by the sprite generator, so an object without a sprite has no place in it
    // to change.
    if (o == nullptr || !o->roc || o->roc->rcSprite == nullptr || !rhPtr->spriteGen) return;
    if (front)
        rhPtr->spriteGen->moveSpriteToFront(o->roc->rcSprite);
    else
        rhPtr->spriteGen->moveSpriteToBack(o->roc->rcSprite);
}

// Box and hot spot of the current image at the object's angle and scales;
// a destroyed object keeps its box.
void takeTransformedBox(CRun* rhPtr, CObject* o) {
    if ((o->hoFlags & HOF_DESTROYED) == 0) rhPtr->takeImageInfo(o);
}

bool flagOf(const CObject* o, int16_t bit) { return o->ros && (o->ros->rsFlags & bit) != 0; }
void setFlag(CObject* o, int16_t bit, bool on) {
    if (o->ros) o->ros->rsFlags = static_cast<int16_t>(on ? (o->ros->rsFlags | bit) : (o->ros->rsFlags & ~bit));
}

void updateImageTransform(CRun* rhPtr, CObject* o, bool quality, float scaleX, float scaleY) {
    CRCom& c = *o->roc;
    // An action that sets the same scale in every frame stops here and costs no new box. Exact
    // comparison is enough, because the stored floats are the very values passed in earlier. A
    // change of quality alone still goes through.
    if (c.rcScaleX == scaleX && c.rcScaleY == scaleY && flagOf(o, RSFLAG_SCALE_RESAMPLE) == quality) return;
    c.rcScaleX = scaleX;
    c.rcScaleY = scaleY;
    setFlag(o, RSFLAG_SCALE_RESAMPLE, quality);
    takeTransformedBox(rhPtr, o);
    c.rcChanged = true;
}

enum class Axes { Both, X, Y };

// One body serves the three scale actions, with the axis fixed at compile time. The axis not named
// keeps its current scale: from scales 1 and 1, setting X to 2 passes on 2 and 1.
template <Axes A>
void setScale(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const auto scale = static_cast<float>(rhPtr->get_EventExpressionDouble(evtParam(evt, 0)));
    const bool quality = rhPtr->get_EventExpressionInt(evtParam(evt, 1)) != 0;
    if (!o->roc) return;
    const float sx = A == Axes::Y ? o->roc->rcScaleX : scale;
    const float sy = A == Axes::X ? o->roc->rcScaleY : scale;
    updateImageTransform(rhPtr, o, quality, sx, sy);
}

// Each frame image of the object's animations, once per frame that shows it.
template <typename Visit>
void forEachFrameImage(CImageBank* bank, const CAnimHeader& ah, Visit&& visit) {
    // The declared count and the vector's length may differ, so the smaller one bounds the walk.
    // The caller has already turned away a count of 0 or less; a negative one would become huge in
    // this cast.
    const size_t anims = std::min<size_t>(static_cast<size_t>(ah.ahAnimMax), ah.ahAnims.size());
    for (size_t a = 0; a < anims; a++) {
        if (a >= ah.ahAnimExists.size() || ah.ahAnimExists[a] == 0 || ah.ahAnims[a] == nullptr) continue;
        for (const auto& dir : ah.ahAnims[a]->anDirs) {
            if (!dir || dir->adNumberOfFrame <= 0) continue;
            const size_t frames = std::min<size_t>(static_cast<size_t>(dir->adNumberOfFrame), dir->adFrames.size());
            for (size_t f = 0; f < frames; f++)
                if (CImage* img = bank->getImageFromHandle(dir->adFrames[f])) visit(*img);
        }
    }
}
}  // namespace

void act_PasteIntoBackground(tagEVT* evt, CRun* rhPtr) { pasteIntoBackground(evt, rhPtr, true); }
void act_AddBackdrop(tagEVT* evt, CRun* rhPtr) { pasteIntoBackground(evt, rhPtr, false); }
void act_BringToFront(tagEVT* evt, CRun* rhPtr) { reorder(evt, rhPtr, true); }
void act_BringToBack(tagEVT* evt, CRun* rhPtr) { reorder(evt, rhPtr, false); }

void act_ReplaceColor(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    if (o->roa) o->roa->animIn(false);
    // Parameters carry red in the low byte, while act_ReplaceColorInImages() takes it from bits 16
    // to 23. Pure red comes in as 0x0000FF and is passed on as 0xFF0000.
    const int32_t from = swapRedBlue(colourOf(rhPtr, evtParam(evt, 0)));
    const int32_t to = swapRedBlue(colourOf(rhPtr, evtParam(evt, 1)));
    act_ReplaceColorInImages(rhPtr, o, from, to);
    if (o->roc) o->roc->rcChanged = true;
}

// Records the replacement in the bank's own images, not in a copy for this object, so other
// objects showing the same image handles are affected too. Both colours have red in bits 16 to 23.
void act_ReplaceColorInImages(CRun* rhPtr, CObject* o, int32_t oldColor, int32_t newColor) {
    CImageBank* bank = imageBank(rhPtr);
    if (bank == nullptr || o->hoCommon == nullptr || !o->hoCommon->ocAnimations) return;
    const CAnimHeader& ah = *o->hoCommon->ocAnimations;
    if (ah.ahAnimMax <= 0) return;
    const auto byte = [](int32_t c, int shift) { return static_cast<uint8_t>(static_cast<uint32_t>(c) >> shift); };
    const ReplacedColor replacement{byte(oldColor, 16), byte(oldColor, 8), byte(oldColor, 0),
                                    byte(newColor, 16), byte(newColor, 8), byte(newColor, 0)};
    forEachFrameImage(bank, ah, [&](CImage& img) {
        // Frames can share an image, and it is then visited several times. The flag lets the first
        // visit add the replacement and turns the later ones away.
        if (img.isReplacedColorFlag()) return;
        img.setReplacedColorFlag(true);
        // Composed with the image's earlier replacements, so that a colour
        // flashing back and forth keeps the list as short as ever.
        img.addReplacedColor(replacement);
    });
    // A second walk is needed to clear the flags: clearing them during the first would let a
    // shared image through again, and leaving them set would make the next replacement skip these
    // images.
    forEachFrameImage(bank, ah, [](CImage& img) { img.setReplacedColorFlag(false); });
}

void act_SetScale(tagEVT* evt, CRun* rhPtr) { setScale<Axes::Both>(evt, rhPtr); }
void act_SetXScale(tagEVT* evt, CRun* rhPtr) { setScale<Axes::X>(evt, rhPtr); }
void act_SetYScale(tagEVT* evt, CRun* rhPtr) { setScale<Axes::Y>(evt, rhPtr); }

void act_SetAngle(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const auto a = static_cast<float>(rhPtr->get_EventExpressionDouble(evtParam(evt, 0)));
    const bool quality = rhPtr->get_EventExpressionInt(evtParam(evt, 1)) != 0;
    // An infinite or undefined angle leaves the object as it is. fmod() would make NaN of it,
    // which equals nothing, so the test for an unchanged angle could not stop it.
    if (!o->roc || !std::isfinite(a)) return;
    // No physics movement exists in this player to take the angle instead.
    float d = std::fmod(a, 360.0f);
    // fmod() keeps the sign of its argument: -90 is still -90 here and becomes 270, while 450 has
    // already become 90.
    if (d < 0) d += 360.0f;
    // A tiny negative angle rounds up to a whole turn.
    if (d >= 360.0f) d = 0.0f;
    CRCom& c = *o->roc;
    // The angle is compared after being brought into the range from 0 up to 360, so setting 370 on
    // an object at 10 counts as no change.
    if (c.rcAngle == d && flagOf(o, RSFLAG_ROTATE_ANTIA) == quality) return;
    c.rcAngle = d;
    setFlag(o, RSFLAG_ROTATE_ANTIA, quality);
    takeTransformedBox(rhPtr, o);
    c.rcChanged = true;
}

void exp_GetPixelColor(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    // The arguments are evaluated in every case, so that the evaluator goes
    // on after them.
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    const int32_t x = rhPtr->get_ExpressionInt();
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    const int32_t y = rhPtr->get_ExpressionInt();
    // Image handle 0 counts as no image here, although currentImage() itself refuses only negative
    // handles.
    CImage* img = o != nullptr && o->roc && o->roc->rcImage != 0 ? currentImage(rhPtr, o) : nullptr;
    // Only the low 24 bits are given. A result of 0 can therefore mean a black pixel or that there
    // was no image to read.
    result(rhPtr).forceInt(img != nullptr ? static_cast<int32_t>(img->getPixel(x, y) & 0xFFFFFFu) : 0);
}

void exp_GetXScale(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    // The fallback is an integer 0, whereas exp_GetAngle() gives a floating-point 0 in the same
    // case.
    if (o != nullptr && o->roc)
        result(rhPtr).forceDouble(o->roc->rcScaleX);
    else
        result(rhPtr).forceInt(0);
}

void exp_GetYScale(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    if (o != nullptr && o->roc)
        result(rhPtr).forceDouble(o->roc->rcScaleY);
    else
        result(rhPtr).forceInt(0);
}

void exp_GetAngle(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    result(rhPtr).forceDouble(o != nullptr && o->roc ? o->roc->rcAngle : 0.0);
}

// The position in each array is the routine's number in the table: action 0 is
// act_PasteIntoBackground and action 8 act_SetAngle, expression 3 is exp_GetAngle. Reordering an
// array or inserting in its middle would renumber what follows.
void setActiveRoutines(RoutineTables& t) {
    const ActRoutine actions[] = {act_PasteIntoBackground, act_BringToFront, act_BringToBack,
                                  act_AddBackdrop,         act_ReplaceColor, act_SetScale,
                                  act_SetXScale,           act_SetYScale,    act_SetAngle};
    for (size_t i = 0; i < std::size(actions); i++) t.activeAct.at(i) = actions[i];
    const ExpRoutine expressions[] = {exp_GetPixelColor, exp_GetXScale, exp_GetYScale, exp_GetAngle};
    for (size_t i = 0; i < std::size(expressions); i++) t.activeExp.at(i) = expressions[i];
}
