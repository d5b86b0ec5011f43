#pragma once
// The application's object infos: headers and names read once at load,
// definitions loaded and released frame by frame, lookup by handle.
//
// Handles that name no object info (negative, too large, without an object
// info) are refused: lookups answer null and marks are ignored.
#include <cstdint>
#include <memory>
#include <vector>

#include "application/COI.h"

class CFile;
class IEnum;

class COIList {
public:
    int16_t oiMaxIndex = 0;                 // number of object infos
    std::vector<std::unique_ptr<COI>> ois;  // file order; null for a slot without a usable header
    int32_t oiMaxHandle = 0;                // largest handle + 1 (32768 for handle 32767)
    std::vector<int16_t> oiHandleToIndex;   // -1: no object info
    std::vector<uint8_t> oiToLoad;          // per handle: needed by the frame being loaded
    std::vector<uint8_t> oiLoaded;          // per handle: definition loaded
    int currentOI = 0;

    // Reads an object-info bank chunk at the reader's position; chunkSize,
    // when given, bounds the bank. A second bank adds its object infos to
    // those of the first (an object info of a handle already known replaces
    // it for lookups). Object infos with a negative handle or a short header
    // are skipped. False when the bank is malformed (a count or sub-chunk
    // size that does not fit): the object infos read before the fault are
    // kept and the tables cover them.
    bool preLoad(CFile& file, int64_t chunkSize = -1);

    COI* getOIFromHandle(int16_t handle) const;
    COI* getOIFromIndex(int index) const;

    void resetToLoad();
    void setToLoad(int16_t handle);
    void setToReload(int16_t handle);
    // Loads the marked definitions that are not loaded (or are to be read
    // again), releases the loaded ones not marked, then clears the marks.
    void load(CFile& file);
    void enumElements(IEnum* imageEnum, IEnum* fontEnum);

    void resetOICurrent();
    void setOICurrent(int16_t handle);
    // Iteration in list order over the object infos marked current.
    COI* getFirstOI();
    COI* getNextOI();

private:
    void buildTables();
};
