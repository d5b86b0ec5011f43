/*
 * These tests feed hand-made bytes to the binary reader and check both the values it gives and
 * where it stands afterwards. A read past the end, or past a Bound, does not stop the caller: the
 * absent bytes count as zeros and the overrun mark is set, to be asked for later. The string tests
 * switch between one-byte and two-byte text with setUnicode, which changes how far a read
 * advances. The last part steps a CChunk over headers in the same reader and checks how it tells
 * data, the end and damage apart.
 */
#include "services/CFile.h"

#include <gtest/gtest.h>

#include "graphics/CFontInfo.h"
#include "services/Strings.h"

namespace services_CFile_test {

namespace {

std::unique_ptr<CFile> over(const std::vector<uint8_t>& b) { return CFile::initWithBytes(b.data(), b.size()); }

TEST(CFile, Primitives) {
    // In order: two shorts, a colour of four bytes whose last is dropped, two 16.16 fixed-point
    // numbers (0x00010000 is 1.0, 0xFFFF8000 is -32768/65536 = -0.5) and a 32.32 one (0x180000000
    // / 2^32 = 1.5). That makes 24 bytes.
    std::vector<uint8_t> b = {0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x30, 0xFF, 0x00, 0x00, 0x01, 0x00,
                              0x00, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00};
    auto f = over(b);
    EXPECT_EQ(f->readAShort(), -1);
    EXPECT_EQ(f->readAUnichar(), 65535);
    EXPECT_EQ(f->readAColor(), 0x302010);
    EXPECT_FLOAT_EQ(f->readAFloat(), 1.0f);
    EXPECT_FLOAT_EQ(f->readAFloat(), -0.5f);
    EXPECT_DOUBLE_EQ(f->readADouble(), 1.5);
    EXPECT_TRUE(f->IsEOF());
    // Reading exactly up to the end is no overrun.
    EXPECT_FALSE(f->isOverrun());
}

TEST(CFile, ReadPastEndGivesZerosAndMarksOverrun) {
    std::vector<uint8_t> b = {0x01, 0x02};
    auto f = over(b);
    // Two of the four bytes exist; the upper two count as zeros, which gives 0x00000201.
    EXPECT_EQ(f->readAInt(), 0x0201);
    EXPECT_TRUE(f->isOverrun());
    EXPECT_EQ(f->readAInt(), 0);
    uint8_t buf[4] = {9, 9, 9, 9};
    f->seek(1);
    f->readACharBuffer(buf, 4);
    // One byte was left at position 1; the rest of the buffer is overwritten with zeros and does
    // not keep its 9s.
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(f->readAString(), u"");
    // A file that cannot be opened still gives a reader, of length 0, so the reads below work on
    // it.
    auto empty = CFile::initWithMemoryMappedFile("/nonexistent/file");
    EXPECT_EQ(empty->length(), 0u);
    EXPECT_EQ(empty->readAStringWithSize(40), u"");
    EXPECT_TRUE(empty->isOverrun());
}

struct StringCase {
    bool unicode;
    std::vector<uint8_t> bytes;
    std::u16string expected;
    uint64_t advance;
};

TEST(CFile, BoundStopsReadsAtTheChunkEnd) {
    std::vector<uint8_t> b = {'a', 'b', 'c', 'd', 'e', 'f', 0, 7};
    auto f = over(b);
    {
        // A Bound holds for its scope: the inner one gives way to the outer at its brace, and the
        // outer to the file's own length of 8 further down.
        CFile::Bound outer(*f, 6);
        {
            CFile::Bound inner(*f, 100);  // never beyond the outer bound
            EXPECT_EQ(f->limit(), 6u);
        }
        f->seek(2);
        EXPECT_EQ(f->remaining(), 4u);
        // The terminator lies past the bound: the string stops there, overrun.
        EXPECT_EQ(f->readAString(), u"cdef");
        EXPECT_TRUE(f->isOverrun());
        f->clearOverrun();
        f->seek(4);
        // From 4 the bound leaves 'e' (0x65) and 'f' (0x66); little-endian with two zeros that is
        // 0x6665. Without the bound the 7 at the end would show in the top byte.
        EXPECT_EQ(f->readAInt(), 0x6665) << "bytes past the bound read as zeros";
        EXPECT_TRUE(f->IsEOF());
        CChunk chk;
        f->seek(0);
        // A header takes 8 bytes, but the bound leaves 6.
        EXPECT_EQ(chk.next(*f), CChunk::Step::Damaged) << "a header past the bound";
    }
    EXPECT_EQ(f->limit(), 8u);
    EXPECT_EQ(f->length(), 8u);
    f->seek(7);
    EXPECT_EQ(f->readAByte(), 7);
}

TEST(CFile, ZeroTerminatedStrings) {
    // The advance counts the terminator: 4 bytes for three one-byte characters and a zero, 6 for
    // two two-byte ones and theirs. The byte 0x80 is the euro sign in Windows-1252.
    const StringCase cases[] = {
        {false, {0}, u"", 1},
        {true, {0, 0}, u"", 2},
        {false, {'a', 0x80, 'c', 0, 'x'}, u"a\u20ACc", 4},
        {true, {'h', 0, 0xAC, 0x20, 0, 0, 'x', 0}, u"h\u20AC", 6},
    };
    for (const auto& c : cases) {
        auto f = over(c.bytes);
        f->setUnicode(c.unicode);
        EXPECT_EQ(f->readAString(), c.expected) << "unicode=" << c.unicode;
        EXPECT_EQ(f->getFilePointer(), c.advance);
    }
}

TEST(CFile, FixedFields) {
    std::vector<uint8_t> full(64, 'A');
    auto f = over(full);
    EXPECT_EQ(f->readAStringWithSize(32), std::u16string(32, u'A'));
    EXPECT_EQ(f->getFilePointer(), 32u);
    f->seek(0);
    f->setUnicode(true);
    // The size counts characters, not bytes: 32 of them take 64 bytes here. No terminator is
    // needed when the field is full.
    EXPECT_EQ(f->readAStringWithSize(32).size(), 32u);
    EXPECT_EQ(f->getFilePointer(), 64u);
    std::vector<uint8_t> z(32, 'B');
    z[0] = 0;
    auto g = over(z);
    EXPECT_EQ(g->readAStringWithSize(32), u"");
    // The string ends at the zero in front, but the whole field is passed, so that the next field
    // is read from its right place.
    EXPECT_EQ(g->getFilePointer(), 32u);
}

TEST(CFile, Lines) {
    std::vector<uint8_t> b = {'a', 'b', 13, 10, 'c', 10};
    auto f = over(b);
    // Both CR LF and a lone LF end a line, and neither becomes part of it.
    EXPECT_EQ(f->readAStringEOL(), u"ab");
    EXPECT_EQ(f->readAStringEOL(), u"c");
    EXPECT_TRUE(f->IsEOF());
}

TEST(CFile, AdjustTo8) {
    std::vector<uint8_t> b(32);
    auto f = over(b);
    f->seek(8);
    f->adjustTo8();
    // A position that is already a multiple of 8 stays; 9 goes up to 16.
    EXPECT_EQ(f->getFilePointer(), 8u);
    f->seek(9);
    f->adjustTo8();
    EXPECT_EQ(f->getFilePointer(), 16u);
}

TEST(CFile, LogFonts) {
    std::vector<uint8_t> b;
    auto put32 = [&](int32_t v) {
        for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    // The height is stored negative and read as its absolute value.
    put32(-13);
    b.insert(b.end(), 12, 0);
    put32(700);
    b.push_back(1);
    b.push_back(0);
    b.push_back(1);
    b.insert(b.end(), 5, 0);
    const char* face = "Arial";
    for (int i = 0; i < 32; i++) {
        b.push_back(i < 5 ? static_cast<uint8_t>(face[i]) : 0);
        b.push_back(0);
    }
    auto f = over(b);
    f->setUnicode(true);
    auto fi = f->readLogFont();
    EXPECT_EQ(fi->lfHeight, 13);
    EXPECT_EQ(fi->lfWeight, 700);
    EXPECT_EQ(fi->lfItalic, 1);
    EXPECT_EQ(fi->lfStrikeOut, 1);
    EXPECT_EQ(fi->lfFaceName, u"Arial");
    // 4 for the height, 12 skipped, 4 for the weight, 3 flags, 5 more bytes and 32 two-byte
    // characters: 92.
    EXPECT_EQ(f->getFilePointer(), 92u);

    std::vector<uint8_t> s = {0xF6, 0xFF};  // -10
    s.insert(s.end(), 6, 0);
    s.push_back(0x90);
    s.push_back(0x01);  // 400
    s.push_back(0);
    s.push_back(1);
    s.push_back(0);
    s.insert(s.end(), 5, 0);
    for (int i = 0; i < 32; i++) s.push_back(i < 5 ? static_cast<uint8_t>(face[i]) : 0);
    auto g = over(s);
    // The face name in this short form has one byte per character even in a Unicode file, so the
    // reader must ignore the setting for it and leave it on afterwards.
    g->setUnicode(true);
    auto f16 = g->readLogFont16();
    EXPECT_EQ(f16->lfHeight, 10);
    EXPECT_EQ(f16->lfWeight, 400);
    EXPECT_EQ(f16->lfUnderline, 1);
    EXPECT_EQ(f16->lfFaceName, u"Arial");
    EXPECT_TRUE(g->isUnicode());
    // 2 + 6 + 2 + 3 + 5 + 32 bytes.
    EXPECT_EQ(g->getFilePointer(), 50u);
}

TEST(CFile, DataObjects) {
    auto d = std::make_shared<CData>(CData{1, 2, 3, 4});
    auto f = CFile::initWithNSData(d);
    auto sub = f->getSubData(2);
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(*sub, (CData{1, 2}));
    // Taking sub-data leaves the position alone, while readNSData moves it on by what it read.
    EXPECT_EQ(f->getFilePointer(), 0u);
    EXPECT_EQ(*f->readNSData(3), (CData{1, 2, 3}));
    EXPECT_EQ(f->getFilePointer(), 3u);
    auto raw = CFile::initWithBytes(d->data(), d->size());
    // A reader made from bare bytes has no data object behind it, and answers nothing instead of
    // one.
    EXPECT_FALSE(raw->readNSData(2).has_value());
}

}  // namespace

namespace {

TEST(CChunk, SequenceSteps) {
    // id, flags, size (little-endian) headers, as a sequence.
    auto header = [](int16_t id, int32_t size) {
        std::vector<uint8_t> b = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0};
        for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i)));
        return b;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        uint64_t end;
        CChunk::Step step;
        int16_t id;
    };
    std::vector<Case> cases;
    auto data = header(0x1234, 2);
    data.push_back(1);
    data.push_back(2);
    cases.push_back({data, UINT64_MAX, CChunk::Step::Data, 0x1234});
    // The header ends at 8 and its 2 bytes of data at 10, one past the bound of 9. The id is still
    // filled in.
    cases.push_back({data, 9, CChunk::Step::Damaged, 0x1234});  // data past the bound
    auto empty = header(0x1111, 0);
    auto end = header(0x7F7F, 0);
    empty.insert(empty.end(), end.begin(), end.end());
    cases.push_back({empty, UINT64_MAX, CChunk::Step::End, 0x7F7F});  // empty chunks are passed
    // A negative size is damage too; it must not move the reader backwards.
    cases.push_back({header(0x2222, -4), UINT64_MAX, CChunk::Step::Damaged, 0x2222});
    cases.push_back({{1, 2, 3}, UINT64_MAX, CChunk::Step::Damaged, 0});  // a header cut short
    for (size_t i = 0; i < cases.size(); i++) {
        const auto& c = cases[i];
        auto f = CFile::initWithBytes(c.bytes.data(), c.bytes.size());
        CChunk chk;
        EXPECT_EQ(chk.next(*f, c.end), c.step) << "case " << i;
        EXPECT_EQ(chk.chID, c.id) << "case " << i;
        if (c.step == CChunk::Step::Data) {
            // The step stops at the first byte of the data, right after the header.
            EXPECT_EQ(f->getFilePointer(), 8u);
        }
    }
}

}  // namespace

}  // namespace services_CFile_test
