/*
 * Reads an object info in two stages: loadHeader for the header fields, then load for the
 * definition. load picks the class from oiType and the bytes from oiFileOffset and oiFileSize, so
 * all three must be set before it runs.
 */
#include "application/COI.h"

#include "application/CObjectCommon.h"
#include "application/ObjectKinds.h"
#include "services/CFile.h"

void COI::loadHeader(CFile& file) {
    oiHandle = file.readAShort();
    oiType = file.readAShort();
    oiFlags = file.readAShort();
    file.skipBytes(2);
    oiInkEffect = file.readAInt();
    oiInkEffectParam = file.readAInt();
}

void COI::load(CFile& file) {
    oiOC.reset();
    switch (oiType) {
        case OBJ_QBACKDROP:
            oiOC = std::make_unique<COCQBackdrop>();
            break;
        case OBJ_BACKDROP:
            oiOC = std::make_unique<COCBackground>();
            break;
        default:
            oiOC = std::make_unique<CObjectCommon>();
            break;
    }
    // The record is read through its own reader, so that no offset or count
    // inside it reaches beyond it.
    uint64_t size = 0;
    if (file.bytes() != nullptr && oiFileOffset < file.length()) {
        // The size is cut to what the data holds: with 1000 bytes, an offset of 900 and a size of
        // 300, 100 remain. Comparing by subtraction avoids a sum that could wrap.
        size = oiFileSize < file.length() - oiFileOffset ? oiFileSize : file.length() - oiFileOffset;
    }
    auto record = CFile::initWithBytes(size > 0 ? file.bytes() + oiFileOffset : nullptr, size);
    // The record's reader must decode strings the same way as the data file's.
    record->setUnicode(file.isUnicode());
    oiOC->load(*record, oiType, this);
    if (auto* oc = dynamic_cast<CObjectCommon*>(oiOC.get())) {
        // Positions inside the record reader are relative to the record.
        if (oc->ocFadeIn) oc->ocFadeIn->dataOffset += static_cast<int64_t>(oiFileOffset);
        if (oc->ocFadeOut) oc->ocFadeOut->dataOffset += static_cast<int64_t>(oiFileOffset);
    }
    oiLoadFlags = 0;
}

void COI::enumElements(IEnum* imageEnum, IEnum* fontEnum) {
    if (oiOC) oiOC->enumElements(imageEnum, fontEnum);
}
