#pragma once
// The object infos of the running frame that belong to one qualifier of the
// event header, and the state of spreading an action over their objects.
#include <cstdint>
#include <vector>

class CQualToOiList {
public:
    // Pairs (object-info handle, position in the frame's object-info table),
    // in table order, ended by (-1, -1); empty when no object info belongs.
    std::vector<int16_t> qoiList;
    int16_t nQoi = 0;  // int16 entries in the pairs, the end pair excluded
    int32_t qoiActionCount = 0;
    int16_t qoiCurrentOi = 0;
    int16_t qoiNext = 0;
    int32_t qoiActionPos = 0;
    int32_t qoiCurrentRoutine = 0;
    int32_t qoiActionLoopCount = 0;
    bool qoiNextFlag = false;
    bool qoiSelectedFlag = false;
};
