/*
 * Keeps the application's object infos and decides which definitions are in memory. preLoad reads
 * headers, names and definition positions from the bank and builds the handle tables. Handles are
 * then marked with setToLoad; load reads the marked definitions, drops the others and clears the
 * marks, and enumElements reports what the loaded ones use. A separate flag, OIF_CURRENT, selects
 * the object infos that getFirstOI and getNextOI walk.
 */
#include "application/COIList.h"

#include <algorithm>

#include "services/CFile.h"

namespace {

constexpr int16_t kChunkHeader = 0x4444;
constexpr int16_t kChunkName = 0x4445;
constexpr int16_t kChunkDefinition = 0x4446;
constexpr uint64_t kHeaderSize = 16;
constexpr uint64_t kChunkHeaderSize = 8;
constexpr size_t kMaxObjectInfos = 32767;  // the count is a signed 16-bit value

}  // namespace

bool COIList::preLoad(CFile& file, int64_t chunkSize) {
    // A negative chunkSize sets no limit but the file's end.
    uint64_t end = file.length();
    if (chunkSize >= 0) end = std::min(end, file.getFilePointer() + static_cast<uint64_t>(chunkSize));
    auto left = [&] { return file.getFilePointer() < end ? end - file.getFilePointer() : 0; };

    file.clearOverrun();
    int32_t n = file.readAInt();
    // Every object info takes at least its end chunk.
    if (file.isOverrun() || file.getFilePointer() > end || n < 0 ||
        static_cast<uint64_t>(n) > left() / kChunkHeaderSize || ois.size() + static_cast<size_t>(n) > kMaxObjectInfos) {
        file.clearOverrun();
        // Object infos from an earlier call stay, and the tables must match them.
        buildTables();
        return false;
    }

    bool ok = true;
    size_t base = ois.size();
    // New entries follow those of earlier calls. A slot stays null when no usable header arrives,
    // so indexes still match the bank's order.
    ois.resize(base + static_cast<size_t>(n));
    for (int32_t i = 0; i < n && ok; i++) {
        std::unique_ptr<COI>& slot = ois[base + static_cast<size_t>(i)];
        for (;;) {
            CChunk ch;
            CChunk::Step step = ch.next(file, end);
            if (step == CChunk::Step::End) break;
            if (step == CChunk::Step::Damaged) {
                ok = false;
                break;
            }
            uint64_t p = file.getFilePointer();
            auto size = static_cast<uint64_t>(ch.chSize);
            switch (ch.chID) {
                case kChunkHeader:
                    slot.reset();
                    if (size >= kHeaderSize) {
                        auto oi = std::make_unique<COI>();
                        oi->loadHeader(file);
                        // The handle indexes the tables, so a negative one leaves the slot null,
                        // and the name and definition chunks after it are ignored.
                        if (oi->oiHandle >= 0) slot = std::move(oi);
                    }
                    break;
                case kChunkName:
                    if (slot) {
                        // The name ends with the chunk.
                        auto name = CFile::initWithBytes(file.bytes() + p, size);
                        name->setUnicode(file.isUnicode());
                        slot->oiName = name->readAString();
                    }
                    break;
                case kChunkDefinition:
                    if (slot) {
                        slot->oiFileOffset = p;
                        slot->oiFileSize = size;
                    }
                    break;
                default:
                    break;
            }
            // Goes to the chunk's end whatever was read of it, which also passes over unknown
            // chunks.
            file.seek(p + size);
            if (ch.chID == CChunk::END) break;
        }
    }
    // Of 10 announced with a fault in the fourth before its header, the first three stay; a null
    // slot between kept ones stays too.
    if (!ok) {
        // Keep what was read before the fault; the rest of the bank is lost.
        while (ois.size() > base && !ois.back()) ois.pop_back();
    }
    file.clearOverrun();
    buildTables();
    return ok;
}

// Rebuilds the lookup tables from ois. oiMaxHandle is one above the highest handle: handles 0, 5
// and 2 give 6, with -1 in the table for 1, 3 and 4. When two object infos share a handle, the
// later one wins.
void COIList::buildTables() {
    oiMaxIndex = static_cast<int16_t>(ois.size());
    oiMaxHandle = 0;
    for (auto& oi : ois)
        if (oi && oi->oiHandle >= oiMaxHandle) oiMaxHandle = oi->oiHandle + 1;
    oiHandleToIndex.assign(static_cast<size_t>(oiMaxHandle), -1);
    for (size_t i = 0; i < ois.size(); i++)
        if (ois[i]) oiHandleToIndex[static_cast<size_t>(ois[i]->oiHandle)] = static_cast<int16_t>(i);
    // Existing marks survive the resize, while oiLoaded is derived again from the definitions
    // present.
    oiToLoad.resize(static_cast<size_t>(oiMaxHandle), 0);
    oiLoaded.assign(static_cast<size_t>(oiMaxHandle), 0);
    for (int h = 0; h < oiMaxHandle; h++) {
        COI* oi = getOIFromHandle(static_cast<int16_t>(h));
        if (oi && oi->oiOC) oiLoaded[static_cast<size_t>(h)] = 1;
    }
}

COI* COIList::getOIFromHandle(int16_t handle) const {
    if (handle < 0 || handle >= oiMaxHandle) return nullptr;
    int16_t index = oiHandleToIndex[static_cast<size_t>(handle)];
    return index < 0 ? nullptr : ois[static_cast<size_t>(index)].get();
}

COI* COIList::getOIFromIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= ois.size()) return nullptr;
    return ois[static_cast<size_t>(index)].get();
}

void COIList::resetToLoad() { std::fill(oiToLoad.begin(), oiToLoad.end(), 0); }

void COIList::setToLoad(int16_t handle) {
    if (handle >= 0 && handle < oiMaxHandle) oiToLoad[static_cast<size_t>(handle)] = 1;
}

void COIList::setToReload(int16_t handle) {
    if (COI* oi = getOIFromHandle(handle)) oi->oiLoadFlags |= COI::OILF_TORELOAD;
}

// Marks last for one load: a second call with nothing marked in between unloads the definitions
// the first one read.
void COIList::load(CFile& file) {
    for (int h = 0; h < oiMaxHandle; h++) {
        COI* oi = getOIFromHandle(static_cast<int16_t>(h));
        if (oi == nullptr) continue;
        auto i = static_cast<size_t>(h);
        if (oiToLoad[i] != 0) {
            // A reload flag alone loads nothing; the handle must be marked too.
            if ((oi->oiLoadFlags & COI::OILF_TORELOAD) != 0 || oiLoaded[i] == 0) {
                oi->oiLoadFlags &= ~COI::OILF_TORELOAD;
                oi->load(file);
                oiLoaded[i] = 1;
            }
        } else if (oiLoaded[i] != 0) {
            // The header, name and record position remain, so a later load can read the definition
            // again.
            oi->unLoad();
            oiLoaded[i] = 0;
        }
    }
    resetToLoad();
}

void COIList::enumElements(IEnum* imageEnum, IEnum* fontEnum) {
    for (int h = 0; h < oiMaxHandle; h++) {
        COI* oi = getOIFromHandle(static_cast<int16_t>(h));
        if (oi != nullptr && oiLoaded[static_cast<size_t>(h)] != 0) oi->enumElements(imageEnum, fontEnum);
    }
}

void COIList::resetOICurrent() {
    for (auto& oi : ois)
        if (oi) oi->oiFlags = static_cast<int16_t>(oi->oiFlags & ~COI::OIF_CURRENT);
}

void COIList::setOICurrent(int16_t handle) {
    if (COI* oi = getOIFromHandle(handle)) oi->oiFlags = static_cast<int16_t>(oi->oiFlags | COI::OIF_CURRENT);
}

COI* COIList::getFirstOI() {
    currentOI = -1;
    return getNextOI();
}

// Walks in index order with one shared cursor, so a walk started inside another moves the outer
// one.
COI* COIList::getNextOI() {
    for (size_t i = static_cast<size_t>(currentOI + 1); i < ois.size(); i++) {
        if (ois[i] && (ois[i]->oiFlags & COI::OIF_CURRENT) != 0) {
            currentOI = static_cast<int>(i);
            return ois[i].get();
        }
    }
    // Parks the cursor past the end, so further calls keep answering nullptr.
    currentOI = static_cast<int>(ois.size());
    return nullptr;
}
