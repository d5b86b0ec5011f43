#pragma once
// Bounds checks shared by the definition loaders: every offset, count and
// length read from a definition is checked against the reader's data before
// it is used to seek, allocate or copy.
#include <cstdint>

#include "services/CFile.h"

// Whether a sub-record at start + offset begins inside the data. Offsets of
// 0 mean "none" and negative ones point before the record: both are outside.
inline bool subRecordInside(const CFile& file, uint64_t start, int64_t offset) {
    return offset > 0 && start + static_cast<uint64_t>(offset) < file.length();
}

// Whether n items of itemSize bytes each fit in what remains of the data.
inline bool countFits(const CFile& file, int64_t n, uint64_t itemSize) {
    return n >= 0 && static_cast<uint64_t>(n) * itemSize <= file.remaining();
}
