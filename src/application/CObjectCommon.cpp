/*
 * Reads the common definition record of an object and passes on the images and fonts it refers to.
 * load() takes the fixed header first, gathering offsets counted from the record's first byte,
 * then visits them one at a time through readSubRecord, so the order of the sub-records in the
 * file does not matter. The whole header has to be read before the first visit, because each visit
 * moves the reader. A sub-record that fails affects only its own pointer, and loading goes on with
 * the next.
 */
#include "application/CObjectCommon.h"

#include "application/CDefReading.h"
#include "application/IEnum.h"
#include "services/CFile.h"

namespace {

constexpr int16_t kValuesEndWithFlags = 0x80;  // ocFlags2
constexpr int32_t kExtensionHeader = 20;

// Reads one sub-record at start + offset when it lies inside the data; the
// loader answers whether the record is usable. Null when it is not.
template <class T, class Load>
std::unique_ptr<T> readSubRecord(CFile& file, uint64_t start, int64_t offset, Load load) {
    if (!subRecordInside(file, start, offset)) return nullptr;
    file.seek(start + static_cast<uint64_t>(offset));
    // Cleared before the read so that an earlier failure cannot condemn this record, and again
    // below so that this one cannot condemn the next.
    file.clearOverrun();
    auto rec = std::make_unique<T>();
    // A loader may answer true after reading past the end, so the overrun mark has the last word.
    bool ok = load(*rec) && !file.isOverrun();
    file.clearOverrun();
    return ok ? std::move(rec) : nullptr;
}

}  // namespace

void CObjectCommon::load(CFile& file, int16_t type, COI* coi) {
    pCOI = coi;
    file.clearOverrun();
    uint64_t start = file.getFilePointer();
    file.skipBytes(4);
    int16_t extensionOffset = file.readAShort();
    int16_t movementsOffset = file.readAShort();
    file.skipBytes(2);
    int16_t counterOffset = file.readAShort();
    int16_t animationsOffset = file.readAShort();
    int16_t dataOffset = file.readAShort();
    ocOEFlags = file.readAInt();
    for (auto& q : ocQualifiers) q = file.readAShort();
    file.skipBytes(2);
    int16_t valuesOffset = file.readAShort();
    int16_t stringsOffset = file.readAShort();
    ocFlags2 = file.readAShort();
    ocOEPrefs = file.readAShort();
    ocIdentifier = file.readAInt();
    ocBackColor = file.readAColor();
    int32_t fadeInOffset = file.readAInt();
    int32_t fadeOutOffset = file.readAInt();
    // A record shorter than its header has no usable offsets.
    if (file.isOverrun()) {
        // The plain fields keep what was read; the sub-definitions are not touched.
        file.clearOverrun();
        return;
    }

    ocMovements =
        readSubRecord<CMoveDefList>(file, start, movementsOffset, [&](CMoveDefList& m) { return m.load(file); });
    // The loader needs ocFlags2 to know how the record ends, so the header must already be read.
    ocValues = readSubRecord<CDefValues>(
        file, start, valuesOffset, [&](CDefValues& v) { return v.load(file, (ocFlags2 & kValuesEndWithFlags) != 0); });
    ocStrings = readSubRecord<CDefStrings>(file, start, stringsOffset, [&](CDefStrings& s) { return s.load(file); });
    ocAnimations =
        readSubRecord<CAnimHeader>(file, start, animationsOffset, [&](CAnimHeader& a) { return a.load(file); });
    // Any type may have a range here. It shares ocObject with the data read by type below, which
    // replaces it only when that data is usable.
    if (auto range =
            readSubRecord<CDefCounter>(file, start, counterOffset, [&](CDefCounter& c) { return c.load(file); }))
        ocObject = std::move(range);

    // Extension data: its size counts a 20-byte header; a smaller size or
    // private data past the record leave the object without extension data.
    auto ext = readSubRecord<std::vector<uint8_t>>(file, start, extensionOffset, [&](std::vector<uint8_t>& block) {
        int32_t size = file.readAInt();
        file.skipBytes(4);
        int32_t version = file.readAInt();
        int32_t id = file.readAInt();
        int32_t priv = file.readAInt();
        // A size of 52 leaves 32 private bytes, 20 leaves none and 19 is refused; the check comes
        // before the block is allocated.
        if (file.isOverrun() || size < kExtensionHeader || !countFits(file, size - kExtensionHeader, 1)) return false;
        block.resize(static_cast<size_t>(size - kExtensionHeader));
        file.readACharBuffer(block.data(), block.size());
        ocVersion = version;
        ocID = id;
        ocPrivate = priv;
        ocExtLength = size - kExtensionHeader;
        return true;
    });
    // With a size of exactly 20 the block is empty, yet ocVersion, ocID and ocPrivate have been
    // set.
    if (ext) ocExtension = std::move(*ext);

    ocFadeIn =
        readSubRecord<CTransitionData>(file, start, fadeInOffset, [&](CTransitionData& t) { return t.load(file); });
    ocFadeOut =
        readSubRecord<CTransitionData>(file, start, fadeOutOffset, [&](CTransitionData& t) { return t.load(file); });

    // The same data offset leads to a different structure for each type; for types not listed it
    // is ignored.
    switch (type) {
        case 5:
        case 6:
        case 7:
            // Kept apart from ocObject, so an object can have both these counters and the range
            // read above.
            ocCounters =
                readSubRecord<CDefCounters>(file, start, dataOffset, [&](CDefCounters& c) { return c.load(file); });
            break;
        case 3:
        case 4:
            if (auto t = readSubRecord<CDefTexts>(file, start, dataOffset, [&](CDefTexts& t) { return t.load(file); }))
                ocObject = std::move(t);
            break;
        case 9:
            if (auto p = readSubRecord<CDefPXE>(file, start, dataOffset, [&](CDefPXE& p) { return p.load(file); }))
                ocObject = std::move(p);
            break;
        default:
            break;
    }
}

void CObjectCommon::enumElements(IEnum* imageEnum, IEnum* fontEnum) {
    // Any of these may be null, either absent from the file or dropped by load().
    if (ocAnimations) ocAnimations->enumElements(imageEnum);
    if (ocObject) ocObject->enumElements(imageEnum, fontEnum);
    if (ocCounters) ocCounters->enumElements(imageEnum, fontEnum);
}
