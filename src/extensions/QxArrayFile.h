#pragma once
// Array files: a 30-byte header ("TRV ARRAY" or "WQB ARRAY" and a zero
// byte, major and minor version, the three sizes and the flags) followed by
// the elements, X fastest, then Y, then Z.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "extensions/QxArrayData.h"

constexpr size_t QXARRAY_HEADER_SIZE = 30;
// Fixed text fields of version 1 files, in characters.
constexpr size_t QXARRAY_V1_TEXT = 80;

// Version 2 with Windows-1252 texts.
std::vector<uint8_t> arrayFileBytes(const QxArrayData& data);
// A new block from a file's bytes, with carriedFlags added to the file's
// flags. False, with out untouched, for a file that is refused: short, of
// another magic or version, of sizes past the cap, or with elements that run
// past its end.
bool readArrayFile(const uint8_t* bytes, size_t size, int32_t carriedFlags, QxArrayData& out);
