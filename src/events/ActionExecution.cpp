// Running the actions of a true group: its restriction first, then each
// action once, then repeat passes while an action still has objects to serve.
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {
// A group stopped by its restriction runs no action.
bool restrictionAllows(tagEVG* g, CRun* rhPtr) {
    // Lets the group run only when it was not reached in the loop before. The loop number is
    // stored even on a refusal: a group reached in loops 7, 8 and 9 runs in 7 alone, and runs
    // again if next reached in loop 11.
    if ((g->evgFlags & EVGFLAGS_NOTALWAYS) != 0) {
        uint32_t loop = static_cast<uint16_t>(rhPtr->rhLoopCount);
        uint32_t previous = g->evgRestrictValue;
        g->evgRestrictValue = loop;
        if (loop == previous || loop - 1 == previous) return false;
    }
    // Each run uses up one of the counter, and at 0 the group stays stopped. A refusal by the test
    // above costs nothing.
    if ((g->evgFlags & EVGFLAGS_REPEAT) != 0) {
        if (g->evgRestrictCounter == 0) return false;
        g->evgRestrictCounter--;
    }
    if ((g->evgFlags & EVGFLAGS_NOMORE) != 0) {
        // The counter holds the earliest time of the next run, in units of ten of rhTimer. With
        // evgRestrictValue 50, a run at rhTimer 1000 sets it to 150, so the group is refused until
        // rhTimer reaches 1500.
        uint32_t t = static_cast<uint32_t>(rhPtr->rhTimer < 0 ? 0 : rhPtr->rhTimer) / 10;
        if (t < g->evgRestrictCounter) return false;
        g->evgRestrictCounter = t + g->evgRestrictValue;
    }
    return true;
}
}  // namespace

void CEventProgram::call_Actions(tagEVT* firstAction) {
    tagEVG* g = rhEventGroup;
    if (g == nullptr || rhPtr == nullptr) return;
    if (!restrictionAllows(g, rhPtr)) return;
    // A nested group with a shuffle action keeps its own buffer.
    std::unique_ptr<std::vector<CObject*>> outerShuffle;
    if ((g->evgFlags & EVGFLAGS_SHUFFLE) != 0) {
        outerShuffle = std::move(rh2ShuffleBuffer);
        rh2ShuffleBuffer = std::make_unique<std::vector<CObject*>>();
    }
    rh2ActionCount++;
    rh2ActionLoop = false;
    rh2ActionLoopCount = 0;
    rh2ActionOn = true;
    const int nAct = g->evgNAct;
    tagEVT* e = firstAction;
    for (int i = 0; i < nAct; i++, e = evtNext(e)) {
        if ((e->evtFlags & (ACTFLAGS_DONE | EVFLAGS_BAD)) != 0) continue;
        // Cleared before the call, so that a flag found set by the passes below was raised during
        // or after it.
        e->evtFlags &= static_cast<uint8_t>(~ACTFLAGS_REPEAT);
        callAction(e, rhPtr);
    }
    // Ends with the first pass that leaves rh2ActionLoop false. rh2ActionLoopCount is 0 during the
    // first pass and goes up by one for each repeat.
    while (rh2ActionLoop) {
        rh2ActionLoop = false;
        rh2ActionLoopCount++;
        e = firstAction;
        for (int i = 0; i < nAct; i++, e = evtNext(e)) {
            if ((e->evtFlags & ACTFLAGS_REPEAT) == 0 || (e->evtFlags & EVFLAGS_BAD) != 0) continue;
            e->evtFlags &= static_cast<uint8_t>(~ACTFLAGS_REPEAT);
            callAction(e, rhPtr);
        }
    }
    rh2ActionOn = false;
    // Only the group that made the buffer ends it: a plain group run from
    // inside a shuffle group's actions leaves that shuffle to it.
    if ((g->evgFlags & EVGFLAGS_SHUFFLE) != 0) {
        endShuffle();
        rh2ShuffleBuffer = std::move(outerShuffle);
    }
    // Comes last, when the group's own passes and its shuffle are over.
    if (bEndForEach) runForEachLoops();
}

// Exchanges the positions of two objects drawn from the buffer, then drops the buffer. With fewer
// than two objects nothing moves, and the redraw until b differs from a could not end.
void CEventProgram::endShuffle() {
    if (rh2ShuffleBuffer && rh2ShuffleBuffer->size() >= 2 && rhPtr != nullptr) {
        std::vector<CObject*>& buffer = *rh2ShuffleBuffer;
        uint32_t n = static_cast<uint16_t>(buffer.size());
        uint32_t a = rhPtr->random(n);
        uint32_t b = a;
        while (b == a) b = rhPtr->random(n);
        CObject* oa = buffer[a];
        CObject* ob = buffer[b];
        int ax = oa->hoX, ay = oa->hoY;
        oa->setPosition(ob->hoX, ob->hoY);
        ob->setPosition(ax, ay);
    }
    rh2ShuffleBuffer.reset();
}

// Runs, for one object, only those actions of the current group that are numbered 4 or 9 and
// concern it. Neither the group's restriction nor repeat passes apply here.
void CEventProgram::call_Stops(tagEVT* firstAction, CObject* object) {
    tagEVG* g = rhEventGroup;
    if (g == nullptr || rhPtr == nullptr || object == nullptr) return;
    rh2EventCount++;
    evt_AddCurrentObject(object);
    rh2ActionCount++;
    rh2ActionLoop = false;
    rh2ActionLoopCount = 0;
    rh2ActionOn = true;
    tagEVT* e = firstAction;
    for (int i = 0; i < g->evgNAct; i++, e = evtNext(e)) {
        int16_t num = e->evtNum();
        if (num != 4 && num != 9) continue;
        bool concerns = e->evtOi == object->hoOi;
        // A list value with its high bit set, other than -1, names a qualifier by its low 15 bits:
        // 0x8003 gives entry 3. That entry's qoiList is made of pairs with the object info first,
        // hence the step of 2.
        if (!concerns && (e->evtOiList & 0x8000) != 0 && e->evtOiList != -1) {
            size_t q = static_cast<size_t>(e->evtOiList & 0x7FFF);
            if (q < qualToOiList.size()) {
                const CQualToOiList& list = *qualToOiList[q];
                for (int k = 0; k + 1 < list.nQoi && !concerns; k += 2)
                    concerns = list.qoiList[static_cast<size_t>(k)] == object->hoOi;
            }
        }
        if (concerns) callAction(e, rhPtr);
    }
    rh2ActionOn = false;
}
