#pragma once
// Definitions of object infos: the base, backdrops and quick backdrops.
// Every other kind is a CObjectCommon (application/CObjectCommon.h).
//
// Loaders read through a reader bounded to the definition record: bytes past
// its end read as zeros, so a record cut short loads with zero fields.
#include <cstdint>

class CFile;
class COI;
class IEnum;

class COC {
public:
    virtual ~COC() = default;

    int16_t ocObstacleType = 0;
    int16_t ocColMode = 0;
    int32_t ocCx = 0;
    int32_t ocCy = 0;

    // Reads the record at the reader's position; type is the object info's kind.
    virtual void load(CFile& file, int16_t type, COI* coi) {}
    // Marks the images and fonts the definition uses (either may be null).
    virtual void enumElements(IEnum* imageEnum, IEnum* fontEnum) {}
};

class COCBackground : public COC {
public:
    int16_t ocImage = 0;
    COI* pCOI = nullptr;

    void load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageEnum, IEnum* fontEnum) override;
};

class COCQBackdrop : public COC {
public:
    int16_t ocBorderSize = 0;
    int32_t ocBorderColor = 0;
    int16_t ocShape = 0;
    int16_t ocFillType = 0;
    int16_t ocLineFlags = 0;
    int32_t ocColor1 = 0;
    int32_t ocColor2 = 0;
    int32_t ocGradientFlags = 0;
    int16_t ocImage = 0;
    COI* pCOI = nullptr;

    void load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageEnum, IEnum* fontEnum) override;
};
