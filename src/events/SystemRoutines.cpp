// The conditions and actions of the system object, and the activation of
// named blocks.
#include "events/SystemRoutines.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CExpression.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "runtime/CRun.h"

namespace {

// Parameter kinds, compared with evpCode to decide whether a parameter's number is evaluated as an
// expression or read straight from the event data.
constexpr int PARAM_EXPRESSIONNUM = 22;
constexpr int PARAM_GLOBALNUMBER = 52;
constexpr int PARAM_ALTVALUE_EXP = 59;
constexpr int PARAM_MULTIPLEVAR = 67;
// Tested on a group's first condition by grpActivate, which re-arms such groups.
constexpr int32_t CNDL_ONGROUPACTIVATION = eventCode(-1, -23);

eventParam* param1(tagEVT* evt) { return evtParam(evt, 0); }
eventParam* param2(tagEVT* evt) { return evtParam(evt, 1); }

CEventProgram* program(CRun* rhPtr) { return rhPtr->rhEvtProg; }
// Null without an event program. The restriction conditions below then answer true and store
// nothing.
tagEVG* currentGroup(CRun* rhPtr) { return program(rhPtr) != nullptr ? program(rhPtr)->rhEventGroup : nullptr; }

bool negated(const tagEVT* evt) { return (evt->evtFlags2 & EVFLAG2_NOT) != 0; }

// Created on first use and kept by the run object, so the reference outlives the call; its content
// is shared and lasts only until the next user overwrites it.
CValue& scratch(CRun* rhPtr) {
    if (!rhPtr->evaTmp) rhPtr->evaTmp = std::make_unique<CValue>();
    return *rhPtr->evaTmp;
}

// A global number: 1-based from an expression of the given kinds, else a
// 0-based index in the data.
int globalNumber(CRun* rhPtr, eventParam* p, bool actionKinds) {
    // Expression number 3 and data word 2 both give index 2. Conditions pass false for
    // actionKinds, so for them a parameter of kind PARAM_ALTVALUE_EXP is read as a data word.
    const int kind = p->evpCode;
    if (kind == PARAM_GLOBALNUMBER || (actionKinds && kind == PARAM_ALTVALUE_EXP))
        return rhPtr->get_EventExpressionInt(p) - 1;
    return p->evpW(0);
}

// The stored global value, or null for a number the setters ignore.
CValue* storedGlobal(CRun* rhPtr, int index) {
    // The index is used on the list only after checkGlobalValue has accepted it by returning a
    // list.
    auto* list = rhPtr->rhApp->checkGlobalValue(index);
    return list != nullptr ? (*list)[static_cast<size_t>(index)].get() : nullptr;
}

bool compareWith(CRun* rhPtr, const CValue& left, eventParam* p) {
    // left must not live in the evaluator's own storage, because evaluating p can reuse it;
    // cnd_Compare copies its left side first for that reason.
    const CValue& right = rhPtr->get_EventExpressionAnyNoCopy(p);
    return evt_CompareValues(left, right, evpComparison(p));
}

// Reads the literal in the parameter's first token without running the evaluator, so this and
// constantDouble fit only routines whose second parameter is a plain constant of that type.
int32_t constantInt(tagEVT* evt) { return evpFirstExp(param2(evt))->constantLong(); }
double constantDouble(tagEVT* evt) { return evpFirstExp(param2(evt))->constantDouble(); }

// ---- Blocks ----

bool isEnd(const tagEVG* g) { return g->evgSize >= 0; }
// Without conditions the first event of a group is not a condition, so its code must not be taken
// for a block marker; 0 is returned instead.
int32_t firstCode(tagEVG* g) { return g->evgNCond > 0 ? evgFirstEvt(g)->evtCode : 0; }
bool isOpening(tagEVG* g) { return firstCode(g) == CNDL_GROUP; }
bool isClosing(tagEVG* g) { return firstCode(g) == CNDL_ENDGROUP; }

// The state word of a block's opening group.
int16_t state(tagEVG* g) { return evtParam(evgFirstEvt(g), 0)->evpW(0); }
// Writes into the event data itself, in the first parameter of the first event, so g must be an
// opening group that has one. The word records two separate reasons for being off: the block's own
// setting and an inactive parent.
void setState(tagEVG* g, int16_t v) { evtParam(evgFirstEvt(g), 0)->setEvpW(0, v); }

// This flag sits on each group and marks it as off in effect, while the state word of the opening
// group tells why. The activation functions keep the two in step.
void setInactive(tagEVG* g) { g->evgFlags = static_cast<uint16_t>(g->evgFlags | EVGFLAGS_INACTIVE); }
void clearInactive(tagEVG* g) { g->evgFlags = static_cast<uint16_t>(g->evgFlags & ~EVGFLAGS_INACTIVE); }

// The group after the block that g opens.
tagEVG* skipBlock(tagEVG* g) {
    // n is the number of blocks still open. For open A, open B, close B, close A it runs 1, 2, 1,
    // 0, and the group after A's closing one is returned. If the list ends first, the end marker
    // is returned.
    int n = 1;
    for (g = evgNext(g); !isEnd(g); g = evgNext(g)) {
        if (isOpening(g)) n++;
        if (isClosing(g) && --n == 0) return evgNext(g);
    }
    return g;
}

// The opening group a block reference names. The reference is a byte
// distance from the parameter: it is used only when it lands on a group
// that opens a block, never as an unchecked offset.
tagEVG* referencedBlock(CRun* rhPtr, eventParam* p) {
    CEventProgram* ev = program(rhPtr);
    // Only a parameter of the block holds a distance (not the empty one).
    if (ev == nullptr || ev->firstGroup() == nullptr || !p->holds(0, 4)) return nullptr;
    // The distance is signed and counts from the parameter, so a parameter at 400 with distance
    // -120 names the group at 280. The sum is made in 64 bits and cannot overflow before the range
    // test.
    const int64_t target = static_cast<int64_t>(ev->offsetOf(p)) + p->evpL(0);
    if (target < 0 || target >= static_cast<int64_t>(ev->eventsLength)) return nullptr;
    // Walking from the first group means that only true group starts can match. Offsets rise along
    // the list, so the search stops once it has passed the target. The opening event must also
    // have a parameter, because state() reads it.
    for (tagEVG* g = ev->firstGroup(); !isEnd(g); g = evgNext(g)) {
        const int64_t at = ev->offsetOf(g);
        if (at == target) return isOpening(g) && evgFirstEvt(g)->evtNParams > 0 ? g : nullptr;
        if (at > target) break;
    }
    return nullptr;
}

}  // namespace

// ---- Block activation ----

tagEVG* grpActivate(tagEVG* evg) {
    // evg must be an opening group whose own inactive bit is already clear. Under an inactive
    // parent no flag changes: the block is stepped over and comes on later, when the parent's walk
    // reaches it. The return value is the group after the block, which lets a recursive caller go
    // on from there.
    if ((state(evg) & GROUPSTATE_PARENTINACTIVE) != 0) return skipBlock(evg);
    clearInactive(evg);
    // Depth inside blocks that are walked through without being switched on; 1 means that g
    // belongs directly to this block.
    int n = 1;
    tagEVG* g = evgNext(evg);
    while (!isEnd(g)) {
        if (isOpening(g)) {
            // A direct child loses the parent bit even if it is switched off itself, so that it
            // can be activated on its own later. In that case n rises and its content is passed
            // over unchanged.
            if (n == 1) setState(g, static_cast<int16_t>(state(g) & ~GROUPSTATE_PARENTINACTIVE));
            if ((state(g) & GROUPSTATE_INACTIVE) != 0) {
                n++;
                g = evgNext(g);
            } else {
                // The recursion returns the group after the child's closing one, so n stays as it
                // is. Inside a child that is off, deeper blocks still carry the parent bit, and
                // the call merely skips them.
                g = grpActivate(g);
            }
            continue;
        }
        if (isClosing(g)) {
            if (n == 1) {
                clearInactive(g);
                return evgNext(g);
            }
            n--;
        } else if (n == 1) {
            clearInactive(g);
            // cnd_OnGroupActivation works through the once flag, so clearing it lets the group
            // fire again after each activation of its block.
            if (firstCode(g) == CNDL_ONGROUPACTIVATION)
                g->evgFlags = static_cast<uint16_t>(g->evgFlags & ~EVGFLAGS_ONCE);
        }
        g = evgNext(g);
    }
    return g;
}

// Mirror of grpActivate: flags the block's groups as inactive, marks its direct child blocks as
// having an inactive parent, and returns the group after the block.
tagEVG* grpDeactivate(tagEVG* evg) {
    setInactive(evg);
    int n = 1;
    tagEVG* g = evgNext(evg);
    while (!isEnd(g)) {
        if (isOpening(g)) {
            const int16_t before = state(g);
            bool inactive;
            if (n == 1) {
                setState(g, static_cast<int16_t>(before | GROUPSTATE_PARENTINACTIVE));
                // The parent bit is tested in the old state, because it has just been set in the
                // new one. A child that was already off for either reason has its groups flagged,
                // so it is passed over with n; only one that was on needs the recursion.
                inactive = (before & GROUPSTATE_PARENTINACTIVE) != 0 || (state(g) & GROUPSTATE_INACTIVE) != 0;
            } else {
                // Deeper blocks are only read: their parent bit tells about their own parent,
                // which this call does not change.
                inactive = (before & (GROUPSTATE_PARENTINACTIVE | GROUPSTATE_INACTIVE)) != 0;
            }
            if (inactive) {
                n++;
                g = evgNext(g);
            } else {
                g = grpDeactivate(g);
            }
            continue;
        }
        // At depth 1 this closes the block itself and is flagged like its other groups; at a
        // greater depth it ends a block that was passed over, and n drops.
        if (isClosing(g)) {
            if (n == 1) {
                setInactive(g);
                return evgNext(g);
            }
            n--;
        } else if (n == 1) {
            setInactive(g);
        }
        g = evgNext(g);
    }
    return g;
}

void activateGroup(tagEVG* evg) {
    const int16_t before = state(evg);
    setState(evg, static_cast<int16_t>(before & ~GROUPSTATE_INACTIVE));
    // The walk runs only on a real change, so activating a block that is already on does not
    // re-arm its on-activation groups. Under an inactive parent just the setting is changed, and
    // it takes effect when the parent comes on.
    if ((before & GROUPSTATE_INACTIVE) != 0) grpActivate(evg);
}

void deactivateGroup(tagEVG* evg) {
    const int16_t before = state(evg);
    setState(evg, static_cast<int16_t>(before | GROUPSTATE_INACTIVE));
    // A block that was off for either reason has its flags set already. Its own bit is still
    // recorded above, so a later activation of the parent leaves it off.
    if ((before & (GROUPSTATE_PARENTINACTIVE | GROUPSTATE_INACTIVE)) == 0) grpDeactivate(evg);
}

// ---- Conditions ----

bool cnd_Compare(tagEVT* evt, CRun* rhPtr) {
    // Copied into the scratch value because evaluating the second parameter may overwrite the
    // first result.
    CValue& left = scratch(rhPtr);
    left.forceValue(rhPtr->get_EventExpressionAnyNoCopy(param1(evt)));
    return compareWith(rhPtr, left, param2(evt));
}

bool cnd_CompareGlobalValue(tagEVT* evt, CRun* rhPtr) {
    const int index = globalNumber(rhPtr, param1(evt), false);
    return compareWith(rhPtr, *rhPtr->rhApp->getGlobalValueAt(index), param2(evt));
}

bool cnd_CompareGlobalString(tagEVT* evt, CRun* rhPtr) {
    const int index = globalNumber(rhPtr, param1(evt), false);
    // A value of its own: the scratch value stays as other routines left it.
    const CValue left(rhPtr->rhApp->getGlobalStringAt(index));
    return compareWith(rhPtr, left, param2(evt));
}

bool cnd_Every(tagEVT* evt, CRun* rhPtr) {
    tagEVG* g = currentGroup(rhPtr);
    if (g == nullptr) return true;
    // The three restrictions exclude each other within a group. Each routine answers true once its
    // own flag is set, and false if a rival flag it tests was set first.
    if ((g->evgFlags & EVGFLAGS_NOMORE) != 0) return true;
    if ((g->evgFlags & (EVGFLAGS_NOTALWAYS | EVGFLAGS_REPEAT)) != 0) return false;
    eventParam* p = param1(evt);
    // The period is read just once, when the flag is first set; later calls return above. A period
    // of 1000 is stored as 100, and the integer division turns anything from 0 to 9 into 0.
    const int32_t period = p->evpCode == PARAM_EXPRESSIONNUM ? rhPtr->get_EventExpressionInt(p) : p->evpL(0);
    g->evgRestrictValue = static_cast<uint32_t>(period / 10);
    g->evgRestrictCounter = 0;
    g->evgFlags = static_cast<uint16_t>(g->evgFlags | EVGFLAGS_NOMORE);
    return true;
}

bool cnd_Repeat(tagEVT* evt, CRun* rhPtr) {
    tagEVG* g = currentGroup(rhPtr);
    if (g == nullptr) return true;
    if ((g->evgFlags & EVGFLAGS_REPEAT) != 0) return true;
    if ((g->evgFlags & EVGFLAGS_NOMORE) != 0) return false;
    // The count is evaluated on the first pass only; changing the expression's inputs afterwards
    // has no effect while the flag is set.
    g->evgRestrictCounter = static_cast<uint32_t>(rhPtr->get_EventExpressionInt(param1(evt)));
    g->evgFlags = static_cast<uint16_t>(g->evgFlags | EVGFLAGS_REPEAT);
    return true;
}

bool cnd_NotAlways(tagEVT*, CRun* rhPtr) {
    tagEVG* g = currentGroup(rhPtr);
    if (g == nullptr) return true;
    if ((g->evgFlags & EVGFLAGS_NOTALWAYS) != 0) return true;
    if ((g->evgFlags & EVGFLAGS_NOMORE) != 0) return false;
    g->evgRestrictValue = static_cast<uint32_t>(-2);
    g->evgFlags = static_cast<uint16_t>(g->evgFlags | EVGFLAGS_NOTALWAYS);
    return true;
}

bool cnd_Once(tagEVT*, CRun* rhPtr) {
    tagEVG* g = currentGroup(rhPtr);
    if (g == nullptr) return true;
    // True on the first call and false from then on, until the flag is cleared, as grpActivate
    // does for on-activation groups.
    if ((g->evgFlags & EVGFLAGS_ONCE) != 0) return false;
    g->evgFlags = static_cast<uint16_t>(g->evgFlags | EVGFLAGS_ONCE);
    return true;
}

bool cnd_OnGroupActivation(tagEVT* evt, CRun* rhPtr) { return cnd_Once(evt, rhPtr); }

bool cnd_GroupActivated(tagEVT* evt, CRun* rhPtr) {
    tagEVG* block = referencedBlock(rhPtr, param1(evt));
    // A reference that names no block reads as an inactive one.
    const bool active = block != nullptr && (block->evgFlags & EVGFLAGS_INACTIVE) == 0;
    // With NOT, a reference that names no block therefore gives true.
    return active != negated(evt);
}

bool cnd_Clipboard(tagEVT*, CRun* rhPtr) { return rhPtr->rhApp->cndClipboard(); }

bool cnd_Chance(tagEVT* evt, CRun* rhPtr) {
    const int32_t a = rhPtr->get_EventExpressionInt(param1(evt));
    const int32_t b = rhPtr->get_EventExpressionInt(param2(evt));
    // Tested first, so a chance of a in b is certain whenever a reaches b, even when both are zero
    // or negative. After that, values below 1 never hold.
    if (a >= b) return true;
    if (a < 1 || b < 1) return false;
    // Holds when the draw is below a: 3 in 10 is true for draws of 0, 1 and 2. The range is cut to
    // 16 bits, as in exp_Random.
    return static_cast<int64_t>(a) > static_cast<int64_t>(rhPtr->random(static_cast<uint32_t>(b) & 0xFFFF));
}

bool cnd_Platform(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = param1(evt);
    // One kind of parameter holds the value as a data word; the others are evaluated. Only 4
    // counts as a match, and NOT inverts the answer.
    const int32_t value = p->evpCode == PARAM_MULTIPLEVAR ? p->evpW(0) : rhPtr->get_EventExpressionInt(p);
    return (value == 4) != negated(evt);
}

namespace {
// The comparison is a template argument, so each wrapper below fixes one CValue method. The
// global's index is a 0-based data word and the other side a literal, so the evaluator is not run.
template <bool (CValue::*Compare)(int32_t) const>
bool globalInt(tagEVT* evt, CRun* rhPtr) {
    return (rhPtr->rhApp->getGlobalValueAt(param1(evt)->evpW(0))->*Compare)(constantInt(evt));
}
template <bool (CValue::*Compare)(double) const>
bool globalDouble(tagEVT* evt, CRun* rhPtr) {
    return (rhPtr->rhApp->getGlobalValueAt(param1(evt)->evpW(0))->*Compare)(constantDouble(evt));
}
}  // namespace

bool cnd_GlobalEqualInt(tagEVT* e, CRun* r) { return globalInt<&CValue::equalInt>(e, r); }
bool cnd_GlobalNotEqualInt(tagEVT* e, CRun* r) { return globalInt<&CValue::notEqualInt>(e, r); }
bool cnd_GlobalLowerInt(tagEVT* e, CRun* r) { return globalInt<&CValue::lowerInt>(e, r); }
bool cnd_GlobalLowerThanInt(tagEVT* e, CRun* r) { return globalInt<&CValue::lowerThanInt>(e, r); }
bool cnd_GlobalGreaterInt(tagEVT* e, CRun* r) { return globalInt<&CValue::greaterInt>(e, r); }
bool cnd_GlobalGreaterThanInt(tagEVT* e, CRun* r) { return globalInt<&CValue::greaterThanInt>(e, r); }
bool cnd_GlobalEqualDouble(tagEVT* e, CRun* r) { return globalDouble<&CValue::equalDouble>(e, r); }
bool cnd_GlobalNotEqualDouble(tagEVT* e, CRun* r) { return globalDouble<&CValue::notEqualDouble>(e, r); }
bool cnd_GlobalLowerDouble(tagEVT* e, CRun* r) { return globalDouble<&CValue::lowerDouble>(e, r); }
bool cnd_GlobalLowerThanDouble(tagEVT* e, CRun* r) { return globalDouble<&CValue::lowerThanDouble>(e, r); }
bool cnd_GlobalGreaterDouble(tagEVT* e, CRun* r) { return globalDouble<&CValue::greaterDouble>(e, r); }
bool cnd_GlobalGreaterThanDouble(tagEVT* e, CRun* r) { return globalDouble<&CValue::greaterThanDouble>(e, r); }

// ---- Actions ----

namespace {
// The value of the second parameter, read from its first token.
CValue& secondValue(tagEVT* evt, CRun* rhPtr) {
    // Placing the token pointer by hand is what getExpression needs to know where to start. The
    // result is a reference, to be used before another expression is evaluated.
    rhPtr->rh4ExpToken = evpFirstExp(param2(evt));
    return rhPtr->getExpression();
}
}  // namespace

void act_SetGlobalValue(tagEVT* evt, CRun* rhPtr) {
    // The index has to come before the value: globalNumber may run the evaluator, which could
    // overwrite the value that secondValue refers to. The other global setters keep the same
    // order.
    const int index = globalNumber(rhPtr, param1(evt), true);
    const CValue& value = secondValue(evt, rhPtr);
    rhPtr->rhApp->setGlobalValueAt(index, value);
}

void act_SubGlobalValue(tagEVT* evt, CRun* rhPtr) {
    const int index = globalNumber(rhPtr, param1(evt), true);
    const CValue& value = secondValue(evt, rhPtr);
    // Changes the stored value in place. The operand is evaluated even when the number names no
    // stored global, in which case the subtraction is dropped.
    if (CValue* g = storedGlobal(rhPtr, index)) g->sub(value);
}

void act_AddGlobalValue(tagEVT* evt, CRun* rhPtr) {
    const int index = globalNumber(rhPtr, param1(evt), true);
    const CValue& value = secondValue(evt, rhPtr);
    if (CValue* g = storedGlobal(rhPtr, index)) g->add(value);
}

void act_ActivateGroup(tagEVT* evt, CRun* rhPtr) {
    // A reference that names no block is ignored; deactivation does the same.
    if (tagEVG* block = referencedBlock(rhPtr, param1(evt))) activateGroup(block);
}

void act_DeactivateGroup(tagEVT* evt, CRun* rhPtr) {
    if (tagEVG* block = referencedBlock(rhPtr, param1(evt))) deactivateGroup(block);
}

void act_RandomSeed(tagEVT* evt, CRun* rhPtr) {
    // The seed keeps only the low 16 bits, so 65537 and 1 start the same sequence.
    rhPtr->rh3Graine = static_cast<uint16_t>(rhPtr->get_EventExpressionInt(param1(evt)));
}

void act_SetGlobalString(tagEVT* evt, CRun* rhPtr) {
    const int index = globalNumber(rhPtr, param1(evt), true);
    const CValue& value = secondValue(evt, rhPtr);
    rhPtr->rhApp->setGlobalStringAt(index, value.getString());
}

void act_SetClipboard(tagEVT* evt, CRun* rhPtr) {
    const CValue& value = rhPtr->get_EventExpressionAnyNoCopy(param1(evt));
    // A number leaves the clipboard as it was; it is not converted to text.
    if (value.getType() == CValue::TYPE_STRING) rhPtr->rhApp->setClipboard(value.getString());
}

void act_ClearClipboard(tagEVT*, CRun* rhPtr) { rhPtr->rhApp->setClipboard(std::u16string()); }

void act_Return(tagEVT*, CRun*) {}

namespace {
// The two ways of naming a global for the templates below: fixedIndex reads a 0-based data word,
// numberExp evaluates a number that counts from 1.
int fixedIndex(tagEVT* evt, CRun*) { return param1(evt)->evpW(0); }
int numberExp(tagEVT* evt, CRun* rhPtr) { return rhPtr->get_EventExpressionInt(param1(evt)) - 1; }

template <int (*Index)(tagEVT*, CRun*), void (CValue::*Change)(int32_t)>
void changeInt(tagEVT* evt, CRun* rhPtr) {
    // The index is resolved first, and a number without a stored global ends the action before the
    // constant is read.
    if (CValue* g = storedGlobal(rhPtr, Index(evt, rhPtr))) (g->*Change)(constantInt(evt));
}
template <int (*Index)(tagEVT*, CRun*), void (CValue::*Change)(double)>
void changeDouble(tagEVT* evt, CRun* rhPtr) {
    if (CValue* g = storedGlobal(rhPtr, Index(evt, rhPtr))) (g->*Change)(constantDouble(evt));
}
}  // namespace

// Each wrapper pairs one way of finding the index with one CValue method. The literal's type must
// match the template: changeInt reads a long and changeDouble a double from the same token.
void act_SetGlobalInt(tagEVT* e, CRun* r) { changeInt<fixedIndex, &CValue::forceInt>(e, r); }
void act_SetGlobalIntNumExp(tagEVT* e, CRun* r) { changeInt<numberExp, &CValue::forceInt>(e, r); }
void act_SetGlobalDouble(tagEVT* e, CRun* r) { changeDouble<fixedIndex, &CValue::forceDouble>(e, r); }
void act_SetGlobalDoubleNumExp(tagEVT* e, CRun* r) { changeDouble<numberExp, &CValue::forceDouble>(e, r); }
void act_AddGlobalInt(tagEVT* e, CRun* r) { changeInt<fixedIndex, &CValue::addInt>(e, r); }
void act_AddGlobalIntNumExp(tagEVT* e, CRun* r) { changeInt<numberExp, &CValue::addInt>(e, r); }
void act_AddGlobalDouble(tagEVT* e, CRun* r) { changeDouble<fixedIndex, &CValue::addDouble>(e, r); }
void act_AddGlobalDoubleNumExp(tagEVT* e, CRun* r) { changeDouble<numberExp, &CValue::addDouble>(e, r); }
void act_SubGlobalInt(tagEVT* e, CRun* r) { changeInt<fixedIndex, &CValue::subInt>(e, r); }
void act_SubGlobalIntNumExp(tagEVT* e, CRun* r) { changeInt<numberExp, &CValue::subInt>(e, r); }
void act_SubGlobalDouble(tagEVT* e, CRun* r) { changeDouble<fixedIndex, &CValue::subDouble>(e, r); }
void act_SubGlobalDoubleNumExp(tagEVT* e, CRun* r) { changeDouble<numberExp, &CValue::subDouble>(e, r); }
