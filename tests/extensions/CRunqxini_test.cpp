// The INI object: its actions and expressions through CIni, the save 50
// loops after the last change, files shared between objects, and file
// names kept inside the documents folder.
#include "extensions/CRunqxini.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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
#include "services/CIni.h"
#include "services/Strings.h"

namespace extensions_CRunqxini_test {

namespace {

using namespace dwzw;
namespace fs = std::filesystem;

// Shared by the actions that group() builds and by the hoType of each host, so the two agree.
constexpr int16_t TYPE_INI = 32;

// A file that can't be opened gives an empty string rather than an error, so a search for an
// absent line also finds nothing when the file does not exist. Binary mode keeps the bytes as they
// were written.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One action of the INI object per entry (number, parameters), run by act(k);
// the documents folder is a temporary one.
struct Ini : LoadedProgram {
    // The constructor makes root but not docs; a test that puts a file there beforehand has to
    // create docs itself. The caches folder is set beside docs under root, so whatever lands
    // outside docs can be found by walking root.
    fs::path root, docs;
    std::vector<std::unique_ptr<CObjInfo>> infos;
    std::vector<std::unique_ptr<CObjectCommon>> commons;
    // Declared after commons, so the hosts are freed first and the definitions given to initObject
    // outlive them.
    std::vector<std::unique_ptr<CExtension>> hosts;

    explicit Ini(const std::vector<std::pair<int, std::vector<Param>>>& actions) : LoadedProgram({group(actions)}) {
        std::string tmpl = (fs::temp_directory_path() / "dwzqxiniXXXXXX").string();
        // mkdtemp replaces the six X's in place, which is why it gets the string's own buffer and
        // why root is taken from tmpl only afterwards.
        EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        docs = root / "docs";
        app.setDocumentsFolder(docs.string());
        app.setCachesFolder((root / "caches").string());
    }
    // The order matters: destroying an object can save its pending changes, so that comes before
    // the registry is cleared, and the folder goes last. destroy() leaves ext set, so an object a
    // test has already destroyed gets destroyRunObject a second time here and has to bear it. The
    // error_code form of remove_all reports a failure without throwing out of the destructor.
    ~Ini() {
        for (auto& h : hosts)
            if (h->ext) h->ext->destroyRunObject(false);
        CIni::clearRegistryForTests();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Static because it runs while the base class is being constructed, before any member of Ini
    // exists. The single condition comes first in the group, which is why act() finds action k at
    // event k + 1.
    static Group group(const std::vector<std::pair<int, std::vector<Param>>>& actions) {
        Group g{.conditions = {condition(cnd::always)}};
        for (const auto& a : actions) g.actions.push_back(extensionAction(TYPE_INI, 0, a.first, a.second));
        return g;
    }
    // A new INI object whose definition names the file (flags 5).
    CRunqxini* make(const std::string& fileName) {
        auto oc = std::make_unique<CObjectCommon>();
        // Built whole: GCC 12 misreads an insertion after a literal at -O3.
        std::string bytes = std::string("\x05\x00", 2) + fileName + std::string(1, '\0');
        // The object's private data: two bytes that read back as flags 5, the name, and a closing
        // zero. For "a.ini" that is 05 00, five letters and 00, eight bytes in all. The explicit
        // length 2 is needed because a plain literal would end at its zero byte.
        oc->ocExtension.assign(bytes.begin(), bytes.end());
        auto h = std::make_unique<CExtension>();
        h->ext = std::make_unique<CRunqxini>();
        h->hoAdRunHeader = &run;
        h->hoType = TYPE_INI;
        // Called last, once the extension, run header and type are in place, since this is where
        // the object reads its definition.
        h->initObject(oc.get(), nullptr);
        auto* q = static_cast<CRunqxini*>(h->ext.get());
        commons.push_back(std::move(oc));
        hosts.push_back(std::move(h));
        // The host in hosts keeps ownership. The pointer stays good when the vector grows, because
        // only the unique_ptr moves, and also after destroy(), which frees nothing itself.
        return q;
    }
    void destroy(CRunqxini* q) { q->destroyRunObject(false); }
    void act(CRunqxini* q, size_t k) {
        CActExtension a;
        tagEVT* e = event(0, k + 1);
        // The event's number is 80 above the action number given to the constructor; act() takes
        // the 80 off again before calling action().
        a.initialize(e);
        q->action(e->evtNum() - 80, &a);
    }
    // Runs n frame loops of the object.
    void loops(CRunqxini* q, int n) {
        for (int i = 0; i < n; i++) EXPECT_EQ(q->handleRunObject(), 0);
    }
};

Param n(int32_t v) { return expression({num(v)}); }
Param s(const std::string& v) { return expression({str(v)}); }

TEST(CRunqxini, CreationReadsTheNameAndStartsOnGroupAndItem) {
    Ini t({});
    CRunqxini* named = t.make("scores.ini");
    EXPECT_EQ(named->iniFlags, 5);
    EXPECT_EQ(named->iniName, u"scores.ini");
    EXPECT_EQ(named->iniCurrentGroup, u"Group");
    EXPECT_EQ(named->iniCurrentItem, u"Item");
    EXPECT_EQ(named->saveCounter, 0);
    ASSERT_NE(named->ini, nullptr);
    EXPECT_EQ(named->ini->writablePath, (t.docs / "scores.ini").string());
    // An empty name in the definition falls back to a default file name instead of leaving the
    // object without a file.
    EXPECT_EQ(t.make("")->iniName, u"noname.ini");
    EXPECT_EQ(named->getNumberOfConditions(), 0);
    EXPECT_EQ(CRunqxini::cleanPCPath(u"C:\\Games\\a.ini"), u"a.ini");
    EXPECT_EQ(CRunqxini::cleanPCPath(u"a.ini"), u"a.ini");
}

TEST(CRunqxini, TheFileIsSavedFiftyLoopsAfterTheLastChange) {
    Ini t({{inifile::setValue, {n(1)}}, {inifile::setValue, {n(2)}}});
    CRunqxini* q = t.make("save.ini");
    fs::path file = t.docs / "save.ini";
    // The change sets the count to 50 and 30 loops bring it to 20. The second change starts it at
    // 50 again; had it not, the file would appear 20 loops later, within the 49 checked below.
    t.act(q, 0);
    t.loops(q, 30);
    EXPECT_FALSE(fs::exists(file)) << "30 loops after the first change";
    t.act(q, 1);
    t.loops(q, 49);
    EXPECT_FALSE(fs::exists(file)) << "49 loops after the second change";
    t.loops(q, 1);
    ASSERT_TRUE(fs::exists(file)) << "the 50th loop after the second change saves";
    // The item is named "Item" in the object but is written in lower case.
    EXPECT_NE(readText(file).find("item = 2"), std::string::npos) << readText(file);
    EXPECT_EQ(q->saveCounter, 0);
    // With the file gone, any further save that wrote would show by bringing it back.
    fs::remove(file);
    t.loops(q, 60);
    EXPECT_FALSE(fs::exists(file)) << "nothing pending: no further save";
    // A change that leaves the value as it was still counts down, and the
    // save then writes nothing.
    t.act(q, 1);
    EXPECT_EQ(q->saveCounter, 50);
    t.loops(q, 50);
    EXPECT_FALSE(fs::exists(file));
}

// Each deletion alone is a change: the file is saved 50 loops after it.
TEST(CRunqxini, ADeletionAloneIsSavedFiftyLoopsLater) {
    const struct {
        const char* what;
        int action;
        std::vector<Param> params;
        const char* gone;  // the line the saved file no longer has
    } cases[] = {
        {"an item of the current group", inifile::deleteItem, {s("a")}, "a = 1"},
        {"an item of a group", inifile::deleteGroupItem, {s("other"), s("b")}, "b = 2"},
        {"a group", inifile::deleteGroup, {s("Other")}, "[other]"},
    };
    for (const auto& c : cases) {
        Ini t({{inifile::setCurrentGroup, {s("Stats")}}, {c.action, c.params}});
        fs::create_directories(t.docs);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // make() opens the file.
        std::ofstream(t.docs / "d.ini") << "[stats]\na = 1\n[other]\nb = 2\n";
        CRunqxini* q = t.make("d.ini");
        // Only the first case depends on the current group; the other two name their group
        // themselves.
        t.act(q, 0);
        t.act(q, 1);
        EXPECT_EQ(q->saveCounter, 50) << c.what;
        t.loops(q, 49);
        EXPECT_NE(readText(t.docs / "d.ini").find(c.gone), std::string::npos) << c.what << ": not saved yet";
        t.loops(q, 1);
        EXPECT_EQ(readText(t.docs / "d.ini").find(c.gone), std::string::npos) << c.what << ": saved";
    }
}

TEST(CRunqxini, ValuesTextsAndDeletions) {
    Ini t({{inifile::setCurrentGroup, {s("Stats")}},
           {inifile::setCurrentItem, {s("Lives")}},
           {inifile::setValue, {n(-12)}},
           {inifile::setString, {s("3 cats")}},
           {inifile::setValueOfItem, {s("Other"), n(9)}},
           {inifile::setValueOfGroupItem, {s("G2"), s("K"), n(4)}},
           {inifile::setStringOfItem, {s("Name"), s("Ann")}},
           {inifile::setStringOfGroupItem, {s("G2"), s("T"), s("txt")}},
           {inifile::deleteItem, {s("other")}},
           {inifile::deleteGroupItem, {s("g2"), s("k")}},
           {inifile::deleteGroup, {s("STATS")}},
           {14, {s("nothing")}}});
    CRunqxini* q = t.make("v.ini");
    auto get = [&](const char* g, const char* k) { return q->ini->getValueFromGroup(u16(g), u16(k), u"<none>"); };
    for (size_t k = 0; k < 3; k++) t.act(q, k);
    EXPECT_EQ(get("stats", "lives"), u"-12");
    EXPECT_EQ(q->expression(inifile::value)->getInt(), -12);
    t.act(q, 3);
    EXPECT_EQ(q->expression(inifile::string)->getString(), u"3 cats");
    EXPECT_EQ(q->expression(inifile::value)->getInt(), 3) << "the number that begins the text";
    for (size_t k = 4; k < 8; k++) t.act(q, k);
    EXPECT_EQ(get("STATS", "OTHER"), u"9") << "names without regard to case";
    EXPECT_EQ(get("g2", "k"), u"4");
    EXPECT_EQ(get("stats", "name"), u"Ann");
    EXPECT_EQ(get("g2", "t"), u"txt");
    t.act(q, 8);
    EXPECT_EQ(get("stats", "other"), u"<none>") << "the item named by the parameter goes";
    EXPECT_EQ(get("stats", "lives"), u"3 cats") << "the current item stays";
    t.act(q, 9);
    EXPECT_EQ(get("g2", "k"), u"<none>");
    EXPECT_EQ(get("g2", "t"), u"txt");
    t.act(q, 10);
    EXPECT_EQ(get("stats", "lives"), u"<none>");
    EXPECT_EQ(q->expression(inifile::value)->getInt(), 0) << "missing: the default 0";
    EXPECT_EQ(q->expression(inifile::string)->getString(), u"");
    // 7 is neither 0 nor 50, so both a cleared and a restarted count would be noticed.
    q->saveCounter = 7;
    t.act(q, 11);
    EXPECT_EQ(q->saveCounter, 7) << "an unknown action changes nothing";
    EXPECT_EQ(q->expression(6), nullptr);
}

// Leading blanks and one sign are accepted, then digits up to the first other character. "- 4"
// gives 0 because a blank follows the sign, and "0x10" gives 0 because the x ends the number:
// there is no hexadecimal here, unlike the edit box's number. Values too large for 32 bits stop at
// the nearest end of the range.
TEST(CRunqxini, LeadingIntegers) {
    struct Case {
        std::u16string text;
        int32_t value;
    } cases[] = {{u"3abc", 3},
                 {u"abc", 0},
                 {u"  -7x", -7},
                 {u"+5", 5},
                 {u"", 0},
                 {u"- 4", 0},
                 {u"99999999999", INT32_MAX},
                 {u"-99999999999", INT32_MIN},
                 {u"\t12,3", 12},
                 {u"0x10", 0}};
    for (const auto& c : cases) EXPECT_EQ(CRunqxini::leadingInt(c.text), c.value) << toUtf8(c.text);
}

TEST(CRunqxini, SwitchingFilesSavesTheOldOneAndKeepsGroupAndItem) {
    Ini t({{inifile::setCurrentGroup, {s("G")}},
           {inifile::setString, {s("first")}},
           {inifile::setCurrentFile, {s("b.ini")}},
           {inifile::setString, {s("second")}}});
    CRunqxini* q = t.make("a.ini");
    for (size_t k = 0; k < 3; k++) t.act(q, k);
    EXPECT_NE(readText(t.docs / "a.ini").find("item = first"), std::string::npos) << "saved when switched";
    EXPECT_EQ(q->iniName, u"b.ini");
    EXPECT_EQ(q->iniCurrentGroup, u"G");
    EXPECT_EQ(q->saveCounter, 50) << "the count is left as it was";
    t.act(q, 3);
    // The count of 50 begun for a.ini now runs for b.ini, so these loops save the second text
    // there.
    t.loops(q, 50);
    EXPECT_NE(readText(t.docs / "b.ini").find("item = second"), std::string::npos);
    EXPECT_EQ(readText(t.docs / "a.ini").find("second"), std::string::npos);
}

// Two objects on one file work on one shared file object: neither one's
// save, nor a later object's fresh read, loses the other's changes.
TEST(CRunqxini, ObjectsSharingAFileNeverOverwriteEachOthersChangesDeparture) {
    Ini t({{inifile::setCurrentItem, {s("a")}},
           {inifile::setValue, {n(1)}},
           {inifile::setCurrentItem, {s("b")}},
           {inifile::setValue, {n(2)}},
           {inifile::setCurrentItem, {s("c")}},
           {inifile::setValue, {n(3)}}});
    CRunqxini* first = t.make("shared.ini");
    // The folder part is dropped from the name, so both objects arrive at the same file and the
    // same CIni.
    CRunqxini* second = t.make("C:\\Elsewhere\\shared.ini");
    EXPECT_EQ(first->ini, second->ini);
    t.act(first, 0);
    t.act(first, 1);
    // The second object still holds the file, so this save must not close it or drop it from
    // sharing.
    t.destroy(first);
    EXPECT_NE(readText(t.docs / "shared.ini").find("a = 1"), std::string::npos) << "saved when destroyed";
    t.act(second, 2);
    t.act(second, 3);
    CRunqxini* third = t.make("shared.ini");
    EXPECT_EQ(third->ini, second->ini) << "the file still open is shared, not read again";
    t.act(third, 4);
    t.act(third, 5);
    // Only the third object's count runs out here, yet the save takes the second's "b = 2" too,
    // since both changes sit in the one file object.
    t.loops(third, 50);
    t.destroy(second);
    t.destroy(third);
    std::string text = readText(t.docs / "shared.ini");
    for (const char* line : {"a = 1", "b = 2", "c = 3"}) EXPECT_NE(text.find(line), std::string::npos) << text;
}

TEST(CRunqxini, FileNamesStayInsideTheDocumentsFolder) {
    Ini t({{inifile::setValue, {n(1)}},
           {inifile::setCurrentFile, {s("../up.ini")}},
           {inifile::setValue, {n(2)}},
           {inifile::setCurrentFile, {s("/tmp/dwz-qxini-abs.ini")}},
           {inifile::setValue, {n(3)}}});
    fs::create_directories(t.docs);
    CRunqxini* q = t.make("../escape.ini");
    // Each switch of file saves the one before it, so the first two names are tried here and the
    // absolute one by the loops below.
    for (size_t k = 0; k < 5; k++) t.act(q, k);
    t.loops(q, 50);
    t.destroy(q);
    EXPECT_FALSE(fs::exists(t.root / "escape.ini"));
    EXPECT_FALSE(fs::exists(t.root / "up.ini"));
    EXPECT_FALSE(fs::exists("/tmp/dwz-qxini-abs.ini")) << "an absolute name is not written where it points";
    for (const auto& e : fs::recursive_directory_iterator(t.root)) {
        std::string rel = fs::relative(e.path(), t.root).string();
        // The slash in "docs/" matters: without it a sibling such as "docs2" would pass as inside.
        EXPECT_TRUE(rel == "docs" || rel.rfind("docs/", 0) == 0) << "written outside the documents: " << rel;
    }
}

TEST(CRunqxini, SavingAllOpenFilesTakesPendingChanges) {
    Ini t({{inifile::setValue, {n(8)}}});
    CRunqxini* q = t.make("pause.ini");
    t.act(q, 0);
    // Three loops leave 47 to go, so the text found below can only come from the call that saves
    // all files.
    t.loops(q, 3);
    CIni::saveAllOpenINIfiles();
    EXPECT_NE(readText(t.docs / "pause.ini").find("item = 8"), std::string::npos);
}

}  // namespace

}  // namespace extensions_CRunqxini_test
