/*
 * Encodes a frame's layers as one sub-chunk, with the records placed end to end.
 */
#include "dwzwriter/Layers.h"

namespace dwzw {

std::vector<uint8_t> layerBytes(const Layer& l, bool unicode) {
    ByteWriter w(unicode);
    w.i32(l.options);
    w.fixed16(l.xCoef);
    w.fixed16(l.yCoef);
    w.i32(l.nBkdLOs);
    w.i32(l.nFirstLOIndex);
    // The name's length varies, so a later record can be found only by reading those before it.
    w.str(l.name);
    return w.bytes();
}

RawChunk layersChunk(const std::vector<Layer>& layers, bool unicode) {
    ByteWriter w(unicode);
    w.i32(static_cast<int32_t>(layers.size()));
    for (const auto& l : layers) w.raw(layerBytes(l, unicode));
    return RawChunk{0x3341, 0, w.bytes()};
}

}  // namespace dwzw
