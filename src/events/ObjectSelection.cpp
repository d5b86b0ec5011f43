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
    size_t q = static_cast<size_t>(n & 0x7FFF);
    if (q >= ev->qualToOiList.size()) return false;
    const std::vector<int16_t>& list = ev->qualToOiList[q]->qoiList;
    for (size_t i = 0; i + 1 < list.size() && list[i] != -1; i += 2) {
        const CObjInfo* oil = oiAt(list[i + 1]);
        if (oil != nullptr && oil->oilOi == object->hoOi) return true;
    }
    return false;
}
