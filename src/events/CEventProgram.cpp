/*
 * Reads a frame's event chunk into one byte block, checks that the block can be walked, and routes
 * events raised at run time to the assembled lists. load() takes the bytes through readChunk() and
 * has blockWalks() test their structure; walkers such as forEachParam() then follow the stored
 * sizes with no bounds check, so they depend on that test. Assembly fills listPointers and
 * eventPointers after loading, and a lookup that finds no list answers null or false. An event
 * runs at once through handle_GlobalEvents() or handle_Event(), or waits in push_Event()'s queue
 * until handle_PushedEvents().
 */
#include "events/CEventProgram.h"

#include <algorithm>
#include <cstring>

#include "application/CRunApp.h"
#include "application/CSoundBank.h"
#include "events/CRoutines.h"
#include "events/LoopRoutines.h"
#include "extensions/CExtLoader.h"
#include "graphics/CSprite.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

CEventProgram::CEventProgram(CRunApp* a) : app(a) {}

CEventProgram::~CEventProgram() {
    freeAssembledData();
    freeAllocatedStrings();
}

bool CEventProgram::load(uint64_t chunkEnd) {
    // The lists of a previous frame point into its block.
    unBranchPrograms();
    bReady = false;
    pEvents.clear();
    eventsLength = 0;
    freeAllocatedStrings();
    qualifiers.clear();
    nQualifiers = 0;
    // A chunk without a header keeps no size from the previous frame's.
    maxObjects = 500;
    // The order matters: blockWalks() needs the end words that readChunk() writes last. When
    // either fails the block is emptied, so firstGroup() answers null, but header values already
    // read stay as they are.
    if (readChunk(chunkEnd) && blockWalks()) return true;
    pEvents.clear();
    eventsLength = 0;
    return false;
}

// Reads tagged sections until the end tag, the only way to succeed. An unknown tag is passed over
// by its four bytes alone, and the next four are tried as a tag.
bool CEventProgram::readChunk(uint64_t chunkEnd) {
    CFile& f = *app->file;
    // The default chunkEnd is the largest 64-bit value, so the file length caps it. left() answers
    // 0 once the reader is past the end, where a plain unsigned subtraction would wrap to a huge
    // number.
    const uint64_t end = std::min(chunkEnd, f.length());
    auto left = [&]() -> uint64_t { return f.getFilePointer() < end ? end - f.getFilePointer() : 0; };
    size_t writePos = 0;
    while (true) {
        if (left() < 4) return false;
        uint8_t tag[4];
        f.readACharBuffer(tag, 4);
        if (std::memcmp(tag, "ER>>", 4) == 0) {
            // 42 bytes: three int16 values, the 17 condition counts and the qualifier count.
            if (left() < 2 * (3 + 17 + 1)) return false;
            int16_t most = f.readAShort();
            // 300 is the floor: a header asking for 120 gives 300, one asking for 1000 keeps 1000.
            maxObjects = most <= 300 ? 300 : most;
            maxOi = f.readAShort();
            nPlayers = f.readAShort();
            for (auto& n : nConditions) n = f.readAShort();
            nQualifiers = f.readAShort();
            if (nQualifiers > 0) {
                // An entry is two int16, hence 4 bytes. Checking before the resize keeps a false
                // count from reserving entries the chunk cannot fill.
                if (left() < static_cast<uint64_t>(nQualifiers) * 4) return false;
                qualifiers.resize(static_cast<size_t>(nQualifiers));
                for (auto& q : qualifiers) {
                    q.qOi = f.readAShort();
                    q.qType = f.readAShort();
                }
            } else {
                nQualifiers = 0;
            }
        } else if (std::memcmp(tag, "ERes", 4) == 0) {
            if (left() < 4) return false;
            int32_t size = f.readAInt();
            // The records follow in this chunk: a larger size is not data.
            if (size < 0 || static_cast<uint64_t>(size) > left()) return false;
            // The 4 extra bytes are room for the two end words.
            pEvents.assign(static_cast<size_t>(size) + 4, 0);
            writePos = 0;
        } else if (std::memcmp(tag, "ERev", 4) == 0) {
            if (left() < 4) return false;
            int32_t n = f.readAInt();
            if (n < 0 || static_cast<uint64_t>(n) > left()) return false;
            // More records than announced grow the block rather than
            // overrun it.
            if (writePos + static_cast<size_t>(n) + 4 > pEvents.size())
                pEvents.resize(writePos + static_cast<size_t>(n) + 4);
            // Several record sections append one after the other. With an announced size of 100,
            // sections of 60 and 40 bytes land at 0 and 60, and the end words take bytes 100 to
            // 103 without growing the block.
            f.readACharBuffer(pEvents.data() + writePos, static_cast<uint64_t>(n));
            writePos += static_cast<size_t>(n);
        } else if (std::memcmp(tag, "<<ER", 4) == 0) {
            if (writePos + 4 > pEvents.size()) pEvents.resize(writePos + 4);
            // The 0 stands where the next group's size would be and stops every walk over the
            // groups.
            poke16(pEvents.data() + writePos, 0);
            poke16(pEvents.data() + writePos + 2, -1);
            eventsLength = writePos;
            return !f.isOverrun();
        }
        if (f.isOverrun()) return false;
    }
}

namespace {

// The data the operand routine of a token reads after the token's size word.
size_t tokenDataRead(int32_t code) {
    if (codeType(code) >= 1) return 4;  // an object's handle and list position
    switch (code) {
        case eventCode(OBJ_SYSTEM, 0):  // int constant
            return 4;
        case eventCode(OBJ_SYSTEM, 23):  // double constant
            return 8;
        case eventCode(OBJ_SYSTEM, 24):  // named global value, named global string:
        case eventCode(OBJ_SYSTEM, 50):  // the index at data offset 4
            return 6;
        case EXP_STRING:  // assembly writes an index over the text's first int16
            return 2;
        default:
            return 0;
    }
}

// Whether a parameter's data hold what its kind is read for.
bool paramFits(const uint8_t* p, size_t size, int kind, bool unicode) {
    // The size includes the parameter's own size and kind words, 4 bytes in all. A PARAM_CREATE
    // therefore needs a size of at least 30.
    size_t data = size - 4;
    switch (kind) {
        case PARAM_OBJECT:
            return data >= 6;
        case PARAM_TIME:
        case PARAM_EVERY:
            return data >= 8;
        case PARAM_SAMPLE:
        case PARAM_SAMPLE2:
        case PARAM_SPARE25:
            return data >= 4;
        case PARAM_POSITION:
        case PARAM_SHOOT:
        case PARAM_ANIMATION_POSITION:
            return data >= 22;
        case PARAM_CREATE:
            return data >= 26;
        default:
            break;
    }
    if (!isExpressionParam(kind)) return true;
    // Tokens start after the size word, the kind word and one more int16. A token is an int32
    // code, an int16 size and its data, but the end token is only its code, so 4 bytes are checked
    // before 6.
    size_t t = 6;
    while (true) {
        if (t + 4 > size) return false;
        int32_t code = peek32(p + t);
        if (code == EXP_END) return true;
        if (t + 6 > size) return false;
        int16_t ts = peek16(p + t + 4);
        // A size below 6 would not even cover the token's own header, and a zero or negative one
        // would keep the walk from advancing.
        if (ts < 6 || t + static_cast<size_t>(ts) > size) return false;
        // The double constant, for instance, reads 8 bytes after the header, so its token must be
        // at least 14 long.
        if (static_cast<size_t>(ts) < 6 + tokenDataRead(code)) return false;
        if (code == EXP_STRING) {
            bool ended = false;
            if (unicode) {
                for (size_t c = t + 6; c + 2 <= t + static_cast<size_t>(ts) && !ended; c += 2)
                    ended = peek16(p + c) == 0;
            } else {
                for (size_t c = t + 6; c < t + static_cast<size_t>(ts) && !ended; c++) ended = p[c] == 0;
            }
            // The text's terminator has to lie inside the token, or reading the string would run
            // into the next one.
            if (!ended) return false;
        }
        t += static_cast<size_t>(ts);
    }
}

// Calls visit(eventParam*) for every parameter of the block.
template <typename Visit>
void forEachParam(tagEVG* g, Visit&& visit) {
    if (g == nullptr) return;
    // Actions follow the conditions directly, so one loop over the summed counts reaches both.
    for (; g->evgSize != 0; g = evgNext(g)) {
        tagEVT* e = evgFirstEvt(g);
        for (int i = 0; i < g->evgNCond + g->evgNAct; i++, e = evtNext(e)) {
            eventParam* p = evtParams(e);
            for (int k = 0; k < e->evtNParams; k++, p = evpNext(p)) visit(p);
        }
    }
}

}  // namespace

bool CEventProgram::blockWalks() const {
    const uint8_t* b = pEvents.data();
    const size_t n = pEvents.size();
    const bool unicode = app->bUnicode;
    size_t g = 0;
    while (true) {
        if (g + 2 > n) return false;
        int16_t gs = peek16(b + g);
        if (gs == 0) return true;
        // Group sizes are stored negative: -120 means 120 bytes. A positive size, or one too small
        // for the group header, is refused.
        if (gs > -static_cast<int>(EVG_SIZE) || g + static_cast<size_t>(-gs) > n) return false;
        const size_t gEnd = g + static_cast<size_t>(-gs);
        const int nCond = b[g + 2];
        const int nEvents = nCond + b[g + 3];
        size_t e = g + EVG_SIZE;
        for (int i = 0; i < nEvents; i++) {
            if (e + ACT_SIZE > gEnd) return false;
            const bool condition = i < nCond;
            const size_t header = condition ? CND_SIZE : ACT_SIZE;
            int16_t es = peek16(b + e);
            int32_t code = peek32(b + e + 2);
            // Conditions have negative numbers and actions do not. Position in the group picks the
            // header size here, so a code that disagrees with its position would have its
            // parameters looked for at the wrong place.
            if ((codeNum(code) < 0) != condition) return false;
            if (es < static_cast<int>(header) || e + static_cast<size_t>(es) > gEnd) return false;
            // The count is a signed byte: 200 reads as -56 and is refused.
            const int nParams = static_cast<int8_t>(b[e + 12]);
            if (nParams < 0) return false;
            // The block opener's state word sits in its first parameter.
            if (i == 0 && code == CNDL_GROUP && nParams < 1) return false;
            const size_t eEnd = e + static_cast<size_t>(es);
            size_t p = e + header;
            for (int k = 0; k < nParams; k++) {
                if (p + 6 > eEnd) return false;
                int16_t ps = peek16(b + p);
                if (ps < 6 || p + static_cast<size_t>(ps) > eEnd) return false;
                if (!paramFits(b + p, static_cast<size_t>(ps), peek16(b + p + 2), unicode)) return false;
                p += static_cast<size_t>(ps);
            }
            e = eEnd;
        }
        // Moves on by the group's own size, so bytes left over after its last event are accepted.
        g = gEnd;
    }
}

void CEventProgram::enumSounds(CSoundBank* bank) {
    forEachParam(firstGroup(), [bank](eventParam* p) {
        if (p->evpCode == PARAM_SAMPLE || p->evpCode == PARAM_SAMPLE2) {
            bank->setToLoad(p->evpW(0));
            bank->setFlags(p->evpW(0), p->evpW(1));
        }
    });
}

// The results are combined over the whole block: one parameter of 1 and another of 2 give 3. Other
// values add nothing.
int CEventProgram::getCollisionFlags() {
    int flags = 0;
    forEachParam(firstGroup(), [&flags](eventParam* p) {
        if (p->evpCode != PARAM_COLLISIONFLAGS) return;
        if (p->evpW(0) == 1) flags |= 1;
        if (p->evpW(0) == 2) flags |= 2;
    });
    return flags;
}

// n counts from 0. With n at or above the action count the result is the position just after the
// last action, which is not an action record.
tagEVT* CEventProgram::evg_FindAction(tagEVG* evg, int n) {
    tagEVT* e = evgFirstAct(evg);
    for (int i = 0; i < n && i < evg->evgNAct; i++) e = evtNext(e);
    return e;
}

// Sets a bit and answers whether it was set before, so a caller can do something once per index.
// Index 37 is bit 5 of word 1. The index must not be negative, and the array must reach its word.
bool CEventProgram::bts(uint32_t* array, int index) {
    uint32_t bit = 1u << (index % 32);
    bool was = (array[index / 32] & bit) != 0;
    array[index / 32] |= bit;
    return was;
}

// Leaves the table absent rather than empty, and stringConstant() answers null until it is made
// again.
void CEventProgram::freeAllocatedStrings() { allocatedStrings.reset(); }

void CEventProgram::freeAssembledData() {
    bReady = false;
    unBranchPrograms();
    qualifiers.clear();
    nQualifiers = 0;
    pEvents.clear();
    eventsLength = 0;
    rh2PushedEvents.reset();
}

// Drops what assembly built but leaves the event block alone. With listPointers empty,
// systemEventList() and handle_Event() find nothing, and locally kept loop names number from 0
// again.
void CEventProgram::unBranchPrograms() {
    qualToOiList.clear();
    limitBuffer.clear();
    listPointers.clear();
    eventPointers.clear();
    rhEvents = {};
    rhEventAlways = nullptr;
    rh4TimerEventsBase = nullptr;
    fastLoopNames.clear();
}

const std::u16string* CEventProgram::stringConstant(const tagEXP* token) const {
    if (!allocatedStrings) return nullptr;
    // Valid only after assembly, which replaces the start of the token's text with this index.
    int16_t i = peek16(token->expData());
    if (i < 0 || static_cast<size_t>(i) >= allocatedStrings->size()) return nullptr;
    return &(*allocatedStrings)[static_cast<size_t>(i)];
}

int CEventProgram::extensionConditionCount(int16_t type) const {
    return app != nullptr && app->extLoader ? app->extLoader->getNumberOfConditions(type) : 0;
}

// Names that sameLoopName() matches share one number in the local list. With a frame runtime the
// number is whatever it hands back, or -1 if it sets none.
int CEventProgram::addFastLoop(const std::u16string& name) {
    if (rhPtr != nullptr) {
        int number = -1;
        rhPtr->addFastLoop(name, &number);
        return number;
    }
    for (size_t i = 0; i < fastLoopNames.size(); i++)
        if (sameLoopName(fastLoopNames[i], name)) return static_cast<int>(i);
    fastLoopNames.push_back(name);
    return static_cast<int>(fastLoopNames.size() - 1);
}

void CEventProgram::setObjectSpriteColFlag(CObject* o, bool on) {
    if (o == nullptr || !o->roc || o->roc->rcSprite == nullptr) return;
    o->roc->rcSprite->setSpriteColFlag(on ? SF_COLLIDABLE : 0);
}

const uint32_t* CEventProgram::eventList(uint32_t offset) const {
    // Offsets are in bytes and entries are 4 bytes wide, so offset 12 is entry 3. The pointer
    // returned is good only until eventPointers changes.
    size_t i = offset / 4;
    return i < eventPointers.size() ? eventPointers.data() + i : nullptr;
}

void CEventProgram::handle_GlobalEvents(int32_t code) {
    // Raised globally: the first condition is asked in its triggered form.
    const uint32_t* list = systemEventList(codeType(code), codeNum(code));
    if (list != nullptr) computeEventList(list, globalEventObject());
}

bool CEventProgram::handle_Event(CObject* object, int32_t code) {
    // Set even when the object turns out to have no list for the code.
    rhCurCode = code;
    if (object == nullptr || object->hoEvents == nullptr || object->hoOiList == nullptr || listPointers.empty())
        return false;
    int n = -codeNum(code);
    // hoEvents carries no length, so the slot is checked by its place in listPointers. This relies
    // on hoEvents pointing at slot oilEvents of that vector.
    if (n <= 0 || object->hoOiList->oilEvents + static_cast<size_t>(n) >= listPointers.size()) return false;
    uint32_t offset = object->hoEvents[n];
    // Slot value 0 means no list, so no real list can start at offset 0.
    if (offset == 0) return false;
    const uint32_t* list = eventList(offset);
    if (list == nullptr) return false;
    computeEventList(list, object);
    return true;
}

// The object pointer is kept as given, so the object must still exist when the queue is handled.
void CEventProgram::push_Event(int kind, int32_t code, int32_t param, CObject* object, int16_t oi) {
    if (!rh2PushedEvents) rh2PushedEvents = std::make_unique<std::vector<PushedEvent>>();
    rh2PushedEvents->push_back(PushedEvent{kind, code, param, object, oi});
}

void CEventProgram::handle_PushedEvents() {
    if (!rh2PushedEvents) return;
    // Events pushed while these run are appended and handled too.
    for (size_t i = 0; i < rh2PushedEvents->size(); i++) {
        // A copy, because a handler may push another event and the vector may then move its
        // elements.
        PushedEvent e = (*rh2PushedEvents)[i];
        if (e.code == 0) continue;
        // The parameter and object info are set before the event runs, since its conditions are
        // evaluated during the call.
        rhCurParam = e.param;
        rhCurOi = e.oi;
        if (e.kind == 0)
            handle_GlobalEvents(e.code);
        else if (e.kind == 1)
            handle_Event(e.object, e.code);
    }
    rh2PushedEvents.reset();
}

const uint32_t* CEventProgram::systemEventList(int type, int number) const {
    if (type > -1 || type < -7 || number >= 0 || listPointers.empty()) return nullptr;
    // The counts are stored from type -7 up: type -7 uses entry 0 and type -1 entry 6. For type
    // -3, number -2, the limit is nConditions[4] and the slot is rhEvents[3] + 2.
    if (-number > nConditions[static_cast<size_t>(7 + type)]) return nullptr;
    size_t slot = rhEvents[static_cast<size_t>(-type)] + static_cast<size_t>(-number);
    if (slot >= listPointers.size() || listPointers[slot] == 0) return nullptr;
    return eventList(listPointers[slot]);
}
