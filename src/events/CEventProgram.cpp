#include "events/CEventProgram.h"

#include <cstring>

#include "application/CRunApp.h"
#include "runtime/CObject.h"
#include "services/CFile.h"

CEventProgram::CEventProgram(CRunApp* a) : app(a) {}

CEventProgram::~CEventProgram() = default;

void CEventProgram::clearEvents() {
    eventBlock.clear();
    qualifiers.clear();
    for (auto& t : rhEvents) t.clear();
    eventPointers = nullptr;
    rhEventAlways = 0;
    limitBuffer.clear();
}

bool CEventProgram::load() {
    clearEvents();
    CFile& f = *app->file;
    while (true) {
        if (f.remaining() < 4) return false;
        uint8_t tag[4];
        f.readACharBuffer(tag, 4);
        if (std::memcmp(tag, "ER>>", 4) == 0) {
            int16_t most = f.readAShort();
            maxObjects = most < 300 ? 300 : most;
            nOI = f.readAShort();
            nPlayers = f.readAShort();
            for (auto& n : nConditions) n = f.readAShort();
            int16_t nq = f.readAShort();
            if (nq < 0 || static_cast<uint64_t>(nq) * 4 > f.remaining()) return false;
            qualifiers.resize(static_cast<size_t>(nq) * 2);
            for (auto& q : qualifiers) q = f.readAShort();
        } else if (std::memcmp(tag, "ERes", 4) == 0) {
            int32_t size = f.readAInt();
            if (size < 0 || static_cast<uint64_t>(size) > f.length()) return false;
            eventBlock.reserve(static_cast<size_t>(size));
        } else if (std::memcmp(tag, "ERev", 4) == 0) {
            int32_t size = f.readAInt();
            if (size < 0 || static_cast<uint64_t>(size) > f.remaining()) return false;
            size_t at = eventBlock.size();
            eventBlock.resize(at + static_cast<size_t>(size));
            f.readACharBuffer(eventBlock.data() + at, static_cast<uint64_t>(size));
        } else if (std::memcmp(tag, "<<ER", 4) == 0) {
            return !f.isOverrun();
        } else {
            return false;
        }
        if (f.isOverrun()) return false;
    }
}

void CEventProgram::enumSounds(CSoundBank*) {}
void CEventProgram::prepareProgram() {}
void CEventProgram::assemblePrograms() {}
void CEventProgram::unBranchPrograms() {}
int CEventProgram::getCollisionFlags() const { return 0; }

void CEventProgram::computeEventList(uint32_t, CObject*) {}

void CEventProgram::handle_GlobalEvents(int32_t code) {
    uint32_t list = systemEventList(static_cast<int16_t>(code & 0xFFFF), code >> 16);
    if (list != 0) computeEventList(list, nullptr);
}

bool CEventProgram::handle_Event(CObject* object, int32_t code) {
    rhCurCode = code;
    if (object == nullptr || object->hoEvents == nullptr) return false;
    int n = -(code >> 16);
    if (n < 0) return false;
    uint32_t list = object->hoEvents[n];
    if (list == 0) return false;
    computeEventList(list, object);
    return true;
}

void CEventProgram::push_Event(int kind, int32_t code, int32_t param, CObject* object, int16_t oi) {
    if (!rh2PushedEvents) rh2PushedEvents = std::make_unique<std::vector<PushedEvent>>();
    rh2PushedEvents->push_back(PushedEvent{kind, code, param, object, oi});
}

void CEventProgram::handle_PushedEvents() {
    if (!rh2PushedEvents) return;
    // Events pushed while these run are appended and handled too.
    for (size_t i = 0; i < rh2PushedEvents->size(); i++) {
        PushedEvent e = (*rh2PushedEvents)[i];
        if (e.code == 0) continue;
        rhCurParam = e.param;
        rhCurOi = e.oi;
        if (e.kind == 0)
            handle_GlobalEvents(e.code);
        else
            handle_Event(e.object, e.code);
    }
    rh2PushedEvents.reset();
}

void CEventProgram::compute_TimerEvents() {}
void CEventProgram::handle_TimerEvents() {}

uint32_t CEventProgram::systemEventList(int type, int number) const {
    if (type > -1 || type < -7 || number >= 0) return 0;
    const auto& table = rhEvents[static_cast<size_t>(-type)];
    size_t i = static_cast<size_t>(-number);
    return i < table.size() ? table[i] : 0;
}
