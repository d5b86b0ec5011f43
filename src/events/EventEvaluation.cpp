// Evaluation of the event lists: each listed group tests its conditions and,
// when they hold, runs its actions.
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CRun.h"

namespace {
constexpr uint32_t END_OF_LIST = 0xFFFFFFFFu;
bool isOr(const tagEVT* e) { return e->evtCode == CNDL_OR || e->evtCode == CNDL_ORFILTER; }
}  // namespace

bool CEventProgram::conditionHolds(tagEVT* evt, CObject* object, bool triggered) {
    return triggered ? callTriggeredCondition(evt, rhPtr, object) : callCondition(evt, rhPtr);
}

// The list holds pairs, a group reference then an event reference, closed by END_OF_LIST. A
// non-null object marks a triggered evaluation: it is passed to the first condition of a group or
// alternative only, and later conditions go through plain callCondition.
void CEventProgram::computeEventList(const uint32_t* list, CObject* object) {
    if (list == nullptr || rhPtr == nullptr) return;
    rh3DoStop = false;
    rhPtr->rhCurTempValue = rhPtr->rhBaseTempValues;
    const bool triggered = object != nullptr;
    while (list[0] != END_OF_LIST) {
        tagEVG* g = groupAt(list[0]);
        // Consecutive pairs of an inactive group are skipped together: from (g,a), (g,b), (h,c)
        // the walk resumes at h.
        if ((g->evgFlags & EVGFLAGS_INACTIVE) != 0) {
            while (list[0] != END_OF_LIST && groupAt(list[0]) == g) list += 2;
            continue;
        }
        rhEventGroup = g;
        rh4PickFlags.fill(0);
        if ((g->evgFlags & EVGFLAGS_ORINGROUP) == 0) {
            list += 2;
            rh2EventCount++;
            rh4ConditionsFalse = false;
            tagEVT* e = evgFirstEvt(g);
            bool holds = conditionHolds(e, object, triggered);
            // The first condition has been asked already, so the walk starts at 1 and ends at the
            // first failure: with evgNCond 3, at most two more are called.
            for (int i = 1; holds && i < g->evgNCond; i++) {
                e = evtNext(e);
                holds = callCondition(e, rhPtr);
            }
            if (!holds || g->evgNAct == 0) continue;
            tagEVT* action = evgFirstAct(g);
            // The flag is cleared once per list, not per group, so a value set by a called routine
            // carries over to later groups. While it is set, a plain group's actions go to
            // call_Stops, and only when there is an object.
            if (rh3DoStop) {
                if (triggered) call_Stops(action, object);
            } else {
                call_Actions(action);
            }
            continue;
        }
        // OR group: the consecutive pairs of this group are its alternatives
        // that start with this list's condition.
        rh4EventCountOR++;
        // With EVGFLAGS_ORLOGICAL an alternative stops at its first failing condition and marks
        // objects only if it held. Without it, marking follows every alternative, so
        // rh4ConditionsFalse must be settled before that call.
        const bool filtered = (g->evgFlags & EVGFLAGS_ORLOGICAL) != 0;
        tagEVT* firstAction = evgFirstAct(g);
        bool anyHeld = false;
        if (filtered) rh4ConditionsFalse = false;
        while (list[0] != END_OF_LIST && groupAt(list[0]) == g) {
            tagEVT* e = eventAt(list[1]);
            list += 2;
            rh2EventCount++;
            if (!filtered) {
                rh4ConditionsFalse = false;
                if (!conditionHolds(e, object, triggered)) rh4ConditionsFalse = true;
                // Every condition of the alternative runs even after a failure.
                for (e = evtNext(e); e != firstAction && !isOr(e); e = evtNext(e))
                    if (!callCondition(e, rhPtr)) rh4ConditionsFalse = true;
                evt_MarkSelectedObjects();
                if (!rh4ConditionsFalse) anyHeld = true;
            } else {
                bool holds = conditionHolds(e, object, triggered);
                for (e = evtNext(e); holds && e != firstAction && !isOr(e); e = evtNext(e))
                    holds = callCondition(e, rhPtr);
                if (holds) {
                    evt_MarkSelectedObjects();
                    anyHeld = true;
                }
            }
        }
        if (!anyHeld) continue;
        // One more step after those counted per alternative: two alternatives, one of them
        // holding, advance rh2EventCount by 3. The actions then run once, however many
        // alternatives held.
        rh2EventCount++;
        evt_BranchSelectedObjects();
        if (g->evgNAct > 0) call_Actions(firstAction);
    }
}

// Walks pairs too, but signed: -1 has the same bits as END_OF_LIST. The second word of a pair is
// not read.
void CEventProgram::computeEventFastLoopList(const int32_t* list) {
    if (list == nullptr || rhPtr == nullptr) return;
    for (; list[0] != -1; list += 2) {
        tagEVG* g = groupAt(static_cast<uint32_t>(list[0]));
        if ((g->evgFlags & EVGFLAGS_INACTIVE) != 0) continue;
        rhEventGroup = g;
        rh4PickFlags.fill(0);
        rh2EventCount++;
        // The on-loop condition itself is not asked.
        tagEVT* e = evgFirstEvt(g);
        bool holds = true;
        for (int i = 1; holds && i < g->evgNCond; i++) {
            e = evtNext(e);
            holds = callCondition(e, rhPtr);
        }
        if (holds && g->evgNAct > 0) call_Actions(evgFirstAct(g));
    }
}
