#pragma once
// The level objects of a frame, in file order, found by index or by
// level-object handle, and iterated over those that are not backdrops.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "application/CLO.h"

class CFile;
class CRunApp;

class CLOList {
public:
    explicit CLOList(CRunApp* app) : app(app) {}

    // The kind of the object info of a handle, -1 when no object info bears it.
    using TypeOfOI = std::function<int(int16_t oiHandle)>;

    // Reads the level-object chunk at the reader's position; `size` is the
    // chunk's size. A count that does not fit the chunk (or beyond the
    // 16-bit index table) reads nothing and answers false. Level objects whose object info does not exist keep
    // their place with loType -1.
    bool load(CFile& file, int32_t size, const TypeOfOI& typeOf);

    // nullptr outside the list / for a handle no level object bears.
    CLO* getLOFromIndex(int index) const;
    CLO* getLOFromHandle(int handle) const;
    // Level objects whose loType is above 1 (not backdrops); nullptr at the end.
    CLO* first_LevObj();
    CLO* next_LevObj();

    CRunApp* app;
    std::vector<std::unique_ptr<CLO>> list;
    int nIndex = 0;
    std::vector<int16_t> handleToIndex;
    int lHandleToIndex = 0;
    int loFranIndex = 0;
};
