#pragma once
// PNG files and buffers as RGBA pixels, rows top-down, 8 bits a channel.
// Readers give nullopt when the data is not a PNG they can decode; writers
// give false (or an empty buffer) when they cannot write.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

std::optional<PngPixels> readPngFile(const std::string& path);
std::optional<PngPixels> readPngData(const uint8_t* bytes, size_t length);
bool writePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> writePngData(int width, int height, const std::vector<uint8_t>& rgba);
