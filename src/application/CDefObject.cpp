/*
 * Reads the kind-specific records of object definitions and passes the image and font handles they
 * hold to enumerators. Fields are read in stored order, with isOverrun() tested after a run of
 * them rather than after each one. Counts and offsets are tested before they size a vector or move
 * the reader. Enumeration walks what load() left behind, so it has to come after it.
 */
#include "application/CDefObject.h"

#include "application/CDefReading.h"
#include "application/IEnum.h"
#include "services/CFile.h"

bool CDefPXE::load(CFile& file) {
    file.skipBytes(4);
    odCx = file.readAInt();
    odCy = file.readAInt();
    odVersion = file.readAShort();
    odNStartFrame = file.readAShort();
    odOptions = file.readAInt();
    return !file.isOverrun();
}

bool CDefCounter::load(CFile& file) {
    file.skipBytes(2);
    ctInit = file.readAInt();
    ctMini = file.readAInt();
    ctMaxi = file.readAInt();
    return !file.isOverrun();
}

// Gives no result of its own: CDefTexts::load() tests the reader for overrun after each call.
void CDefText::load(CFile& file) {
    tsFont = file.readAShort();
    tsFlags = file.readAShort();
    tsColor = file.readAColor();
    tsText = file.readAString();
}

bool CDefTexts::load(CFile& file) {
    // The offsets in the table count from here, before the four skipped bytes, so the position is
    // taken first.
    uint64_t start = file.getFilePointer();
    file.skipBytes(4);
    otCx = file.readAInt();
    otCy = file.readAInt();
    int32_t n = file.readAInt();
    otTexts.clear();
    otNumberOfText = 0;
    // Each offset takes 4 bytes, so n = 3 needs 12 bytes left. A negative or huge n stops here,
    // before the vector is allocated.
    if (file.isOverrun() || !countFits(file, n, 4)) return false;
    std::vector<int32_t> offsets(static_cast<size_t>(n));
    for (auto& o : offsets) o = file.readAInt();
    for (int32_t o : offsets) {
        if (!subRecordInside(file, start, o)) return false;
        file.seek(start + static_cast<uint64_t>(o));
        auto text = std::make_unique<CDefText>();
        text->load(file);
        if (file.isOverrun()) return false;
        otTexts.push_back(std::move(text));
    }
    // Set only once all texts are in: after a failure it stays 0, though otTexts may hold the
    // texts read so far.
    otNumberOfText = n;
    return true;
}

void CDefTexts::enumElements(IEnum*, IEnum* fontEnum) {
    for (auto& t : otTexts) enumerateHandle(fontEnum, t->tsFont);
}

bool CDefCounters::load(CFile& file) {
    file.skipBytes(4);
    odCx = file.readAInt();
    odCy = file.readAInt();
    odPlayer = file.readAShort();
    odDisplayType = file.readAShort();
    odDisplayFlags = file.readAShort();
    odFont = file.readAShort();
    frames.clear();
    nFrames = 0;
    switch (odDisplayType) {
        case 1:
        case 4: {
            int16_t n = file.readAShort();
            if (file.isOverrun() || !countFits(file, n, 2)) return false;
            frames.resize(static_cast<size_t>(n));
            for (auto& f : frames) f = file.readAShort();
            nFrames = n;
            break;
        }
        case 2:
        case 3:
        case 5:
            ocBorderSize = file.readAShort();
            ocBorderColor = file.readAColor();
            ocShape = file.readAShort();
            ocFillType = file.readAShort();
            // Which fields are stored depends on shape and fill: shape 1 has line flags and no
            // colours, whatever the fill type says.
            if (ocShape == 1) {
                ocLineFlags = file.readAShort();
            } else if (ocFillType == 2) {
                ocColor1 = file.readAColor();
                ocColor2 = file.readAColor();
                ocGradientFlags = file.readAInt();
            } else if (ocFillType == 1) {
                ocColor1 = file.readAColor();
            }
            break;
        default:
            break;
    }
    return !file.isOverrun();
}

void CDefCounters::enumElements(IEnum* imageEnum, IEnum* fontEnum) {
    // odFont is read for every display type but reported for type 5 alone.
    switch (odDisplayType) {
        case 1:
        case 4:
            for (auto& f : frames) enumerateHandle(imageEnum, f);
            break;
        case 5:
            enumerateHandle(fontEnum, odFont);
            break;
        default:
            break;
    }
}

bool CDefValues::load(CFile& file, bool initFlags) {
    int16_t n = file.readAShort();
    values.clear();
    nValues = 0;
    flags = 0;
    if (file.isOverrun()) return false;
    // An empty list ends the read here, so flags stay 0 even when initFlags is set.
    if (n <= 0) return true;
    // The whole stored count must fit, dropped values included, which keeps the skip below inside
    // the data.
    if (!countFits(file, n, 4)) return false;
    int kept = n < kMaxValues ? n : kMaxValues;
    values.resize(static_cast<size_t>(kept));
    for (auto& v : values) v = file.readAInt();
    // With n = 30, 26 values are kept and 4 * 4 = 16 bytes skipped, which puts the reader on the
    // flags.
    file.skipBytes(4 * static_cast<int64_t>(n - kept));
    nValues = static_cast<int16_t>(kept);
    if (initFlags) flags = file.readAInt();
    return !file.isOverrun();
}

bool CDefStrings::load(CFile& file) {
    int16_t n = file.readAShort();
    strings.clear();
    nStrings = 0;
    if (file.isOverrun()) return false;
    if (n <= 0) return true;
    // With more than 10 strings stored, the reader stops short of the end of the list.
    int kept = n < kMaxStrings ? n : kMaxStrings;
    // Each string takes at least its terminator.
    if (!countFits(file, kept, file.isUnicode() ? 2 : 1)) return false;
    for (int i = 0; i < kept; i++) strings.push_back(file.readAString());
    if (file.isOverrun()) {
        strings.clear();
        return false;
    }
    nStrings = static_cast<int16_t>(kept);
    return true;
}
