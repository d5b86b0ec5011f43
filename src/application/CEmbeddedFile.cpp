/*
 * Notes where an embedded file's bytes lie while the data file is being scanned, so that open()
 * can fetch them later through the same reader.
 */
#include "application/CEmbeddedFile.h"

#include "application/CRunApp.h"

bool CEmbeddedFile::preLoad() {
    CFile& f = *runApp->file;
    int16_t l = f.readAShort();
    std::u16string name = f.readAStringWithSize(l);
    int32_t len = f.readAInt();
    if (len < 0 || static_cast<uint64_t>(len) > f.remaining() || f.isOverrun()) return false;
    path = runApp->getRelativePath(name);
    length = static_cast<uint64_t>(len);
    offset = f.getFilePointer();
    f.skipBytes(len);
    return true;
}

std::optional<CData> CEmbeddedFile::open() {
    CFile& f = *runApp->file;
    // Testing offset first keeps the unsigned subtraction from wrapping.
    if (offset > f.length() || length > f.length() - offset) return std::nullopt;
    f.seek(offset);
    auto d = f.readNSData(length);
    if (!d) d = CData(f.bytes() + offset, f.bytes() + offset + length);
    return d;
}
