/*
 * Tries encodings from the strictest evidence to the weakest and keeps the first that decodes the
 * whole input. The byte-order mark comes first, then UTF-8 validation, then the single-byte code
 * pages through iconv. A failed attempt leaves the optional empty, which is what lets the next one
 * run.
 */
#include "services/GuessEncoding.h"

#include <iconv.h>

#include <algorithm>

#include "services/Strings.h"

namespace {

// The bytes in that encoding; nothing when a byte does not decode or the
// bytes end inside a character.
std::optional<std::u16string> decodeWith(const char* encoding, const uint8_t* bytes, size_t n) {
    // Naming the byte order keeps iconv from writing a mark of its own at the start of the output.
    iconv_t cd = iconv_open("UTF-16LE", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // These encodings give at most one 16-bit unit per byte.
    std::string out(n * 2 + 4, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    size_t inLeft = n;
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    std::u16string text((out.size() - outLeft) / 2, u'\0');
    // Units are joined low byte first, so the result does not depend on the machine's byte order.
    for (size_t i = 0; i < text.size(); i++)
        text[i] = static_cast<char16_t>(static_cast<uint8_t>(out[2 * i]) | (static_cast<uint8_t>(out[2 * i + 1]) << 8));
    return text;
}

}  // namespace

std::optional<std::u16string> guessTextEncoding(const uint8_t* bytes, size_t n) {
    std::optional<std::u16string> text;
    if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        text = decodeWith("UTF-16LE", bytes + 2, n - 2);
    else if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        text = decodeWith("UTF-16BE", bytes + 2, n - 2);
    // Also reached when a mark was found but the rest did not decode. Empty input is valid UTF-8
    // and gives an empty text, not nullopt.
    if (!text && isValidUtf8(bytes, n)) {
        size_t skip = n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        text = fromUtf8(std::string(reinterpret_cast<const char*>(bytes) + skip, n - skip));
    }
    for (const char* encoding : {"CP1252", "ASCII", "CP1253", "CP1254", "CP1250", "CP1251"}) {
        if (text) break;
        text = decodeWith(encoding, bytes, n);
    }
    if (text) std::erase(*text, u'\r');
    return text;
}
