#pragma once
// Builder of a frame's layers sub-chunk.
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"

namespace dwzw {

struct Layer {
    int32_t options = 0x10;  // visible
    double xCoef = 1.0;
    double yCoef = 1.0;
    int32_t nBkdLOs = 0;
    int32_t nFirstLOIndex = 0;
    std::string name;
};

std::vector<uint8_t> layerBytes(const Layer& l, bool unicode);
// The frame sub-chunk 0x3341: an int count, then the records.
RawChunk layersChunk(const std::vector<Layer>& layers, bool unicode);

}  // namespace dwzw
