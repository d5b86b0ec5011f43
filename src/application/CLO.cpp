/*
 * Fills a level object from its 20-byte record; loType is not in it and is set by CLOList::load.
 */
#include "application/CLO.h"

#include "services/CFile.h"

void CLO::load(CFile& file) {
    loHandle = file.readAShort();
    loOiHandle = file.readAShort();
    loX = file.readAInt();
    loY = file.readAInt();
    loParentType = file.readAShort();
    loOiParentHandle = file.readAShort();
    loLayer = file.readAShort();
    file.skipBytes(2);
}
