#pragma once
// One object info: a kind of object the author defined, with the position of
// its definition in the data file. The definition is read only while a frame
// that needs it is loaded.
#include <cstdint>
#include <memory>
#include <string>

#include "application/COC.h"

class CFile;
class IEnum;

class COI {
public:
    static constexpr int16_t OIF_GLOBAL = 0x4;      // objects carried between frames
    static constexpr int16_t OIF_CURRENT = 0x10;    // used by the current frame outside backdrops
    static constexpr int32_t OILF_TORELOAD = 0x20;  // read the definition again at the next load

    int16_t oiHandle = 0;
    int16_t oiType = 0;
    int16_t oiFlags = 0;
    int32_t oiInkEffect = 0;
    int32_t oiInkEffectParam = 0;
    std::u16string oiName;      // empty when the bank gives none
    std::unique_ptr<COC> oiOC;  // null when not loaded
    uint64_t oiFileOffset = 0;  // position of the definition record
    uint64_t oiFileSize = 0;    // its size (0: the bank gives no definition)
    int32_t oiLoadFlags = 0;
    int16_t oiLoadCount = 0;
    int16_t oiCount = 0;

    // Reads the 16-byte header.
    void loadHeader(CFile& file);
    // Creates the definition by kind and reads it, through a reader bounded to
    // the record; an object info without a record (or one outside the data)
    // gets a definition with every field 0. Clears oiLoadFlags.
    void load(CFile& file);
    void unLoad() { oiOC.reset(); }
    void enumElements(IEnum* imageEnum, IEnum* fontEnum);
};
