#pragma once
// Byte-data utilities: Base64 and zlib/gzip compression through zlib.
// The inflaters answer nullopt for corrupt or truncated streams (and for
// output beyond maxLength, when the caller knows how much to expect); every
// operation answers empty data for empty input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Standard alphabet, "=" padding, no line breaks.
std::u16string base64encode(const uint8_t* bytes, size_t length);
std::u16string base64encode(const std::vector<uint8_t>& data);

// A zlib stream (header and trailer).
std::optional<std::vector<uint8_t>> zlibInflate(const uint8_t* bytes, size_t length, size_t maxLength = SIZE_MAX);
std::optional<std::vector<uint8_t>> zlibInflate(const std::vector<uint8_t>& data, size_t maxLength = SIZE_MAX);
// A gzip or zlib stream, told apart by its header.
std::optional<std::vector<uint8_t>> gzipInflate(const uint8_t* bytes, size_t length, size_t maxLength = SIZE_MAX);
std::optional<std::vector<uint8_t>> gzipInflate(const std::vector<uint8_t>& data, size_t maxLength = SIZE_MAX);

// Default compression level; nullopt when zlib fails.
std::optional<std::vector<uint8_t>> zlibDeflate(const uint8_t* bytes, size_t length);
std::optional<std::vector<uint8_t>> zlibDeflate(const std::vector<uint8_t>& data);
std::optional<std::vector<uint8_t>> gzipDeflate(const uint8_t* bytes, size_t length);
std::optional<std::vector<uint8_t>> gzipDeflate(const std::vector<uint8_t>& data);
