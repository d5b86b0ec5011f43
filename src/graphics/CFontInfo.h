#pragma once
// A font description passed between objects, events and the edit box.
#include <cstdint>
#include <string>

class CFontInfo {
public:
    int32_t lfHeight = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    std::u16string lfFaceName;
};
