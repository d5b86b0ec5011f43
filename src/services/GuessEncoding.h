#pragma once
// Text files a game reads, whose encoding nothing states: UTF-16 when the
// bytes start with its byte-order mark (either order) and decode as it,
// else UTF-8 when they are well-formed UTF-8 (a UTF-8 mark is dropped), else
// the first of Windows-1252, ASCII, Windows-1253, Windows-1254, Windows-1250
// and Windows-1251 that decodes every byte. Carriage returns are removed.
// nullopt when no encoding fits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

std::optional<std::u16string> guessTextEncoding(const uint8_t* bytes, size_t n);
