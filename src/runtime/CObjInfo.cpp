/*
 * Copies an object info into its run-time record and describes that record as text for messages.
 * Run-time state such as oilNObjects is left alone by the copy.
 */
#include "runtime/CObjInfo.h"

#include "application/COI.h"
#include "application/CObjectCommon.h"
#include "services/Strings.h"

void CObjInfo::copyData(const COI* oi) {
    oilOi = oi->oiHandle;
    oilType = oi->oiType;
    oilOIFlags = oi->oiFlags;
    oilInkEffect = oi->oiInkEffect;
    oilEffectParam = oi->oiInkEffectParam;
    oilName = oi->oiName;
    // The cast gives null for a missing definition or one of another kind; these fields then keep
    // their previous values.
    if (auto* oc = dynamic_cast<const CObjectCommon*>(oi->oiOC.get())) {
        oilOEFlags = oc->ocOEFlags;
        oilOCFlags2 = oc->ocFlags2;
        oilBackColor = oc->ocBackColor;
        oilQualifiers = oc->ocQualifiers;
    }
}

std::string CObjInfo::description() const {
    return "CObjInfo: Name: '" + (oilName ? toUtf8(*oilName) : std::string()) + "' oi: " + std::to_string(oilOi) +
           "  nObjects: " + std::to_string(oilNObjects);
}
