/*
 * Maps font handles to records in the data file and keeps the loaded fonts in an array of slots
 * reached through handleToIndex. preLoad() notes the record positions, setToLoad() and enumerate()
 * count the uses of a frame, and load() then builds the set of marked fonts and clears the marks.
 * Handles below maxHandlesReel belong to the data file; those from there up to maxHandlesTotal are
 * given out by addFont() and last until the next load().
 */
#include "application/CFontBank.h"

#include <algorithm>

#include "application/CRunApp.h"
#include "graphics/CFont.h"
#include "graphics/CFontInfo.h"
#include "services/CFile.h"
#include "services/Strings.h"

namespace {
constexpr int MAX_HANDLES = 0x7FFF;
}

CFontBank::CFontBank(CRunApp* app) : runApp(app) {}

CFontBank::~CFontBank() = default;

bool CFontBank::preLoad(int32_t size) {
    CFile& f = *runApp->file;
    uint64_t start = f.getFilePointer();
    fonts.clear();
    nFonts = 0;
    maxHandlesReel = 0;
    offsetsToFonts.clear();
    int32_t n = f.readAInt();
    uint64_t recordSize = f.isUnicode() ? 108 : 76;
    // The count itself takes 4 bytes: a size of 220 with 108-byte records has room for (220 - 4) /
    // 108 = 2 fonts. A count that does not fit becomes -1, so both walks do nothing and the tables
    // end up empty.
    if (size < 4 || n < 0 || static_cast<uint64_t>(n) > (static_cast<uint64_t>(size) - 4) / recordSize) n = -1;
    uint64_t first = f.getFilePointer();
    // Two walks: the largest handle sizes the tables, then the positions.
    for (int32_t i = 0; i < n; i++) {
        f.seek(first + static_cast<uint64_t>(i) * recordSize);
        int16_t handle = static_cast<int16_t>(f.readAInt());
        if (handle >= maxHandlesReel) maxHandlesReel = handle + 1;
    }
    offsetsToFonts.assign(static_cast<size_t>(maxHandlesReel), 0);
    for (int32_t i = 0; i < n; i++) {
        uint64_t pos = first + static_cast<uint64_t>(i) * recordSize;
        f.seek(pos);
        // A handle that appears twice keeps the later position. Position 0 can mean "no record"
        // because the count lies before the first record.
        int16_t handle = static_cast<int16_t>(f.readAInt());
        // Positions of a mapped data file fit 32 bits.
        if (handle >= 0 && pos <= UINT32_MAX) offsetsToFonts[static_cast<size_t>(handle)] = static_cast<uint32_t>(pos);
    }
    useCount.assign(static_cast<size_t>(maxHandlesReel), 0);
    handleToIndex.assign(static_cast<size_t>(maxHandlesReel), -1);
    maxHandlesTotal = maxHandlesReel;
    // The reader is put behind the chunk on failure too.
    f.seek(start + static_cast<uint64_t>(size > 0 ? size : 0));
    return n >= 0 && !f.isOverrun();
}

bool CFontBank::hasRecord(int handle) const {
    return handle >= 0 && handle < maxHandlesReel && offsetsToFonts[static_cast<size_t>(handle)] != 0;
}

// Rules out empty slots as well as bad handles, so any result but -1 can be used to index fonts
// and dereference the entry.
int CFontBank::slotOf(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(handleToIndex.size())) return -1;
    int slot = handleToIndex[static_cast<size_t>(handle)];
    return slot >= 0 && slot < nFonts && fonts[static_cast<size_t>(slot)] ? slot : -1;
}

void CFontBank::resetToLoad() { std::fill(useCount.begin(), useCount.end(), 0); }

void CFontBank::setToLoad(int handle) {
    if (handle == -1) {
        if (!nullFont) nullFont = CFont::createDefaultFont();
        return;
    }
    // The count stays positive however many uses a frame marks.
    if (hasRecord(handle) && useCount[static_cast<size_t>(handle)] < INT16_MAX) useCount[static_cast<size_t>(handle)]++;
}

int16_t CFontBank::enumerate(int16_t handle) {
    setToLoad(handle);
    return -1;
}

// Slots follow handle order: with handles 2 and 5 marked, they get slots 0 and 1. A marked font
// that is already loaded is moved over, so pointers to it stay valid; pointers to unmarked fonts
// do not.
void CFontBank::load() {
    size_t count = 0;
    for (int16_t c : useCount)
        if (c > 0) count++;
    std::vector<std::unique_ptr<CFont>> loaded;
    loaded.reserve(count);
    std::vector<int16_t> table(static_cast<size_t>(maxHandlesReel), -1);
    CFile& f = *runApp->file;
    for (int h = 0; h < maxHandlesReel; h++) {
        int16_t marks = useCount[static_cast<size_t>(h)];
        // setToLoad() counts only handles with a record, so the seek below has a real position.
        if (marks <= 0) continue;
        int old = slotOf(h);
        table[static_cast<size_t>(h)] = static_cast<int16_t>(loaded.size());
        if (old >= 0) {
            loaded.push_back(std::move(fonts[static_cast<size_t>(old)]));
        } else {
            auto font = std::make_unique<CFont>();
            f.seek(offsetsToFonts[static_cast<size_t>(h)]);
            font->load(f);
            font->handle = static_cast<int16_t>(h);
            loaded.push_back(std::move(font));
        }
        loaded.back()->useCount = marks;
    }
    // Fonts no longer needed and run-time additions go with the old array.
    fonts = std::move(loaded);
    nFonts = static_cast<int>(fonts.size());
    handleToIndex = std::move(table);
    maxHandlesTotal = maxHandlesReel;
    resetToLoad();
}

CFont* CFontBank::getFontFromHandle(int handle) const {
    if (handle == -1) return nullFont.get();
    int slot = slotOf(handle);
    return slot >= 0 ? fonts[static_cast<size_t>(slot)].get() : nullptr;
}

CFont* CFontBank::getFontFromIndex(int index) const {
    if (index < 0 || index >= nFonts) return nullptr;
    return fonts[static_cast<size_t>(index)].get();
}

std::unique_ptr<CFontInfo> CFontBank::getFontInfoFromHandle(int handle) const {
    CFont* font = getFontFromHandle(handle);
    return font ? font->getFontInfo() : nullptr;
}

// Face names are compared without regard to case. The default font lies outside the array and is
// not considered.
int16_t CFontBank::addFont(const CFontInfo& info) {
    std::u16string face = toLower(info.lfFaceName);
    for (int i = 0; i < nFonts; i++) {
        CFont* font = fonts[static_cast<size_t>(i)].get();
        if (font && font->lfHeight == info.lfHeight && font->lfWeight == info.lfWeight &&
            font->lfItalic == info.lfItalic && font->lfUnderline == info.lfUnderline &&
            font->lfStrikeOut == info.lfStrikeOut && toLower(font->lfFaceName) == face)
            return font->handle;
    }
    int h = -1;
    // Free entries below maxHandlesReel are passed over: they belong to records that a later
    // load() may bring in.
    for (int i = maxHandlesReel; i < maxHandlesTotal; i++) {
        if (handleToIndex[static_cast<size_t>(i)] == -1) {
            h = i;
            break;
        }
    }
    if (h < 0) {
        if (maxHandlesTotal >= MAX_HANDLES) return -1;
        h = maxHandlesTotal;
        // With 12 handles in all, 12 is returned and 13 to 21 wait for later calls. The cap keeps
        // handles within 16 bits.
        maxHandlesTotal = std::min(maxHandlesTotal + 10, MAX_HANDLES);
        handleToIndex.resize(static_cast<size_t>(maxHandlesTotal), -1);
    }
    int slot = -1;
    for (int i = 0; i < nFonts && slot < 0; i++)
        if (!fonts[static_cast<size_t>(i)]) slot = i;
    if (slot < 0) {
        slot = nFonts;
        // nFonts counts slots, empty ones included, so a lookup by index can answer null.
        nFonts += 10;
        fonts.resize(static_cast<size_t>(nFonts));
    }
    auto font = CFont::createFromFontInfo(info);
    font->handle = static_cast<int16_t>(h);
    fonts[static_cast<size_t>(slot)] = std::move(font);
    handleToIndex[static_cast<size_t>(h)] = static_cast<int16_t>(slot);
    return static_cast<int16_t>(h);
}
