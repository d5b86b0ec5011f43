// Events the program raises on its own behalf: the timer lists, the named
// timers, and the mouse clicks of touch routing.
#include "events/TimerEvents.h"

#include <algorithm>
#include <cstdint>

#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

void CEventProgram::compute_TimerEvents() {
    if (rhPtr == nullptr || listPointers.empty()) return;
    auto slotOf = [this](int type, int number) -> uint32_t* {
        if (systemEventList(type, number) == nullptr) return nullptr;
        return &listPointers[rhEvents[static_cast<size_t>(-type)] + static_cast<size_t>(-number)];
    };
    if ((rhPtr->rhGameFlags & GAMEFLAGS_FIRSTLOOPFADEIN) != 0) {
        if (uint32_t* slot = slotOf(OBJ_GAME, -1)) {
            const uint32_t* list = eventList(*slot);
            *slot = 0;
            computeEventList(list, nullptr);
            rh4CheckDoneInstart = true;
        }
        return;
    }
    if (const uint32_t* list = systemEventList(OBJ_TIMER, -3)) computeEventList(list, globalEventObject());
    if (uint32_t* slot = slotOf(OBJ_GAME, -1)) {
        const uint32_t* list = eventList(*slot);
        *slot = 0;
        if (rh4CheckDoneInstart) {
            // Actions that ran in the first run are skipped; those that
            // found no object run again.
            auto markActions = [this, list](bool mark) {
                for (const uint32_t* p = list; p[0] != 0xFFFFFFFFu; p += 2) {
                    tagEVG* g = groupAt(p[0]);
                    tagEVT* e = evgFirstAct(g);
                    for (int i = 0; i < g->evgNAct; i++, e = evtNext(e)) {
                        if (!mark)
                            e->evtFlags &= static_cast<uint8_t>(~ACTFLAGS_DONE);
                        else if ((e->evtFlags & ACTFLAGS_NOTFOUND) == 0)
                            e->evtFlags |= ACTFLAGS_DONE;
                    }
                }
            };
            markActions(true);
            computeEventList(list, nullptr);
            markActions(false);
            rh4CheckDoneInstart = false;
        } else {
            computeEventList(list, nullptr);
        }
    }
    if (const uint32_t* list = systemEventList(OBJ_TIMER, -2)) computeEventList(list, nullptr);
    if (const uint32_t* list = systemEventList(OBJ_TIMER, -1)) computeEventList(list, nullptr);
}

void CEventProgram::restartTimerEvents() {
    if (rhPtr == nullptr || rh4TimerEventsBase == nullptr) return;
    for (const uint32_t* p = rh4TimerEventsBase; p[0] != 0xFFFFFFFFu; p += 2) {
        tagEVT* e = eventAt(p[1]);
        int32_t time = evtParam(e, 0)->evpL(0);
        if (rhPtr->rhTimer >= time)
            e->evtFlags |= EVFLAGS_TIMERDONE;
        else
            e->evtFlags &= static_cast<uint8_t>(~EVFLAGS_TIMERDONE);
    }
}

void CEventProgram::handle_TimerEvents() {
    if (rhPtr == nullptr) return;
    // A timer that lags far behind (a long stall, a set-timer far ahead, a
    // huge count without an interval) catches up this many beats a loop and
    // the rest in the loops after, so that the game keeps running.
    constexpr int mostBeatsPerLoop = 1000;
    bool marked = false;
    auto raise = [this](tagTimerEvent* te) {
        rhPtr->timerEventName = te->teName;
        if (const uint32_t* list = systemEventList(OBJ_TIMER, -6)) computeEventList(list, globalEventObject());
    };
    // The timer is read live: an event raised here may set it.
    for (tagTimerEvent* te = rhPtr->rh4TimerEvents.get(); te != nullptr; te = te->teNext.get()) {
        if (te->teDelete || te->teFireTime > rhPtr->rhTimer) continue;
        if (te->teType == 0) {
            raise(te);
            te->teDelete = true;
            marked = true;
            continue;
        }
        if (te->teNextTime == 0) te->teNextTime = timerMilliseconds(rhPtr->rhTimer);
        for (int beats = 1; rhPtr->rhTimer >= te->teNextTime; beats++) {
            rhCurParam2 = te->teIndex;
            raise(te);
            // An endless count stays endless: it never wraps round to 1.
            if (te->teLoopsLeft != INT32_MIN) te->teLoopsLeft--;
            if (te->teIndex != INT32_MAX) te->teIndex++;
            if (te->teLoopsLeft == 0) {
                te->teDelete = true;
                marked = true;
                break;
            }
            // An endless timer without an interval would never catch up:
            // it fires once per loop instead.
            if (te->teInterval <= 0 && te->teLoopsLeft < 0) break;
            // A negative interval walks back, never out of range.
            te->teNextTime = std::max(te->teNextTime + te->teInterval, -timerTimeLimit);
            if (beats == mostBeatsPerLoop) break;
        }
    }
    if (!marked) return;
    std::unique_ptr<tagTimerEvent>* link = &rhPtr->rh4TimerEvents;
    while (*link) {
        if ((*link)->teDelete)
            *link = std::move((*link)->teNext);
        else
            link = &(*link)->teNext;
    }
}

void CEventProgram::onMouseButton(int tapCount) {
    if (rhPtr == nullptr || rhPtr->rh2PauseCompteur != 0 || !bReady) return;
    rhPtr->rh4TimeOut = 0;
    int16_t click = tapCount == 2 ? 0x100 : 0;
    rhCurParam = click;
    rh2CurrentClick = click;
    handle_GlobalEvents(eventCode(OBJ_KEYBOARD, -5));
    handle_GlobalEvents(eventCode(OBJ_KEYBOARD, -6));
    // Gathered first: the events may move or destroy objects. An object
    // destroyed by an earlier group of this click raises nothing (it stays
    // in the table until the end of the loop).
    std::vector<CObject*> under;
    rhPtr->objectsUnderPoint(rhPtr->rh2MouseX, rhPtr->rh2MouseY, under);
    for (CObject* o : under) {
        if ((o->hoFlags & HOF_DESTROYED) != 0) continue;
        rhCurParam2 = o->hoOi;
        rh4_2ndObject = o;
        handle_GlobalEvents(eventCode(OBJ_KEYBOARD, -7));
    }
}

void CEventProgram::onMouseMove() {
    if (rhPtr == nullptr || rhPtr->rh2PauseCompteur != 0 || !bReady) return;
    rhPtr->rh4TimeOut = 0;
}
