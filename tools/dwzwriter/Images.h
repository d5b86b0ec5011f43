#pragma once
// Image records of the image bank: header, hot spot, action point and the
// zlib-compressed pixels in one of the five pixel formats. The pixels are
// given as RGBA bytes (top row first) and converted to the record's format,
// rows padded to a multiple of 4 bytes.
#include <cstdint>
#include <optional>
#include <vector>

#include "dwzwriter/ByteWriter.h"

namespace dwzw {

struct ImageRecord {
    int16_t handle = 0;
    int16_t format = 0;  // 0 RGBA8888, 1 RGBA4444, 2 RGBA5551, 3 RGB888, 4 RGB565
    int16_t flags = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t xSpot = 0;
    int16_t ySpot = 0;
    int16_t xAP = 0;
    int16_t yAP = 0;
    // width x height x 4 bytes: red, green, blue, alpha.
    std::vector<uint8_t> rgba;

    // For malformed records: pixel bytes to compress instead of the
    // converted rgba, compressed bytes to store as they are, and a size
    // field that differs from the stored bytes.
    std::optional<std::vector<uint8_t>> rawPixels;
    std::optional<std::vector<uint8_t>> compressed;
    std::optional<int32_t> sizeField;
};

// Bytes per pixel of a format (0 for a number outside 0-4).
int imageBytesPerPixel(int format);
// Row length in the record: width x bytes per pixel rounded up to 4.
int imageRowBytes(int width, int format);
// The RGBA pixels in a format, rows padded (formats outside 0-4 give RGBA).
std::vector<uint8_t> encodeImagePixels(const std::vector<uint8_t>& rgba, int width, int height, int format);
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes);

void writeImageRecord(ByteWriter& w, const ImageRecord& img);
std::vector<uint8_t> imageRecordBytes(const ImageRecord& img);

// An RGBA buffer of one colour (0xRRGGBBAA).
std::vector<uint8_t> solidRGBA(int width, int height, uint32_t rrggbbaa);

}  // namespace dwzw
