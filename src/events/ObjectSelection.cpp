#include "events/ObjectSelection.h"

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

bool ObjectSelection::objectIsOfType(const CObject* object, int n) const {
    CRun* rh = object->hoAdRunHeader;
    if (rh == nullptr) return false;
    auto oiAt = [rh](int index) -> const CObjInfo* {
        if (index < 0 || index >= rh->rhMaxOI) return nullptr;
        return rh->rhOiList[static_cast<size_t>(index)].get();
    };
    if ((n & 0x8000) == 0) {
        const CObjInfo* oil = oiAt(n);
        return oil != nullptr && oil->oilOi == object->hoOi;
    }
    CEventProgram* ev = rh->rhEvtProg;
    if (ev == nullptr) return false;
    for (const auto& [qualifier, list] : ev->qualToOiList) {
        if (qualifier != (n & 0x7FFF)) continue;
        for (size_t i = 1; i < list.size(); i += 2) {
            const CObjInfo* oil = oiAt(list[i]);
            if (oil != nullptr && oil->oilOi == object->hoOi) return true;
        }
    }
    return false;
}
