#pragma once
// Font records of the font bank, in the writer's string mode: 108 bytes with
// 16-bit strings, 76 bytes with 8-bit strings.
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/ByteWriter.h"

namespace dwzw {

struct FontRecord {
    int32_t handle = -1;  // -1: addFont gives the next free one; written as it is
    int32_t lfHeight = -12;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    // A fixed field of 32 characters, cut at 32 (then without terminator).
    std::string faceName = "Arial";
};

void writeFontRecord(ByteWriter& w, const FontRecord& f);
std::vector<uint8_t> fontRecordBytes(const FontRecord& f, bool unicode);

}  // namespace dwzw
