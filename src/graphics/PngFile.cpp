/*
 * Converts between PNG data and 8-bit RGBA pixels with libpng's simplified API. The file functions
 * only move bytes and leave the coding to the memory functions, so both routes share the same
 * checks. Failure comes back as an empty optional, an empty vector or false.
 */
#include "graphics/PngFile.h"

#include <png.h>

#include <fstream>
#include <iterator>

namespace {

// Decoded images larger than this are refused before their pixels are allocated.
constexpr size_t kMaxPixels = size_t{1} << 28;

std::optional<PngPixels> finishRead(png_image& image) {
    // The limit just admits 16384 by 16384 pixels, 1 GiB once decoded. A refusal has to free what
    // the begin call left in image.
    if (image.width == 0 || image.height == 0 ||
        static_cast<size_t>(image.width) * static_cast<size_t>(image.height) > kMaxPixels) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Asking for RGBA makes libpng convert palette, grey and 16-bit images, so callers get four
    // bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    PngPixels out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

// A 2 by 2 image needs 16 bytes; a longer buffer passes and its tail is ignored.
bool sizeFits(int width, int height, const std::vector<uint8_t>& rgba) {
    return width > 0 && height > 0 && rgba.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

png_image writeImage(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return image;
}

}  // namespace

std::optional<PngPixels> readPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readPngData(bytes.data(), bytes.size());
}

std::optional<PngPixels> readPngData(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length == 0) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length)) return std::nullopt;
    return finishRead(image);
}

bool writePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Encoded before the file is opened, so a failed encoding leaves an existing file as it was.
    std::vector<uint8_t> data = writePngData(width, height, rgba);
    if (data.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffer, so the state tested next includes late write errors.
    out.close();
    return static_cast<bool>(out);
}

std::vector<uint8_t> writePngData(int width, int height, const std::vector<uint8_t>& rgba) {
    if (!sizeFits(width, height, rgba)) return {};
    png_image image = writeImage(width, height);
    png_alloc_size_t size = 0;
    // With no buffer given, this pass only works out the size; the second writes the data and sets
    // size to the bytes used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) || size == 0) return {};
    std::vector<uint8_t> data(size);
    if (!png_image_write_to_memory(&image, data.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    data.resize(size);
    return data;
}
