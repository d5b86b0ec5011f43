/*
 * Reads a fixed run of fields, then jumps to the module name, whose offset, like that of the
 * private data, counts from the record's start.
 */
#include "graphics/CTransitionData.h"

#include "services/CFile.h"

bool CTransitionData::load(CFile& file) {
    // Taken before anything is read: for a record at 1000, a name offset of 40 means 1040.
    uint64_t p = file.getFilePointer();
    file.skipBytes(4);
    transID = file.readAInt();
    transDuration = file.readAInt();
    transFlags = file.readAInt();
    transColor = file.readAColor();
    int32_t nameOffset = file.readAInt();
    int32_t dataOff = file.readAInt();
    dataOffset = static_cast<int64_t>(p) + dataOff;
    dllName.clear();
    // A name that lies before the record or past the data is left empty.
    if (nameOffset < 0 || p + static_cast<uint64_t>(nameOffset) >= file.length()) return false;
    file.seek(p + static_cast<uint64_t>(nameOffset));
    dllName = file.readAString();
    size_t dot = dllName.find(u'.');
    if (dot != std::u16string::npos) dllName.resize(dot);
    return !file.isOverrun();
}
