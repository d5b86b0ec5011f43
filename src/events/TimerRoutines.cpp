// The timer's own routines (system type -4): comparisons with the frame's
// time, timer reached, every, idle, once per entry, named timer events and
// setting the timer.
#include <cstdint>
#include <memory>

#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/FrameRoutines.h"
#include "events/RoutineObjects.h"
#include "events/TimerEvents.h"
#include "runtime/CRun.h"
#include "services/CListItem.h"
#include "services/IntRange.h"

namespace {

constexpr int PARAM_EXPRESSIONNUM = 22;

// A time: an integer expression evaluated now, or milliseconds held in the
// parameter.
int32_t timeParam(tagEVT* evt, CRun* rhPtr, int n) {
    eventParam* p = evtParam(evt, n);
    return p->evpCode == PARAM_EXPRESSIONNUM ? rhPtr->get_EventExpressionInt(p) : p->evpL(0);
}

// ---- Conditions ----

bool cndTimer_Greater(tagEVT* evt, CRun* rhPtr) { return rhPtr->rhTimer > timeParam(evt, rhPtr, 0); }
bool cndTimer_LowerOrEqual(tagEVT* evt, CRun* rhPtr) { return rhPtr->rhTimer <= timeParam(evt, rhPtr, 0); }

// Fires once when the timer reaches the time; setting the timer re-arms it.
bool cwoTimer_Reached(tagEVT* evt, CRun* rhPtr, CObject*) {
    if ((evt->evtFlags & EVFLAGS_TIMERDONE) != 0) return false;
    if (rhPtr->rhTimer < evtParam(evt, 0)->evpL(0)) return false;
    evt->evtFlags |= EVFLAGS_TIMERDONE;
    return true;
}

// The time left keeps the remainder of each period: no drift.
bool cndTimer_Every(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    const int32_t left = clampToInt(int64_t{p->evpL(1)} - rhPtr->rhTimerDelta);
    if (left > 0) {
        p->setEvpL(1, left);
        return false;
    }
    p->setEvpL(1, clampToInt(int64_t{left} + p->evpL(0)));
    return true;
}

bool cndTimer_Idle(tagEVT* evt, CRun* rhPtr) { return rhPtr->rh4TimeOut > timeParam(evt, rhPtr, 0); }

bool cndTimer_Named(tagEVT* evt, CRun* rhPtr) {
    const std::u16string& name = rhPtr->get_EventExpressionStringNoCopy(evtParam(evt, 0));
    return caseInsensitiveCompare(name, rhPtr->timerEventName) == 0;
}

bool cndTimer_OncePerEntry(tagEVT* evt, CRun* rhPtr) {
    if (rhPtr->rhTimer < timeParam(evt, rhPtr, 0)) return false;
    eventParam* stored = evtParam(evt, 1);
    const int32_t last = stored->evpL(0);
    stored->setEvpL(0, clampToInt(int64_t{rhPtr->rhLoopCount} + 1));
    return last != rhPtr->rhLoopCount;
}

// Every, with a period computed when asked. The first test after the frame
// starts only sets the countdown. Its marker is the time parameter's
// run-time word; an expression period has no such word (the data there are
// its tokens), so its marker is the condition's own timer flag, which the
// frame start clears as well.
bool cndTimer_EveryComputed(tagEVT* evt, CRun* rhPtr) {
    eventParam* period = evtParam(evt, 0);
    eventParam* left = evtParam(evt, 1);
    const bool expression = period->evpCode == PARAM_EXPRESSIONNUM;
    const bool started = expression ? (evt->evtFlags & EVFLAGS_TIMERDONE) != 0 : period->evpL(1) != 0;
    if (!started) {
        left->setEvpL(0, timeParam(evt, rhPtr, 0));
        if (expression)
            evt->evtFlags |= EVFLAGS_TIMERDONE;
        else
            period->setEvpL(1, 1);
        return false;
    }
    const int32_t remaining = clampToInt(int64_t{left->evpL(0)} - rhPtr->rhTimerDelta);
    if (remaining > 0) {
        left->setEvpL(0, remaining);
        return false;
    }
    left->setEvpL(0, clampToInt(int64_t{remaining} + timeParam(evt, rhPtr, 0)));
    return true;
}

template <CndRoutine Routine>
bool raised(tagEVT* evt, CRun* rhPtr, CObject*) {
    return Routine(evt, rhPtr);
}

// ---- Actions ----

void actTimer_Set(tagEVT* evt, CRun* rhPtr) {
    const int32_t v = timeParam(evt, rhPtr, 0);
    rhPtr->rhTimer = v;
    rhPtr->rhTimerOld = rhPtr->getAbsoluteTime() - v;
    if (rhPtr->rhEvtProg != nullptr) rhPtr->rhEvtProg->restartTimerEvents();
}

void append(CRun* rhPtr, std::unique_ptr<tagTimerEvent> te) {
    std::unique_ptr<tagTimerEvent>* link = &rhPtr->rh4TimerEvents;
    while (*link) link = &(*link)->teNext;
    *link = std::move(te);
}

void actTimer_Once(tagEVT* evt, CRun* rhPtr) {
    const int32_t delay = timeParam(evt, rhPtr, 0);
    auto te = std::make_unique<tagTimerEvent>();
    te->teName = rhPtr->get_EventExpressionString(evtParam(evt, 1));
    te->teType = 0;
    te->teFireTime = timerMilliseconds(rhPtr->rhTimer + delay);
    append(rhPtr, std::move(te));
}

void actTimer_Repeat(tagEVT* evt, CRun* rhPtr) {
    const int32_t delay = timeParam(evt, rhPtr, 0);
    const int32_t count = rhPtr->get_EventExpressionInt(evtParam(evt, 1));
    const int32_t interval = timeParam(evt, rhPtr, 2);
    auto te = std::make_unique<tagTimerEvent>();
    te->teName = rhPtr->get_EventExpressionString(evtParam(evt, 3));
    te->teType = 1;
    te->teFireTime = timerMilliseconds(rhPtr->rhTimer + delay);
    te->teInterval = interval;
    te->teNextTime = 0;
    te->teLoopsLeft = count;
    te->teIndex = 0;
    append(rhPtr, std::move(te));
}

// ---- Expressions ----

void expTimer_Value(CRun* rhPtr) { result(rhPtr).forceInt(doubleToInt(rhPtr->rhTimer)); }
void expTimer_Hundredths(CRun* rhPtr) { result(rhPtr).forceInt(doubleToInt(rhPtr->rhTimer * 0.1) % 100); }
void expTimer_Seconds(CRun* rhPtr) { result(rhPtr).forceInt(doubleToInt(rhPtr->rhTimer * 0.001) % 60); }
// Divided rather than multiplied by the inverse: one hour times the double
// nearest to 1/3600000 falls just short of 1.
void expTimer_Hours(CRun* rhPtr) { result(rhPtr).forceInt(doubleToInt(rhPtr->rhTimer / 3600000.0)); }
void expTimer_Minutes(CRun* rhPtr) { result(rhPtr).forceInt(doubleToInt(rhPtr->rhTimer / 60000.0) % 60); }
void expTimer_EventIndex(CRun* rhPtr) {
    result(rhPtr).forceInt(rhPtr->rhEvtProg != nullptr ? rhPtr->rhEvtProg->rhCurParam2 : 0);
}

}  // namespace

void setTimerSlots(RoutineTables& t) {
    // Conditions -1 to -8 sit at 0 to 7.
    auto both = [&](int num, CndRoutine polled, CwoRoutine triggered) {
        t.timerCnd.at(static_cast<size_t>(-num - 1)) = polled;
        t.timerCwo.at(static_cast<size_t>(-num - 1)) = triggered;
    };
    both(-1, cndTimer_Greater, raised<cndTimer_Greater>);
    both(-2, cndTimer_LowerOrEqual, raised<cndTimer_LowerOrEqual>);
    both(-3, CndRoutine{cnd_False}, cwoTimer_Reached);
    both(-4, cndTimer_Every, raised<cndTimer_Every>);
    both(-5, cndTimer_Idle, raised<cndTimer_Idle>);
    both(-6, cndTimer_Named, raised<cndTimer_Named>);
    both(-7, cndTimer_OncePerEntry, raised<cndTimer_OncePerEntry>);
    both(-8, cndTimer_EveryComputed, raised<cndTimer_EveryComputed>);

    t.timerAct.at(0) = actTimer_Set;
    t.timerAct.at(1) = actTimer_Once;
    t.timerAct.at(2) = actTimer_Repeat;

    t.timerExp.at(0) = expTimer_Value;
    t.timerExp.at(1) = expTimer_Hundredths;
    t.timerExp.at(2) = expTimer_Seconds;
    t.timerExp.at(3) = expTimer_Hours;
    t.timerExp.at(4) = expTimer_Minutes;
    t.timerExp.at(5) = expTimer_EventIndex;
}
