#pragma once
// String utilities: MD5 digest in hex and URL percent-encoding.
#include <string>

// MD5 of the string's UTF-8 bytes up to the first zero byte, as 32 lower-case
// hex digits.
std::u16string md5(const std::u16string& s);
// Percent-escapes the UTF-8 bytes of every character but letters, digits,
// "-", ".", "_", "~" and the apostrophe (upper-case hex).
std::u16string urlEncode(const std::u16string& s);
