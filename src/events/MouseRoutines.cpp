// Mouse and touch conditions.
#include "events/MouseRoutines.h"

#include <cstdint>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "runtime/CRun.h"

namespace {

bool negated(const tagEVT* evt) { return (evt->evtFlags2 & EVFLAG2_NOT) != 0; }

eventParam* param(tagEVT* evt, int index) { return evtParam(evt, index); }

// The mouse in the frame, in 16 bits as the zones hold it.
int16_t mouseFrameX(CRun* rhPtr) { return static_cast<int16_t>(rhPtr->rh2MouseX + rhPtr->rhWindowX); }
// The window's offset turns a window position into a frame one: a mouse at 50 with the window at
// 300 gives 350.
int16_t mouseFrameY(CRun* rhPtr) { return static_cast<int16_t>(rhPtr->rh2MouseY + rhPtr->rhWindowY); }

bool mouseInZone(CRun* rhPtr, const eventParam* zone) {
    const int16_t x = mouseFrameX(rhPtr), y = mouseFrameY(rhPtr);
    // The left and top edges belong to the zone, the right and bottom ones do not: from 10 to 20,
    // x = 10 is inside and 20 is outside.
    return x >= zone->evpW(0) && x < zone->evpW(2) && y >= zone->evpW(1) && y < zone->evpW(3);
}

bool raisedClickIs(CRun* rhPtr, const eventParam* click) {
    return static_cast<int16_t>(rhPtr->rhEvtProg->rhCurParam) == click->evpW(0);
}

bool loopClickIs(CRun* rhPtr, const eventParam* click) { return rhPtr->rhEvtProg->rh2CurrentClick == click->evpW(0); }

// Has to come first in each test below: the click helpers use rhEvtProg unchecked, and the
// parameters are read only once their number is known.
bool usable(tagEVT* evt, CRun* rhPtr, int params) { return rhPtr->rhEvtProg != nullptr && evt->evtNParams >= params; }

}  // namespace

bool cndMouse_Click(tagEVT* evt, CRun* rhPtr, CObject*) {
    return usable(evt, rhPtr, 1) && raisedClickIs(rhPtr, param(evt, 0));
}

bool cndMouse_Click(tagEVT* evt, CRun* rhPtr) { return usable(evt, rhPtr, 1) && loopClickIs(rhPtr, param(evt, 0)); }

bool cndMouse_ClickInZone(tagEVT* evt, CRun* rhPtr, CObject*) {
    // The zone is tested against the mouse position at the time of the test.
    return usable(evt, rhPtr, 2) && raisedClickIs(rhPtr, param(evt, 0)) && mouseInZone(rhPtr, param(evt, 1));
}

bool cndMouse_ClickInZone(tagEVT* evt, CRun* rhPtr) {
    return usable(evt, rhPtr, 2) && loopClickIs(rhPtr, param(evt, 0)) && mouseInZone(rhPtr, param(evt, 1));
}

// The raised event brings the clicked object in rh4_2ndObject and its handle in rhCurParam2; the
// handle must match the parameter directly or through a qualifier.
bool cndMouse_ClickOnObject(tagEVT* evt, CRun* rhPtr, CObject*) {
    if (!usable(evt, rhPtr, 2)) return false;
    CEventProgram* prog = rhPtr->rhEvtProg;
    if (!raisedClickIs(rhPtr, param(evt, 0))) return false;
    const eventParam* object = evtParam(evt, 1, isObjectParam);
    const int16_t oiList = object->word(OBJ_OILIST);
    const int16_t oi = object->word(OBJ_OI);
    if (prog->rh4_2ndObject == nullptr) return false;
    if (static_cast<int16_t>(prog->rhCurParam2) != oi) {
        // A qualifier matches the object infos it holds.
        if ((oiList & 0x8000) == 0 || oiList == -1) return false;
        // The low 15 bits number the qualifier's list: 0x8003 gives 3. The value -1 also has the
        // top bit set, so it was ruled out before.
        const size_t q = static_cast<size_t>(oiList & 0x7FFF);
        if (q >= prog->qualToOiList.size() || !prog->qualToOiList[q]) return false;
        const CQualToOiList& list = *prog->qualToOiList[q];
        bool found = false;
        // The list is made of pairs with the object info first, hence the step of 2; i + 1 keeps
        // out a half pair at the end.
        for (int i = 0; i + 1 < list.nQoi && !found; i += 2)
            found = list.qoiList[static_cast<size_t>(i)] == static_cast<int16_t>(prog->rhCurParam2);
        if (!found) return false;
        // Recorded only after a match, so a failed condition leaves the selection as it was.
        prog->evt_AddCurrentQualifier(oiList);
    }
    prog->evt_AddCurrentObject(prog->rh4_2ndObject);
    return true;
}

bool cndMouse_ClickOnObject(tagEVT* evt, CRun* rhPtr) {
    if (!usable(evt, rhPtr, 2) || !loopClickIs(rhPtr, param(evt, 0))) return false;
    return rhPtr->getMouseOnObjectsEDX(evtParam(evt, 1, isObjectParam)->word(OBJ_OILIST), false);
}

bool cndMouse_NotFlag(tagEVT* evt, CRun*) { return negated(evt); }

bool cndMouse_InZone(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return false;
    // The inequality inverts the answer for a negated event: inside and negated gives false. A
    // missing parameter is false either way.
    return mouseInZone(rhPtr, param(evt, 0)) != negated(evt);
}

bool cndMouse_OnObject(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return false;
    // The negation goes to the search itself instead of being applied to its answer.
    return rhPtr->getMouseOnObjectsEDX(evtParam(evt, 0, isObjectParam)->word(OBJ_OILIST), negated(evt));
}

bool cndMouse_ButtonDown(tagEVT* evt, CRun* rhPtr) {
    return rhPtr->rhApp != nullptr && rhPtr->rhApp->bMouseDown != negated(evt);
}

void expMouse_X(CRun* rhPtr) {
    // Uses the full int sum, not the 16 bits of the zone tests.
    rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)].forceInt(rhPtr->rh2MouseX + rhPtr->rhWindowX);
}

void expMouse_Y(CRun* rhPtr) {
    rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)].forceInt(rhPtr->rh2MouseY + rhPtr->rhWindowY);
}
