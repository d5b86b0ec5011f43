// The array object: its actions, expressions and conditions through the
// host, global arrays shared by name, and array files in the documents
// folder.
#include "extensions/CRunQxArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "dwzwriter/ExtensionObjects.h"
#include "dwzwriter/Routines.h"
#include "events/CValue.h"
#include "events/LoadedProgram.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRun.h"

namespace extensions_CRunQxArray_test {

namespace {

using namespace dwzw;
namespace fs = std::filesystem;

constexpr int16_t TYPE_ARRAY = 32;

// One action of the array per entry: its number, then its parameters.
struct Acts : LoadedProgram {
    // The hosts hold raw pointers to the infos. Members are destroyed in reverse order, so
    // declaring hosts last makes them go first, while the infos and commons still exist.
    std::vector<std::unique_ptr<CObjInfo>> infos;
    std::vector<std::unique_ptr<CObjectCommon>> commons;
    std::vector<std::unique_ptr<CExtension>> hosts;

    explicit Acts(const std::vector<std::pair<int, std::vector<Param>>>& actions) : LoadedProgram({group(actions)}) {}
    // All actions go into one group behind a single always-true condition. That condition is event
    // 0 of the group, so action k sits at event k + 1, which is the index act() uses.
    static Group group(const std::vector<std::pair<int, std::vector<Param>>>& actions) {
        Group g{.conditions = {condition(cnd::always)}};
        for (const auto& a : actions) g.actions.push_back(extensionAction(TYPE_ARRAY, 0, a.first, a.second));
        return g;
    }
    // A new array object of that name, with the definition's four values.
    CRunQxArray* make(const std::u16string& name, int32_t x, int32_t y, int32_t z, int32_t flags) {
        auto oil = std::make_unique<CObjInfo>();
        oil->oilName = name;
        auto oc = std::make_unique<CObjectCommon>();
        // Each value becomes four bytes, lowest first, so x = 3 is stored as 03 00 00 00. In the
        // flags, 1 makes an array of integers, 2 one of text, 4 makes it one-based and 8 global.
        for (int32_t v : {x, y, z, flags})
            for (int i = 0; i < 4; i++)
                oc->ocExtension.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        auto h = std::make_unique<CExtension>();
        h->ext = std::make_unique<CRunQxArray>();
        h->hoAdRunHeader = &run;
        h->hoOiList = oil.get();
        h->hoIdentifier = 0x41525259;
        h->hoType = TYPE_ARRAY;
        // The run header, the info with the name and the type must be set before this call,
        // because initObject() sets the array up from them and from the four values.
        h->initObject(oc.get(), nullptr);
        // Taken before the moves below. Moving a unique_ptr leaves the object where it is, so the
        // pointer stays good until the hosts entry is destroyed.
        auto* qx = static_cast<CRunQxArray*>(h->ext.get());
        infos.push_back(std::move(oil));
        commons.push_back(std::move(oc));
        hosts.push_back(std::move(h));
        return qx;
    }
    // Runs action k of the group on the object.
    void act(CRunQxArray* qx, size_t k) {
        CActExtension a;
        a.initialize(event(0, k + 1));
        tagEVT* e = event(0, k + 1);
        // The event's number is 80 above the one that action() takes, so the offset comes off
        // here.
        qx->action(e->evtNum() - 80, &a);
    }
    int32_t exp(CRunQxArray* qx, int n) { return qx->expression(n)->getInt(); }
    std::u16string text(CRunQxArray* qx, int n) { return qx->expression(n)->getString(); }
};

Param n(int32_t v) { return expression({num(v)}); }
Param s(const std::string& v) { return expression({str(v)}); }

TEST(CRunQxArray, OneBasedIndexZeroIsBeforeTheFirstElement) {
    Acts a({{qxarray::setIndexX, {n(0)}},
            {qxarray::writeValue, {n(9)}},
            {qxarray::setIndexX, {n(2)}},
            {qxarray::writeValue, {n(5)}}});
    // Flags 1 | 4 make a one-based integer array: an index given as i is stored as i - 1. Setting
    // 0 therefore stores -1, and reading there gives 0.
    CRunQxArray* q = a.make(u"A", 3, 1, 1, 1 | 4);
    a.act(q, 0);
    EXPECT_EQ(q->pArray->lIndexA, -1);
    EXPECT_EQ(a.exp(q, qxarray::readValue), 0);
    a.act(q, 1);
    EXPECT_EQ(q->pArray->ReadValueXYZ(0, 0, 0), 0) << "a write at index 0 of a one-based array is ignored";
    EXPECT_EQ(a.exp(q, qxarray::indexX), 0);
    a.act(q, 2);
    a.act(q, 3);
    // Index 2 is stored as 1 and gets the base added back when read. pArray itself is addressed
    // from zero, so the same element is (1, 0, 0) below.
    EXPECT_EQ(a.exp(q, qxarray::indexX), 2);
    EXPECT_EQ(a.exp(q, qxarray::readValue), 5);
    EXPECT_EQ(q->pArray->ReadValueXYZ(1, 0, 0), 5);
}

TEST(CRunQxArray, PositionedWritesConditionsAndClearing) {
    // The value comes first, then x, y and z.
    Acts a({{qxarray::writeValueXYZ, {n(7), n(4), n(1), n(0)}},
            {qxarray::nextIndexX, {}},
            {qxarray::clearArray, {}},
            {qxarray::writeStringXYZ, {s("t"), n(1), n(0), n(0)}},
            {40, {}}});
    CRunQxArray* q = a.make(u"A", 2, 1, 1, 1);
    a.act(q, 0);
    EXPECT_EQ(a.exp(q, qxarray::dimensionX), 5) << "written at x = 4 (zero-based): the size grows to 5";
    // Reading at the current position finds the 7, so a positioned write also moves the indexes to
    // where it wrote. X now stands on 4, the last of 5, which makes the end condition true.
    EXPECT_EQ(a.exp(q, qxarray::readValue), 7);
    EXPECT_TRUE(q->condition(qxarray::indexXAtEnd, nullptr));
    a.act(q, 1);
    EXPECT_EQ(a.exp(q, qxarray::indexX), 5) << "the index moves on without bound";
    EXPECT_TRUE(q->condition(qxarray::indexXAtEnd, nullptr));
    a.act(q, 2);
    EXPECT_EQ(q->pArray->ReadValueXYZ(4, 0, 0), 0);
    EXPECT_EQ(a.exp(q, qxarray::dimensionX), 5) << "clearing keeps the sizes";
    EXPECT_EQ(a.exp(q, qxarray::indexX), 5) << "and the position";
    a.act(q, 3);
    EXPECT_EQ(a.text(q, qxarray::readString), u"") << "an integer array ignores text writes";
    // Numbers the object has no use for must be harmless: action 40 simply returns, expression 99
    // gives 0 and condition 7 is false.
    a.act(q, 4);
    EXPECT_EQ(a.exp(q, 99), 0);
    EXPECT_FALSE(q->condition(7, nullptr));
}

// Positioned writes and reads of a one-based array, every index less the
// base: (1, 1, 2) is element (0, 0, 1).
TEST(CRunQxArray, EveryIndexOfAOneBasedArrayCountsFromOne) {
    Acts a({{qxarray::writeValueXYZ, {n(9), n(1), n(1), n(2)}},
            {qxarray::writeStringXYZ, {s("z"), n(2), n(1), n(2)}},
            {qxarray::setIndexX, {n(2)}},
            {qxarray::setIndexY, {n(1)}},
            {qxarray::setIndexZ, {n(2)}},
            {qxarray::writeValueXY, {n(5), n(2), n(2)}},
            {qxarray::writeStringXY, {s("y"), n(1), n(2)}}});
    // Both arrays run the same program, but each kind is sent only the writes that suit it: q
    // holds integers, t holds text.
    CRunQxArray* q = a.make(u"N", 2, 2, 2, 1 | 4);
    CRunQxArray* t = a.make(u"T", 2, 2, 2, 2 | 4);
    a.act(q, 0);
    EXPECT_EQ(q->pArray->ReadValueXYZ(0, 0, 1), 9);
    a.act(t, 1);
    EXPECT_EQ(t->pArray->ReadStringXYZ(1, 0, 1), u"z");
    // The positioned writes above used their own coordinates, so the loop puts both arrays at (2,
    // 1, 2). The XY writes that follow take their Z from this position.
    for (CRunQxArray* o : {q, t}) {
        a.act(o, 2);
        a.act(o, 3);
        a.act(o, 4);
        EXPECT_EQ(o->pArray->lIndexC, 1) << "the Z index set to 2 is stored as 1";
        EXPECT_EQ(a.exp(o, qxarray::indexZ), 2);
    }
    // X and Y come from the action, 2 and 2, and Z from the position, stored as 1. With the base
    // taken off, the element is (1, 1, 1).
    a.act(q, 5);
    EXPECT_EQ(q->pArray->ReadValueXYZ(1, 1, 1), 5) << "at the current Z";
    a.act(t, 6);
    EXPECT_EQ(t->pArray->ReadStringXYZ(0, 1, 1), u"y");
}

// Indexes at the int's ends move and saturate without wrapping (run under
// the sanitizers); writes there are ignored.
TEST(CRunQxArray, IndexesAtTheIntsEndsSaturate) {
    Acts a({{qxarray::setIndexX, {n(INT32_MIN)}},
            {qxarray::writeValue, {n(1)}},
            {qxarray::setIndexX, {n(INT32_MAX)}},
            {qxarray::nextIndexX, {}},
            {qxarray::writeValue, {n(2)}},
            {qxarray::writeValueX, {n(3), n(INT32_MIN)}}});
    CRunQxArray* q = a.make(u"N", 2, 1, 1, 1 | 4);
    a.act(q, 0);
    // Taking the base off INT32_MIN would overflow, so the stored index stays at INT32_MIN.
    EXPECT_EQ(q->pArray->lIndexA, INT32_MIN);
    a.act(q, 1);
    EXPECT_EQ(q->pArray->ReadValueXYZ(0, 0, 0), 0) << "a negative index writes nothing";
    a.act(q, 2);
    EXPECT_EQ(q->pArray->lIndexA, INT32_MAX - 1);
    a.act(q, 3);
    // The first move goes from INT32_MAX - 1 to INT32_MAX, and this second one has to stay there.
    // Reading the index back must not add the base either, as that would pass the last int.
    a.act(q, 3);
    EXPECT_EQ(q->pArray->lIndexA, INT32_MAX) << "moving on stops at the last int";
    EXPECT_EQ(a.exp(q, qxarray::indexX), INT32_MAX);
    EXPECT_TRUE(q->condition(qxarray::indexXAtEnd, nullptr));
    // A write at INT32_MAX would need a size one above the largest int, so it is dropped and the
    // size stays 2. The next action aims at INT32_MIN and is dropped too, without moving the
    // position away from INT32_MAX.
    a.act(q, 4);
    a.act(q, 5);
    EXPECT_EQ(a.exp(q, qxarray::dimensionX), 2) << "no write reaches the last int or below the first";
    EXPECT_EQ(q->pArray->lIndexA, INT32_MAX);
}

TEST(CRunQxArray, NoExtensionDataGivesAnArrayOfNeitherKind) {
    Acts a({{qxarray::writeValue, {n(3)}}});
    auto oil = std::make_unique<CObjInfo>();
    // ocExtension stays empty, so there are no sizes or flags to read. The array then has size 1
    // in X and is neither integer nor text, so the write is lost and both reads come back empty.
    CObjectCommon oc;
    CExtension h;
    h.ext = std::make_unique<CRunQxArray>();
    h.hoAdRunHeader = &a.run;
    h.hoOiList = oil.get();
    h.initObject(&oc, nullptr);
    auto* q = static_cast<CRunQxArray*>(h.ext.get());
    a.act(q, 0);
    EXPECT_EQ(a.exp(q, qxarray::readValue), 0);
    EXPECT_EQ(a.text(q, qxarray::readString), u"");
    EXPECT_EQ(a.exp(q, qxarray::dimensionX), 1);
}

TEST(CRunQxArray, GlobalArraysAreSharedByNameAndOutliveTheirObjects) {
    Acts a({{qxarray::writeValue, {n(11)}}, {qxarray::writeValue, {n(22)}}});
    CRunQxArray* first = a.make(u"Scores", 2, 1, 1, 1 | 8);
    // Created between the two objects named Scores, so that sharing has to go by the name and not
    // by which global array was made last.
    CRunQxArray* other = a.make(u"Other", 2, 1, 1, 1 | 8);
    CRunQxArray* second = a.make(u"Scores", 2, 1, 1, 1 | 8);
    a.act(first, 0);
    a.act(other, 1);
    EXPECT_EQ(a.exp(second, qxarray::readValue), 11) << "same name, same block";
    EXPECT_EQ(a.exp(other, qxarray::readValue), 22);
    first->destroyRunObject(false);
    second->destroyRunObject(false);
    // Frees the array objects, so first, other and second must not be used from here on. The value
    // read through later can then only come from a block that outlived them.
    a.hosts.clear();
    CRunQxArray* later = a.make(u"Scores", 2, 1, 1, 1 | 8);
    EXPECT_EQ(a.exp(later, qxarray::readValue), 11) << "a later object of the name takes the block up again";
    CRunQxArray* local = a.make(u"Scores", 2, 1, 1, 1);
    EXPECT_EQ(a.exp(local, qxarray::readValue), 0) << "a non-global array has its own block";
}

struct TempDocuments {
    // The documents folder is docs inside this one. The extra level lets the test see a file that
    // "../" would carry out of docs, and the destructor removes it all.
    fs::path dir;
    TempDocuments() {
        // The object's address is part of the name, so two of these alive in one process get
        // different folders.
        dir = fs::temp_directory_path() /
              ("qxarray-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir / "docs");
    }
    ~TempDocuments() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::vector<uint8_t> fileBytes(const fs::path& p) {
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector,
    // which the size check in the test catches.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CRunQxArray, SavesAndLoadsInTheDocumentsFolderOnly) {
    TempDocuments t;
    Acts a({{qxarray::writeStringX, {s("ab"), n(0)}},
            {qxarray::saveArray, {s("save/a.arr")}},
            {qxarray::loadArray, {s("save/a.arr")}},
            {qxarray::saveArray, {s("../escape.arr")}},
            {qxarray::saveArray, {s("/tmp/abs.arr")}},
            {qxarray::loadArray, {s("missing.arr")}}});
    // Must come before the first save, since file names are taken relative to this folder. Only
    // docs exists so far, so saving to save/a.arr also has to create the subfolder.
    a.app.setDocumentsFolder((t.dir / "docs").string());
    CRunQxArray* q = a.make(u"T", 2, 1, 1, 2);
    a.act(q, 0);
    a.act(q, 1);
    std::vector<uint8_t> b = fileBytes(t.dir / "docs" / "save" / "a.arr");
    // The elements start at byte 30: a four-byte count of 2, the two letters of "ab", then a
    // four-byte count of 0 for the empty second element, so 30 + 4 + 2 + 4 = 40. ASSERT stops the
    // test here because the lines below index into the vector.
    ASSERT_EQ(b.size(), 40u);
    // The length 10 is given so that the closing zero byte is compared as well.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 10), std::string("TRV ARRAY\0", 10));
    EXPECT_EQ(b[30], 2);
    EXPECT_EQ(b[34], 'a');
    EXPECT_EQ(b[36], 0) << "the empty element's count";

    // Both start as integer arrays of one element and share a block, so loading a text file
    // through g has to change kind, size and content for g2 as well.
    CRunQxArray* g = a.make(u"G", 1, 1, 1, 1 | 8);
    CRunQxArray* g2 = a.make(u"G", 1, 1, 1, 1 | 8);
    a.act(g, 2);
    EXPECT_EQ(g->pArray->lFlags, 2 | 8) << "the kind comes from the file, the global bit from the array";
    EXPECT_EQ(a.text(g2, qxarray::readString), u"ab") << "another live object of the name sees the loaded block";
    a.act(q, 3);
    a.act(q, 4);
    EXPECT_FALSE(fs::exists(t.dir / "escape.arr"));
    std::vector<fs::path> inside;
    // The walk starts above docs, so it would count a file that "../" let out, and also one under
    // docs if the absolute name had been treated as a relative one.
    for (const auto& e : fs::recursive_directory_iterator(t.dir)) inside.push_back(e.path());
    EXPECT_EQ(inside.size(), 3u) << "only docs, docs/save and docs/save/a.arr exist";
    a.act(g, 5);
    EXPECT_EQ(a.text(g, qxarray::readString), u"ab") << "a missing file changes nothing";
}

}  // namespace

}  // namespace extensions_CRunQxArray_test
