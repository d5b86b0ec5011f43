/*
 * Checks the reading of font records in both text modes, the default font, copies between CFont
 * and CFontInfo, the choice of a platform face, and glyph drawing into a bitmap. The record tests
 * run once per Mode: a writer builds the bytes, a CFile set to the same mode reads them back, and
 * the file position is compared with the record size. The later tests start from a CFontInfo and
 * reach a face either directly or through a CFont made from it.
 */
#include "graphics/CFont.h"

#include <gtest/gtest.h>

#include "dwzwriter/Fonts.h"
#include "graphics/CBitmap.h"
#include "graphics/CFontFace.h"
#include "graphics/CFontInfo.h"
#include "services/CFile.h"

namespace graphics_CFont_test {

namespace {

// The writer and the reader must be given the same unicode value. The two record sizes, 76 and
// 108, differ by 32: one extra byte for each of the 32 characters of the face name.
struct Mode {
    bool unicode;
    size_t recordSize;
};

class CFontRecord : public ::testing::TestWithParam<Mode> {};

TEST_P(CFontRecord, ReadsEveryFieldAndEndsAtTheRecordSize) {
    const Mode m = GetParam();
    dwzw::FontRecord r;
    r.handle = 0x12345;  // kept as 16 bits
    r.lfHeight = -16;
    r.lfWidth = 7;
    r.lfEscapement = 8;
    r.lfOrientation = 9;
    r.lfWeight = 700;
    r.lfItalic = 1;
    r.lfUnderline = 2;
    r.lfStrikeOut = 3;
    r.lfCharSet = 4;
    r.lfOutPrecision = 5;
    r.lfClipPrecision = 6;
    r.lfQuality = 7;
    r.lfPitchAndFamily = 8;
    // The accented letter takes two bytes here in UTF-8, but one byte or one 16-bit unit in the
    // record, so both the writer and the reader have to convert the name.
    r.faceName = "Tr\xC3\xA9s";
    dwzw::ByteWriter w(m.unicode);
    dwzw::writeFontRecord(w, r);
    // Guards the test's own input: with a record of the wrong size, the position checks below
    // would prove nothing about the reader.
    ASSERT_EQ(w.size(), m.recordSize);
    // A marker straight behind the record. Reading it back shows that load stopped at the exact
    // end, neither short nor past it.
    w.i32(0x7777);
    auto f = CFile::initWithBytes(w.bytes().data(), w.size());
    f->setUnicode(m.unicode);

    CFont font;
    font.load(*f);
    EXPECT_EQ(f->getFilePointer(), m.recordSize);
    EXPECT_EQ(f->readAInt(), 0x7777);
    EXPECT_FALSE(f->isOverrun());
    EXPECT_EQ(font.handle, 0x2345);
    // The record holds -16; load gives the height without its sign.
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfWidth, 7);
    EXPECT_EQ(font.lfEscapement, 8);
    EXPECT_EQ(font.lfOrientation, 9);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfUnderline, 2);
    EXPECT_EQ(font.lfStrikeOut, 3);
    EXPECT_EQ(font.lfCharSet, 4);
    EXPECT_EQ(font.lfOutPrecision, 5);
    EXPECT_EQ(font.lfClipPrecision, 6);
    EXPECT_EQ(font.lfQuality, 7);
    EXPECT_EQ(font.lfPitchAndFamily, 8);
    EXPECT_EQ(font.lfFaceName, u"Tr\u00E9s");

    // loadHandle has to leave the position at the end of the record just as load does, so that a
    // caller can go on to the next one.
    f->seek(0);
    CFont pre;
    pre.loadHandle(*f);
    EXPECT_EQ(pre.handle, 0x2345);
    EXPECT_EQ(f->getFilePointer(), m.recordSize);
}

TEST_P(CFontRecord, FaceNameNeverRunsPastItsField) {
    const Mode m = GetParam();
    dwzw::FontRecord r;
    r.faceName = std::string(40, 'N');  // cut at 32, no terminator
    dwzw::ByteWriter w(m.unicode);
    dwzw::writeFontRecord(w, r);
    // Text right behind a name that fills its field: a reader that went on looking for a zero
    // would take TAIL into the name.
    w.str("TAIL");
    auto f = CFile::initWithBytes(w.bytes().data(), w.size());
    f->setUnicode(m.unicode);
    CFont font;
    font.load(*f);
    EXPECT_EQ(font.lfFaceName, std::u16string(32, u'N'));
    EXPECT_EQ(f->getFilePointer(), m.recordSize);
}

TEST_P(CFontRecord, ARecordCutShortMarksTheFileOverrun) {
    const Mode m = GetParam();
    auto bytes = dwzw::fontRecordBytes(dwzw::FontRecord{}, m.unicode);
    // 30 bytes fall short of both 76 and 108, so load runs off the end in either mode.
    bytes.resize(30);
    auto f = CFile::initWithBytes(bytes.data(), bytes.size());
    f->setUnicode(m.unicode);
    CFont font;
    font.load(*f);
    EXPECT_TRUE(f->isOverrun());
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_EQ(font.lfFaceName, u"");
}

// The lambda names each run. gtest wants these names unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, CFontRecord, ::testing::Values(Mode{false, 76}, Mode{true, 108}),
                         [](const auto& info) { return info.param.unicode ? "Utf16" : "Cp1252"; });

TEST(CFont, DefaultsAndCopies) {
    auto def = CFont::createDefaultFont();
    EXPECT_EQ(def->handle, -1);
    EXPECT_EQ(def->lfHeight, 12);
    EXPECT_EQ(def->lfWeight, 400);
    EXPECT_EQ(def->lfFaceName, u"Arial");

    CFontInfo info;
    EXPECT_EQ(info.lfHeight, 8);
    EXPECT_EQ(info.lfWeight, 400);
    EXPECT_EQ(info.lfFaceName, u"Arial");
    info.lfHeight = 20;
    info.lfItalic = 1;
    info.lfStrikeOut = 1;
    info.setName(u"Face");
    auto font = CFont::createFromFontInfo(info);
    auto back = font->getFontInfo();
    EXPECT_EQ(back->lfHeight, 20);
    EXPECT_EQ(back->lfItalic, 1);
    EXPECT_EQ(back->lfStrikeOut, 1);
    EXPECT_EQ(back->lfFaceName, u"Face");
    auto copy = CFontInfo::fontInfoFromFontInfo(*back);
    // Renaming back after the copy was made shows that the copy has a name of its own.
    back->setName(u"Other");
    EXPECT_EQ(copy->lfFaceName, u"Face");
}

// A request and the two faces it leads to. The columns part where the name is that of a face:
// DejaVuSerif at weight 700 gives DejaVuSerif-Bold through CFont, which adds a style suffix, but
// plain DejaVuSerif through CFontInfo. A name that is not found falls back to the sans face.
struct FaceCase {
    const char* face;
    int weight;
    int italic;
    const char* bankFont;  // CFont: exact names, with style suffixes
    const char* infoFont;  // CFontInfo: names ignoring case, no suffix
};

TEST(CFont, PlatformFontsFollowTheNameRules) {
    const FaceCase cases[] = {
        {"Helvetica", 400, 0, "DejaVuSans", "DejaVuSans"},
        {"Helvetica", 400, 1, "DejaVuSans-Oblique", "DejaVuSans-Oblique"},
        {"Helvetica", 700, 1, "DejaVuSans-Bold", "DejaVuSans-Bold"},
        // No "Arial-BoldItalic": the bold system font, not italic.
        {"Arial", 700, 1, "DejaVuSans-Bold", "DejaVuSans-Bold"},
        // The description takes the named face as it is, whatever the weight.
        {"DejaVuSerif", 700, 0, "DejaVuSerif-Bold", "DejaVuSerif"},
        {"DejaVuSerif", 700, 1, "DejaVuSerif-BoldItalic", "DejaVuSerif"},
        {"DejaVuSerif", 400, 1, "DejaVuSerif-Italic", "DejaVuSerif"},
        {"Nowhere", 400, 1, "DejaVuSans-Oblique", "DejaVuSans-Oblique"},
        {"DejaVu Serif", 400, 0, "DejaVuSerif", "DejaVuSerif"},
        {"dejavuserif-bold", 400, 0, "DejaVuSans", "DejaVuSerif-Bold"},
        {"DEJAVU SANS MONO", 400, 0, "DejaVuSans", "DejaVuSansMono"},
    };
    for (const auto& c : cases) {
        CFontInfo info;
        info.lfHeight = 16;
        info.lfWeight = c.weight;
        info.lfItalic = static_cast<uint8_t>(c.italic);
        // Widens the name char by char, which holds as long as the names in the table are plain
        // ASCII.
        info.setName(std::u16string(c.face, c.face + std::char_traits<char>::length(c.face)));
        auto bank = CFont::createFromFontInfo(info);
        CFontFace* bf = bank->createFont();
        ASSERT_NE(bf, nullptr) << c.face;
        EXPECT_EQ(bf->postScriptName(), c.bankFont) << c.face << " " << c.weight << " " << c.italic;
        EXPECT_EQ(bf->size(), 16);
        EXPECT_EQ(bank->createFont(), bf) << "made once";
        CFontFace* inf = info.createFont();
        ASSERT_NE(inf, nullptr) << c.face;
        EXPECT_EQ(inf->postScriptName(), c.infoFont) << c.face << " " << c.weight << " " << c.italic;
    }
}

TEST(CFont, GlyphsAreDrawnWithCoverageAsAlpha) {
    CFontInfo info;
    info.lfHeight = 20;
    CFontFace* face = info.createFont();
    ASSERT_NE(face, nullptr);
    EXPECT_GT(face->ascent(), 0);
    EXPECT_GT(face->lineHeight(), face->ascent());
    EXPECT_GT(face->advance(U'W'), face->advance(U'i'));
    // The width is the plain sum of the advances, with no kerning between the two letters.
    EXPECT_EQ(face->textWidth(u"Wi"), face->advance(U'W') + face->advance(U'i'));

    auto b = CBitmap::initWithWidth(30, 30);
    // The ground has the glyph's own colour at alpha 0. The colour bits must then stay the same in
    // each pixel, and the alpha alone shows the coverage.
    b->fillWithColor(0x00FF00);
    b->setClipWithX1(0, 0, 30, 29);
    // The pen starts at column 2 with the baseline at row 20, so the H has to lie in rows above 20
    // and from column 2 on.
    int adv = face->drawGlyph(*b, U'H', 2, 20, 0x00FF00);
    EXPECT_EQ(adv, face->advance(U'H'));
    int opaque = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++) {
            uint32_t v = b->pixel(x, y);
            EXPECT_EQ(v & 0xFFFFFF, 0x00FF00u) << "colour kept at " << x << "," << y;
            if ((v >> 24) == 255) opaque++;
            if (y >= 20 || x < 2) {
                EXPECT_EQ(v >> 24, 0u) << "below the baseline or left of the origin";
            }
        }
    // More than 20 pixels at full alpha rule out a glyph that is blank or merely faint.
    EXPECT_GT(opaque, 20);
}

}  // namespace

}  // namespace graphics_CFont_test
