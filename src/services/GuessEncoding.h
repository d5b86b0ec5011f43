#pragma once
// Text files a game reads, whose encoding nothing states: UTF-16 when the
// bytes start with its byte-order mark (either order), else UTF-8 when they
// are well-formed UTF-8 (a UTF-8 mark is dropped), else Windows-1252, which
// decodes every byte (UTF-16 that does not decode is read that way too).
// Carriage returns are removed. Always a text.
#include <cstddef>
#include <cstdint>
#include <string>

std::u16string guessTextEncoding(const uint8_t* bytes, size_t n);
