/*
 * Finds an event's parameters and the first token of their expressions inside the block. When the
 * one asked for is absent or of another kind, the lookups answer from two static buffers instead.
 * Those are shared, so a later fallback call overwrites what an earlier pointer sees.
 */
#include "events/EventRecords.h"

namespace {
// Laid anew at each hand-out: routines may write into their parameters.
alignas(4) uint8_t emptyParam[4];
// An integer constant 0, then the end of the stream.
alignas(4) uint8_t zeroStream[16];
}  // namespace

eventParam* evtParam(tagEVT* e, int n) {
    if (n < 0 || n >= e->evtNParams) {
        poke16(emptyParam, 4);
        poke16(emptyParam + 2, 0);
        return reinterpret_cast<eventParam*>(emptyParam);
    }
    eventParam* p = evtParams(e);
    for (int i = 0; i < n; i++) p = evpNext(p);
    return p;
}

eventParam* evtParam(tagEVT* e, int n, bool (*kindOk)(int kind)) {
    eventParam* p = evtParam(e, n);
    return kindOk(p->evpCode) ? p : evtParam(e, -1);
}

tagEXP* evpFirstExp(eventParam* p) {
    if (isExpressionParam(p->evpCode)) return reinterpret_cast<tagEXP*>(p->evpData() + 2);
    std::memset(zeroStream, 0, sizeof zeroStream);
    poke32(zeroStream, eventCode(OBJ_SYSTEM, 0));
    // Size 10 is the 6-byte token header plus the int32; the zeros from byte 10 on then read as
    // EXP_END.
    poke16(zeroStream + 4, 10);
    return reinterpret_cast<tagEXP*>(zeroStream);
}

tagEXP* evpFirstConstant(eventParam* p) {
    tagEXP* t = evpFirstExp(p);
    if (!isExpressionParam(p->evpCode)) return t;
    // The tokens start after the comparison code.
    constexpr size_t first = 2;
    if (!p->holds(first, sizeof(tagEXP))) return nullptr;
    size_t data = 0;
    if (t->expCode == eventCode(OBJ_SYSTEM, 0))
        data = 4;
    else if (t->expCode == eventCode(OBJ_SYSTEM, 23))
        data = 8;
    else
        return nullptr;
    const int size = t->expSize;
    // The extra 4 bytes cover the next token's code: an integer token of size 10 needs evpSize of
    // at least 4 + 2 + 10 + 4 = 20.
    if (size < static_cast<int>(sizeof(tagEXP) + data) || !p->holds(first, static_cast<size_t>(size) + 4))
        return nullptr;
    return t;
}
