/*
 * Builds object info banks in memory with the dwzw writers, feeds them to COIList and checks what
 * the list keeps. preLoad takes in headers and names; load then reads the definitions of the
 * handles marked for the next frame and drops the others, a cycle the tests drive through Bank.
 * Some banks are put together byte by byte to show where preLoad skips a record and where it gives
 * up, and others add a second bank to the same list. List order and handle table are two views of
 * the same records, so several banks hold their handles out of order.
 */
#include "application/COIList.h"

#include <gtest/gtest.h>

#include "application/CObjectCommon.h"
#include "application/IEnum.h"
#include "application/LoadedApp.h"
#include "dwzwriter/DwzWriter.h"
#include "services/CFile.h"

namespace application_COIList_test {

namespace {

using namespace dwzw;

// The identifier goes through oi.common, which objectInfo must have filled for a Plain definition.
// Tests use it as a mark that tells one reading of a definition from another.
ObjectInfo active(int16_t handle, const std::string& name, int32_t identifier = 0) {
    ObjectInfo oi = objectInfo(Plain{.handle = handle, .name = name, .oeFlags = 0, .visible = false});
    oi.common->identifier = identifier;
    return oi;
}

ObjectInfo backdrop(int16_t handle, int16_t image) {
    return objectInfo(Backdrop{.handle = handle, .image = image, .width = 10, .height = 10, .obstacle = 1});
}

// A reader over bank bytes (the chunk's data) that the test may patch.
struct Bank {
    // The reader works on this buffer directly, so a patch shows in the next read. It must not be
    // resized, and it is declared before file so that it outlives the reader.
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> file;
    COIList list;
    bool ok = false;

    explicit Bank(std::vector<uint8_t> b, bool unicode = false) : bytes(std::move(b)) {
        file = CFile::initWithBytes(bytes.data(), bytes.size());
        // The text width must be set before preLoad, because names are decoded there.
        file->setUnicode(unicode);
        ok = list.preLoad(*file, static_cast<int64_t>(bytes.size()));
    }
    // Changes the identifier of an object info's definition in the data.
    void setIdentifier(int16_t handle, int32_t v) {
        // The identifier lies 46 bytes into the definition. The handle must be in the list, as the
        // result is used without a null check.
        uint64_t at = list.getOIFromHandle(handle)->oiFileOffset + 46;
        // Lowest byte first: 501 is 0x1F5 and becomes F5 01 00 00.
        for (int i = 0; i < 4; i++) bytes[at + static_cast<uint64_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    // Gives -1 when no definition is loaded or when it isn't a CObjectCommon, since dynamic_cast
    // yields null in both cases.
    int32_t identifier(int16_t handle) {
        auto* oc = dynamic_cast<CObjectCommon*>(list.getOIFromHandle(handle)->oiOC.get());
        return oc ? oc->ocIdentifier : -1;
    }
    // Plays a frame change. Marks have to be set between resetToLoad and load: the first clears
    // old ones, and the second acts on the new ones and clears them again.
    void loadFrame(std::initializer_list<int16_t> handles) {
        list.resetToLoad();
        for (int16_t h : handles) list.setToLoad(h);
        list.load(*file);
    }
};

TEST(COIList, HeadersNamesAndLookups) {
    for (bool unicode : {false, true}) {
        ObjectInfo a = active(5, "Five");
        a.flags = 0x4;
        a.inkEffect = 1;
        a.inkEffectParam = 64;
        // Handles 5, 0, 2 make index and handle differ: index 0 holds handle 5. Three records give
        // oiMaxIndex 3, while oiMaxHandle is the highest handle plus one, 6.
        Bank b(objectInfoBank({a, backdrop(0, 3), active(2, "Tw\xC3\xB6")}, unicode).data, unicode);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.list.oiMaxIndex, 3);
        EXPECT_EQ(b.list.oiMaxHandle, 6);
        EXPECT_EQ(b.list.getOIFromHandle(2), b.list.getOIFromIndex(2));
        EXPECT_EQ(b.list.getOIFromIndex(0)->oiHandle, 5);
        COI* five = b.list.getOIFromHandle(5);
        EXPECT_EQ(five->oiName, u"Five");
        EXPECT_EQ(five->oiType, 2);
        EXPECT_EQ(five->oiFlags, 0x4);
        EXPECT_EQ(five->oiInkEffect, 1);
        EXPECT_EQ(five->oiInkEffectParam, 64);
        // preLoad leaves definitions unread; load creates them.
        EXPECT_EQ(five->oiOC, nullptr);
        EXPECT_EQ(b.list.getOIFromHandle(2)->oiName, u"Tw\u00F6");
        // Below the range, a gap between used handles, the first one past the end, and the largest
        // int16_t.
        for (int16_t h : {int16_t(-1), int16_t(1), int16_t(6), int16_t(32767)})
            EXPECT_EQ(b.list.getOIFromHandle(h), nullptr) << h;
        EXPECT_EQ(b.list.getOIFromIndex(3), nullptr);
        EXPECT_EQ(b.list.getOIFromIndex(-1), nullptr);
    }
}

TEST(COIList, NameBeforeHeaderIsSkipped) {
    ObjectInfo a = active(0, "Lost");
    a.nameBeforeHeader = true;
    Bank b(objectInfoBank({a}, false).data);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.list.getOIFromHandle(0)->oiName, u"");
}

// Handles 0 and 2 are loaded first, then 2 and 5. Handle 2 is in both frames and keeps its object,
// 0 is released, and 5 is read for the first time.
TEST(COIList, FrameChangeKeepsSharedDefinitionsAndReleasesOthers) {
    Bank b(objectInfoBank({active(0, "A", 100), active(2, "B", 200), active(5, "C", 500)}, false).data);
    b.loadFrame({0, 2});
    EXPECT_EQ(b.identifier(0), 100);
    EXPECT_EQ(b.identifier(2), 200);
    EXPECT_EQ(b.list.getOIFromHandle(5)->oiOC, nullptr);

    // The data changes under the loaded definitions: only what is read again shows it.
    b.setIdentifier(2, 201);
    b.setIdentifier(5, 501);
    b.loadFrame({2, 5});
    EXPECT_EQ(b.list.getOIFromHandle(0)->oiOC, nullptr);
    EXPECT_EQ(b.identifier(2), 200);  // kept, not read again
    EXPECT_EQ(b.identifier(5), 501);
    EXPECT_EQ(b.list.oiLoaded, (std::vector<uint8_t>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(b.list.oiToLoad, (std::vector<uint8_t>(6, 0)));

    // Set before loadFrame, so the reload mark has to survive resetToLoad. load uses it up, which
    // the cleared oiLoadFlags shows.
    b.list.setToReload(2);
    b.loadFrame({2, 5});
    EXPECT_EQ(b.identifier(2), 201);  // marked for reload
    EXPECT_EQ(b.list.getOIFromHandle(2)->oiLoadFlags, 0);
}

TEST(COIList, CurrentIterationFollowsListOrder) {
    Bank b(objectInfoBank({active(4, "A"), backdrop(1, 0), active(0, "B"), active(3, "C")}, false).data);
    b.list.resetOICurrent();
    EXPECT_EQ(b.list.getFirstOI(), nullptr);  // a frame of backdrops only
    // Marked as 3 then 4 but returned as 4 then 3, because the walk follows the bank's order and
    // not the order of marking.
    b.list.setOICurrent(3);
    b.list.setOICurrent(4);
    b.list.setOICurrent(-7);  // refused
    EXPECT_EQ(b.list.getFirstOI()->oiHandle, 4);
    EXPECT_EQ(b.list.getNextOI()->oiHandle, 3);
    EXPECT_EQ(b.list.getNextOI(), nullptr);
    EXPECT_EQ(b.list.getNextOI(), nullptr);
    b.list.resetOICurrent();
    EXPECT_EQ(b.list.getFirstOI(), nullptr);
}

// Keeps the handles in the order they are reported, so a test can compare the set and the order at
// once.
struct Marker : IEnum {
    std::vector<int16_t> marked;
    int16_t enumerate(int16_t h) override {
        marked.push_back(h);
        return -1;
    }
};

// The bank holds 3, 1, 2 and the frame marks 3, 1, yet the images come as 10 then 30: handles are
// walked upwards. Image 20 is absent because handle 2 was not loaded.
TEST(COIList, EnumElementsInHandleOrderOverLoadedDefinitions) {
    Bank b(objectInfoBank({backdrop(3, 30), backdrop(1, 10), backdrop(2, 20)}, false).data);
    b.loadFrame({3, 1});
    Marker images, fonts;
    b.list.enumElements(&images, &fonts);
    EXPECT_EQ(images.marked, (std::vector<int16_t>{10, 30}));
}

// Handle 3 is in both banks. Both of its records count, so oiMaxIndex is 4, but only the later one
// can be reached by handle.
TEST(COIList, SecondBankAddsItsObjectInfos) {
    // Both banks in one application file: neither loses object infos.
    std::vector<uint8_t> first = objectInfoBank({active(0, "A", 1), active(3, "B", 2)}, false, 0x2229).data;
    std::vector<uint8_t> second = objectInfoBank({active(1, "C", 3), active(3, "B2", 4)}, false, 0x223F).data;
    std::vector<uint8_t> all = first;
    all.insert(all.end(), second.begin(), second.end());
    auto f = CFile::initWithBytes(all.data(), all.size());
    COIList list;
    ASSERT_TRUE(list.preLoad(*f, static_cast<int64_t>(first.size())));
    f->seek(first.size());
    ASSERT_TRUE(list.preLoad(*f, static_cast<int64_t>(second.size())));
    EXPECT_EQ(list.oiMaxIndex, 4);
    EXPECT_EQ(list.oiMaxHandle, 4);
    EXPECT_EQ(list.getOIFromHandle(0)->oiName, u"A");
    EXPECT_EQ(list.getOIFromHandle(1)->oiName, u"C");
    EXPECT_EQ(list.getOIFromHandle(3)->oiName, u"B2");  // the later one wins its handle
    list.resetToLoad();
    for (int16_t h : {0, 1, 3}) list.setToLoad(h);
    // Definitions of both banks come from one reader, so the offsets kept by preLoad must be
    // positions in the whole data, not within a bank.
    list.load(*f);
    EXPECT_EQ(dynamic_cast<CObjectCommon*>(list.getOIFromHandle(0)->oiOC.get())->ocIdentifier, 1);
    EXPECT_EQ(dynamic_cast<CObjectCommon*>(list.getOIFromHandle(3)->oiOC.get())->ocIdentifier, 4);
}

TEST(COIList, ApplicationLoadSendsBothBankChunksToOneList) {
    for (bool unicode : {false, true}) {
        Application a;
        a.unicode = unicode;
        a.objectInfos = {active(0, "A"), active(3, "B")};
        // The application's own bank holds handles 0 and 3. This chunk adds handle 1, which fills
        // a gap, so oiMaxHandle stays 4.
        a.chunks.push_back(objectInfoBank({active(1, "C")}, unicode, chunk::objectInfos2));
        LoadedApp app(a);
        ASSERT_TRUE(app.ok);
        COIList& list = *app.app.OIList;
        EXPECT_EQ(list.oiMaxIndex, 3);
        EXPECT_EQ(list.oiMaxHandle, 4);
        for (int16_t h : {0, 1, 3}) EXPECT_NE(list.getOIFromHandle(h), nullptr) << h;
        EXPECT_EQ(list.getOIFromHandle(1)->oiName, u"C");
    }
}

std::vector<uint8_t> bankOf(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> b;
    for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

std::vector<uint8_t> i32(int32_t v) {
    ByteWriter w;
    w.i32(v);
    return w.bytes();
}

// The size is written as given, so a case can claim a negative size or one larger than the data
// that follows.
std::vector<uint8_t> header(int16_t id, int32_t size) {
    ByteWriter w;
    w.chunkHeader(id, 0, size);
    return w.bytes();
}

// 2 + 2 + 12 bytes make the 16 that a full header needs.
std::vector<uint8_t> oiHeader(int16_t handle, int16_t type) {
    ByteWriter w;
    w.i16(handle);
    w.i16(type);
    w.zeros(12);
    return w.bytes();
}

TEST(COIList, MalformedBanks) {
    const auto end = header(0x7F7F, 0);
    const auto good = objectInfoBytes(active(1, "ok"), false);
    // ok is the result of preLoad. A false result doesn't empty the list: records taken in before
    // the fault stay.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        int index;    // object infos kept
        int handles;  // oiMaxHandle
    };
    // A record with an unusable header still counts in the list but gets no place in the handle
    // table, so the short header gives 1 record and 0 handles. With handle -3 followed by handle
    // 1, both records count and the table has 2 entries.
    const Case cases[] = {
        {"empty bank", i32(0), true, 0, 0},
        {"negative count", i32(-1), false, 0, 0},
        {"count beyond the data", bankOf({i32(1000), good}), false, 0, 0},
        {"negative handle skipped", bankOf({i32(2), header(0x4444, 16), oiHeader(-3, 2), end, good}), true, 2, 2},
        {"header shorter than 16 bytes skipped", bankOf({i32(1), header(0x4444, 4), {1, 0, 2, 0}, end}), true, 1, 0},
        {"negative sub-chunk size", bankOf({i32(2), good, header(0x4445, -16), end}), false, 1, 2},
        {"sub-chunk past the data", bankOf({i32(2), good, header(0x4446, 400), end}), false, 1, 2},
        {"missing end chunk", bankOf({i32(1), header(0x4444, 16), oiHeader(0, 2)}), false, 1, 1},
        {"unknown sub-chunks skipped, end chunk with data ends",
         bankOf({i32(1), header(0x1234, 2), {9, 9}, header(0x4444, 16), oiHeader(7, 3), header(0x7F7F, 2), {0, 0}}),
         true, 1, 8},
        {"largest handle", bankOf({i32(1), header(0x4444, 16), oiHeader(32767, 2), end}), true, 1, 32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bank b(c.bytes);
        EXPECT_EQ(b.ok, c.ok);
        EXPECT_EQ(b.list.oiMaxIndex, c.index);
        EXPECT_EQ(b.list.oiMaxHandle, c.handles);
        EXPECT_EQ(b.list.oiHandleToIndex.size(), static_cast<size_t>(c.handles));
        // Loading every handle works on whatever was kept.
        b.list.resetToLoad();
        // h is an int because the bound can be 32768, which an int16_t counter could never reach.
        for (int h = 0; h < b.list.oiMaxHandle; h++) b.list.setToLoad(static_cast<int16_t>(h));
        b.list.load(*b.file);
    }
}

// A marked handle ends up with an object even when the bank holds no definition for it. The type
// picks the class: 7 gives a CObjectCommon, 0 a COCQBackdrop.
TEST(COIList, ObjectInfoWithoutDefinitionGetsAnEmptyOne) {
    ObjectInfo a;
    a.handle = 0;
    a.type = 7;
    ObjectInfo q;
    q.handle = 1;
    q.type = 0;
    Bank b(objectInfoBank({a, q}, false).data);
    b.loadFrame({0, 1});
    auto* oc = dynamic_cast<CObjectCommon*>(b.list.getOIFromHandle(0)->oiOC.get());
    ASSERT_NE(oc, nullptr);
    EXPECT_EQ(oc->ocCounters, nullptr);
    EXPECT_NE(dynamic_cast<COCQBackdrop*>(b.list.getOIFromHandle(1)->oiOC.get()), nullptr);
}

}  // namespace

}  // namespace application_COIList_test
