#pragma once
// Writes RGBA pixels, rows top-down, to a PNG file; false when it cannot.
#include <cstdint>
#include <string>
#include <vector>

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
