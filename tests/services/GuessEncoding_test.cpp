// Text files of unknown encoding: UTF-16 by its mark, UTF-8, else the first
// Windows code page that decodes every byte; carriage returns removed.
#include "services/GuessEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/Strings.h"

namespace services_GuessEncoding_test {

namespace {

TEST(GuessEncoding, TextEncodings) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // No value means that no encoding fits. That differs from an empty text, which is the
        // right answer for empty input.
        std::optional<std::u16string> text;
    };
    // A mark alone does not settle the matter: FF FE 41 has half a UTF-16 unit left over, so the
    // mark's own bytes become letters of Windows-1252. The code pages are tried in order, so a
    // byte that an earlier page lacks, such as 0x8D, moves the whole text on to a later one. The
    // lone surrogate case gives its length of 4 because its text contains a zero.
    const std::vector<Case> cases = {
        {"empty", {}, u""},
        {"UTF-8", {'a', 0xC3, 0xA9, '\r', '\n', 'b'}, u"a\u00E9\nb"},
        {"UTF-8 with its mark", {0xEF, 0xBB, 0xBF, 'a'}, u"a"},
        {"UTF-16LE with its mark", {0xFF, 0xFE, '[', 0, 0xAC, 0x20, '\r', 0, '\n', 0}, u"[\u20AC\n"},
        {"UTF-16BE with its mark", {0xFE, 0xFF, 0, '[', 0x20, 0xAC}, u"[\u20AC"},
        {"UTF-16BE with a surrogate pair", {0xFE, 0xFF, 0, 'a', 0xD8, 0x3D, 0xDE, 0x00}, u"a\U0001F600"},
        {"Windows-1252", {'a', 0x80, 0xE9, '\r', 'b'}, u"a\u20AC\u00E9b"},
        {"UTF-16LE cut in a character reads as Windows-1252", {0xFF, 0xFE, 'A'}, u"\u00FF\u00FEA"},
        {"a lone surrogate in UTF-16 reads as Windows-1252",
         {0xFF, 0xFE, 0x00, 0xD8},
         std::u16string(u"\u00FF\u00FE\u0000\u00D8", 4)},
        {"not Windows-1252, 1253 or 1254: Windows-1250", {0x8D, 'a'}, u"\u0164a"},
        {"only Windows-1251 has it", {0x81}, u"\u0403"},
        {"no listed encoding", {0x81, 0x98}, std::nullopt},
    };
    for (const Case& c : cases) {
        // For the empty case the size is 0 and data() may be null.
        std::optional<std::u16string> got = guessTextEncoding(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(got, c.text) << c.what << ": got \"" << (got ? toUtf8(*got) : "nothing") << "\"";
    }
}

}  // namespace

}  // namespace services_GuessEncoding_test
