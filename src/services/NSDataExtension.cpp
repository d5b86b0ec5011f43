/*
 * Wraps zlib's streaming calls so that a whole buffer goes in and a whole vector comes out, and
 * encodes bytes as Base64. The public overloads only choose the format and forward to
 * inflateStream or deflateStream. Both loop in the same way: grow the output when it is full, let
 * feed supply input, run zlib once and add what it wrote. The loop goes on while zlib answers
 * Z_OK, and the result counts only if it ended with Z_STREAM_END.
 */
#include "services/NSDataExtension.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// zlib counts in unsigned ints: longer buffers go in slices.
uInt slice(size_t n) { return static_cast<uInt>(std::min<size_t>(n, UINT_MAX)); }

// Feeds the next slice of input once zlib has used the previous one.
void feed(z_stream& s, const uint8_t* bytes, size_t length, size_t& fed) {
    // Input is replaced only when used up, since zlib keeps its own position in next_in. The fed
    // count includes bytes handed over but not yet consumed.
    if (s.avail_in == 0 && fed < length) {
        s.next_in = const_cast<Bytef*>(bytes + fed);
        s.avail_in = slice(length - fed);
        fed += s.avail_in;
    }
}

std::optional<std::vector<uint8_t>> inflateStream(const uint8_t* bytes, size_t length, bool gzip, size_t maxLength) {
    if (length == 0) return std::vector<uint8_t>{};
    z_stream s{};
    // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
    int rc = gzip ? inflateInit2(&s, 15 + 32) : inflateInit(&s);
    if (rc != Z_OK) return std::nullopt;
    // Starts at 1.5 times the input and grows by half the input: a one-byte
    // input cannot grow and ends with a failure instead of looping.
    const size_t half = length / 2;
    std::vector<uint8_t> out(length + half);
    size_t fed = 0;
    size_t written = 0;
    do {
        // Growing may move the buffer, so next_out is set again from the written count in each
        // round. For 100 input bytes the buffer starts at 150 and grows by 50.
        if (written >= out.size()) out.resize(out.size() + half);
        feed(s, bytes, length, fed);
        uInt room = slice(out.size() - written);
        s.next_out = out.data() + written;
        s.avail_out = room;
        rc = inflate(&s, Z_SYNC_FLUSH);
        // zlib lowers avail_out by what it wrote, so the difference is this round's output.
        written += room - s.avail_out;
        // Checked after each round, so an oversized stream stops early instead of being expanded
        // to its end. Output of exactly maxLength passes.
        if (written > maxLength) {
            inflateEnd(&s);
            return std::nullopt;
        }
    } while (rc == Z_OK);
    int endRc = inflateEnd(&s);
    // A truncated stream ends here: with no input left zlib cannot progress and returns
    // Z_BUF_ERROR, which leaves the loop.
    if (rc != Z_STREAM_END || endRc != Z_OK) return std::nullopt;
    out.resize(written);
    return out;
}

std::optional<std::vector<uint8_t>> deflateStream(const uint8_t* bytes, size_t length, bool gzip) {
    if (length == 0) return std::vector<uint8_t>{};
    z_stream s{};
    // Adding 16 to the window bits asks for a gzip header and trailer in place of zlib's; 8 is the
    // default memory level.
    int rc = gzip ? deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY)
                  : deflateInit(&s, Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) return std::nullopt;
    constexpr size_t kStep = 16384;
    std::vector<uint8_t> out(kStep);
    size_t fed = 0;
    size_t written = 0;
    do {
        if (written >= out.size()) out.resize(out.size() + kStep);
        feed(s, bytes, length, fed);
        uInt room = slice(out.size() - written);
        s.next_out = out.data() + written;
        s.avail_out = room;
        // Z_FINISH is given once the last slice has been handed over, and again in later rounds
        // until the stream ends. zlib answers Z_OK while it still needs more output room.
        rc = deflate(&s, fed == length ? Z_FINISH : Z_NO_FLUSH);
        written += room - s.avail_out;
    } while (rc == Z_OK);
    deflateEnd(&s);
    // A stream that did not finish must not pass for compressed data.
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(written);
    return out;
}
}  // namespace

std::u16string base64encode(const uint8_t* bytes, size_t length) {
    std::u16string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < length; i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: 4D 61 6E gives 19, 22, 5, 46, or
        // "TWFu".
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(static_cast<char16_t>(kBase64[(v >> 18) & 63]));
        out.push_back(static_cast<char16_t>(kBase64[(v >> 12) & 63]));
        out.push_back(static_cast<char16_t>(kBase64[(v >> 6) & 63]));
        out.push_back(static_cast<char16_t>(kBase64[v & 63]));
    }
    // One or two bytes remain, and the missing bits count as zero. A lone 4D gives 19 and 16, then
    // two pads: "TQ==".
    if (i < length) {
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (i + 1 < length) v |= uint32_t{bytes[i + 1]} << 8;
        out.push_back(static_cast<char16_t>(kBase64[(v >> 18) & 63]));
        out.push_back(static_cast<char16_t>(kBase64[(v >> 12) & 63]));
        out.push_back(i + 1 < length ? static_cast<char16_t>(kBase64[(v >> 6) & 63]) : u'=');
        out.push_back(u'=');
    }
    return out;
}

std::u16string base64encode(const std::vector<uint8_t>& data) { return base64encode(data.data(), data.size()); }

std::optional<std::vector<uint8_t>> zlibInflate(const uint8_t* bytes, size_t length, size_t maxLength) {
    return inflateStream(bytes, length, false, maxLength);
}
std::optional<std::vector<uint8_t>> zlibInflate(const std::vector<uint8_t>& data, size_t maxLength) {
    return inflateStream(data.data(), data.size(), false, maxLength);
}
std::optional<std::vector<uint8_t>> gzipInflate(const uint8_t* bytes, size_t length, size_t maxLength) {
    return inflateStream(bytes, length, true, maxLength);
}
std::optional<std::vector<uint8_t>> gzipInflate(const std::vector<uint8_t>& data, size_t maxLength) {
    return inflateStream(data.data(), data.size(), true, maxLength);
}

std::optional<std::vector<uint8_t>> zlibDeflate(const uint8_t* bytes, size_t length) {
    return deflateStream(bytes, length, false);
}
std::optional<std::vector<uint8_t>> zlibDeflate(const std::vector<uint8_t>& data) {
    return deflateStream(data.data(), data.size(), false);
}
std::optional<std::vector<uint8_t>> gzipDeflate(const uint8_t* bytes, size_t length) {
    return deflateStream(bytes, length, true);
}
std::optional<std::vector<uint8_t>> gzipDeflate(const std::vector<uint8_t>& data) {
    return deflateStream(data.data(), data.size(), true);
}
