#pragma once
// Test support for the common object routines: condition and action records
// built as the event block holds them, with their parameters, run on a frame
// built by hand whose objects get the parts a test asks for.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dwzwriter/Routines.h"
#include "events/CRoutines.h"
#include "events/EventRecords.h"
#include "events/ExpressionTokens.h"
#include "events/HandBuiltFrame.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRVal.h"

// A parameter's bytes: size, kind, data.
inline std::vector<uint8_t> rawParam(int16_t kind, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b(4 + data.size());
    const int16_t size = static_cast<int16_t>(b.size());
    std::memcpy(b.data(), &size, 2);
    std::memcpy(b.data() + 2, &kind, 2);
    std::memcpy(b.data() + 4, data.data(), data.size());
    return b;
}
inline std::vector<uint8_t> dwordParam(int16_t kind, int32_t v) {
    std::vector<uint8_t> d(4);
    std::memcpy(d.data(), &v, 4);
    return rawParam(kind, d);
}
// An expression parameter (see tokens()) with a comparison code and a kind.
inline std::vector<uint8_t> exprParam(const std::string& text, int16_t comparison = 0,
                                      int16_t kind = PARAM_EXPRESSION) {
    TokenStream s = tokens(text);
    std::memcpy(s.bytes.data() + 2, &kind, 2);
    std::memcpy(s.bytes.data() + 4, &comparison, 2);
    return s.bytes;
}

// A condition (negative number) or an action on an object-list value.
struct EventBytes {
    std::vector<uint8_t> b;
    EventBytes(dwzw::RoutineCode routine, int16_t oiList, const std::vector<std::vector<uint8_t>>& params,
               bool negated = false) {
        b.resize(routine.num < 0 ? CND_SIZE : ACT_SIZE);
        for (const auto& p : params) b.insert(b.end(), p.begin(), p.end());
        tagEVT* e = evt();
        e->evtSize = static_cast<int16_t>(b.size());
        e->evtCode = dwzw::code(routine);
        e->evtOiList = oiList;
        e->evtFlags2 = negated ? EVFLAG2_NOT : 0;
        e->evtNParams = static_cast<int8_t>(params.size());
    }
    tagEVT* evt() { return reinterpret_cast<tagEVT*>(b.data()); }
    eventParam* param(int n) { return evtParam(evt(), n); }
};

// A hand-built frame whose objects may be given parts.
struct PartsFrame : HandBuiltFrame {
    explicit PartsFrame(const std::vector<std::vector<Spot>>& spots) : HandBuiltFrame(spots) {
        ev.rh2EventCount = 1;
        ev.rh2ActionCount = 1;
        for (auto& o : run.rhObjectList) o->hoAdRunHeader = &run;
    }
    CRCom& roc(int n) {
        if (!obj(n)->roc) obj(n)->roc = std::make_unique<CRCom>();
        return *obj(n)->roc;
    }
    CRAni& roa(int n) {
        if (!obj(n)->roa) obj(n)->roa = std::make_unique<CRAni>();
        return *obj(n)->roa;
    }
    CRMvt& rom(int n) {
        if (!obj(n)->rom) obj(n)->rom = std::make_unique<CRMvt>();
        return *obj(n)->rom;
    }
    CRVal& rov(int n) {
        if (!obj(n)->rov) {
            obj(n)->rov = std::make_unique<CRVal>();
            obj(n)->rov->initWithHO(obj(n), nullptr, nullptr);
        }
        return *obj(n)->rov;
    }
    CRSpr& ros(int n) {
        if (!obj(n)->ros) {
            obj(n)->ros = std::make_unique<CRSpr>();
            obj(n)->ros->hoPtr = obj(n);
            obj(n)->ros->rsFlags = RSFLAG_VISIBLE;
        }
        return *obj(n)->ros;
    }
    // Runs a polled condition on fresh selections; answers it.
    bool polled(EventBytes& e) {
        ev.rh2EventCount++;
        return callCondition(e.evt(), &run);
    }
    // The numbers of the objects an object info keeps selected.
    std::vector<int> selected(int i) {
        std::vector<int> out;
        if (oil(i)->oilEventCount != ev.rh2EventCount) return {-1};
        for (int n = oil(i)->oilListSelected; n >= 0; n = obj(n)->hoNextSelected) out.push_back(n);
        return out;
    }
    // Runs an action once per object of its object info, as action
    // execution's passes do; the first pass has loop count 0.
    void act(EventBytes& e, int passes = 1) {
        ev.rh2ActionCount++;
        ev.rh2ActionOn = true;
        for (int i = 0; i < passes; i++) {
            ev.rh2ActionLoopCount = i;
            callAction(e.evt(), &run);
        }
        ev.rh2ActionOn = false;
    }
};
