#pragma once
// The common definition (OC) of frame objects: every object-info kind but the
// two backdrop kinds. It owns the sub-definitions read from offsets inside its
// record.
//
// A sub-record whose offset lies outside the record, whose counts or sizes are
// impossible or which runs past the record's end is dropped: its pointer stays
// null, as for a sub-record the data file leaves out.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "application/CAnimHeader.h"
#include "application/CDefObject.h"
#include "application/CMoveDef.h"
#include "application/COC.h"
#include "graphics/CTransitionData.h"

class CObjectCommon : public COC {
public:
    int32_t ocOEFlags = 0;
    std::array<int16_t, 8> ocQualifiers{};
    int16_t ocFlags2 = 0;
    int16_t ocOEPrefs = 0;
    int32_t ocIdentifier = 0;
    int32_t ocBackColor = 0;
    std::unique_ptr<CTransitionData> ocFadeIn;
    std::unique_ptr<CTransitionData> ocFadeOut;
    std::unique_ptr<CMoveDefList> ocMovements;
    std::unique_ptr<CDefValues> ocValues;
    std::unique_ptr<CDefStrings> ocStrings;
    std::unique_ptr<CAnimHeader> ocAnimations;
    std::unique_ptr<CDefCounters> ocCounters;
    // Kind data of texts, questions (CDefTexts) and sub-applications
    // (CDefPXE), or a counter's range (CDefCounter): read it through the
    // typed accessors below, which answer null for another class.
    std::unique_ptr<CDefObject> ocObject;
    std::vector<uint8_t> ocExtension;  // empty: no private data
    int32_t ocExtLength = 0;
    int32_t ocVersion = 0;
    int32_t ocID = 0;
    int32_t ocPrivate = 0;
    COI* pCOI = nullptr;

    // Reads the record at the reader's position; the end of the reader's data
    // is the end of the record. Clears the reader's overrun mark.
    void load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageEnum, IEnum* fontEnum) override;

    CDefTexts* texts() const { return dynamic_cast<CDefTexts*>(ocObject.get()); }
    CDefCounter* counter() const { return dynamic_cast<CDefCounter*>(ocObject.get()); }
    CDefPXE* pxe() const { return dynamic_cast<CDefPXE*>(ocObject.get()); }
};
