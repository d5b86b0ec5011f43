// Preparation of a frame's event block at frame start, and its assembly into
// the run-time lists: bindings to the frame's object infos, string constants,
// qualifier and collision lists, per-condition event lists, the always and
// timer lists, the on-loop entries and each object's list table.
#include <algorithm>

#include "application/CLOList.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/CPosOnLoop.h"
#include "events/LoopRoutines.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

namespace {

constexpr int32_t END_OF_LIST = -1;  // 0xFFFFFFFF ends an event list

bool isMarker(int32_t code) { return code == CNDL_GROUP || code == CNDL_ENDGROUP; }
bool isOrMarker(int32_t code) { return code == CNDL_OR || code == CNDL_ORFILTER; }
int32_t firstCode(tagEVG* g) { return g->evgNCond > 0 ? evgFirstEvt(g)->evtCode : 0; }

// The block opener's state word (first parameter, data word 0).
eventParam* stateParam(tagEVG* g) { return evtParams(evgFirstEvt(g)); }

// The first parameter of an event when it has one.
eventParam* firstParam(tagEVT* e) { return e->evtNParams > 0 ? evtParams(e) : nullptr; }
eventParam* secondParam(tagEVT* e) { return e->evtNParams > 1 ? evpNext(evtParams(e)) : nullptr; }

// The object-list value of an object parameter, -1 for another kind.
int16_t objectParamOiList(const eventParam* p) {
    return p != nullptr && p->evpCode == PARAM_OBJECT ? p->evpW(OBJ_OILIST / 2) : -1;
}

// A name given as a single string constant: its token, else null.
tagEXP* singleString(eventParam* p) {
    if (p == nullptr || !isExpressionParam(p->evpCode)) return nullptr;
    tagEXP* t = evpFirstExp(p);
    // A constant followed by more tokens, as in a joined name, gives null: its value is known only
    // when the expression is evaluated.
    if (t->expCode != EXP_STRING || expNext(t)->expCode != EXP_END) return nullptr;
    return t;
}

bool equalsIgnoringCase(const std::u16string& a, const std::u16string& b) { return sameLoopName(a, b); }

}  // namespace

// ---------------------------------------------------------------- preparation

void CEventProgram::prepareProgram() {
    // Runs in three passes, each ended by a group of size 0: block openers get their start state,
    // inactive blocks are then marked as a whole, and last the counters and timers of ordinary
    // groups are reset. The second pass reads the INACTIVE bits that the first has settled.
    tagEVG* first = firstGroup();
    if (first == nullptr) return;
    for (tagEVG* g = first; g->evgSize != 0; g = evgNext(g)) {
        g->evgFlags &= EVGFLAGS_DEFAULTMASK;
        if (firstCode(g) == CNDL_GROUP) {
            eventParam* p = stateParam(g);
            // Both run-time bits are dropped and INACTIVE is derived again from INACTIVEATSTART,
            // so a block switched on or off during an earlier run goes back to its start state.
            int16_t w = static_cast<int16_t>(p->evpW(0) & ~(GROUPSTATE_PARENTINACTIVE | GROUPSTATE_INACTIVE));
            if (w & GROUPSTATE_INACTIVEATSTART) w |= GROUPSTATE_INACTIVE;
            p->setEvpW(0, w);
        }
    }
    for (tagEVG* g = first; g->evgSize != 0;) {
        g->evgFlags &= EVGFLAGS_DEFAULTMASK;
        if (firstCode(g) == CNDL_GROUP) {
            eventParam* p = stateParam(g);
            p->setEvpW(0, static_cast<int16_t>(p->evpW(0) & ~GROUPSTATE_PARENTINACTIVE));
            // inactiveGroup handles the block up to its end and answers the group after it, so
            // nested openers are not reached here and keep the PARENTINACTIVE it gave them.
            if (p->evpW(0) & GROUPSTATE_INACTIVE) {
                g = inactiveGroup(g);
                continue;
            }
        }
        g = evgNext(g);
    }
    for (tagEVG* g = first; g->evgSize != 0; g = evgNext(g)) {
        if (isMarker(firstCode(g))) continue;
        g->evgRestrictValue = 0;
        g->evgRestrictCounter = 0;
        tagEVT* e = evgFirstEvt(g);
        for (int i = 0; i < g->evgNCond + g->evgNAct; i++, e = evtNext(e)) {
            e->evtFlags &= i < g->evgNCond ? EVFLAGS_CNDMASK : EVFLAGS_ACTMASK;
            eventParam* p = evtParams(e);
            for (int k = 0; k < e->evtNParams; k++, p = evpNext(p)) {
                // PARAM_TIME starts with its second long at 0, while PARAM_EVERY copies its first
                // long into the second: with 500 in the first, the second starts at 500 as well.
                if (p->evpCode == PARAM_TIME) p->setEvpL(1, 0);
                if (p->evpCode == PARAM_EVERY) p->setEvpL(1, p->evpL(0));
            }
        }
    }
}

// Marks a whole block inactive and answers the group after its end marker. With a block B inside
// A, B's opener gets PARENTINACTIVE, the recursive call marks B and returns the group after it,
// and the loop goes on to A's own end marker. B's own INACTIVE bit is left alone, so its state is
// not lost through the parent.
tagEVG* CEventProgram::inactiveGroup(tagEVG* evg) {
    auto mark = [](tagEVG* g) {
        g->evgFlags = static_cast<uint16_t>((g->evgFlags & EVGFLAGS_DEFAULTMASK) | EVGFLAGS_INACTIVE);
    };
    mark(evg);
    tagEVG* g = evgNext(evg);
    while (g->evgSize != 0) {
        int32_t code = firstCode(g);
        if (code == CNDL_GROUP) {
            eventParam* p = stateParam(g);
            p->setEvpW(0, static_cast<int16_t>(p->evpW(0) | GROUPSTATE_PARENTINACTIVE));
            g = inactiveGroup(g);
            continue;
        }
        mark(g);
        if (code == CNDL_ENDGROUP) return evgNext(g);
        g = evgNext(g);
    }
    return g;
}

// ------------------------------------------------------- qualifiers, lookups

size_t CEventProgram::oilCount() const { return rhPtr != nullptr ? rhPtr->rhOiList.size() : 0; }

CObjInfo* CEventProgram::oilAt(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= oilCount()) return nullptr;
    return rhPtr->rhOiList[static_cast<size_t>(position)].get();
}

// Calls visit with positions in rhOiList: the value itself when it is plain, or the position in
// each pair of a qualifier, where an object info is found there. It keeps no cursor in the
// program, so walks can be nested, which qual_GetFirstOiList does not allow with itself. visit
// must not change qualToOiList, whose vector is read during the walk.
template <typename Visit>
void CEventProgram::forEachOi(int16_t oiList, Visit&& visit) const {
    if (oiList == -1) return;
    if (oiList & 0x8000) {
        size_t q = static_cast<size_t>(oiList & 0x7FFF);
        if (q >= qualToOiList.size()) return;
        const std::vector<int16_t>& pairs = qualToOiList[q]->qoiList;
        for (size_t i = 0; i + 1 < pairs.size() && pairs[i] != -1; i += 2)
            if (oilAt(pairs[i + 1]) != nullptr) visit(static_cast<int>(pairs[i + 1]));
        return;
    }
    if (oilAt(oiList) != nullptr) visit(static_cast<int>(oiList));
}

// Turns a handle into a position, or a negative qualifier value into 0x8000 plus its index, the
// third qualifier giving 0x8002. The type is compared only for qualifiers. -1 means not found, and
// as it too has bit 0x8000, users test for it before the bit.
int16_t CEventProgram::get_OiListOffset(int16_t oi, int16_t type) const {
    if (oi >= 0) {
        for (size_t i = 0; i < oilCount(); i++) {
            CObjInfo* oil = rhPtr->rhOiList[i].get();
            if (oil != nullptr && oil->oilOi == oi) return static_cast<int16_t>(i);
        }
        return -1;
    }
    for (size_t q = 0; q < qualifiers.size(); q++)
        if (qualifiers[q].qOi == oi && qualifiers[q].qType == type) return static_cast<int16_t>(0x8000 | q);
    return -1;
}

bool CEventProgram::isTypeRealSprite(int16_t type) const {
    for (size_t i = 0; i < oilCount(); i++) {
        CObjInfo* oil = rhPtr->rhOiList[i].get();
        if (oil == nullptr || oil->oilOi == -1 || oil->oilType != type) continue;
        return (oil->oilOEFlags & 0x200) != 0 && (oil->oilOEFlags & 0x1000) == 0;
    }
    return true;
}

// Builds one list per qualifier in the order of qualifiers, and adds empty ones too, because the
// index in a 0x8000 value must find its own list.
void CEventProgram::makeQualifierLists() {
    qualToOiList.clear();
    for (const CLoadQualifiers& q : qualifiers) {
        auto list = std::make_unique<CQualToOiList>();
        for (size_t i = 0; i < oilCount(); i++) {
            CObjInfo* oil = rhPtr->rhOiList[i].get();
            if (oil == nullptr || oil->oilType != q.qType) continue;
            for (int16_t slot : oil->oilQualifiers) {
                if (slot == -1) break;
                if (slot != (q.qOi & 0x7FFF)) continue;
                list->qoiList.push_back(oil->oilOi);
                list->qoiList.push_back(static_cast<int16_t>(i));
            }
        }
        // Taken before the closing pair is added: two matching object infos give nQoi 4 and a
        // vector of 6 entries. An empty list gets no closing pair, so readers have to check the
        // size as well as the -1.
        list->nQoi = static_cast<int16_t>(list->qoiList.size());
        if (!list->qoiList.empty()) {
            list->qoiList.push_back(-1);
            list->qoiList.push_back(-1);
        }
        list->qoiActionCount = -1;
        qualToOiList.push_back(std::move(list));
    }
}

namespace {
// Answers the first position and leaves pos at 2, the start of the second pair. For a plain value
// ptr stays null, which makes iterNext answer -1 at once, so both kinds can be walked by the same
// loop.
int16_t iterStart(const std::vector<std::unique_ptr<CQualToOiList>>& lists, int16_t oiList,
                  const std::vector<int16_t>*& ptr, size_t& pos, bool& single) {
    ptr = nullptr;
    pos = 0;
    single = false;
    if (oiList == -1) return -1;
    if ((oiList & 0x8000) == 0) {
        single = true;
        return oiList;
    }
    size_t q = static_cast<size_t>(oiList & 0x7FFF);
    if (q >= lists.size() || lists[q]->qoiList.empty()) return -1;
    ptr = &lists[q]->qoiList;
    pos = 2;
    return (*ptr)[1];
}
int16_t iterNext(const std::vector<int16_t>* ptr, size_t& pos) {
    if (ptr == nullptr || pos + 1 >= ptr->size() || (*ptr)[pos] == -1) return -1;
    int16_t v = (*ptr)[pos + 1];
    pos += 2;
    return v;
}
}  // namespace

int16_t CEventProgram::qual_GetFirstOiList(int16_t oiList) {
    return iterStart(qualToOiList, oiList, qualOilPtr, qualOilPos, qualOilSingle);
}
int16_t CEventProgram::qual_GetNextOiList() { return iterNext(qualOilPtr, qualOilPos); }
int16_t CEventProgram::qual_GetFirstOiList2(int16_t oiList) {
    return iterStart(qualToOiList, oiList, qualOilPtr2, qualOilPos2, qualOilSingle2);
}
int16_t CEventProgram::qual_GetNextOiList2() { return iterNext(qualOilPtr2, qualOilPos2); }

// ------------------------------------------------------------ collision lists

void CEventProgram::addColList(int16_t oiList, int16_t oiNum, int16_t oiList2, int16_t oiNum2) {
    if (rhPtr == nullptr || (rhPtr->rhGameFlags & GAMEFLAGS_FIRSTLOOPFADEIN)) return;
    // A negative number is a qualifier: the first side is expanded pair by pair, then the second
    // in the nested calls, so 2 object infos against 3 come to 6 plain pairs. The pairs hold the
    // handle first, which is why their entries are passed in reverse.
    if (oiNum < 0) {
        size_t q = static_cast<size_t>(oiList & 0x7FFF);
        if (oiList == -1 || q >= qualToOiList.size()) return;
        std::vector<int16_t> pairs = qualToOiList[q]->qoiList;
        for (size_t i = 0; i + 1 < pairs.size() && pairs[i] != -1; i += 2)
            addColList(pairs[i + 1], pairs[i], oiList2, oiNum2);
        return;
    }
    if (oiNum2 < 0) {
        size_t q = static_cast<size_t>(oiList2 & 0x7FFF);
        if (oiList2 == -1 || q >= qualToOiList.size()) return;
        std::vector<int16_t> pairs = qualToOiList[q]->qoiList;
        for (size_t i = 0; i + 1 < pairs.size() && pairs[i] != -1; i += 2)
            addColList(oiList, oiNum, pairs[i + 1], pairs[i]);
        return;
    }
    if (oilAt(oiList) == nullptr) return;
    if (growingColLists.size() < oilCount()) growingColLists.resize(oilCount());
    std::vector<int16_t>& list = growingColLists[static_cast<size_t>(oiList)];
    for (size_t i = 0; i < list.size(); i += 2)
        if (list[i] == oiNum2) return;
    if (list.size() == list.capacity()) list.reserve(list.size() + 2 * 10);
    list.push_back(oiNum2);
    list.push_back(oiList2);
}

// The pairs grow outside the object infos and are handed over once complete, with a closing pair
// of -1; the growing lists are then emptied for the next assembly.
void CEventProgram::finaliseColList() {
    for (size_t i = 0; i < growingColLists.size() && i < oilCount(); i++) {
        std::vector<int16_t>& list = growingColLists[i];
        CObjInfo* oil = oilAt(static_cast<int>(i));
        if (list.empty() || oil == nullptr) continue;
        oil->oilColList = list;
        oil->oilColList.push_back(-1);
        oil->oilColList.push_back(-1);
    }
    growingColLists.clear();
}

// Collects what can stop the given object in a group with a stopping action. colBuffer takes pairs
// of handle and value, where a value of 0 or more is an obstacle's handle and a negative one holds
// limit bits; makeLimitLists tells them apart by that sign.
void CEventProgram::make_ColList1(tagEVG* evg, int16_t oi) {
    auto holds = [this](int16_t oiList, int16_t handle) {
        bool found = false;
        forEachOi(oiList, [&](int p) { found = found || oilAt(p)->oilOi == handle; });
        return found;
    };
    tagEVT* e = evgFirstEvt(evg);
    for (int i = 0; i < evg->evgNCond; i++, e = evtNext(e)) {
        if (e->evtType() < 2) continue;
        int16_t num = e->evtNum();
        if (num == -12 || num == -13) {
            int16_t value = -1;
            if (num == -13) {
                value = static_cast<int16_t>(0x8010);
            } else if (eventParam* p = firstParam(e)) {
                // A first word of 3 gives 0x8003, negative as a 16-bit value; condition -13 has
                // the fixed 0x8010.
                value = static_cast<int16_t>(0x8000 + p->evpW(0));
            }
            if (num == -12 && firstParam(e) == nullptr) continue;
            forEachOi(e->evtOiList, [&](int p) {
                if (oilAt(p)->oilOi != oi) return;
                colBuffer.push_back(oi);
                colBuffer.push_back(value);
            });
        } else if (num == -14) {
            int16_t other = objectParamOiList(firstParam(e));
            // The object may stand on either side of the collision, and its obstacle is whatever
            // is on the other side.
            if (holds(e->evtOiList, oi))
                make_ColList2(oi, other);
            else if (holds(other, oi))
                make_ColList2(oi, e->evtOiList);
        }
    }
}

void CEventProgram::make_ColList2(int16_t oi, int16_t oiList) {
    forEachOi(oiList, [&](int p) {
        int16_t other = oilAt(p)->oilOi;
        // The return leaves the lambda only: a pair already noted is skipped and the walk goes on
        // with the next object info.
        for (size_t i = 0; i + 1 < colBuffer.size(); i += 2)
            if (colBuffer[i] == oi && colBuffer[i + 1] == other) return;
        colBuffer.push_back(oi);
        colBuffer.push_back(other);
    });
}

// ------------------------------------------------------------------ assembly

void CEventProgram::bindEvent(tagEVT* e, bool convert) {
    e->evtFlags &= static_cast<uint8_t>(~EVFLAGS_BAD);
    if (e->evtType() >= 0) e->evtOiList = get_OiListOffset(e->evtOi, e->evtType());
    eventParam* p = evtParams(e);
    for (int k = 0; k < e->evtNParams; k++, p = evpNext(p)) {
        switch (p->evpCode) {
            case PARAM_OBJECT:
                p->setEvpW(OBJ_OILIST / 2, get_OiListOffset(p->evpW(OBJ_OI / 2), p->evpW(OBJ_TYPE / 2)));
                break;
            case PARAM_CREATE:
                // A qualifier has no single level object and gets -1. Otherwise the first level
                // object with the event's object info handle is used, and if none is found the
                // word keeps its value.
                if (e->evtOi < 0) {
                    p->setEvpW(CREATE_LEVELOBJECT / 2, -1);
                } else if (rhPtr != nullptr && rhPtr->rhFrame != nullptr && rhPtr->rhFrame->LOList) {
                    CLOList* los = rhPtr->rhFrame->LOList.get();
                    for (CLO* lo = los->first_LevObj(); lo != nullptr; lo = los->next_LevObj()) {
                        if (lo->loOiHandle == e->evtOi) {
                            p->setEvpW(CREATE_LEVELOBJECT / 2, lo->loHandle);
                            break;
                        }
                    }
                }
                [[fallthrough]];
            case PARAM_POSITION:
            case PARAM_SHOOT:
            case PARAM_ANIMATION_POSITION:
                if (p->evpW(POS_PARENTOI / 2) != -1)
                    p->setEvpW(POS_PARENTOILIST / 2,
                               get_OiListOffset(p->evpW(POS_PARENTOI / 2), p->evpW(POS_PARENTTYPE / 2)));
                break;
            case PARAM_SPARE25:
                p->setEvpL(0, 0);
                break;
            default:
                if (!isExpressionParam(p->evpCode)) break;
                for (tagEXP* t = evpFirstExp(p); t->expCode != EXP_END; t = expNext(t)) {
                    if (t->expType() >= 1) t->setExpOiList(get_OiListOffset(t->expOi(), t->expType()));
                    // The text of a string token is replaced in place by its index in
                    // allocatedStrings. convert must be true for the first assembly alone: a
                    // second conversion would read that index as text.
                    if (convert && t->expCode == EXP_STRING) {
                        const uint8_t* text = t->expData();
                        size_t room = static_cast<size_t>(t->expSize) - 6;
                        std::u16string s;
                        if (app->bUnicode) {
                            for (size_t c = 0; c + 2 <= room && peek16(text + c) != 0; c += 2)
                                s.push_back(static_cast<char16_t>(peek16(text + c)));
                        } else {
                            s = cp1252ToUtf16(text, strnlen(reinterpret_cast<const char*>(text), room));
                        }
                        allocatedStrings->push_back(std::move(s));
                        poke16(t->expData(), static_cast<int16_t>(allocatedStrings->size() - 1));
                    }
                }
                break;
        }
    }
    if (e->evtType() != OBJ_SYSTEM) return;
    int16_t num = e->evtNum();
    // Comes after the token walk, so the string tokens already hold their indexes when
    // stringConstant gets them. A computed name is not registered here.
    if (num == 15 || num == 16) {
        if (tagEXP* t = singleString(firstParam(e)))
            if (const std::u16string* name = stringConstant(t)) addFastLoop(*name);
    } else if (num == 14) {
        eventParam* p = firstParam(e);
        if (p == nullptr) return;
        // 0 stands for no on-loop entry. The start action is remembered with its name, and the
        // filling step writes the entry's number here once a matching on-loop condition turns up.
        p->setEvpW(0, 0);
        if (tagEXP* t = singleString(p)) {
            if (const std::u16string* name = stringConstant(t)) {
                startLoopActions.emplace_back(e, *name);
                addFastLoop(*name);
            }
        }
    }
}

void CEventProgram::flagGroup(tagEVG* g) {
    // clearMask names the flags to be taken away at the end and setMask those to be added.
    // Removing a bit from clearMask therefore keeps it: condition -6 of the system object
    // preserves EVGFLAGS_ONCE that way.
    uint16_t clearMask = 0x081F;
    uint16_t setMask = 0;
    auto limit = [this](int16_t oiList, int16_t bits) {
        forEachOi(oiList, [&](int p) { oilAt(p)->oilLimitFlags |= bits; });
    };
    tagEVT* e = evgFirstEvt(g);
    for (int i = 0; i < g->evgNCond + g->evgNAct; i++, e = evtNext(e)) {
        const int16_t type = e->evtType();
        const int16_t num = e->evtNum();
        if (i < g->evgNCond) {
            if (e->evtCode == eventCode(OBJ_SYSTEM, -6)) clearMask &= static_cast<uint16_t>(~EVGFLAGS_ONCE);
            if (type == OBJ_KEYBOARD && num == -4) limit(objectParamOiList(firstParam(e)), 0x0100);
            if (type == OBJ_KEYBOARD && num == -7) limit(objectParamOiList(secondParam(e)), 0x0100);
            if (type < 0) continue;
            if (num == -14 || num == -4) {
                eventParam* p = firstParam(e);
                int16_t other = objectParamOiList(p);
                if (num == -14 && p != nullptr && p->evpCode == PARAM_OBJECT) {
                    addColList(e->evtOiList, e->evtOi, other, p->evpW(OBJ_OI / 2));
                    addColList(other, p->evpW(OBJ_OI / 2), e->evtOiList, e->evtOi);
                }
                int16_t bits = num == -14 ? 0x0180 : 0x0100;
                // Each side's 0x1000 depends on the type it meets: it is added when the other type
                // is not a real sprite. Without an object parameter the event's own type is used,
                // and other is -1, which limit ignores.
                int16_t otherType = p != nullptr && p->evpCode == PARAM_OBJECT ? p->evpW(OBJ_TYPE / 2) : type;
                limit(e->evtOiList, static_cast<int16_t>(bits | (isTypeRealSprite(otherType) ? 0 : 0x1000)));
                limit(other, static_cast<int16_t>(bits | (isTypeRealSprite(type) ? 0 : 0x1000)));
            } else if (num == -13) {
                limit(e->evtOiList, 0x0200);
            } else if (num == -11 || num == -12) {
                limit(e->evtOiList, 0x0400);
            }
        } else if (type >= 2) {
            // Obstacles are needed just for objects that a group stops, so they are gathered from
            // these actions, each looking back over the conditions of its group. A qualifier is
            // taken one object info at a time; make_ColList1 walks with forEachOi and so leaves
            // the second cursor intact.
            if (num == 4 || num == 9) {
                setMask |= EVGFLAGS_STOPINGROUP;
                if (e->evtOi >= 0) {
                    make_ColList1(g, e->evtOi);
                } else {
                    for (int16_t p = qual_GetFirstOiList2(e->evtOiList); p != -1; p = qual_GetNextOiList2())
                        if (CObjInfo* oil = oilAt(p)) make_ColList1(g, oil->oilOi);
                }
            } else if (num == 25) {
                setMask |= EVGFLAGS_SHUFFLE;
            }
        }
    }
    g->evgFlags = static_cast<uint16_t>((g->evgFlags & ~clearMask) | setMask);
}

// Calls visit(group, condition, listed slots...) for each listed condition:
// the first and those right after an OR marker. Rewrites the group's OR
// markers on the way.
template <typename Visit>
void CEventProgram::forEachListedCondition(tagEVG* g, Visit&& visit) {
    // The group's OR flags are whole before the first condition is visited:
    // an on-loop entry reads them from it.
    g->evgFlags &= static_cast<uint16_t>(~EVGFLAGS_ORINGROUP);
    // The first OR marker decides for the group, and later markers of the other kind are rewritten
    // to it: OR followed by ORFILTER becomes OR twice.
    int32_t orCode = 0;
    tagEVT* e = evgFirstEvt(g);
    for (int i = 0; i < g->evgNCond; i++, e = evtNext(e)) {
        if (!isOrMarker(e->evtCode)) continue;
        g->evgFlags |= EVGFLAGS_ORINGROUP;
        if (orCode == 0)
            orCode = e->evtCode;
        else
            e->evtCode = orCode;
        if (orCode == CNDL_ORFILTER) g->evgFlags |= EVGFLAGS_ORLOGICAL;
    }
    // For conditions A, B, OR, C, D the visitor gets A and C. assemblePrograms calls this once to
    // count and once to fill, and both walks must visit the same conditions.
    bool listed = true;
    e = evgFirstEvt(g);
    for (int i = 0; i < g->evgNCond; i++, e = evtNext(e)) {
        if (isOrMarker(e->evtCode)) {
            listed = true;
            continue;
        }
        if (listed) visit(e);
        listed = false;
    }
}

// The event block is walked four times: to bind, to flag, to count and to fill. Each walk uses
// what the earlier ones have left, so their order is fixed. Without an event block the tables are
// still laid out, with empty lists.
int CEventProgram::assemblePrograms() {
    // Step 1: the object infos' assembled fields.
    rh2ActionCount = 0;
    for (size_t i = 0; i < oilCount(); i++) {
        CObjInfo* oil = rhPtr->rhOiList[i].get();
        if (oil == nullptr || oil->oilOi == -1) continue;
        oil->oilActionCount = -1;
        oil->oilLimitFlags = 0;
        oil->oilLimitList = -1;
    }
    // A second assembly replaces the lists of the first.
    qualToOiList.clear();
    listPointers.clear();
    eventPointers.clear();
    limitBuffer.clear();
    // Step 2.
    makeQualifierLists();
    // Step 3: the obstacle pairs grow as needed.
    colBuffer.clear();
    bool convert = false;
    if (!allocatedStrings) {
        allocatedStrings = std::make_unique<std::vector<std::u16string>>();
        convert = true;
    }
    startLoopActions.clear();
    growingColLists.clear();
    tagEVG* first = firstGroup();
    // Step 4: bindings.
    if (first != nullptr) {
        for (tagEVG* g = first; g->evgSize != 0; g = evgNext(g)) {
            tagEVT* e = evgFirstEvt(g);
            for (int i = 0; i < g->evgNCond + g->evgNAct; i++, e = evtNext(e)) bindEvent(e, convert);
        }
        // Step 5: group flags, limit bits, collision and obstacle data.
        for (tagEVG* g = first; g->evgSize != 0; g = evgNext(g)) flagGroup(g);
    }
    // Step 6: the slot layout.
    colBuffer.push_back(-1);
    uint32_t slots = 0;
    // Condition -n of system type -k sits at rhEvents[k] + n. If type -7 has 4 conditions it uses
    // slots 1 to 4, and type -6 has base 4 and begins at slot 5. Slot 0 stays unused and the last
    // system block can end at the sum itself, hence the slots + 1 entries allotted below.
    for (int k = 7; k >= 1; k--) {
        rhEvents[static_cast<size_t>(k)] = slots;
        slots += static_cast<uint32_t>(std::max<int16_t>(nConditions[static_cast<size_t>(7 - k)], 0));
    }
    rhEvents[0] = 0;
    oilBlockStart.assign(oilCount(), 0);
    oilBlockSize.assign(oilCount(), 0);
    for (size_t i = 0; i < oilCount(); i++) {
        CObjInfo* oil = rhPtr->rhOiList[i].get();
        // An object info's block has room for condition numbers 1 to 80 and, from 81 on, for its
        // type's own: 4 of its own give 85 slots, and so conditions down to -84.
        int own = 0;
        if (oil != nullptr && oil->oilType >= 32)
            own = extensionConditionCount(oil->oilType);
        else if (oil != nullptr && oil->oilType >= 0 && oil->oilType <= 9)
            own = nConditions[static_cast<size_t>(7 + oil->oilType)];
        oilBlockStart[i] = slots;
        oilBlockSize[i] = static_cast<uint32_t>(std::max(own, 0) + 81);
        slots += oilBlockSize[i];
    }
    listPointers.assign(slots + 1, 0);
    uint32_t alwaysCount = 0;

    // The slots a listed condition goes in.
    std::vector<int> own;
    // Used by both the count and the fill, so that each list gets exactly the entries it has room
    // for. Numbers outside a table's range are dropped instead of reaching into the next block.
    auto forEachSlot = [&](tagEVT* e, auto&& use) {
        const int16_t type = e->evtType();
        const int n = -e->evtNum();
        if (n <= 0) return;
        if (type < 0) {
            if (type >= -7 && n <= nConditions[static_cast<size_t>(7 + type)])
                use(rhEvents[static_cast<size_t>(-type)] + static_cast<uint32_t>(n));
            return;
        }
        own.clear();
        forEachOi(e->evtOiList, [&](int p) {
            own.push_back(p);
            if (static_cast<uint32_t>(n) < oilBlockSize[static_cast<size_t>(p)])
                use(oilBlockStart[static_cast<size_t>(p)] + static_cast<uint32_t>(n));
        });
        // A collision is also listed under the object it is tested against, so that it is found
        // from either side. Object infos already listed are skipped, or the group would stand
        // twice in their list.
        if (n != 14) return;
        forEachOi(objectParamOiList(firstParam(e)), [&](int p) {
            if (std::find(own.begin(), own.end(), p) != own.end()) return;
            if (static_cast<uint32_t>(n) < oilBlockSize[static_cast<size_t>(p)])
                use(oilBlockStart[static_cast<size_t>(p)] + static_cast<uint32_t>(n));
        });
    };
    // Step 7: counting.
    if (first != nullptr) {
        for (tagEVG* g = first; g->evgSize != 0; g = evgNext(g)) {
            forEachListedCondition(g, [&](tagEVT* e) {
                forEachSlot(e, [&](uint32_t slot) { listPointers[slot]++; });
                if (e->evtFlags & EVFLAGS_ALWAYS) alwaysCount++;
            });
        }
    }
    // Step 8: room for every list, always list first.
    uint32_t size = alwaysCount * 8 + 4;
    // An entry takes 8 bytes and the end mark 4. With 2 always entries the first 20 bytes are
    // theirs, so a slot counting 3 starts at 20 and the next used one at 48. As the always list
    // comes first, no slot's list starts at 0, and 0 can mean an empty list.
    for (uint32_t& slot : listPointers) {
        if (slot == 0) continue;
        uint32_t count = slot;
        slot = size;
        size += count * 8 + 4;
    }
    // Filling the whole buffer with the end mark puts one behind each list before an entry is
    // written.
    eventPointers.assign(size / 4, static_cast<uint32_t>(END_OF_LIST));
    // The fill advances these copies, while listPointers keeps the starts.
    std::vector<uint32_t> cursors = listPointers;
    uint32_t alwaysCursor = 0;
    // Step 9.
    if (rhPtr != nullptr) {
        rhPtr->rh4PosOnLoop.clear();
        rhPtr->rh4ComplexOnLoop = false;
    }
    // Step 10: filling.
    auto append = [this](uint32_t& cursor, uint32_t group, uint32_t condition) {
        eventPointers[cursor / 4] = group;
        eventPointers[cursor / 4 + 1] = condition;
        cursor += 8;
    };
    if (first != nullptr) {
        for (tagEVG* g = first; g->evgSize != 0; g = evgNext(g)) {
            const uint32_t groupOffset = offsetOf(g);
            forEachListedCondition(g, [&](tagEVT* e) {
                const uint32_t condOffset = offsetOf(e);
                if (e->evtFlags & EVFLAGS_ALWAYS) append(alwaysCursor, groupOffset, condOffset);
                forEachSlot(e, [&](uint32_t slot) { append(cursors[slot], groupOffset, condOffset); });
                if (e->evtCode != eventCode(OBJ_SYSTEM, -16) || rhPtr == nullptr) return;
                tagEXP* t = singleString(firstParam(e));
                const std::u16string* name = t != nullptr ? stringConstant(t) : nullptr;
                // A computed name can match a loop only at run time, so no entry is prepared and
                // the run is told that such conditions exist.
                if (name == nullptr) {
                    rhPtr->rh4ComplexOnLoop = true;
                    return;
                }
                int loopIndex = addFastLoop(*name);
                auto action = std::find_if(startLoopActions.begin(), startLoopActions.end(),
                                           [&](const auto& a) { return equalsIgnoringCase(a.second, *name); });
                if (action == startLoopActions.end()) return;
                auto& loops = rhPtr->rh4PosOnLoop;
                auto entry = std::find_if(loops.begin(), loops.end(),
                                          [&](const auto& l) { return equalsIgnoringCase(l->name, *name); });
                if (entry == loops.end()) {
                    auto l = std::make_unique<CPosOnLoop>();
                    l->name = *name;
                    l->loopIndex = loopIndex;
                    loops.push_back(std::move(l));
                    entry = loops.end() - 1;
                }
                // posPairs is closed by -1. That end mark is overwritten with the group's offset,
                // then the OR flag and a new -1 follow, so [-1] becomes [group, flag, -1] and
                // grows by two for each further condition.
                int32_t orFlag = g->evgFlags & EVGFLAGS_ORINGROUP;
                (*entry)->posPairs.back() = static_cast<int32_t>(groupOffset);
                (*entry)->posPairs.push_back(orFlag);
                (*entry)->posPairs.push_back(-1);
                (*entry)->bOR = (*entry)->bOR || orFlag != 0;
                // The entry's index plus one, so the first entry gives 1 and 0 still means none.
                firstParam(action->first)->setEvpW(0, static_cast<int16_t>(entry - loops.begin() + 1));
            });
        }
    }
    // Step 11.
    startLoopActions.clear();
    rh4TimerEventsBase = systemEventList(OBJ_TIMER, -3);
    // Step 12: wrapping and obstacle lists.
    makeLimitLists();
    colBuffer.clear();
    // Step 13 was done with the layout. Step 14.
    giveObjectsTheirLists();
    // Step 15.
    finaliseColList();
    // The always list is at offset 0, so the start of the buffer is its address; eventPointers
    // must not be resized while this pointer is in use.
    rhEventAlways = alwaysCount > 0 ? eventPointers.data() : nullptr;
    bReady = true;
    return 0;
}

void CEventProgram::makeLimitLists() {
    for (size_t i = 0; i < oilCount(); i++) {
        CObjInfo* oil = rhPtr->rhOiList[i].get();
        if (oil == nullptr) continue;
        oil->oilEvents = oilBlockStart[i];
        if ((oil->oilOEFlags & 0x10) == 0) continue;
        uint8_t wrap = 0;
        if (12 < oilBlockSize[i]) {
            // Goes through the groups listed for this object info's condition -12. Where the group
            // also has action 8 of the type, the condition's first word is added to the wrap bits:
            // words 1 and 2 in two groups give 3.
            uint32_t offset = listPointers[oilBlockStart[i] + 12];
            const uint32_t* list = offset != 0 ? eventList(offset) : nullptr;
            for (; list != nullptr && list[0] != static_cast<uint32_t>(END_OF_LIST); list += 2) {
                tagEVG* g = groupAt(list[0]);
                tagEVT* cond = eventAt(list[1]);
                tagEVT* a = evgFirstAct(g);
                bool wraps = false;
                for (int k = 0; k < g->evgNAct; k++, a = evtNext(a))
                    wraps = wraps || a->evtCode == eventCode(oil->oilType, 8);
                if (wraps && cond->evtNParams > 0) wrap |= static_cast<uint8_t>(evtParams(cond)->evpW(0));
            }
        }
        oil->oilWrap = wrap;
        // The obstacle lists of the object infos share limitBuffer, so doubles are looked for from
        // start on: the same obstacle may well appear in another's list.
        size_t start = limitBuffer.size();
        for (size_t c = 0; c + 1 < colBuffer.size() && colBuffer[c] != -1; c += 2) {
            if (colBuffer[c] != oil->oilOi) continue;
            int16_t v = colBuffer[c + 1];
            if (v < 0) {
                oil->oilLimitFlags |= v;
            } else if (std::find(limitBuffer.begin() + static_cast<std::ptrdiff_t>(start), limitBuffer.end(), v) ==
                       limitBuffer.end()) {
                limitBuffer.push_back(v);
            }
        }
        if (limitBuffer.size() > start) {
            oil->oilLimitList = static_cast<int64_t>(start);
            limitBuffer.push_back(-1);
        }
    }
}

void CEventProgram::giveObjectsTheirLists() {
    if (rhPtr == nullptr) return;
    const int leFlags = rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->leFlags : 0;
    for (size_t i = 0; i < oilCount(); i++) {
        CObjInfo* oil = rhPtr->rhOiList[i].get();
        if (oil == nullptr) continue;
        for (int16_t n = oil->oilObject; n >= 0;) {
            CObject* o = rhPtr->objectAt(n);
            if (o == nullptr) break;
            // Condition -n of the object is at hoEvents[n]. The pointer leads into the storage of
            // listPointers, so every assembly has to hand it out again.
            o->hoEvents = listPointers.data() + oil->oilEvents;
            o->hoOiList = oil;
            o->hoLimitFlags = oil->oilLimitFlags;
            if ((o->hoOEFlags & 0x10) && o->rom) o->rom->rmWrapping = oil->oilWrap;
            if ((o->hoOEFlags & 0x200) && (o->hoLimitFlags & 0x0100) == 0) setObjectSpriteColFlag(o, false);
            if ((o->hoOEFlags & 0x8000) == 0) {
                // 0x0100 or 0x0400 alone is enough, while 0x0200 counts only with bit 0x20 of the
                // frame's flags. Objects with 0x8000 are passed over and keep their 0x4000 bit.
                bool awake = ((o->hoLimitFlags & 0x0200) && (leFlags & 0x20)) || (o->hoLimitFlags & (0x0100 | 0x0400));
                if (awake)
                    o->hoOEFlags |= 0x4000;
                else
                    o->hoOEFlags &= ~0x4000;
            }
            n = o->hoNumNext;
        }
    }
}
