/*
 * Converts RGBA pixels to a bank pixel format, compresses them with zlib and writes them behind an
 * image header. writeImageRecord drives the path: encodeImagePixels, then zlibCompress, with
 * optional fields that replace the result of either stage. The packed bytes are made before the
 * header because the header's last field holds their length.
 */
#include "dwzwriter/Images.h"

#include <zlib.h>

#include <cmath>

namespace dwzw {

namespace {
// Rounds to the nearest step instead of dropping low bits: 128 with max 15 gives 7.53, so 8, and
// 255 always reaches max.
uint32_t scale(uint8_t c, uint32_t max) {
    return static_cast<uint32_t>(std::lround(c * static_cast<double>(max) / 255.0));
}
}  // namespace

int imageBytesPerPixel(int format) {
    static const int sizes[5] = {4, 2, 2, 3, 2};
    return format >= 0 && format < 5 ? sizes[format] : 0;
}

// Adding 3 and clearing the low two bits rounds up: 3 pixels of format 3 take 9 bytes, so the row
// is 12.
int imageRowBytes(int width, int format) { return (width * imageBytesPerPixel(format) + 3) & ~3; }

std::vector<uint8_t> encodeImagePixels(const std::vector<uint8_t>& rgba, int width, int height, int format) {
    // Only the pixel layout falls back to RGBA here; the record header still carries the number
    // the caller gave.
    if (format < 0 || format > 4) format = 0;
    if (width <= 0 || height <= 0) return {};
    int bpp = imageBytesPerPixel(format);
    size_t pitch = static_cast<size_t>(imageRowBytes(width, format));
    std::vector<uint8_t> out(pitch * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            size_t si = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            // A pixel is read only if all four of its bytes are present, so a short buffer gives
            // zero pixels at the end instead of a read past it.
            uint8_t r = si + 3 < rgba.size() ? rgba[si] : 0;
            uint8_t g = si + 3 < rgba.size() ? rgba[si + 1] : 0;
            uint8_t b = si + 3 < rgba.size() ? rgba[si + 2] : 0;
            uint8_t a = si + 3 < rgba.size() ? rgba[si + 3] : 0;
            uint8_t* d =
                out.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * static_cast<size_t>(bpp);
            uint32_t v = 0;
            switch (format) {
                case 0:
                    d[0] = r, d[1] = g, d[2] = b, d[3] = a;
                    // This continues the pixel loop, passing over the 16-bit store below that
                    // would overwrite the first two bytes.
                    continue;
                case 3:
                    d[0] = r, d[1] = g, d[2] = b;
                    continue;
                case 1:
                    v = scale(r, 15) << 12 | scale(g, 15) << 8 | scale(b, 15) << 4 | scale(a, 15);
                    break;
                case 2:
                    // Alpha has one bit here, set from 128 up. Opaque red gives 31 << 11 | 1 =
                    // 0xF801, stored as 01 F8.
                    v = scale(r, 31) << 11 | scale(g, 31) << 6 | scale(b, 31) << 1 | (a >= 128 ? 1u : 0u);
                    break;
                case 4:
                    v = scale(r, 31) << 11 | scale(g, 63) << 5 | scale(b, 31);
                    break;
            }
            d[0] = static_cast<uint8_t>(v);
            d[1] = static_cast<uint8_t>(v >> 8);
        }
    }
    return out;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes) {
    // compress2 takes n as the room available and changes it to the length used, so the buffer
    // starts at the worst case and is cut afterwards. A failure gives an empty vector.
    uLongf n = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(n);
    if (compress2(out.data(), &n, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(n);
    return out;
}

void writeImageRecord(ByteWriter& w, const ImageRecord& img) {
    std::vector<uint8_t> packed;
    // Ready-made compressed bytes win over rawPixels, which in turn win over rgba.
    if (img.compressed) {
        packed = *img.compressed;
    } else {
        std::vector<uint8_t> pixels =
            img.rawPixels ? *img.rawPixels : encodeImagePixels(img.rgba, img.width, img.height, img.format);
        packed = zlibCompress(pixels);
    }
    w.i16(img.handle);
    w.i16(img.format);
    w.i16(img.flags);
    w.i16(img.width);
    w.i16(img.height);
    w.i16(img.xSpot);
    w.i16(img.ySpot);
    w.i16(img.xAP);
    w.i16(img.yAP);
    // An override changes only this number; the stored bytes stay complete.
    w.i32(img.sizeField ? *img.sizeField : static_cast<int32_t>(packed.size()));
    w.raw(packed);
}

std::vector<uint8_t> imageRecordBytes(const ImageRecord& img) {
    ByteWriter w;
    writeImageRecord(w, img);
    return w.bytes();
}

std::vector<uint8_t> solidRGBA(int width, int height, uint32_t rrggbbaa) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int i = 0; i < width * height; i++) {
        // The highest byte goes first, so 0xFF000080 gives FF 00 00 80, half-transparent red.
        out.push_back(static_cast<uint8_t>(rrggbbaa >> 24));
        out.push_back(static_cast<uint8_t>(rrggbbaa >> 16));
        out.push_back(static_cast<uint8_t>(rrggbbaa >> 8));
        out.push_back(static_cast<uint8_t>(rrggbbaa));
    }
    return out;
}

}  // namespace dwzw
