/*
 * Runs the event groups of named fast loops and of for-each loops. Starting a fast loop finds or
 * adds its entry in rh4FastLoops and runs the iterations at once, inside the starting action, with
 * rh4CurrentFastLoop telling the on-loop condition which loop is running. For-each loops are
 * deferred: their actions only collect objects in rh4ForEachs, and runForEachLoops later raises
 * one event per object, while rh4CurrentForEach and rh4CurrentForEach2 hold the records that the
 * condition and the index expression read. Runs can nest, so each runner saves the current loop or
 * records first and puts them back at the end.
 */
#include "events/LoopRoutines.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

#include "events/CEventProgram.h"
#include "events/CLoop.h"
#include "events/CPosOnLoop.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"
#include "services/Log.h"
#include "services/Strings.h"

namespace {

constexpr int32_t CODE_ONLOOP = eventCode(OBJ_SYSTEM, -16);
constexpr int32_t CODE_ONEACHONE = eventCode(0, -41);
constexpr int32_t EXP_LONG = eventCode(OBJ_SYSTEM, 0);

// Stands in for the current name while no fast loop runs, so that cnd_OnLoop has a string to bind
// its reference to.
const std::u16string kNoName;

bool isAscii(const std::u16string& s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}
char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

// Operators have the codes 1 to 0x13FFFF; any other code ends an argument.
bool endsArgument(int32_t code) { return code < 1 || code > 0x13FFFF; }

// A single token followed by the end of the stream.
bool isSingle(tagEXP* t, int32_t code) { return t->expCode == code && expNext(t)->expCode == EXP_END; }

// The name a parameter gives: the program's string for a single string
// constant, else the string value of the expression; null for none. A value
// from the result stack stays valid until the next evaluation.
const std::u16string* nameOf(CRun* rhPtr, eventParam* p) {
    // A parameter of another kind gives null, which the callers take as no name: actions do
    // nothing and conditions answer false.
    if (!isExpressionParam(p->evpCode)) return nullptr;
    tagEXP* t = evpFirstExp(p);
    if (isSingle(t, EXP_STRING) && rhPtr->rhEvtProg != nullptr) return rhPtr->rhEvtProg->stringConstant(t);
    const CValue& v = rhPtr->get_EventExpressionAnyNoCopy(p);
    return v.getType() == CValue::TYPE_STRING ? &v.getString() : nullptr;
}

// The number of the first loop of a name, or -1.
int findLoop(const CRun* rhPtr, const std::u16string& name) {
    // A loop's number is its position in this list, so the search result can be kept and used
    // again as long as entries are only appended.
    const auto& loops = rhPtr->rh4FastLoops;
    for (size_t i = 0; i < loops.size(); i++)
        if (sameLoopName(loops[i]->name, name)) return static_cast<int>(i);
    return -1;
}

// The range is checked before indexing: with 3 loops, 0 to 2 give a loop while 3 and the -1 of a
// failed findLoop give null, so a search result can be passed in unchecked.
CLoop* loopNumbered(const CRun* rhPtr, int64_t n) {
    const auto& loops = rhPtr->rh4FastLoops;
    return n >= 0 && static_cast<uint64_t>(n) < loops.size() ? loops[static_cast<size_t>(n)].get() : nullptr;
}

// The loop a stop or set-index action names: by number for a single int
// constant, else by name.
CLoop* namedLoop(CRun* rhPtr, eventParam* p) {
    if (!isExpressionParam(p->evpCode)) return nullptr;
    tagEXP* t = evpFirstExp(p);
    // The constant counts from 0 in the order the loops were added. A number computed by a longer
    // expression does not come this way and, not being a string, names no loop.
    if (isSingle(t, EXP_LONG)) return loopNumbered(rhPtr, t->expLong());
    const std::u16string* name = nameOf(rhPtr, p);
    return name != nullptr ? loopNumbered(rhPtr, findLoop(rhPtr, *name)) : nullptr;
}

void refuseNesting(const CLoop* loop) {
    // The exchange returns the old value, so only the first refusal writes to the log, whichever
    // loop causes it.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        Log("Loops nested deeper than %d: %s not started", MAX_LOOP_NESTING, loop->description().c_str());
}

// The object a for-each record works on now: the one at its index.
CObject* currentObject(const CRun* rhPtr, const tagForEach* fe) {
    const int32_t n = fe->count();
    if (n == 0) return nullptr;
    // The index can run past this record when it follows a longer partner, so it wraps: index 4 of
    // 3 objects gives object 1. Adding n covers a negative remainder: -1 gives object 2.
    return fe->objectAt(rhPtr, ((fe->index % n) + n) % n);
}

}  // namespace

bool sameLoopName(const std::u16string& a, const std::u16string& b) {
    // Plain ASCII names are compared in place, without making lowered copies; one character beyond
    // ASCII in either name sends both through toLower.
    if (isAscii(a) && isAscii(b)) {
        // Must come before the loop, which indexes b by the length of a.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); i++)
            if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
        return true;
    }
    return toLower(a) == toLower(b);
}

// Gives the loop of that name, adding it only when no entry matches. Entries are held by pointer,
// so a CLoop stays where it is when the list grows; runFastLoop relies on this when an iteration
// adds further loops.
CLoop* CRun::addFastLoop(const std::u16string& name, int* indexPtr) {
    int n = findLoop(this, name);
    if (n < 0) {
        auto loop = std::make_unique<CLoop>();
        loop->name = name;
        rh4FastLoops.push_back(std::move(loop));
        n = static_cast<int>(rh4FastLoops.size() - 1);
    }
    if (indexPtr != nullptr) *indexPtr = n;
    return rh4FastLoops[static_cast<size_t>(n)].get();
}

// ---- Fast loops ----

void runFastLoop(CRun* rhPtr, CLoop* loop, int32_t count, const int32_t* pairs) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr || loop == nullptr || count == 0) return;
    if (rhPtr->rh4LoopNesting >= MAX_LOOP_NESTING) {
        refuseNesting(loop);
        return;
    }
    // Raised here and lowered on the last line. A return added in between would lose a level for
    // good and skip the restoring below.
    rhPtr->rh4LoopNesting++;
    // A stop left from an earlier run would otherwise end this one after its first iteration.
    loop->flags = static_cast<int16_t>(loop->flags & ~CLoop::FLFLAG_STOP);
    // The iterations run event groups of their own and overwrite these fields, while the action
    // list that started the loop still has to go on with its own group and values.
    const std::u16string* savedName = rhPtr->rh4CurrentFastLoop;
    const bool savedActionLoop = ev->rh2ActionLoop;
    const int32_t savedActionLoopCount = ev->rh2ActionLoopCount;
    tagEVG* savedGroup = ev->rhEventGroup;
    const int savedBase = rhPtr->rhBaseTempValues;
    // The iterations' temporary values start above those in use.
    rhPtr->rhBaseTempValues = rhPtr->rhCurTempValue;
    loop->index = 0;
    // The index is read anew each time, so an action can shorten or lengthen the run by setting
    // it. A negative count makes the first test true for good, leaving only the stop flag to end
    // the loop.
    while (count < 0 || loop->index < count) {
        rhPtr->rh4CurrentFastLoop = &loop->name;
        ev->rh2ActionOn = false;
        // An iteration's temporary values are dead once it ends: the next
        // one reuses them, so a long loop does not pile them up.
        rhPtr->rhCurTempValue = rhPtr->rhBaseTempValues;
        // With pairs the groups are already known to belong to this loop and run directly; without
        // them the event is raised for on-loop groups in general and cnd_OnLoop sorts them by
        // name.
        if (pairs != nullptr)
            ev->computeEventFastLoopList(pairs);
        else
            ev->handle_GlobalEvents(CODE_ONLOOP);
        // Tested after the groups and before the step, so the stopping iteration still finishes
        // and the index stays on it: stopped in its third iteration a loop keeps index 2, while a
        // full run of 5 ends with 5.
        if ((loop->flags & CLoop::FLFLAG_STOP) != 0) break;
        // Added as unsigned because an endless loop can reach 0x7FFFFFFF, where a signed step
        // would be undefined.
        loop->index = static_cast<int32_t>(static_cast<uint32_t>(loop->index) + 1u);
    }
    rhPtr->rh4CurrentFastLoop = savedName;
    ev->rh2ActionLoop = savedActionLoop;
    ev->rh2ActionLoopCount = savedActionLoopCount;
    ev->rhEventGroup = savedGroup;
    rhPtr->rhBaseTempValues = savedBase;
    // Control returns to the action that started the loop, so actions count as running again.
    ev->rh2ActionOn = true;
    rhPtr->rh4LoopNesting--;
}

bool cnd_OnLoop(tagEVT* evt, CRun* rhPtr, CObject*) {
    if (evt->evtNParams < 1 || rhPtr->rhEvtProg == nullptr) return false;
    const std::u16string* name = nameOf(rhPtr, evtParam(evt, 0));
    if (name == nullptr) return false;
    const std::u16string& current = rhPtr->rh4CurrentFastLoop != nullptr ? *rhPtr->rh4CurrentFastLoop : kNoName;
    if (!sameLoopName(*name, current)) return false;
    rhPtr->rhEvtProg->rh2ActionOn = false;
    return true;
}

void act_StartLoop(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 2) return;
    eventParam* nameParam = evtParam(evt, 0);
    eventParam* countParam = evtParam(evt, 1);
    if (!isExpressionParam(nameParam->evpCode) || !isExpressionParam(countParam->evpCode)) return;
    // Assembly leaves the loop entry's position + 1 in the comparison slot.
    const int k = nameParam->evpW(0) - 1;
    if (!rhPtr->rh4ComplexOnLoop && k >= 0 && static_cast<size_t>(k) < rhPtr->rh4PosOnLoop.size()) {
        const int32_t count = rhPtr->get_EventExpressionInt(countParam);
        if (count == 0) return;
        CPosOnLoop* entry = rhPtr->rh4PosOnLoop[static_cast<size_t>(k)].get();
        if (!entry->bOR) {
            CLoop* loop = loopNumbered(rhPtr, entry->loopIndex);
            // The entry's number may not name a loop yet; the name then finds or adds one.
            if (loop == nullptr) loop = rhPtr->addFastLoop(entry->name);
            runFastLoop(rhPtr, loop, count, entry->posPairs.data());
            return;
        }
    }
    // Every group of the on-loop event compares its own name.
    const std::u16string* name = nameOf(rhPtr, nameParam);
    if (name == nullptr) return;
    // Searched before the count is evaluated, while the name is still valid. A loop found here is
    // held by pointer and needs the name no more.
    CLoop* loop = loopNumbered(rhPtr, findLoop(rhPtr, *name));
    std::u16string newName;
    if (loop == nullptr) newName = *name;  // the count's evaluation reuses the slot
    const int32_t count = rhPtr->get_EventExpressionInt(countParam);
    if (count == 0) return;
    // Added only now, so a zero count leaves no new entry behind.
    if (loop == nullptr) loop = rhPtr->addFastLoop(newName);
    runFastLoop(rhPtr, loop, count, nullptr);
}

// Only sets a flag, which runFastLoop reads once the iteration's groups are done. On a loop that
// is not running it has no lasting effect, since the next start clears it.
void act_StopLoop(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return;
    if (CLoop* loop = namedLoop(rhPtr, evtParam(evt, 0)))
        loop->flags = static_cast<int16_t>(loop->flags | CLoop::FLFLAG_STOP);
}

void act_SetLoopIndex(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 2) return;
    eventParam* indexParam = evtParam(evt, 1);
    if (!isExpressionParam(indexParam->evpCode)) return;
    // The step still follows at the end of the iteration: setting 5 makes the next iteration 6.
    if (CLoop* loop = namedLoop(rhPtr, evtParam(evt, 0))) loop->index = rhPtr->get_EventExpressionInt(indexParam);
}

void exp_LoopIndex(CRun* rhPtr) {
    tagEXP* arg = expNext(rhPtr->rh4ExpToken);
    auto& cache = rhPtr->rh4LoopNameCache;
    // The short way needs the whole argument to be one string constant; a following operator means
    // the name is still to be built.
    if (arg->expCode == EXP_STRING && endsArgument(expNext(arg)->expCode)) {
        // A constant name seen before: no need to read the string again.
        const auto key = static_cast<size_t>(static_cast<uint16_t>(peek16(arg->expData())));
        // The cache keeps the loop's number plus 1, so that 0 can mean not looked up yet: loop 0
        // is stored as 1.
        if (key < cache.size() && cache[key] > 0) {
            if (CLoop* loop = loopNumbered(rhPtr, cache[key] - 1)) {
                // Leaves the token pointer where a full evaluation would, on the token that ends
                // the argument.
                rhPtr->rh4ExpToken = expNext(arg);
                result(rhPtr).forceInt(loop->index);
                return;
            }
        }
    }
    rhPtr->rh4ExpToken = arg;
    const CValue& v = rhPtr->get_ExpressionAnyNoCopy();
    int32_t answer = 0;
    if (v.getType() == CValue::TYPE_STRING) {
        // A constant name is looked up once: its string's number keeps the
        // loop's number for the rest of the frame.
        CEventProgram* ev = rhPtr->rhEvtProg;
        // The evaluation must have stopped right after the constant. Otherwise the name came from
        // a longer expression and its result must not be kept under this string's number.
        const bool constant = arg->expCode == EXP_STRING && rhPtr->rh4ExpToken == expNext(arg) && ev != nullptr &&
                              ev->stringConstant(arg) != nullptr;
        const int n = findLoop(rhPtr, v.getString());
        // A name without a loop answers 0 and is not cached, so a loop added later is still found.
        if (CLoop* loop = loopNumbered(rhPtr, n)) {
            answer = loop->index;
            if (constant) {
                const auto key = static_cast<size_t>(peek16(arg->expData()));
                // Grows to the size of the string table at once, so later constants seldom resize
                // it: key 7 with 40 strings gives 40 slots.
                if (key >= cache.size()) cache.resize(std::max(key + 1, ev->allocatedStrings->size()), 0);
                cache[key] = n + 1;
            }
        }
    }
    result(rhPtr).forceInt(answer);
}

void exp_LoopIndexNumber(CRun* rhPtr) {
    // The loop number sits in the token after this one.
    tagEXP* t = expNext(rhPtr->rh4ExpToken);
    int32_t answer = 0;
    if (t->expCode != EXP_END) {
        // A token too short to hold the number is not read and answers 0, but is still stepped
        // over.
        if (t->expSize >= 10)
            if (CLoop* loop = loopNumbered(rhPtr, t->expLong())) answer = loop->index;
        rhPtr->rh4ExpToken = expNext(t);
    }
    result(rhPtr).forceInt(answer);
}

// ---- For-each loops ----

void evt_AddForEachObject(const std::u16string& name, CObject* object, int16_t oi, CRun* rhPtr) {
    for (auto& fe : rhPtr->rh4ForEachs) {
        // Name and handle together form the key, so objects of two kinds under one name get two
        // records, which runForEachLoops can then run as a pair.
        if (fe->oi == oi && sameLoopName(fe->name, name)) {
            fe->add(object);
            return;
        }
    }
    auto fe = std::make_unique<tagForEach>();
    fe->oi = oi;
    fe->name = name;
    fe->objects.reserve(10);
    fe->add(object);
    rhPtr->rh4ForEachs.push_back(std::move(fe));
    // Asked for only with a new record: an existing one is already waiting for a run or in the
    // middle of it.
    if (rhPtr->rhEvtProg != nullptr) rhPtr->rhEvtProg->bEndForEach = true;
}

void CEventProgram::runForEachLoops() {
    // Cleared before the iterations, so that a record they create can ask for a run again.
    bEndForEach = false;
    if (rhPtr == nullptr) return;
    CRun* rh = rhPtr;
    tagForEach* saved = rh->rh4CurrentForEach;
    tagForEach* saved2 = rh->rh4CurrentForEach2;
    auto& list = rh->rh4ForEachs;
    // Looks the record up by address because iterations may add or remove records, which makes
    // earlier iterators useless. Erasing destroys the record.
    auto unlink = [&list](tagForEach* fe) {
        auto at = std::find_if(list.begin(), list.end(), [fe](const auto& p) { return p.get() == fe; });
        if (at != list.end()) list.erase(at);
    };
    // Runs the objects of one record, the other following its index.
    auto run = [this, rh](tagForEach* fe, tagForEach* other, tagForEach* first, tagForEach* second) {
        // Besides starting the count, an index of 0 marks the record as taken, so a nested run
        // does not pick it up.
        fe->stop = 0;
        fe->index = 0;
        // Objects added by the iterations themselves are run too.
        for (int32_t i = 0; i < fe->count(); i++) {
            rh->rh4CurrentForEach = first;
            rh->rh4CurrentForEach2 = second;
            fe->index = i;
            // The other index may pass its own count and is wrapped when read: 3 objects beside 2
            // run as (0,0), (1,1), (2,0).
            if (other != nullptr) other->index = i;
            rh2ActionOn = false;
            if (CObject* o = fe->objectAt(rh, i)) handle_Event(o, CODE_ONEACHONE);
            if (fe->stop != 0) break;
        }
    };
    for (;;) {
        // Records of an outer run (index 0 or more) are passed over.
        auto at = std::find_if(list.begin(), list.end(), [](const auto& p) { return p->index == -1; });
        if (at == list.end()) break;
        tagForEach* fe = at->get();
        // Only the next record in the list can be the partner; act_ForEachPair adds its two
        // objects one after the other, which puts two new records side by side.
        tagForEach* partner =
            at + 1 != list.end() && sameLoopName((at + 1)->get()->name, fe->name) ? (at + 1)->get() : nullptr;
        // A pair is run from both sides: 3 objects and 2 partners make 3 iterations, then 2 more.
        // Both records keep their first and second places throughout.
        run(fe, partner, fe, partner);
        if (partner != nullptr) {
            run(partner, fe, fe, partner);
            unlink(partner);
        }
        unlink(fe);
    }
    rh->rh4CurrentForEach = saved;
    rh->rh4CurrentForEach2 = saved2;
}

// The raised form already gets its object, so one of the two current records only has to carry the
// name; their object handles are not compared.
bool cnd_OnEachOne(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (evt->evtNParams < 1 || ev == nullptr || hoPtr == nullptr || hoPtr == globalEventObject()) return false;
    const std::u16string* name = nameOf(rhPtr, evtParam(evt, 0));
    if (name == nullptr) return false;
    const tagForEach* fe = rhPtr->rh4CurrentForEach;
    const tagForEach* fe2 = rhPtr->rh4CurrentForEach2;
    if ((fe == nullptr || !sameLoopName(fe->name, *name)) && (fe2 == nullptr || !sameLoopName(fe2->name, *name)))
        return false;
    ev->evt_ForceOneObject(evt->evtOiList, hoPtr);
    return true;
}

bool cnd_OnEachOne(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (evt->evtNParams < 1 || ev == nullptr) return false;
    const std::u16string* name = nameOf(rhPtr, evtParam(evt, 0));
    if (name == nullptr) return false;
    auto current = [&](const tagForEach* fe) -> CObject* {
        // No object is given here, so the record must also match the condition's own handle before
        // its current object is taken.
        if (fe == nullptr || fe->oi != evt->evtOi || !sameLoopName(fe->name, *name)) return nullptr;
        return currentObject(rhPtr, fe);
    };
    CObject* o = current(rhPtr->rh4CurrentForEach2);
    if (o == nullptr) o = current(rhPtr->rh4CurrentForEach);
    if (o == nullptr) return false;
    ev->evt_ForceOneObject(evt->evtOiList, o);
    return true;
}

void act_ForEach(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (evt->evtNParams < 1 || ev == nullptr) return;
    CObject* o = ev->get_ActionObjects(evt);
    if (o == nullptr) return;
    if (const std::u16string* name = nameOf(rhPtr, evtParam(evt, 0))) evt_AddForEachObject(*name, o, evt->evtOi, rhPtr);
}

void act_ForEachPair(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (evt->evtNParams < 2 || ev == nullptr) return;
    CObject* o = ev->get_ActionObjects(evt);
    if (o == nullptr) return;
    eventParam* objectParam = evtParam(evt, 0, isObjectParam);
    const std::u16string* name = nameOf(rhPtr, evtParam(evt, 1));
    if (name == nullptr) return;
    evt_AddForEachObject(*name, o, evt->evtOi, rhPtr);
    // Added after the first object so that its record follows. If both have the same handle they
    // land in one record and no pair is formed.
    if (CObject* other = ev->get_CurrentObjects(objectParam->word(OBJ_OILIST)))
        evt_AddForEachObject(*name, other, objectParam->word(OBJ_OI), rhPtr);
}

void exp_ForEachIndex(CRun* rhPtr) {
    const tagEXP* token = rhPtr->rh4ExpToken;
    CEventProgram* ev = rhPtr->rhEvtProg;
    CObject* o = ev != nullptr ? ev->get_ExpressionObjects(token->expOiList()) : nullptr;
    auto matches = [&](const tagForEach* fe) {
        if (fe == nullptr) return false;
        // A record with a negative handle is matched by the handle written in the token; otherwise
        // the handle of the object found decides.
        if (fe->oi < 0) return fe->oi == token->expOi();
        return o != nullptr && fe->oi == o->hoOi;
    };
    int32_t answer = 0;
    if (const tagForEach* fe = rhPtr->rh4CurrentForEach; matches(fe)) {
        answer = fe->index;
    } else if (const tagForEach* fe2 = rhPtr->rh4CurrentForEach2; matches(fe2) && fe2->count() > 0) {
        // Wrapped as in currentObject, because this index may follow a longer first record: 4 with
        // 3 objects answers 1.
        answer = fe2->index % fe2->count();
    }
    result(rhPtr).forceInt(answer);
}
