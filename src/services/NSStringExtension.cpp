#include "services/NSStringExtension.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstring>

#include "graphics/TextLayout.h"
#include "services/Strings.h"

std::u16string md5(const std::u16string& s) {
    std::string utf8 = toUtf8(s);
    size_t n = strnlen(utf8.c_str(), utf8.size());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(utf8.data(), n, digest, &digestLength, EVP_md5(), nullptr) != 1 || digestLength != 16) {
        return std::u16string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::u16string out;
    for (unsigned int i = 0; i < digestLength; i++) {
        out.push_back(static_cast<char16_t>(kHex[digest[i] >> 4]));
        out.push_back(static_cast<char16_t>(kHex[digest[i] & 15]));
    }
    return out;
}

std::u16string urlEncode(const std::u16string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::u16string out;
    for (unsigned char c : toUtf8(s)) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~' || c == '\'';
        if (keep) {
            out.push_back(c);
        } else {
            out.push_back(u'%');
            out.push_back(static_cast<char16_t>(kHex[c >> 4]));
            out.push_back(static_cast<char16_t>(kHex[c & 15]));
        }
    }
    return out;
}

CGSize sizeWithFSFont(const std::u16string& s, CFontFace* font) { return sizeWithFSFont(s, font, CGSize{}, 0); }

CGSize sizeWithFSFont(const std::u16string& s, CFontFace* font, CGSize constrainedToSize, int lineBreakMode) {
    if (s.empty() || font == nullptr) return {};
    // Widths below one pixel do not wrap, as a width of 0 does not.
    int width = constrainedToSize.width >= 1 && constrainedToSize.width < 1e9
                    ? static_cast<int>(std::floor(constrainedToSize.width))
                    : 0;
    TextLayout layout(s, font, width, LineBreakMode::WordWrap);
    return {static_cast<double>(layout.width()), static_cast<double>(layout.height())};
}
