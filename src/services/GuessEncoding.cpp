#include "services/GuessEncoding.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "services/Strings.h"

namespace {

// The bytes through an ICU converter that stops at the first byte it cannot
// map; nothing then.
std::optional<std::u16string> convert(const char* encoding, const uint8_t* bytes, size_t n) {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> cnv(ucnv_open(encoding, &err), ucnv_close);
    if (U_FAILURE(err) || !cnv) return std::nullopt;
    ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) return std::nullopt;
    // One byte never gives more than one 16-bit unit in these encodings.
    std::u16string out(n + 1, u'\0');
    const char* in = reinterpret_cast<const char*>(bytes);
    UChar* target = reinterpret_cast<UChar*>(out.data());
    ucnv_toUnicode(cnv.get(), &target, target + out.size(), &in, in + n, nullptr, true, &err);
    if (U_FAILURE(err)) return std::nullopt;
    out.resize(static_cast<size_t>(target - reinterpret_cast<UChar*>(out.data())));
    return out;
}

}  // namespace

std::u16string guessTextEncoding(const uint8_t* bytes, size_t n) {
    std::optional<std::u16string> text;
    if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        text = convert("UTF-16LE", bytes + 2, n - 2);
    else if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        text = convert("UTF-16BE", bytes + 2, n - 2);
    if (!text && isValidUtf8(bytes, n)) {
        size_t skip = n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        text = fromUtf8(std::string(reinterpret_cast<const char*>(bytes) + skip, n - skip));
    }
    if (!text) text = convert("windows-1252", bytes, n);
    // ICU's Windows-1252 maps all 256 bytes; should a build's not, each byte
    // is kept as its own code point.
    if (!text) text = cp1252ToUtf16(bytes, n);
    std::erase(*text, u'\r');
    return *text;
}
