/*
 * Loads applications that carry a font bank and follows its cycle: setToLoad marks handles, load
 * creates or keeps the marked fonts and drops run-time ones, and lookups give null for what is not
 * there. A second test adds fonts at run time and checks that equal descriptions share a handle.
 */
#include "application/CFontBank.h"

#include <gtest/gtest.h>

#include "application/LoadedApp.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/Fonts.h"
#include "graphics/CFont.h"
#include "graphics/CFontInfo.h"

namespace application_CFontBank_test {

namespace {
// The same flag must drive the records and the application, since the face names are written and
// read in that string mode.
dwzw::Application withFonts(const std::vector<dwzw::FontRecord>& recs, bool unicode) {
    dwzw::Application a;
    a.unicode = unicode;
    std::vector<std::vector<uint8_t>> bytes;
    for (const auto& r : recs) bytes.push_back(dwzw::fontRecordBytes(r, unicode));
    a.trailingChunks.push_back(dwzw::fontBank(bytes));
    return a;
}
}  // namespace

TEST(CFontBank, LoadsMarkedFontsAndTheDefaultFont) {
    for (bool unicode : {false, true}) {
        dwzw::FontRecord a, b;
        a.handle = 3;
        a.lfHeight = -16;
        a.faceName = "Times";
        b.handle = 0;
        LoadedApp l(withFonts({a, b}, unicode));
        ASSERT_TRUE(l.ok);
        CFontBank& bank = *l.app.fontBank;
        EXPECT_EQ(bank.maxHandlesReel, 4);
        EXPECT_EQ(bank.getFontFromHandle(-1), nullptr);
        // Handle -1 stands for the default font: marking it creates it at once, without a load.
        bank.setToLoad(-1);
        ASSERT_NE(bank.getFontFromHandle(-1), nullptr);
        EXPECT_EQ(bank.getFontFromHandle(-1)->lfFaceName, u"Arial");

        bank.setToLoad(3);
        bank.setToLoad(2);  // no record
        bank.load();
        CFont* times = bank.getFontFromHandle(3);
        ASSERT_NE(times, nullptr);
        EXPECT_EQ(times->lfHeight, 16);
        EXPECT_EQ(times->lfFaceName, u"Times");
        // Handle 2 has no record and the default font is not counted, which leaves one.
        EXPECT_EQ(bank.nFonts, 1);
        EXPECT_EQ(bank.getFontInfoFromHandle(3)->lfFaceName, u"Times");
        EXPECT_EQ(bank.getFontInfoFromHandle(2), nullptr);

        bank.setToLoad(3);
        bank.setToLoad(0);
        bank.load();
        // Marked again, so the second load keeps the same object and the earlier pointer still
        // holds.
        EXPECT_EQ(bank.getFontFromHandle(3), times);
        EXPECT_NE(bank.getFontFromHandle(0), nullptr);
    }
}

TEST(CFontBank, AddFontFindsEqualDescriptions) {
    dwzw::FontRecord a;
    a.handle = 1;
    a.lfHeight = 12;
    a.faceName = "Courier";
    LoadedApp l(withFonts({a}, false));
    ASSERT_TRUE(l.ok);
    CFontBank& bank = *l.app.fontBank;
    bank.setToLoad(1);
    bank.load();
    CFontInfo same;
    same.lfHeight = 12;
    same.lfWeight = 400;
    // Face names compare without regard to case.
    same.lfFaceName = u"COURIER";
    EXPECT_EQ(bank.addFont(same), 1);
    CFontInfo bold = same;
    bold.lfWeight = 700;
    int16_t h = bank.addFont(bold);
    EXPECT_EQ(h, 2);  // the file's handle count
    EXPECT_EQ(bank.addFont(bold), h);
    ASSERT_NE(bank.getFontFromHandle(h), nullptr);
    EXPECT_EQ(bank.getFontFromHandle(h)->lfWeight, 700);
    bank.load();
    // h was not marked before this load, so the added font is dropped.
    EXPECT_EQ(bank.getFontFromHandle(h), nullptr);
}

}  // namespace application_CFontBank_test
