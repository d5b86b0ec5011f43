/*
 * Carries out actions on one object per call: a routine fetches the object for the current pass,
 * reads its parameters from the event record, then changes the object's display part, alterable
 * data or destruction state. Reading often comes before the checks on the object, so an expression
 * can be evaluated even when nothing changes. The ink routines all edit the same pair of words,
 * rsEffect and rsEffectParam, and finish in spriteUpdate, which passes them on to the sprite.
 * setCommonActionRoutines stores each routine under its action number in the shared table.
 */
#include "events/CommonActions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "application/CRunApp.h"
#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"
#include "runtime/CText.h"

namespace {
constexpr int32_t EXP_LONG = 0x0000FFFF;
constexpr int32_t EXP_DOUBLE = 0x0017FFFF;
// Above the operator codes: a token that ends an operand.
constexpr uint32_t LAST_OPERATOR_CODE = 0x13FFFF;

constexpr int PARAM_TIME_KIND = 2;
constexpr int PARAM_COLOUR = 24;
constexpr int PARAM_ALTVALUE_EXP = 53;
constexpr int PARAM_ALTSTRING_EXP = 62;

// A text created with this flag is kept for reuse: destroying only hides it.
constexpr uint8_t TEXT_REUSE = 0x04;

CObject* actionObject(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    return ev != nullptr ? ev->get_ActionObjects(evt) : nullptr;
}

// The first token when it is a lone constant: the stream goes on with no
// operator after it.
const tagEXP* loneConstant(eventParam* p) {
    const tagEXP* first = evpFirstConstant(p);
    if (first == nullptr) return nullptr;
    const uint32_t next = static_cast<uint32_t>(expNext(first)->expCode);
    // The code is compared unsigned, so a negative one counts as large and ends the operand. A
    // next code of 0x13FFFF still counts as an operator and gives null; 0x140000 ends the operand
    // and gives the constant.
    return next == EXP_END || next > LAST_OPERATOR_CODE ? first : nullptr;
}

// ---- Destruction and visibility ----

void act_Destroy(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    // A reusable text leaves here without HOF_DESTROYED and without being queued, so the object
    // stays alive and can be shown again.
    if (o->hoType == OBJ_TEXT && (static_cast<CText*>(o)->rsHidden & TEXT_REUSE) != 0) {
        if (o->ros) {
            o->ros->obHide();
            o->ros->rsFlags &= ~RSFLAG_VISIBLE;
        }
        o->hoFlags |= HOF_HIDDEN;
        return;
    }
    // The flag makes a second destroy in the same frame harmless: the object is neither queued
    // twice nor made to disappear twice.
    if ((o->hoFlags & HOF_DESTROYED) != 0) return;
    o->hoFlags |= HOF_DESTROYED;
    if (o->hoType == OBJ_TEXT) {
        rhPtr->destroy_Add(o->hoNumber);
        return;
    }
    // Objects with animations or sprites go to init_Disappear instead of the destroy queue, so
    // this routine must not also call destroy_Add for them.
    if ((o->hoOEFlags & (OEF_ANIMATIONS | OEF_SPRITES)) != 0) {
        rhPtr->init_Disappear(o);
        return;
    }
    o->hoCallRoutine = false;
    rhPtr->destroy_Add(o->hoNumber);
}

void act_Hide(tagEVT* evt, CRun* rhPtr) {
    if (CObject* o = actionObject(evt, rhPtr)) CRun::objectHide(o);
}

void act_Show(tagEVT* evt, CRun* rhPtr) {
    if (CObject* o = actionObject(evt, rhPtr)) CRun::objectShow(o);
}

void act_Flash(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    eventParam* p = evtParam(evt, 0);
    // A time parameter holds the interval directly in its first long; other kinds are expressions.
    // The read comes before the display test, so the expression runs even for an object that
    // cannot flash.
    const int32_t interval = p->evpCode == PARAM_TIME_KIND ? p->evpL(0) : rhPtr->get_EventExpressionInt(p);
    if (!o->ros) return;
    o->ros->obHide();
    o->ros->rsFlags &= ~RSFLAG_VISIBLE;
    o->ros->rsFlash = interval;
    // The countdown starts at the full interval and the object starts hidden, so the first phase
    // of the flash is the invisible one.
    o->ros->rsFlashCpt = interval;
}

// ---- Alterable values ----

int numberOf(CRun* rhPtr, eventParam* p, int expressionKind) {
    // A parameter of the expression kind is evaluated, any other holds the number in its first
    // word. The result may be negative, and callers must refuse that before using it as an index.
    return p->evpCode == expressionKind ? rhPtr->get_EventExpressionInt(p) : p->evpW(0);
}

// Value n of the object, grown to hold it; null when the object has no
// alterable data or the number is refused.
CValue* alterableValue(CObject* o, int n) {
    // Growing has to succeed before getValue, since the slot may not exist until then.
    if (!o->rov || !o->rov->growValues(n)) return nullptr;
    return &o->rov->getValue(n);
}

// Used as a template argument, so one body serves the three actions and each instance keeps a
// single branch.
enum class Change { set, add, sub };

template <Change How>
void act_ChangeAltValue(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const int n = numberOf(rhPtr, evtParam(evt, 0), PARAM_ALTVALUE_EXP);
    if (n < 0) return;
    CValue* v = alterableValue(o, n);
    if (v == nullptr) return;
    eventParam* p = evtParam(evt, 1);
    // A lone number is applied straight from its token, without running the evaluator. "Add 5"
    // takes this path; "add 5 + x" does not, because an operator follows the 5. Constants of
    // another type, such as a string, fall through to the evaluation below.
    if (const tagEXP* t = loneConstant(p)) {
        if (t->expCode == EXP_DOUBLE) {
            const double d = t->expDouble();
            if (How == Change::set) v->forceDouble(d);
            if (How == Change::add) v->addDouble(d);
            if (How == Change::sub) v->subDouble(d);
            return;
        }
        if (t->expCode == EXP_LONG) {
            const int32_t i = t->expLong();
            if (How == Change::set) v->forceInt(i);
            if (How == Change::add) v->addInt(i);
            if (How == Change::sub) v->subInt(i);
            return;
        }
    }
    const CValue& r = rhPtr->get_EventExpressionAnyNoCopy(p);
    if (How == Change::set) v->forceValue(r);
    if (How == Change::add) v->add(r);
    if (How == Change::sub) v->sub(r);
}

// Numbers the objects of one action in turn: with a start of 10, three objects get 10, 11 and 12.
// The start expression is evaluated on the first pass only, while the value number is read again
// for each object.
void act_SpreadValue(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const int n = numberOf(rhPtr, evtParam(evt, 0), PARAM_ALTVALUE_EXP);
    if (n < 0) return;
    // The running counter lives in the action's third parameter.
    eventParam* counter = evtParam(evt, 2);
    int32_t next = 0;
    // A loop count of 0 marks the first pass, which overwrites whatever an earlier run of the
    // action left in the counter. Later passes add 1 in unsigned arithmetic, so the largest number
    // wraps without signed overflow.
    if (rhPtr->rhEvtProg->rh2ActionLoopCount == 0)
        next = rhPtr->get_EventExpressionInt(evtParam(evt, 1));
    else
        next = static_cast<int32_t>(static_cast<uint32_t>(counter->evpL(0)) + 1u);
    // The counter is stored before the object is tried, so one without alterable data still uses
    // up a number.
    counter->setEvpL(0, next);
    if (CValue* v = alterableValue(o, n)) v->forceInt(next);
}

// ---- Flags and strings ----

enum class Flag { on, off, toggle };

template <Flag How>
void act_Flag(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr || !o->rov) return;
    eventParam* p = evtParam(evt, 0);
    const tagEXP* t = loneConstant(p);
    const int32_t n = t != nullptr && t->expCode == EXP_LONG ? t->expLong() : rhPtr->get_EventExpressionInt(p);
    // The mask keeps the shift within 32 bits and folds any number into range: 33 addresses flag 1
    // and -1 addresses flag 31.
    const uint32_t bit = 1u << (n & 31);
    uint32_t flags = static_cast<uint32_t>(o->rov->rvValueFlags);
    if (How == Flag::on) flags |= bit;
    if (How == Flag::off) flags &= ~bit;
    if (How == Flag::toggle) flags ^= bit;
    o->rov->rvValueFlags = static_cast<int32_t>(flags);
}

void act_SetAltString(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    eventParam* p = evtParam(evt, 0);
    const int n =
        p->evpCode == PARAM_ALTSTRING_EXP ? rhPtr->get_EventExpressionInt(p) : static_cast<uint16_t>(p->evpW(0));
    // The string is evaluated before the range test, so its expression runs even when the number
    // is then refused.
    const std::u16string& s = rhPtr->get_EventExpressionStringNoCopy(evtParam(evt, 1));
    if (n < 0 || n >= CRVal::kStrings || !o->rov) return;
    o->rov->setString(n, s);
}

// ---- Ink effects ----

int32_t clampByte(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255)); }

// Reads the display part without testing it, so callers must have checked ros first. Without a
// sprite, rcChanged is still set.
void spriteUpdate(CRun* rhPtr, CObject* o) {
    if (!o->roc) return;
    o->roc->rcChanged = true;
    if (o->roc->rcSprite != nullptr && rhPtr->spriteGen)
        rhPtr->spriteGen->modifSpriteEffect(o->roc->rcSprite, o->ros->rsEffect, o->ros->rsEffectParam);
}

// Runs change on the display part of the action's object, then updates its
// sprite.
template <typename Change>
void changeInk(tagEVT* evt, CRun* rhPtr, Change&& change) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr || !o->ros) return;
    change(*o->ros);
    spriteUpdate(rhPtr, o);
}

// Replaces the whole low half and keeps the high half, so INK_RGBA is cleared as well: 0x00011003
// with number 9 becomes 0x00010009.
void setEffectNumber(CRSpr& s, int32_t number) {
    s.rsEffect =
        static_cast<int32_t>((static_cast<uint32_t>(s.rsEffect) & 0xFFFF0000u) | static_cast<uint32_t>(number));
}

void act_SetInkEffect(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    const int32_t effect = p->evpW(0);
    const int32_t param = p->evpW(1);
    changeInk(evt, rhPtr, [&](CRSpr& s) {
        setEffectNumber(s, effect);
        s.rsEffectParam = param;
        // Only effect 1 uses the parameter here. The whole word is compared, so bits kept in the
        // high half also lead to 0.
        if (s.rsEffect != 1) s.rsEffectParam = 0;
    });
}

// The effect name of the parameter: 16-bit characters in a Unicode
// application, else Windows-1252 bytes, up to the first 0 or the end of
// the parameter.
std::u16string effectName(CRun* rhPtr, eventParam* p) {
    std::u16string name;
    // The size includes a header of 4 bytes. A parameter with no data gives an empty name, which
    // inkEffectNumber turns into 0.
    const size_t size = p->evpSize > 4 ? static_cast<size_t>(p->evpSize) - 4 : 0;
    const uint8_t* d = p->evpData();
    const bool unicode = rhPtr->rhApp != nullptr && rhPtr->rhApp->bUnicode;
    if (unicode) {
        // Needs two bytes for each character, so an odd last byte is ignored. The low byte comes
        // first: 0x41 0x00 reads as "A".
        for (size_t i = 0; i + 1 < size; i += 2) {
            const char16_t c = static_cast<char16_t>(d[i] | d[i + 1] << 8);
            if (c == 0) break;
            name.push_back(c);
        }
    } else {
        // The names are plain letters: bytes above 0x7F never match one.
        for (size_t i = 0; i < size && d[i] != 0; i++) name.push_back(static_cast<char16_t>(d[i]));
    }
    return name;
}

void act_SetInkEffectByName(tagEVT* evt, CRun* rhPtr) {
    const int number = inkEffectNumber(effectName(rhPtr, evtParam(evt, 0)));
    // Only the number changes; rsEffectParam keeps its value. An unknown name sets effect 0.
    changeInk(evt, rhPtr, [&](CRSpr& s) { setEffectNumber(s, number); });
}

void act_SetSemiTransparency(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    // Held in 64 bits so that 255 - 2 * v cannot overflow for extreme expression results.
    const int64_t v = rhPtr->get_EventExpressionInt(evtParam(evt, 0));
    if (!o->ros) return;
    CRSpr& s = *o->ros;
    // With a coefficient in place the value becomes its alpha and the colour is kept: 0 gives 255,
    // 64 gives 127, 128 gives 0. Otherwise the object switches to effect 1, with the value itself,
    // limited to 0 to 128, as parameter.
    if ((s.rsEffect & INK_RGBA) != 0) {
        const int32_t alpha = clampByte(255 - 2 * v);
        s.rsEffect = (s.rsEffect & INK_NUMBER_MASK) | INK_RGBA;
        s.rsEffectParam = static_cast<int32_t>(static_cast<uint32_t>(alpha) << 24 |
                                               (static_cast<uint32_t>(s.rsEffectParam) & 0xFFFFFFu));
    } else {
        setEffectNumber(s, 1);
        s.rsEffectParam = static_cast<int32_t>(std::clamp<int64_t>(v, 0, 128));
    }
    spriteUpdate(rhPtr, o);
}

void act_SetAlphaCoef(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const int64_t v = rhPtr->get_EventExpressionInt(evtParam(evt, 0));
    if (!o->ros) return;
    CRSpr& s = *o->ros;
    const int32_t alpha = clampByte(255 - v);
    const int32_t old = s.rsEffect;
    // The old parameter holds a colour only if INK_RGBA was set. Otherwise white is used, so that
    // the new coefficient changes the alpha alone.
    const uint32_t colour = (old & INK_RGBA) != 0 ? static_cast<uint32_t>(s.rsEffectParam) & 0xFFFFFFu : 0xFFFFFFu;
    s.rsEffect = (old & INK_NUMBER_MASK) | INK_RGBA;
    s.rsEffectParam = static_cast<int32_t>(static_cast<uint32_t>(alpha) << 24 | colour);
    spriteUpdate(rhPtr, o);
}

void act_SetRGBCoef(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    eventParam* p = evtParam(evt, 0);
    const uint32_t v =
        static_cast<uint32_t>(p->evpCode == PARAM_COLOUR ? p->evpL(0) : rhPtr->get_EventExpressionInt(p));
    if (!o->ros) return;
    CRSpr& s = *o->ros;
    const int32_t old = s.rsEffect;
    // Both old words are saved first, because the alpha is worked out from them while they are
    // being replaced.
    const int32_t param = s.rsEffectParam;
    int32_t alpha = 0;
    // An existing coefficient keeps its alpha. Otherwise the parameter is taken as a
    // semi-transparency and converted: 64 gives 127, and -1 counts as opaque, 255.
    if ((old & INK_RGBA) != 0)
        alpha = static_cast<int32_t>((static_cast<uint32_t>(param) >> 24) & 0xFF);
    else
        alpha = param == -1 ? 255 : clampByte(255 - 2 * static_cast<int64_t>(param));
    // Expression colours hold red in the low byte; the coefficient in the
    // high one.
    const uint32_t rgb = (v & 0xFFu) << 16 | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
    // For v = 0x336699 the swapped colour is 0x996633; with alpha 127 the parameter becomes
    // 0x7F996633.
    s.rsEffect = (old & INK_NUMBER_MASK) | INK_RGBA;
    s.rsEffectParam = static_cast<int32_t>(static_cast<uint32_t>(alpha) << 24 | rgb);
    spriteUpdate(rhPtr, o);
}
}  // namespace

int inkEffectNumber(const std::u16string& name) {
    static const struct {
        const char16_t* name;
        int number;
    } names[] = {{u"Add", 9},   {u"Invert", 2}, {u"Sub", 11}, {u"Mono", 10},
                 {u"Blend", 1}, {u"XOR", 3},    {u"OR", 5},   {u"AND", 4}};
    if (name.empty()) return 0;
    for (const auto& n : names)
        if (name == n.name) return n.number;
    // Callers cannot tell an unknown name from an empty one, as both give 0.
    return 0;
}

void setCommonActionRoutines(RoutineTables& t) {
    // The access is checked, so a number outside the table fails during setup and not when the
    // action first runs.
    auto set = [&](int num, ActRoutine routine) { t.commonAct.at(static_cast<size_t>(num)) = routine; };
    set(24, act_Destroy);
    set(26, act_Hide);
    set(27, act_Show);
    set(28, act_Flash);
    set(31, act_ChangeAltValue<Change::set>);
    set(32, act_ChangeAltValue<Change::add>);
    set(33, act_ChangeAltValue<Change::sub>);
    set(34, act_SpreadValue);
    set(35, act_Flag<Flag::on>);
    set(36, act_Flag<Flag::off>);
    set(37, act_Flag<Flag::toggle>);
    set(38, act_SetInkEffect);
    set(39, act_SetSemiTransparency);
    set(49, act_SetAltString);
    set(63, act_SetInkEffectByName);
    set(65, act_SetAlphaCoef);
    set(66, act_SetRGBCoef);
}
