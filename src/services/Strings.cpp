/*
 * Converts text between UTF-16, UTF-8 and Windows-1252, and maps its case. The conversions always
 * produce a result, putting a replacement where the input cannot be represented. fromUtf8 and
 * isValidUtf8 share decodeUtf8, so they agree on what is malformed: one replaces it, the other
 * stops at it. toUpper and toLower share mapCase and differ only in the ICU function they pass.
 */
#include "services/Strings.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace {
// 0x80..0x9F of Windows-1252; undefined places keep their C1 code.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

std::u16string cp1252ToUtf16(const uint8_t* bytes, size_t n) {
    std::u16string out;
    out.resize(n);
    for (size_t i = 0; i < n; i++) {
        uint8_t b = bytes[i];
        // Outside 0x80..0x9F the byte value is the code point. In that range the table decides:
        // 0x80 gives U+20AC.
        out[i] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
    }
    return out;
}

std::string utf16ToCp1252(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        // These codes equal their bytes. The rest are searched in the table, where index 0 stands
        // for byte 0x80. Undefined places such as 0x81 are found there too, so bytes survive a
        // round trip.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // The search works on single units, so a surrogate pair becomes two question marks.
        char r = '?';
        for (int i = 0; i < 32; i++) {
            if (kCp1252High[i] == c) {
                r = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(r);
    }
    return out;
}

std::string toUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); i++) {
        uint32_t c = s[i];
        // A pair carries 10 bits in each half above 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            i++;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // The lead byte tells the length and each following byte holds 6 bits: U+00E9 becomes C3
        // A9, U+1F600 becomes F0 9F 98 80.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {
// Decodes one UTF-8 sequence at i; returns false on a malformed one.
bool decodeUtf8(const uint8_t* p, size_t n, size_t& i, uint32_t& c) {
    // The caller must keep i below n. Whatever the outcome i moves forward, so the callers' loops
    // end.
    uint8_t b = p[i];
    int len;
    // The smallest code point that needs this length. It rejects overlong forms: C0 80 decodes to
    // 0, below 0x80.
    uint32_t min;
    if (b < 0x80) {
        c = b;
        i++;
        return true;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        i++;
        return false;
    }
    // A sequence cut off by the end skips only its lead byte, so a final E2 82 counts as two
    // errors and gives two U+FFFD.
    if (i + static_cast<size_t>(len) > n) {
        i++;
        return false;
    }
    for (int k = 1; k < len; k++) {
        uint8_t cb = p[i + static_cast<size_t>(k)];
        // Only the lead byte is skipped, so a character starting at the offending byte is still
        // decoded.
        if ((cb & 0xC0) != 0x80) {
            i++;
            return false;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    i += static_cast<size_t>(len);
    // By now i is past the whole sequence, so one rejected here counts as a single error: ED A0
    // 80, an encoded surrogate, gives one U+FFFD.
    return c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}
}  // namespace

std::u16string fromUtf8(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    size_t i = 0;
    while (i < s.size()) {
        uint32_t c;
        // On failure c may be unset or hold a partial value, so it must be overwritten.
        if (!decodeUtf8(p, s.size(), i, c)) c = 0xFFFD;
        if (c >= 0x10000) {
            // The reverse of the pairing in toUtf8: 0x1F600 leaves 0xF600, whose upper bits give
            // D83D and lower ten DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

bool isValidUtf8(const uint8_t* bytes, size_t n) {
    size_t i = 0;
    while (i < n) {
        uint32_t c;
        if (!decodeUtf8(bytes, n, i, c)) return false;
    }
    return true;
}

namespace {
// Unicode's simple case mapping, one code point at a time, so that the
// length in 16-bit units is kept wherever the mapping stays in its plane.
std::u16string mapCase(const std::u16string& s, UChar32 (*map)(UChar32)) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        UChar32 c = s[i++];
        // The trail unit is consumed together with its lead, so map receives the full code point.
        if (U16_IS_LEAD(c) && i < s.size() && U16_IS_TRAIL(s[i])) c = U16_GET_SUPPLEMENTARY(c, s[i++]);
        // A lone surrogate is kept as it is.
        UChar32 m = U_IS_SURROGATE(c) ? c : map(c);
        if (U_IS_BMP(m)) {
            out.push_back(static_cast<char16_t>(m));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(m)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(m)));
        }
    }
    return out;
}
}  // namespace

// One code point maps to one, so U+00DF, whose full upper case is "SS", stays as it is.
std::u16string toUpper(const std::u16string& s) { return mapCase(s, u_toupper); }

// Context is not considered: capital sigma becomes U+03C3 even at the end of a word.
std::u16string toLower(const std::u16string& s) { return mapCase(s, u_tolower); }
