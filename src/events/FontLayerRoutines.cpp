/*
 * Answers event conditions on an object's font and runs the actions and expressions for its font,
 * text colour, sprite order and layer. Conditions pass a font test to the selection filter,
 * actions fetch their object through actionObject and stop when there is none, and expressions
 * write into the result slot, with an empty string or 0 when no object is found. A font change
 * reads a CFontInfo, alters it and hands it back with a rectangle that stays zero unless a resize
 * was asked for. The last function puts the routines into the common tables, where the slot
 * numbers are fixed by position.
 */
#include "events/FontLayerRoutines.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "events/SelectionFilter.h"
#include "graphics/CFontInfo.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CLayer.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "services/CRect.h"

namespace {
// Parameter code of a colour held directly in the parameter; act_SetTextColor evaluates the other
// codes as expressions.
constexpr int PARAM_COLOUR = 24;

// Null both when the object has no roc and when roc holds no sprite, so callers need one test.
CSprite* spriteOf(const CObject* o) { return o->roc ? o->roc->rcSprite : nullptr; }

// Keeps the selected objects whose font passes the test; true when one
// stays. The NOT flag is not applied.
template <bool (*Test)(const CFontInfo&)>
bool fontCondition(tagEVT* evt, CRun* rhPtr) {
    // The font is a temporary that lives until this full expression ends, so the reference given
    // to Test stays valid for the whole call.
    return filterSelection(evt, rhPtr, [](CObject* o) { return Test(*CRun::getObjectFont(o)); });
}
// Weights from 500 up count as bold. act_SetBold writes 600 or 400, one on each side of this
// limit.
bool isBold(const CFontInfo& f) { return f.lfWeight > 499; }
bool isItalic(const CFontInfo& f) { return f.lfItalic != 0; }
bool isUnderlined(const CFontInfo& f) { return f.lfUnderline != 0; }
bool isStruckOut(const CFontInfo& f) { return f.lfStrikeOut != 0; }

// Adapts a polled condition to the signature of the triggered table. The raising object is
// ignored, so the selection is filtered just as in the polled form.
template <CndRoutine Routine>
bool triggeredForm(tagEVT* evt, CRun* rhPtr, CObject*) {
    return Routine(evt, rhPtr);
}

// Changes the object's font with the action's value and sets it back with
// the object's size kept.
template <typename Change>
void changeFont(tagEVT* evt, CRun* rhPtr, Change&& change) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    // Evaluated only once the object is known, so without an object the expression is not run.
    const int32_t v = rhPtr->get_EventExpressionInt(evtParam(evt, 0));
    std::unique_ptr<CFontInfo> f = CRun::getObjectFont(o);
    change(*f, v);
    // The zero rectangle asks for no new size; act_SetFontSize is the one action here that may
    // pass another.
    CRun::setObjectFont(o, *f, CRect{});
}

template <bool Front>
void sendToEnd(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr || spriteOf(o) == nullptr || !rhPtr->spriteGen) return;
    // Front is a template argument, so each instance contains a fixed choice and fits the plain
    // ActRoutine signature.
    if (Front)
        rhPtr->spriteGen->moveSpriteToFront(spriteOf(o));
    else
        rhPtr->spriteGen->moveSpriteToBack(spriteOf(o));
}

template <bool Before>
void placeBy(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    // Word 0 of the first parameter names the second object, which is looked up apart from the
    // action's own object.
    CObject* other = rhPtr->rhEvtProg->get_ParamActionObjects(evtParam(evt, 0)->word(0), evt);
    // Both objects need a sprite, since the order is changed relative to the other sprite.
    if (other == nullptr || spriteOf(o) == nullptr || spriteOf(other) == nullptr || !rhPtr->spriteGen) return;
    if (Before)
        rhPtr->spriteGen->moveSpriteBefore(spriteOf(o), spriteOf(other));
    else
        rhPtr->spriteGen->moveSpriteAfter(spriteOf(o), spriteOf(other));
}
}  // namespace

bool cnd_FontBold(tagEVT* evt, CRun* rhPtr) { return fontCondition<isBold>(evt, rhPtr); }
bool cnd_FontItalic(tagEVT* evt, CRun* rhPtr) { return fontCondition<isItalic>(evt, rhPtr); }
bool cnd_FontUnderline(tagEVT* evt, CRun* rhPtr) { return fontCondition<isUnderlined>(evt, rhPtr); }
bool cnd_FontStrikeOut(tagEVT* evt, CRun* rhPtr) { return fontCondition<isStruckOut>(evt, rhPtr); }

void act_SetFontName(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const std::u16string name = rhPtr->get_EventExpressionString(evtParam(evt, 0));
    std::unique_ptr<CFontInfo> f = CRun::getObjectFont(o);
    f->setName(name);
    CRun::setObjectFont(o, *f, CRect{});
}

void act_SetFontSize(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const int32_t size = rhPtr->get_EventExpressionInt(evtParam(evt, 0));
    const bool resize = rhPtr->get_EventExpressionInt(evtParam(evt, 1)) != 0;
    std::unique_ptr<CFontInfo> f = CRun::getObjectFont(o);
    // Height can be negative, so the ratio uses its magnitude. Widening to 64 bits first keeps the
    // lowest 32-bit value from overflowing in llabs.
    const int64_t old = std::llabs(static_cast<int64_t>(f->lfHeight));
    f->lfHeight = size;
    CRect rect{};
    if (resize) {
        // Scales the image by new over old height: from 16 to 24, k is 1.5 and a 100 by 41 image
        // gives 150 by 61 after truncation. An old height of 0 keeps the scale at 1 and avoids the
        // division.
        const float k = old != 0 ? static_cast<float>(size) / static_cast<float>(old) : 1.0f;
        rect.right = static_cast<int32_t>(std::trunc(k * static_cast<float>(o->hoImgWidth)));
        rect.bottom = static_cast<int32_t>(std::trunc(k * static_cast<float>(o->hoImgHeight)));
    }
    CRun::setObjectFont(o, *f, rect);
}

void act_SetBold(tagEVT* evt, CRun* rhPtr) {
    changeFont(evt, rhPtr, [](CFontInfo& f, int32_t v) { f.lfWeight = v != 0 ? 600 : 400; });
}
void act_SetItalic(tagEVT* evt, CRun* rhPtr) {
    changeFont(evt, rhPtr, [](CFontInfo& f, int32_t v) { f.lfItalic = static_cast<uint8_t>(v); });
}
void act_SetUnderline(tagEVT* evt, CRun* rhPtr) {
    changeFont(evt, rhPtr, [](CFontInfo& f, int32_t v) { f.lfUnderline = static_cast<uint8_t>(v); });
}
void act_SetStrikeOut(tagEVT* evt, CRun* rhPtr) {
    changeFont(evt, rhPtr, [](CFontInfo& f, int32_t v) { f.lfStrikeOut = static_cast<uint8_t>(v); });
}

void act_SetTextColor(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    eventParam* p = evtParam(evt, 0);
    // A colour parameter carries its value in the first dword; otherwise the value is computed.
    const int32_t colour = p->evpCode == PARAM_COLOUR ? p->dword(0) : rhPtr->get_EventExpressionInt(p);
    CRun::setObjectTextColor(o, colour);
}

void act_SpriteFront(tagEVT* evt, CRun* rhPtr) { sendToEnd<true>(evt, rhPtr); }
void act_SpriteBack(tagEVT* evt, CRun* rhPtr) { sendToEnd<false>(evt, rhPtr); }
void act_MoveBefore(tagEVT* evt, CRun* rhPtr) { placeBy<true>(evt, rhPtr); }
void act_MoveAfter(tagEVT* evt, CRun* rhPtr) { placeBy<false>(evt, rhPtr); }

void act_MoveToLayer(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const int32_t n = rhPtr->get_EventExpressionInt(evtParam(evt, 0));
    const int nLayers = rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->nLayers : 0;
    // Events count layers from 1. With 3 layers, 1 to 3 pass and become indexes 0 to 2; without a
    // frame nLayers is 0, so every number is refused.
    if (n <= 0 || n > nLayers) return;
    const int i = n - 1;
    CLayer* layer = rhPtr->layerAt(i);
    if (layer == nullptr || o->hoLayer == i) return;
    // Raising the layer's maximum first gives the object a fresh z-order above the previous
    // maximum. The early return above keeps a move to the same layer from using one up.
    layer->nZOrderMax++;
    o->setLayer(i);
    // Objects without sprite support have changed layer by now and need nothing more.
    if ((o->hoOEFlags & OEF_SPRITES) == 0 || !o->ros) return;
    CRSpr& s = *o->ros;
    s.rsLayer = static_cast<int16_t>(i);
    s.rsZOrder = layer->nZOrderMax;
    CSprite* sprite = spriteOf(o);
    if (sprite == nullptr || !rhPtr->spriteGen) return;
    rhPtr->spriteGen->setSpriteLayer(sprite, i);
    sprite->sprZOrder = layer->nZOrderMax;
    // Object and sprite must hold the same z-order, so it is copied back from the sprite.
    s.rsZOrder = sprite->sprZOrder;
    // The object may be shown only if option bit 0x10 is set and 0x20000 is clear. Even then
    // obShow needs both the hidden and the visible flag; in the other cases the sprite is
    // activated and the object hidden.
    if ((layer->dwOptions & 0x20010) == 0x10) {
        if ((s.rsFlags & RSFLAG_HIDDEN) != 0 && (s.rsFlags & RSFLAG_VISIBLE) != 0) s.obShow();
    } else {
        rhPtr->spriteGen->activeSprite(sprite, 1, nullptr);
        s.obHide();
    }
}

void exp_GetFontName(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    if (o != nullptr)
        result(rhPtr).forceString(CRun::getObjectFont(o)->lfFaceName);
    else
        result(rhPtr).forceString(std::u16string());
}

void exp_GetFontSize(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    result(rhPtr).forceInt(o != nullptr ? CRun::getObjectFont(o)->lfHeight : 0);
}

void exp_GetFontColor(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    result(rhPtr).forceInt(o != nullptr ? CRun::getObjectTextColor(o) : 0);
}

void exp_GetLayer(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    // Returns the number that act_MoveToLayer accepts: index 0 reads as 1, leaving 0 to mean no
    // object.
    result(rhPtr).forceInt(o != nullptr ? o->hoLayer + 1 : 0);
}

void setFontLayerRoutines(RoutineTables& t) {
    const struct {
        int num;
        CndRoutine polled;
        CwoRoutine triggered;
    } conditions[] = {
        {-37, cnd_FontBold, triggeredForm<cnd_FontBold>},
        {-38, cnd_FontItalic, triggeredForm<cnd_FontItalic>},
        {-39, cnd_FontUnderline, triggeredForm<cnd_FontUnderline>},
        {-40, cnd_FontStrikeOut, triggeredForm<cnd_FontStrikeOut>},
    };
    for (const auto& c : conditions) {
        // Condition numbers are negative and start at -1, so -37 lands in slot 36. Both tables use
        // the same slot.
        t.commonCnd.at(static_cast<size_t>(-c.num - 1)) = c.polled;
        t.commonCwo.at(static_cast<size_t>(-c.num - 1)) = c.triggered;
    }
    const ActRoutine actions[] = {act_SetFontName,  act_SetFontSize,  act_SetBold,      act_SetItalic,
                                  act_SetUnderline, act_SetStrikeOut, act_SetTextColor, act_SpriteFront,
                                  act_SpriteBack,   act_MoveBefore,   act_MoveAfter,    act_MoveToLayer};
    // The array order is the numbering: act_SetFontName is action 50 and act_MoveToLayer is 61.
    // Inserting an entry in the middle would shift those after it.
    for (size_t i = 0; i < std::size(actions); i++) t.commonAct.at(50 + i) = actions[i];
    const ExpRoutine expressions[] = {exp_GetFontName, exp_GetFontSize, exp_GetFontColor, exp_GetLayer};
    for (size_t i = 0; i < std::size(expressions); i++) t.commonExp.at(20 + i) = expressions[i];
}
