#pragma once
// String utilities: MD5 digest in hex and URL percent-encoding.
#include <string>

#include "services/CGGeometry.h"

class CFontFace;

// MD5 of the string's UTF-8 bytes up to the first zero byte, as 32 lower-case
// hex digits.
std::u16string md5(const std::u16string& s);
// Percent-escapes the UTF-8 bytes of every character but letters, digits,
// "-", ".", "_", "~" and the apostrophe (upper-case hex).
std::u16string urlEncode(const std::u16string& s);
// The size of the string with the face, each paragraph on one line; (0, 0)
// for an empty string or a null face.
CGSize sizeWithFSFont(const std::u16string& s, CFontFace* font);
// The size of the string wrapped by words within the maximum width (a width
// of 0 or less does not wrap), each dimension rounded up; the height is that
// of every line, not cut to the maximum height. The line-break mode is not
// used.
CGSize sizeWithFSFont(const std::u16string& s, CFontFace* font, CGSize constrainedToSize, int lineBreakMode);
