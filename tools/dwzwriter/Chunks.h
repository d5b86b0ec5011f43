#pragma once
// A chunk as the data file stores it: id, flags and data.
#include <cstdint>
#include <vector>

#include "dwzwriter/ByteWriter.h"
#include "dwzwriter/Format.h"

namespace dwzw {

struct RawChunk {
    int16_t id = 0;
    int16_t flags = 0;
    std::vector<uint8_t> data;
};

inline void writeChunk(ByteWriter& w, const RawChunk& c) { w.chunk(c.id, c.data, c.flags); }

}  // namespace dwzw
