/*
 * Turns an array block into the bytes of an array file and back. arrayFileBytes writes a magic,
 * version 2.0, the sizes, the flags and the elements, each text as a length and code page 1252
 * bytes. readArrayFile takes that form, version 1 with texts of fixed length, and a second magic
 * whose texts have 16-bit characters. It builds the block aside and moves it to out at the end, so
 * a refused file leaves out untouched.
 */
#include "extensions/QxArrayFile.h"

#include <cstring>
#include <string>

#include "services/Strings.h"

namespace {
// Written low byte first whatever the machine's own order; the unsigned copy keeps the sign out of
// the shift.
void put16(std::vector<uint8_t>& out, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
}
void put32(std::vector<uint8_t>& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
}

// Bounded reading over the file's bytes.
struct Reader {
    const uint8_t* p;
    size_t size;
    size_t pos = 0;
    // pos never passes size, so the subtraction cannot wrap, while pos + n could for a huge n.
    bool has(size_t n) const { return n <= size - pos; }
    int32_t i32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(p[pos + static_cast<size_t>(i)]) << (8 * i);
        pos += 4;
        return static_cast<int32_t>(v);
    }
    int16_t i16() {
        auto v = static_cast<uint16_t>(p[pos] | (p[pos + 1] << 8));
        pos += 2;
        return static_cast<int16_t>(v);
    }
    // n characters, ending at the first zero.
    std::u16string text(size_t n, bool wide) {
        // pos moves on by the whole field even when a zero ends the text early: four narrow
        // characters "ab" and two zeros give "ab" and take 4 bytes. A wide character takes two.
        std::u16string s;
        if (wide) {
            for (size_t i = 0; i < n; i++) {
                auto c = static_cast<char16_t>(p[pos + 2 * i] | (p[pos + 2 * i + 1] << 8));
                if (c == 0) break;
                s.push_back(c);
            }
            pos += 2 * n;
            return s;
        }
        size_t len = 0;
        while (len < n && p[pos + len] != 0) len++;
        s = cp1252ToUtf16(p + pos, len);
        pos += n;
        return s;
    }
};

// Small letters in the file count as capitals, so magic must be given in capitals. The closing
// zero has to match too, which makes the field ten bytes.
bool sameMagic(const uint8_t* field, const char* magic) {
    for (size_t i = 0; i < 10; i++) {
        char a = static_cast<char>(field[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (a != magic[i]) return false;
        if (a == 0) return true;
    }
    return false;
}
}  // namespace

std::vector<uint8_t> arrayFileBytes(const QxArrayData& data) {
    // Built whole rather than inserted into an empty vector, which GCC 12
    // misreads at -O3 as a write into nothing.
    std::vector<uint8_t> out{'T', 'R', 'V', ' ', 'A', 'R', 'R', 'A', 'Y', 0};
    put16(out, 2);
    put16(out, 0);
    put32(out, data.lDimensionX);
    put32(out, data.lDimensionY);
    put32(out, data.lDimensionZ);
    put32(out, data.lFlags);
    if (data.kind == QxArrayData::Kind::Numbers) {
        out.reserve(out.size() + 4 * data.numberArray.size());
        for (int32_t v : data.numberArray) put32(out, v);
    } else if (data.kind == QxArrayData::Kind::Texts) {
        for (const auto& s : data.stringArray) {
            std::string bytes = utf16ToCp1252(s);
            // The length counts converted bytes, not UTF-16 units, because the reader steps over
            // that many bytes.
            put32(out, static_cast<int32_t>(bytes.size()));
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
    }
    return out;
}

bool readArrayFile(const uint8_t* bytes, size_t size, int32_t carriedFlags, QxArrayData& out) {
    if (bytes == nullptr || size < QXARRAY_HEADER_SIZE) return false;
    Reader r{bytes, size};
    bool wide;
    if (sameMagic(bytes, "TRV ARRAY"))
        wide = false;
    else if (sameMagic(bytes, "WQB ARRAY"))
        wide = true;
    else
        return false;
    r.pos = 10;
    int16_t major = r.i16();
    int16_t minor = r.i16();
    if (minor != 0 || (major != 1 && major != 2)) return false;
    int32_t x = r.i32(), y = r.i32(), z = r.i32(), flags = r.i32();
    // A file too short for the elements its sizes announce is refused before
    // anything is allocated for them.
    const size_t unit = wide ? 2 : 1;
    if (x >= 1 && y >= 1 && z >= 1 && (flags & (QXARRAY_NUMERIC | QXARRAY_TEXT)) != 0) {
        const uint64_t count = QxArrayData::countOf(x, y, z);
        // The fewest bytes one element can take: 4 for a number or for the length before a version
        // 2 text, the whole fixed field for a version 1 text. 100 x 100 numbers thus need 40000
        // bytes after the header.
        const uint64_t least = (flags & QXARRAY_NUMERIC) != 0 || major == 2 ? 4 : QXARRAY_V1_TEXT * unit;
        if (count > (size - QXARRAY_HEADER_SIZE) / least) return false;
    }
    QxArrayData data;
    // Of the carried flags only the global bit is passed on; the rest come from the file.
    if (!data.initWithFlags(flags | (carriedFlags & QXARRAY_GLOBAL), x, y, z)) return false;
    // initWithFlags raises a size below 1 to 1, but the file's elements are then not read and the
    // block keeps its zeros or empty texts.
    if (x >= 1 && y >= 1 && z >= 1) {
        if (data.kind == QxArrayData::Kind::Numbers) {
            if (!r.has(4 * data.numberArray.size())) return false;
            for (auto& v : data.numberArray) v = r.i32();
        } else if (data.kind == QxArrayData::Kind::Texts) {
            for (auto& s : data.stringArray) {
                size_t n = QXARRAY_V1_TEXT;
                if (major == 2) {
                    if (!r.has(4)) return false;
                    int32_t count = r.i32();
                    // Refused before the cast, which would turn a negative count into a huge one.
                    if (count < 0) return false;
                    n = static_cast<size_t>(count);
                }
                // Dividing the room left avoids an overflow in n * unit: with 7 bytes left, a wide
                // text may have at most 3 characters.
                if (n > (size - r.pos) / unit) return false;
                s = r.text(n, wide);
            }
        }
    }
    out = std::move(data);
    return true;
}
