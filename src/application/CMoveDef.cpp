/*
 * Turns an object's movement table into typed definitions. CMoveDefList::load walks the 16-byte
 * table entries, seeks to each record, reads its 12-byte header, has makeMoveDef create the class
 * for the type and passes the rest of the record to that class's load. When that load answers
 * false, a static movement takes the entry's place. Offsets in the table count from the position
 * of the list's count field.
 */
#include "application/CMoveDef.h"

#include "application/CDefReading.h"
#include "services/CFile.h"

namespace {

constexpr int32_t kExtensionHeader = 14;
// Fixed bytes of one path step: a skipped byte and the size byte, then the speed and direction
// bytes and six 16-bit fields (2 + 2 + 12). The name comes after them.
constexpr uint64_t kPathStepFields = 16;

// A type without a class of its own gets the plain CMoveDef, whose load reads nothing and
// succeeds, so the entry keeps its type number and header fields.
std::unique_ptr<CMoveDef> makeMoveDef(int16_t type) {
    switch (type) {
        case 0:
            return std::make_unique<CMoveDefStatic>();
        case 1:
            return std::make_unique<CMoveDefMouse>();
        case 2:
            return std::make_unique<CMoveDefRace>();
        case 3:
            return std::make_unique<CMoveDefGeneric>();
        case 4:
            return std::make_unique<CMoveDefBall>();
        case 5:
            return std::make_unique<CMoveDefPath>();
        case 9:
            return std::make_unique<CMoveDefPlatform>();
        case 14:
            return std::make_unique<CMoveDefExtension>();
        default:
            return std::make_unique<CMoveDef>();
    }
}

}  // namespace

void CMoveDef::setData(int16_t type, int16_t control, uint8_t moveAtStart, int32_t dirAtStart, uint8_t options) {
    mvType = type;
    mvControl = control;
    mvMoveAtStart = moveAtStart;
    mvDirAtStart = dirAtStart;
    mvOpt = options;
}

bool CMoveDefMouse::load(CFile& file, int32_t) {
    mmDx = file.readAShort();
    mmFx = file.readAShort();
    mmDy = file.readAShort();
    mmFy = file.readAShort();
    mmFlags = file.readAShort();
    return !file.isOverrun();
}

bool CMoveDefRace::load(CFile& file, int32_t) {
    mrSpeed = file.readAShort();
    mrAcc = file.readAShort();
    mrDec = file.readAShort();
    mrRot = file.readAShort();
    mrBounceMult = file.readAShort();
    mrAngles = file.readAShort();
    mrOkReverse = file.readAShort();
    return !file.isOverrun();
}

bool CMoveDefGeneric::load(CFile& file, int32_t) {
    mgSpeed = file.readAShort();
    mgAcc = file.readAShort();
    mgDec = file.readAShort();
    mgBounceMult = file.readAShort();
    mgDir = file.readAInt();
    return !file.isOverrun();
}

bool CMoveDefBall::load(CFile& file, int32_t) {
    mbSpeed = file.readAShort();
    mbBounce = file.readAShort();
    mbAngles = file.readAShort();
    mbSecurity = file.readAShort();
    mbDecelerate = file.readAShort();
    return !file.isOverrun();
}

void CPathStep::load(CFile& file) {
    mdSpeed = file.readAByte();
    mdDir = file.readAByte();
    mdDx = file.readAShort();
    mdDy = file.readAShort();
    mdCosinus = file.readAShort();
    mdSinus = file.readAShort();
    mdLength = file.readAShort();
    mdPause = file.readAShort();
    mdName = file.readAString();
}

bool CMoveDefPath::load(CFile& file, int32_t) {
    mtNumber = file.readAShort();
    mtMinSpeed = file.readAShort();
    mtMaxSpeed = file.readAShort();
    mtLoop = file.readAByte();
    mtRepos = file.readAByte();
    mtReverse = file.readAByte();
    file.skipBytes(1);
    steps.clear();
    // Checked before the loop, so a count that is refused leaves steps empty.
    if (file.isOverrun() || !countFits(file, mtNumber, kPathStepFields)) return false;
    for (int i = 0; i < mtNumber; i++) {
        uint64_t s = file.getFilePointer();
        auto step = std::make_unique<CPathStep>();
        file.skipBytes(1);
        uint8_t size = file.readAByte();
        step->load(file);
        // The size byte counts from the step's first byte, and the seek follows it whatever the
        // name read consumed: a step at 100 with size 24 puts the next at 124.
        file.seek(s + size);
        steps.push_back(std::move(step));
    }
    return !file.isOverrun();
}

bool CMoveDefPlatform::load(CFile& file, int32_t) {
    mpSpeed = file.readAShort();
    mpAcc = file.readAShort();
    mpDec = file.readAShort();
    mpJumpControl = file.readAShort();
    mpGravity = file.readAShort();
    mpJump = file.readAShort();
    return !file.isOverrun();
}

bool CMoveDefExtension::load(CFile& file, int32_t len) {
    file.skipBytes(kExtensionHeader);
    // len already excludes the 12-byte common header: a record of 40 bytes arrives as 28 and
    // leaves 14 bytes of data.
    length = len > kExtensionHeader ? len - kExtensionHeader : 0;
    data.clear();
    if (file.isOverrun() || !countFits(file, length, 1)) {
        // Keeps length equal to data.size(), which is 0 here.
        length = 0;
        return false;
    }
    data.resize(static_cast<size_t>(length));
    file.readACharBuffer(data.data(), data.size());
    return !file.isOverrun();
}

void CMoveDefExtension::setModuleName(const std::u16string& name, int32_t id) {
    moduleName = name;
    mvtID = id;
}

bool CMoveDefList::load(CFile& file) {
    uint64_t start = file.getFilePointer();
    int32_t n = file.readAInt();
    moveList.clear();
    nMovements = 0;
    if (file.isOverrun() || !countFits(file, n, 16)) return false;
    for (int32_t i = 0; i < n; i++) {
        // Reading a record moves the reader away, so each entry's place is computed afresh: entry
        // 2 lies at start + 36.
        file.seek(start + 4 + 16 * static_cast<uint64_t>(i));
        int32_t nameOffset = file.readAInt();
        int32_t id = file.readAInt();
        int32_t recordOffset = file.readAInt();
        int32_t recordLength = file.readAInt();

        std::unique_ptr<CMoveDef> def;
        // 12 is the header read below: two 16-bit values, two bytes, two skipped bytes and a
        // 32-bit direction.
        if (recordLength >= 12 && subRecordInside(file, start, recordOffset)) {
            file.seek(start + static_cast<uint64_t>(recordOffset));
            int16_t control = file.readAShort();
            int16_t type = file.readAShort();
            uint8_t moveAtStart = file.readAByte();
            uint8_t opt = file.readAByte();
            file.skipBytes(2);
            int32_t dirAtStart = file.readAInt();
            def = makeMoveDef(type);
            def->setData(type, control, moveAtStart, dirAtStart, opt);
            // The base load returns true without looking at the reader, so an overrun in the
            // header has to be tested here as well.
            bool ok = !file.isOverrun() && def->load(file, recordLength - 12) && !file.isOverrun();
            if (ok && type == 14) {
                std::u16string name;
                if (subRecordInside(file, start, nameOffset)) {
                    file.seek(start + static_cast<uint64_t>(nameOffset));
                    name = file.readAString();
                    // The module file's extension goes; a shorter name is kept whole.
                    if (name.size() >= 4) name.resize(name.size() - 4);
                    // A name running past the data must not fail the next entry, whose check reads
                    // the same flag.
                    file.clearOverrun();
                }
                // The cast holds because makeMoveDef answers a CMoveDefExtension for type 14; the
                // two must change together.
                static_cast<CMoveDefExtension*>(def.get())->setModuleName(name, id);
            }
            if (!ok) {
                file.clearOverrun();
                auto fallback = std::make_unique<CMoveDefStatic>();
                fallback->setData(0, control, moveAtStart, dirAtStart, opt);
                def = std::move(fallback);
            }
        } else {
            def = std::make_unique<CMoveDefStatic>();
        }
        // Each pass adds exactly one definition, so list index equals table index and nMovements
        // equals moveList.size(), which get() relies on.
        moveList.push_back(std::move(def));
        nMovements++;
    }
    return true;
}
