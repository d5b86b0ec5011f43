#include "runtime/CRVal.h"

void CRVal::initWithHO(CObject*, CObjectCommon*, CCreateObjectInfo*) {
    rvValueFlags = 0;
    rvNumberOfValues = 26;
    rvValues.assign(26, CValue());
    rvStrings.assign(10, std::u16string());
}
