/*
 * Checks that text goes from CRunApp to the current system clipboard and back, changing between
 * UTF-16 and UTF-8 on the way. The in-memory clipboard is shared by the whole process, so the
 * first test empties it before and after use, and the second expects to find it empty.
 */
#include "host/Clipboard.h"

#include <gtest/gtest.h>

#include "application/CRunApp.h"

namespace host_Clipboard_test {

TEST(Clipboard, InMemoryWhenNoWindow) {
    MemoryClipboard& memory = memoryClipboard();
    EXPECT_EQ(&systemClipboard(), &memory);
    CRunApp app;
    memory.clear();
    EXPECT_FALSE(app.cndClipboard()) << "no text";
    EXPECT_EQ(app.getClipboard(), u"");
    app.setClipboard(u"");
    EXPECT_FALSE(app.cndClipboard()) << "an empty text";
    EXPECT_EQ(memory.text(), std::optional<std::string>(""));
    app.setClipboard(u"caf\u00E9 \U0001F600");
    EXPECT_TRUE(app.cndClipboard());
    // The accented letter takes two bytes, and the emoji, a surrogate pair in UTF-16, takes four.
    EXPECT_EQ(memory.text(), std::optional<std::string>("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_EQ(app.getClipboard(), u"caf\u00E9 \U0001F600");
    memory.clear();
}

TEST(Clipboard, AnInstalledClipboardServesUntilRemoved) {
    MemoryClipboard other;
    setSystemClipboard(&other);
    CRunApp app;
    app.setClipboard(u"elsewhere");
    EXPECT_EQ(other.text(), std::optional<std::string>("elsewhere"));
    EXPECT_FALSE(memoryClipboard().text().has_value());
    setSystemClipboard(nullptr);
    EXPECT_EQ(&systemClipboard(), &memoryClipboard());
    EXPECT_FALSE(app.cndClipboard());
}

}  // namespace host_Clipboard_test
