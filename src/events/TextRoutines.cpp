// The text's own routines (object type 3) and the question's ask action
// (type 4): showing paragraphs and strings, displaying a text at a place
// (reusing the one already standing there), and creating a question.
#include <algorithm>
#include <cstdint>
#include <string>

#include "application/CRunFrame.h"
#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CQualToOiList.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/FrameRoutines.h"
#include "events/NumberParsing.h"
#include "events/PositionParams.h"
#include "events/RoutineObjects.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "runtime/CText.h"

namespace {

constexpr int PARAM_COLOUR = 24;
constexpr int PARAM_PARAGRAPH = 31;
constexpr int PLACE_OPTIONS = 0x10;
constexpr uint8_t TEXT_REUSE = 0x04;

CText* asText(CObject* o) { return o != nullptr && o->hoType == OBJ_TEXT ? static_cast<CText*>(o) : nullptr; }
CText* actionText(tagEVT* evt, CRun* rhPtr) {
    return rhPtr->rhEvtProg != nullptr ? asText(rhPtr->rhEvtProg->get_ActionObjects(evt)) : nullptr;
}
CText* expressionText(CRun* rhPtr) {
    if (rhPtr->rhEvtProg == nullptr) return nullptr;
    return asText(rhPtr->rhEvtProg->get_ExpressionObjects(rhPtr->rh4ExpToken->expOiList()));
}

void changed(CText* t) {
    if (t->roc) t->roc->rcChanged = true;
    t->modif();
}
void show(CText* t, int paragraph) {
    if (t->txtChange(paragraph)) changed(t);
}
int lastLayer(const CRun* rhPtr) { return rhPtr->rhFrame != nullptr ? std::max(rhPtr->rhFrame->nLayers - 1, 0) : 0; }

// Calls make(handle) for the object info of the action, or for each object
// info of its qualifier in order.
template <typename Make>
void forEachActionOi(tagEVT* evt, CRun* rhPtr, Make&& make) {
    const int16_t oiList = evt->evtOiList;
    if (oiList >= 0) {
        make(evt->evtOi);
        return;
    }
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (oiList == -1 || ev == nullptr) return;
    const size_t q = static_cast<size_t>(oiList & 0x7FFF);
    if (q >= ev->qualToOiList.size() || !ev->qualToOiList[q]) return;
    const std::vector<int16_t> pairs = ev->qualToOiList[q]->qoiList;
    for (size_t i = 0; i + 1 < pairs.size() && pairs[i] != -1; i += 2) make(pairs[i]);
}

// Shows paragraph p of object info oi at the action's position: the text of
// that object info already standing there shows it (even one hidden for
// reuse), else a new one is made on the frame's last layer. Answers the
// object's slot, or -1.
int act_DisplayText(tagEVT* evt, CRun* rhPtr, int16_t oi, int paragraph) {
    int x = 0, y = 0, dir = 0;
    bool repeat = false;
    if (!evt_ReadPositionParam(rhPtr, evtParam(evt, 0), PLACE_OPTIONS, &x, &y, &dir, &repeat, nullptr)) return -1;
    CText* found = nullptr;
    rhPtr->forEachObject([&](CObject* o) {
        // A text on its way out is not brought back: it would go at the
        // end of the loop.
        if (found != nullptr || o->hoType != OBJ_TEXT || o->hoOi != oi || (o->hoFlags & HOF_DESTROYED) != 0) return;
        if (o->getX() == x && o->getY() == y) found = static_cast<CText*>(o);
    });
    if (found != nullptr) {
        if (found->ros) found->ros->obShow();
        found->hoFlags = static_cast<int16_t>(found->hoFlags & ~HOF_HIDDEN);
        found->rsMini = -2;
        found->txtChange(paragraph);
        changed(found);
        if (found->ros) {
            found->ros->rsFlash = 0;
            found->ros->rsFlags |= RSFLAG_VISIBLE;
        }
        return found->hoNumber;
    }
    const int number = rhPtr->f_CreateObject(-1, oi, x, y, 0, 0, lastLayer(rhPtr), -1);
    if (number < 0) return -1;
    if (CText* made = asText(rhPtr->objectAt(number))) made->txtChange(paragraph);
    return number;
}

void displayTexts(tagEVT* evt, CRun* rhPtr, bool flash) {
    const int paragraph = evtParam(evt, 1)->evpW(0);
    const int32_t interval = flash ? evtParam(evt, 2)->evpL(0) : 0;
    forEachActionOi(evt, rhPtr, [&](int16_t oi) {
        const int number = act_DisplayText(evt, rhPtr, oi, paragraph);
        if (!flash || number < 0) return;
        CObject* o = rhPtr->objectAt(number);
        if (o != nullptr && o->ros) {
            o->ros->rsFlash = interval;
            o->ros->rsFlashCpt = interval;
        }
    });
}

// ---- Actions ----

void actText_Destroy(tagEVT* evt, CRun* rhPtr) {
    CText* t = actionText(evt, rhPtr);
    if (t == nullptr) return;
    if ((t->rsHidden & TEXT_REUSE) != 0) {
        if (t->ros) {
            t->ros->obHide();
            t->ros->rsFlags &= ~RSFLAG_VISIBLE;
        }
        t->hoFlags = static_cast<int16_t>(t->hoFlags | HOF_HIDDEN);
        return;
    }
    t->hoFlags = static_cast<int16_t>(t->hoFlags | HOF_DESTROYED);
    rhPtr->destroy_Add(t->hoNumber);
}

void actText_Display(tagEVT* evt, CRun* rhPtr) { displayTexts(evt, rhPtr, false); }
void actText_DisplayFlashing(tagEVT* evt, CRun* rhPtr) { displayTexts(evt, rhPtr, true); }

void actText_SetColour(tagEVT* evt, CRun* rhPtr) {
    CText* t = actionText(evt, rhPtr);
    if (t == nullptr) return;
    eventParam* p = evtParam(evt, 0);
    t->rsTextColor = p->evpCode == PARAM_COLOUR ? p->evpL(0) : rhPtr->get_EventExpressionInt(p);
    t->modif();
}

void actText_SetParagraph(tagEVT* evt, CRun* rhPtr) {
    CText* t = actionText(evt, rhPtr);
    if (t == nullptr) return;
    eventParam* p = evtParam(evt, 0);
    // An expression counts from 1.
    const int64_t n = p->evpCode == PARAM_PARAGRAPH ? p->evpW(0) : int64_t{rhPtr->get_EventExpressionInt(p)} - 1;
    show(t, static_cast<int>(std::clamp<int64_t>(n, -1, INT32_MAX)));
}

void actText_Previous(tagEVT* evt, CRun* rhPtr) {
    if (CText* t = actionText(evt, rhPtr)) show(t, std::max(t->rsMini - 1, 0));
}
void actText_Next(tagEVT* evt, CRun* rhPtr) {
    if (CText* t = actionText(evt, rhPtr)) show(t, t->rsMini == INT32_MAX ? t->rsMini : t->rsMini + 1);
}
void actText_KeepString(tagEVT* evt, CRun* rhPtr) {
    if (CText* t = actionText(evt, rhPtr)) show(t, -1);
}

void actText_SetString(tagEVT* evt, CRun* rhPtr) {
    CText* t = actionText(evt, rhPtr);
    if (t == nullptr) return;
    t->txtSetString(rhPtr->get_EventExpressionString(evtParam(evt, 0)));
    t->txtChange(-1);
    if (t->ros && (t->ros->rsFlags & RSFLAG_HIDDEN) != 0) return;
    changed(t);
}

void actQuestion_Ask(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    const int16_t levelObject = p->word(CREATE_LEVELOBJECT);
    forEachActionOi(evt, rhPtr, [&](int16_t oi) {
        int x = 0, y = 0, dir = 0;
        bool repeat = false;
        // A relative place gives no direction and so draws no random number.
        if (!evt_ReadPositionParam(rhPtr, p, PLACE_OPTIONS, &x, &y, &dir, &repeat, nullptr)) return;
        rhPtr->f_CreateObject(levelObject, oi, x, y, dir, 0, lastLayer(rhPtr), -1);
    });
}

// ---- Expressions ----

void expText_ParagraphNumber(CRun* rhPtr) {
    CText* t = expressionText(rhPtr);
    result(rhPtr).forceInt(t != nullptr ? t->rsMini + 1 : 0);
}
void expText_Text(CRun* rhPtr) {
    CText* t = expressionText(rhPtr);
    result(rhPtr).forceString(t != nullptr ? t->rsTextBuffer : std::u16string());
}

// A paragraph by number from 0, held to the last; a negative number, or a
// text without paragraphs, answers the text shown.
void expText_Paragraph(CRun* rhPtr) {
    // The text is found from the function's own token, before the argument.
    CText* t = expressionText(rhPtr);
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    const int32_t n = rhPtr->get_ExpressionInt();
    result(rhPtr).forceString(t != nullptr ? t->paragraphText(n) : std::u16string());
}

void expText_Number(CRun* rhPtr) {
    CText* t = expressionText(rhPtr);
    if (t == nullptr) {
        result(rhPtr).forceInt(0);
        return;
    }
    const std::u16string text = t->rsTextBuffer;
    exp_ParseNumber(text, &result(rhPtr));
}
void expText_ParagraphCount(CRun* rhPtr) {
    CText* t = expressionText(rhPtr);
    result(rhPtr).forceInt(t != nullptr ? t->rsMaxi : 0);
}

}  // namespace

void setTextSlots(RoutineTables& t) {
    // Own numbers from 80 sit at 0.
    const ActRoutine acts[] = {actText_Destroy,   actText_Display,      actText_DisplayFlashing,
                               actText_SetColour, actText_SetParagraph, actText_Previous,
                               actText_Next,      actText_KeepString,   actText_SetString};
    static_assert(std::size(acts) == std::tuple_size_v<decltype(t.textAct)>);
    for (size_t i = 0; i < std::size(acts); i++) t.textAct[i] = acts[i];
    const ExpRoutine exps[] = {expText_ParagraphNumber, expText_Text, expText_Paragraph, expText_Number,
                               expText_ParagraphCount};
    static_assert(std::size(exps) == std::tuple_size_v<decltype(t.textExp)>);
    for (size_t i = 0; i < std::size(exps); i++) t.textExp[i] = exps[i];
    t.questionAct.at(0) = actQuestion_Ask;
}
