/*
 * Appends little-endian values, encoded text and chunks to one growing buffer. Text goes from
 * UTF-8 through UTF-16 to the output encoding, and the string methods share encodeText, so
 * measured and written lengths agree. Chunks whose size is not known beforehand are opened with a
 * zero size that is patched once their content has been appended.
 */
#include "dwzwriter/ByteWriter.h"

#include <cstring>

namespace dwzw {

namespace {
std::u16string utf8To16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t b = static_cast<uint8_t>(s[i]);
        uint32_t c;
        int len;
        if (b < 0x80) {
            c = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else {
            c = b & 0x07;
            len = 4;
        }
        // A sequence cut off by the end of the string keeps the bits read so far; the advance
        // below then ends the outer loop.
        for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); k++)
            c = (c << 6) | (static_cast<uint8_t>(s[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(len);
        // Above the 16-bit range a surrogate pair is needed: U+1F600 leaves 0xF600, giving 0xD83D
        // and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Indexed by byte minus 0x80, so 0x20AC at index 0 encodes as byte 0x80. The order must not
// change.
const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

std::vector<uint8_t> encodeText(const std::string& utf8, bool unicode) {
    std::u16string t = utf8To16(utf8);
    std::vector<uint8_t> out;
    for (char16_t c : t) {
        if (unicode) {
            out.push_back(static_cast<uint8_t>(c & 0xFF));
            out.push_back(static_cast<uint8_t>(c >> 8));
        } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<uint8_t>(c));
        } else {
            // Characters with no 8-bit form become '?'; one stored as a surrogate pair yields two.
            uint8_t r = '?';
            for (int i = 0; i < 32; i++)
                if (kHigh[i] == c) r = static_cast<uint8_t>(0x80 + i);
            out.push_back(r);
        }
    }
    return out;
}

void ByteWriter::u16(uint16_t v) {
    buf_.push_back(static_cast<uint8_t>(v));
    buf_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; i++) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::i64(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; i++) buf_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The lowest byte goes out first, so red is the low byte of the argument: 0x0000FF gives FF 00 00
// 00.
void ByteWriter::color(uint32_t rgb) {
    u8(static_cast<uint8_t>(rgb));
    u8(static_cast<uint8_t>(rgb >> 8));
    u8(static_cast<uint8_t>(rgb >> 16));
    u8(0);
}

// The source must not point into buf_, as the insertion may reallocate it.
void ByteWriter::raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
}

void ByteWriter::str(const std::string& utf8) {
    raw(encodeText(utf8, unicode_));
    if (unicode_)
        u16(0);
    else
        u8(0);
}

// In 16-bit mode this counts UTF-16 units, so a surrogate pair counts as 2.
size_t ByteWriter::strChars(const std::string& utf8) const {
    size_t n = encodeText(utf8, unicode_).size();
    return unicode_ ? n / 2 : n;
}

void ByteWriter::strFixed(const std::string& utf8, size_t n) {
    std::vector<uint8_t> t = encodeText(utf8, unicode_);
    size_t width = unicode_ ? 2 * n : n;
    // Cutting first keeps the padding subtraction below from wrapping around.
    if (t.size() > width) t.resize(width);
    raw(t);
    zeros(width - t.size());
}

// Alignment is relative to the start of the buffer, not to the current chunk.
void ByteWriter::align8() {
    while (buf_.size() % 8 != 0) buf_.push_back(0);
}

// Overwrites in place without growing the buffer, so all four bytes must already have been
// written.
void ByteWriter::patchI32(size_t pos, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++) buf_[pos + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
}

void ByteWriter::patchI16(size_t pos, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    buf_[pos] = static_cast<uint8_t>(u);
    buf_[pos + 1] = static_cast<uint8_t>(u >> 8);
}

// Returns an offset rather than a pointer, so it survives buffer growth and chunks can nest; pass
// it to endChunk.
size_t ByteWriter::beginChunk(int16_t id, int16_t flags) {
    size_t pos = buf_.size();
    chunkHeader(id, flags, 0);
    return pos;
}

void ByteWriter::endChunk(size_t headerPos) {
    // The size field is 4 bytes into the 8-byte header and excludes that header. With the header
    // at 100 and the buffer ending at 130, 22 is written at 104.
    patchI32(headerPos + 4, static_cast<int32_t>(buf_.size() - headerPos - 8));
}

void ByteWriter::chunk(int16_t id, const std::vector<uint8_t>& data, int16_t flags) {
    chunkHeader(id, flags, static_cast<int32_t>(data.size()));
    raw(data);
}

void ByteWriter::chunkHeader(int16_t id, int16_t flags, int32_t size) {
    i16(id);
    i16(flags);
    i32(size);
}

}  // namespace dwzw
