#pragma once
// The run-time record of one object info in the running frame: its chain of
// instances (newest first), their count and what the event program keeps per
// object info.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class COI;

class CObjInfo {
public:
    // Takes the fields of an object info and its definition (when loaded).
    void copyData(const COI* oi);
    std::string description() const;

    int16_t oilOi = 0;
    int16_t oilListSelected = 0;
    int16_t oilType = 0;
    int16_t oilObject = static_cast<int16_t>(0x8000);
    uint32_t oilEvents = 0;
    uint8_t oilWrap = 0;
    bool oilNextFlag = false;
    int oilNObjects = 0;
    int oilActionCount = 0;
    int oilActionLoopCount = 0;
    int oilCurrentRoutine = 0;
    int oilCurrentOi = 0;
    int oilNext = 0;
    int oilEventCount = 0;
    int oilNumOfSelected = 0;
    int oilEventCountOR = 0;
    int32_t oilOEFlags = 0;
    int16_t oilLimitFlags = -1;
    int64_t oilLimitList = -1;
    int16_t oilOIFlags = 0;
    int16_t oilOCFlags2 = 0;
    int32_t oilInkEffect = 0;
    int32_t oilEffectParam = 0;
    int16_t oilHFII = -1;
    int32_t oilBackColor = 0;
    std::array<int16_t, 8> oilQualifiers{};
    std::optional<std::u16string> oilName;
    // Pairs ended by a pair whose first value is -1; empty: no list.
    std::vector<int16_t> oilColList;
};
