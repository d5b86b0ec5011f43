#include "runtime/CRSpr.h"

#include "runtime/CCreateObjectInfo.h"
#include "runtime/CObject.h"

void CRSpr::initWithHO(CObject* ho, CObjectCommon*, CCreateObjectInfo* cob) {
    hoPtr = ho;
    rsLayer = cob->cobLayer;
    rsZOrder = cob->cobZOrder;
    if (cob->cobFlags & COF_HIDDEN) {
        rsCreaFlags |= 0x80;
        rsFlags = 0x1;
        if (ho->hoType == OBJ_TEXT) ho->hoFlags |= HOF_HIDDEN;
    } else {
        rsFlags |= 0x20;
    }
}
