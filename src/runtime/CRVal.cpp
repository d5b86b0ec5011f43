#include "runtime/CRVal.h"

#include <algorithm>

#include "application/CDefObject.h"
#include "application/CObjectCommon.h"

void CRVal::initWithHO(CObject*, CObjectCommon* oc, CCreateObjectInfo*) {
    rvValueFlags = 0;
    rvNumberOfValues = kInitialValues;
    rvValues.assign(kInitialValues, CValue(0));
    rvStrings.fill(std::u16string());
    if (oc == nullptr) return;
    if (const CDefValues* dv = oc->ocValues.get()) {
        rvValueFlags = dv->flags;
        size_t n =
            std::min({static_cast<size_t>(std::max<int16_t>(dv->nValues, 0)), dv->values.size(), rvValues.size()});
        for (size_t i = 0; i < n; i++) rvValues[i].forceInt(dv->values[i]);
    }
    if (const CDefStrings* ds = oc->ocStrings.get()) {
        size_t n =
            std::min({static_cast<size_t>(std::max<int16_t>(ds->nStrings, 0)), ds->strings.size(), rvStrings.size()});
        for (size_t i = 0; i < n; i++) rvStrings[i] = ds->strings[i];
    }
}

CValue& CRVal::getValue(int n) {
    if (n >= 0 && static_cast<size_t>(n) < rvValues.size()) return rvValues[static_cast<size_t>(n)];
    scratch.forceInt(0);
    return scratch;
}

bool CRVal::growValues(int n) {
    if (n < 0 || n > kMaxValueNumber) return false;
    if (n < rvNumberOfValues && static_cast<size_t>(n) < rvValues.size()) return true;
    rvValues.resize(std::max(rvValues.size(), static_cast<size_t>(n) + 10), CValue(0));
    rvNumberOfValues = static_cast<int32_t>(rvValues.size());
    return true;
}

const std::u16string& CRVal::getString(int n) const {
    static const std::u16string empty;
    return n >= 0 && n < kStrings ? rvStrings[static_cast<size_t>(n)] : empty;
}

void CRVal::setString(int n, const std::u16string& s) {
    if (n >= 0 && n < kStrings) rvStrings[static_cast<size_t>(n)] = s;
}
