#include "platform/CSound.h"

#include "services/CFile.h"

bool CSound::load(CFile& f, int16_t flags) {
    file = &f;
    handle = f.readAShort();
    int16_t nameLength = f.readAShort();
    uint64_t nameBytes = nameLength > 0 ? static_cast<uint64_t>(nameLength) * (f.isUnicode() ? 2 : 1) : 0;
    if (nameBytes > f.remaining()) return false;
    name = nameLength > 0 ? f.readAStringWithSize(nameLength) : std::u16string();
    duration = f.readAInt();
    pointer = f.getFilePointer();
    int32_t size = f.readAInt();
    if (f.isOverrun() || size < 0 || static_cast<uint64_t>(size) > f.remaining()) return false;
    data.resize(static_cast<size_t>(size));
    f.readACharBuffer(data.data(), data.size());
    f.seek(pointer + 4);
    // Long sounds stream through the platform player; flag 0x4 asks for it,
    // 0x8 alone for OpenAL.
    if ((flags & 0xC) == 0)
        bAudioPlayer = duration > 14999;
    else
        bAudioPlayer = (flags & 0x4) != 0;
    return true;
}
