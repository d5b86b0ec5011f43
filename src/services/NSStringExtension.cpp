/*
 * Both functions convert the UTF-16 text to UTF-8 first and work on those bytes, writing two hex
 * digits per byte, high half first. The result is therefore plain ASCII held in 16-bit units.
 */
#include "services/NSStringExtension.h"

#include <openssl/evp.h>

#include <cstring>

#include "services/Strings.h"

std::u16string md5(const std::u16string& s) {
    std::string utf8 = toUtf8(s);
    size_t n = strnlen(utf8.c_str(), utf8.size());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // A failed digest gives an empty string, which cannot be confused with a real one of 32
    // digits.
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
    // The bytes are taken as unsigned so that c >> 4 stays within 0..15 for bytes from 0x80 up.
    // U+00E9 becomes "%C3%A9".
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
