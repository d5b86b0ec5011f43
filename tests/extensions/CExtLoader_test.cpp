/*
 * Builds extension list chunks in memory, has CExtLoader read them and checks which handles get a
 * built-in extension. Loaded carries out the whole path: listChunk encodes the records, a CFile
 * wraps the bytes, the app lends that file to the loader for the length of loadList, and the tests
 * then query the filled tables. Queries go by object type, which is the handle plus 32, so handle
 * 1 answers to type 33. An extension and its number of conditions are looked up separately and can
 * disagree, which several tests rely on.
 */
#include "extensions/CExtLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "services/CFile.h"

namespace extensions_CExtLoader_test {

namespace {

struct Record {
    int16_t handle;
    std::string name;
    int16_t size = 0;  // 0: what the record holds
};

// The extension list chunk's data: counts, then the records.
std::vector<uint8_t> listChunk(int16_t handles, const std::vector<Record>& records, bool unicode) {
    // A record is a 16-bit size, a 16-bit handle, 12 zero bytes and two terminated strings, the
    // name and "sub". Numbers are written low byte first.
    std::vector<uint8_t> out;
    auto put16 = [&](int16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto putString = [&](const std::string& s) {
        for (char c : s) {
            out.push_back(static_cast<uint8_t>(c));
            if (unicode) out.push_back(0);
        }
        out.push_back(0);
        if (unicode) out.push_back(0);
    };
    put16(static_cast<int16_t>(records.size()));
    put16(handles);
    for (const auto& r : records) {
        // The size comes first but is known last, so a 0 holds its place and is overwritten once
        // the strings are in.
        size_t start = out.size();
        put16(0);
        put16(r.handle);
        out.resize(out.size() + 12);
        putString(r.name);
        putString("sub");
        int16_t size = r.size != 0 ? r.size : static_cast<int16_t>(out.size() - start);
        // A requested size moves the record's end only when its absolute value exceeds what was
        // written; the filler 0xEE is nonzero, so a reader that fails to skip it meets junk.
        if (std::abs(size) > static_cast<int>(out.size() - start))
            out.resize(start + static_cast<size_t>(std::abs(size)), 0xEE);
        out[start] = static_cast<uint8_t>(size);
        out[start + 1] = static_cast<uint8_t>(size >> 8);
    }
    return out;
}

struct Loaded {
    Loaded(int16_t handles, const std::vector<Record>& records, bool unicode)
        : bytes(listChunk(handles, records, unicode)), loader(&app) {
        file = CFile::initWithBytes(bytes.data(), bytes.size());
        file->setUnicode(unicode);
        // The app holds the file just while the list is read and is then reset, so it keeps no
        // pointer to an object that Loaded owns.
        app.file = file.get();
        loader.loadList();
        app.file = nullptr;
    }
    std::vector<uint8_t> bytes;
    CRunApp app;
    std::unique_ptr<CFile> file;
    CExtLoader loader;
};

TEST(CExtLoader, NamesSelectTheBuiltInExtensions) {
    struct Case {
        const char* name;
        // Names match whole and without regard to case, after a cut at the first point:
        // "QxWCtrl.mfx.bak" is found, "Layers.mfx" and "1Layer" are not. An extension may have 0
        // conditions, as qxini does, so -1 marks the names that select nothing.
        int conditions;  // -1: no built-in extension
    } cases[] = {
        {"QxArray", 3},          {"QXEDIT.mfx", 7}, {"qxini", 0},
        {"QxWCtrl.mfx.bak", 6},  {"Layer.mfx", 12}, {"MULTIPLETOUCH", 11},
        {"multipletouch.x", 11}, {"Layer2", -1},    {"1Layer", -1},
        {"Layers.mfx", -1},      {"", -1},          {"kcarray.mfx", -1},
        {"stencilmask.mfx", 0},  {"Stencil", -1},
    };
    for (bool unicode : {false, true}) {
        for (const auto& c : cases) {
            Loaded l(3, {{1, c.name}}, unicode);
            const CExtLoad* e = l.loader.extensionForType(33);
            EXPECT_EQ(e != nullptr, c.conditions >= 0)
                << "\"" << c.name << "\" (unicode " << unicode << ") selected " << (e ? "an" : "no") << " extension";
            EXPECT_EQ(l.loader.getNumberOfConditions(33), c.conditions >= 0 ? c.conditions : 0) << c.name;
            if (e != nullptr) {
                std::string cut(c.name);
                cut = cut.substr(0, cut.find('.'));
                EXPECT_EQ(e->name, std::u16string(cut.begin(), cut.end())) << "name cut at the first point";
                EXPECT_EQ(e->subType, u"sub");
            }
        }
    }
}

TEST(CExtLoader, HandlesAreCheckedAgainstTheTables) {
    // A table of 2 takes handles 0 and 1, so the first three records fall outside it. The fourth
    // must still be reached.
    Loaded l(2, {{-1, "Layer"}, {2, "Layer"}, {1000, "QxArray"}, {0, "qxedit"}}, false);
    ASSERT_EQ(l.loader.extensions.size(), 2u);
    ASSERT_EQ(l.loader.numOfConditions.size(), 2u);
    EXPECT_NE(l.loader.extensionForType(32), nullptr) << "the record after the ignored ones is read";
    EXPECT_EQ(l.loader.getNumberOfConditions(32), 7);
    EXPECT_EQ(l.loader.extensionForType(33), nullptr);
    struct Case {
        int type;
    } outside[] = {{31}, {34}, {0}, {-5}, {32 + 1000}};
    for (const auto& c : outside) {
        EXPECT_EQ(l.loader.extensionForType(c.type), nullptr) << "type " << c.type;
        EXPECT_EQ(l.loader.loadRunObject(c.type), nullptr) << "type " << c.type;
        EXPECT_EQ(l.loader.getNumberOfConditions(c.type), 0) << "type " << c.type;
    }
}

TEST(CExtLoader, ALaterRecordDecidesItsHandle) {
    // The later unknown name empties the slot but keeps the earlier count.
    Loaded l(1, {{0, "MultipleTouch"}, {0, "Unknown"}}, true);
    EXPECT_EQ(l.loader.extensionForType(32), nullptr);
    EXPECT_EQ(l.loader.getNumberOfConditions(32), 11);
    // In the opposite order the known name comes last and fills the slot that the unknown one left
    // empty.
    Loaded k(1, {{0, "Unknown"}, {0, "qxwctrl"}}, true);
    EXPECT_NE(k.loader.extensionForType(32), nullptr);
    EXPECT_EQ(k.loader.getNumberOfConditions(32), 6);
}

TEST(CExtLoader, RecordSizesMoveTheReader) {
    // Excess bytes are skipped, a negative size counts as its absolute value.
    Loaded l(3, {{0, "Layer", 60}, {1, "qxini", -40}, {2, "QxArray"}}, false);
    EXPECT_EQ(l.loader.getNumberOfConditions(32), 12);
    EXPECT_NE(l.loader.extensionForType(33), nullptr);
    EXPECT_EQ(l.loader.getNumberOfConditions(34), 3);
    EXPECT_NE(l.loader.extensionForType(34), nullptr);
}

TEST(CExtLoader, NoRecordsLeaveEmptyTables) {
    Loaded l(4, {}, false);
    EXPECT_EQ(l.loader.extMaxHandles, 4);
    EXPECT_EQ(l.loader.extensions.size(), 4u);
    for (int type = 32; type < 36; type++) {
        EXPECT_EQ(l.loader.extensionForType(type), nullptr) << "type " << type;
        EXPECT_EQ(l.loader.getNumberOfConditions(type), 0) << "type " << type;
    }
}

}  // namespace

}  // namespace extensions_CExtLoader_test
