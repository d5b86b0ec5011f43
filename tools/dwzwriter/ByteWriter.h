#pragma once
// Little-endian byte buffer with the data file's primitives, used by the
// data-file writer. Strings follow the writer's mode (8-bit Windows-1252 or
// 16-bit UTF-16LE), like the reader's.
#include <cstdint>
#include <string>
#include <vector>

namespace dwzw {

class ByteWriter {
public:
    explicit ByteWriter(bool unicode = false) : unicode_(unicode) {}

    bool unicode() const { return unicode_; }
    void setUnicode(bool u) { unicode_ = u; }
    const std::vector<uint8_t>& bytes() const { return buf_; }
    std::vector<uint8_t>& bytes() { return buf_; }
    size_t size() const { return buf_.size(); }

    void u8(uint8_t v) { buf_.push_back(v); }
    void i8(int8_t v) { buf_.push_back(static_cast<uint8_t>(v)); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u16(uint16_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u32(uint32_t v);
    void i64(int64_t v);
    // Data-file colour: red, green, blue, zero byte.
    void color(uint32_t rgb);
    // 16.16 fixed point.
    void fixed16(double v) { i32(static_cast<int32_t>(v * 65536.0)); }
    // 32.32 fixed point.
    void fixed32(double v) { i64(static_cast<int64_t>(v * 4294967296.0)); }
    void raw(const void* p, size_t n);
    void raw(const std::vector<uint8_t>& v) { raw(v.data(), v.size()); }
    void zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
    // Zero-terminated string (UTF-8 in, encoded in the writer's mode).
    void str(const std::string& utf8);
    // Fixed field of n characters, zero padded, cut at n.
    void strFixed(const std::string& utf8, size_t n);
    // Number of characters a string takes in the writer's mode (no terminator).
    size_t strChars(const std::string& utf8) const;
    // Pads with zeros up to a multiple of 8.
    void align8();

    void patchI32(size_t pos, int32_t v);
    void patchI16(size_t pos, int16_t v);

    // Chunk header (id, flags, size); endChunk writes the size of what
    // followed. A chunk may also be written whole with chunk().
    size_t beginChunk(int16_t id, int16_t flags = 0);
    void endChunk(size_t headerPos);
    void chunk(int16_t id, const std::vector<uint8_t>& data, int16_t flags = 0);
    // Any header, sizes included, for malformed files.
    void chunkHeader(int16_t id, int16_t flags, int32_t size);
    void endMarker() { chunkHeader(0x7F7F, 0, 0); }

private:
    std::vector<uint8_t> buf_;
    bool unicode_;
};

// Encodes UTF-8 text for the given mode, without a terminator.
std::vector<uint8_t> encodeText(const std::string& utf8, bool unicode);

}  // namespace dwzw
