#pragma once
// Text conversions between the data file's encodings, the run-time strings
// (UTF-16) and paths (UTF-8). Invalid input is replaced, never trusted.
#include <cstddef>
#include <cstdint>
#include <string>

// Windows-1252 bytes to UTF-16; the five undefined code points map to
// themselves (as C1 controls) so that no byte is lost.
std::u16string cp1252ToUtf16(const uint8_t* bytes, size_t n);
// UTF-16 to Windows-1252; characters it cannot hold become '?'.
std::string utf16ToCp1252(const std::u16string& s);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(const std::u16string& s);
// Invalid sequences become U+FFFD.
std::u16string fromUtf8(const std::string& s);
// Returns false when the bytes are not well-formed UTF-8.
bool isValidUtf8(const uint8_t* bytes, size_t n);

// Unicode simple case mapping (ICU), code point by code point; surrogate
// pairs are mapped whole, lone surrogates kept. Every comparison without
// regard to case goes through these.
std::u16string toUpper(const std::u16string& s);
std::u16string toLower(const std::u16string& s);

// Shortcut for literals and numbers in code: u16("abc").
inline std::u16string u16(const std::string& utf8) { return fromUtf8(utf8); }
