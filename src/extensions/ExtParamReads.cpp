/*
 * Finds a parameter of an event by its index and turns it into a plain value. Where a kind is
 * passed, a record of that kind holds the value itself, and another kind is evaluated as an
 * expression through CRun.
 */
#include "extensions/ExtParamReads.h"

#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/PositionParams.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

namespace extparams {

eventParam* param(tagEVT* evt, int n) { return evtParam(evt, n); }

int16_t word(tagEVT* evt, int n) { return param(evt, n)->word(0); }

int32_t expressionInt(CRun* rh, tagEVT* evt, int n) { return rh->get_EventExpressionInt(param(evt, n)); }

int32_t dwordOrExpression(CRun* rh, tagEVT* evt, int n, int kind) {
    eventParam* p = param(evt, n);
    return p->evpCode == kind ? p->dword(0) : rh->get_EventExpressionInt(p);
}

int32_t wordOrExpression(CRun* rh, tagEVT* evt, int n, int kind) {
    eventParam* p = param(evt, n);
    return p->evpCode == kind ? p->word(0) : rh->get_EventExpressionInt(p);
}

// Packs y into the high 16 bits and x into the low 16: x 100, y 50 gives 3276900. The mask keeps a
// negative x from spilling into y. A position that can't be read gives 0, the same as the point 0,
// 0.
int32_t position(CRun* rh, tagEVT* evt, int n) {
    int x = 0, y = 0, dir = -1;
    bool repeat = false;
    if (!evt_ReadPositionParam(rh, evtParam(evt, n, isPositionParam), 0, &x, &y, &dir, &repeat, nullptr)) return 0;
    return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}

// Swaps the lowest and third bytes, for stored colours and expressions alike: 0x0000FF becomes
// 0xFF0000.
int32_t colour(CRun* rh, tagEVT* evt, int n) {
    auto c = static_cast<uint32_t>(dwordOrExpression(rh, evt, n, KIND_COLOUR));
    return static_cast<int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

std::u16string text(CRun* rh, tagEVT* evt, int n, int kind, bool wide) {
    eventParam* p = param(evt, n);
    if (p->evpCode != kind) return rh->get_EventExpressionString(p);
    // Up to the first zero or the end of the record, whichever comes first.
    size_t size = p->evpSize > 4 ? static_cast<size_t>(p->evpSize) - 4 : 0;
    const uint8_t* data = p->evpData();
    if (wide) {
        std::u16string s;
        // Units are stored low byte first, so 0x41 0x00 is "A". An odd last byte is left unread.
        for (size_t i = 0; i + 1 < size; i += 2) {
            auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
            if (c == 0) break;
            s.push_back(c);
        }
        return s;
    }
    size_t len = 0;
    while (len < size && data[len] != 0) len++;
    return cp1252ToUtf16(data, len);
}

std::u16string expressionString(CRun* rh, tagEVT* evt, int n) { return rh->get_EventExpressionString(param(evt, n)); }

double expressionDouble(CRun* rh, tagEVT* evt, int n) {
    CValue* v = rh->get_EventExpressionAny(param(evt, n));
    // An expression without a value counts as 0.0.
    return v != nullptr ? v->getDouble() : 0.0;
}

}  // namespace extparams
