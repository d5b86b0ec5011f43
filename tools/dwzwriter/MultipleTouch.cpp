/*
 * Packs the multiple-touch settings into extension data and adds an object info that carries them.
 */
#include "dwzwriter/MultipleTouch.h"

#include "dwzwriter/ByteWriter.h"

namespace dwzw {

std::vector<uint8_t> multipleTouchData(const MultipleTouch& m, bool unicode) {
    ByteWriter w(unicode);
    w.i16(m.width);
    w.i16(m.height);
    w.i32(m.flags);
    w.i16(m.depth);
    w.str(m.templates);
    return w.bytes();
}

int16_t addMultipleTouch(Application& a, const MultipleTouch& m, int16_t type) {
    ObjectInfo oi;
    // The current count is the next free handle as long as handles run from 0 without gaps.
    oi.handle = static_cast<int16_t>(a.objectInfos.size());
    oi.type = type;
    oi.name = m.name;
    ObjectCommonDef oc;
    oc.identifier = 0x4843544D;  // "MTCH"
    // The text is encoded now, so the application's string mode must be set before this call.
    oc.extension = ExtensionDataDef{.data = multipleTouchData(m, a.unicode)};
    oi.common = oc;
    return a.add(oi);
}

}  // namespace dwzw
