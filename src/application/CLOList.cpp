#include "application/CLOList.h"

#include "application/ObjectKinds.h"
#include "services/CFile.h"

bool CLOList::load(CFile& file, int32_t size, const TypeOfOI& typeOf) {
    list.clear();
    handleToIndex.clear();
    nIndex = lHandleToIndex = loFranIndex = 0;
    int32_t n = file.readAInt();
    if (size < 4 || n < 0 || n > (size - 4) / CLO::RECORD_SIZE || n > 0x7FFF) return false;
    list.reserve(static_cast<size_t>(n));
    int maxHandle = -1;
    for (int32_t i = 0; i < n; i++) {
        auto lo = std::make_unique<CLO>();
        lo->load(file);
        int type = typeOf ? typeOf(lo->loOiHandle) : -1;
        // A level object that places no existing object info cannot be
        // created or drawn; it keeps its place (layers index the list) with
        // the kind -1, which every pass skips.
        lo->loType = static_cast<int16_t>(type < 0 ? -1 : type);
        if (lo->loHandle > maxHandle) maxHandle = lo->loHandle;
        list.push_back(std::move(lo));
    }
    nIndex = static_cast<int>(list.size());
    // Negative handles have no entry in the table.
    lHandleToIndex = maxHandle + 1;
    handleToIndex.assign(static_cast<size_t>(lHandleToIndex), -1);
    for (int i = 0; i < nIndex; i++) {
        int h = list[static_cast<size_t>(i)]->loHandle;
        if (h >= 0) handleToIndex[static_cast<size_t>(h)] = static_cast<int16_t>(i);
    }
    return !file.isOverrun();
}

CLO* CLOList::getLOFromIndex(int index) const {
    if (index < 0 || index >= nIndex) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

CLO* CLOList::getLOFromHandle(int handle) const {
    if (handle < 0 || handle >= lHandleToIndex) return nullptr;
    return getLOFromIndex(handleToIndex[static_cast<size_t>(handle)]);
}

CLO* CLOList::first_LevObj() {
    loFranIndex = 0;
    return next_LevObj();
}

CLO* CLOList::next_LevObj() {
    while (loFranIndex < nIndex) {
        CLO* lo = list[static_cast<size_t>(loFranIndex++)].get();
        if (lo->loType >= OBJ_ACTIVE) return lo;
    }
    return nullptr;
}
