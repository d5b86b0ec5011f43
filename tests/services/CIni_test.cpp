/*
 * These tests follow an INI file from its text through memory and back to the disk. A fixture
 * loads a small application with one embedded file and points its documents folder into a
 * temporary directory; the places taken from it tell CIni where to read and write. Files opened
 * with getINIforFile go through a registry that hands the same object to its users, and changes
 * reach the disk on a save or a close. Messages are caught in the fixture's log, so a test can
 * also check that nothing was reported.
 */
#include "services/CIni.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "application/CRunApp.h"
#include "application/IniPlaces.h"
#include "dwzwriter/DwzWriter.h"
#include "services/Log.h"
#include "services/Strings.h"

namespace services_CIni_test {

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

std::u16string get(const CIni& ini, const char* group, const char* key) {
    // The default is a text the test files do not hold, so an absent key can be told from an empty
    // value.
    return ini.getValueFromGroup(u16(group), u16(key), u"<none>");
}

// The current application with its documents in a temporary folder.
struct CIniTest : ::testing::Test {
    fs::path root, docs;
    // The order of these members matters: they are destroyed from the last to the first, so the
    // application goes before the reader it was loaded from, and the reader before its bytes.
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    CRunApp app;
    CRunApp* oldApp = nullptr;
    std::vector<std::string> log;
    LogSink oldSink;

    CIniPlaces places() { return iniPlacesOf(&app); }

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "dwziniXXXXXX").string();
        // mkdtemp fills in the X's in the string itself, so the folder's name can be taken from it
        // afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        docs = root / "docs";
        dwzw::Application a;
        a.embeddedFiles.push_back({"shipped.ini", {'[', 'a', ']', '\n', 'k', '=', 'v'}});
        bytes = a.write();
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        app.initWithFile(reader.get());
        ASSERT_TRUE(app.load());
        app.setDocumentsFolder(docs.string());
        app.setCachesFolder((root / "caches").string());
        oldApp = CRunApp::getRunApp();
        CRunApp::setRunApp(&app);
        // The sink holds a pointer to this fixture, so TearDown has to put the old one back before
        // the fixture is gone.
        oldSink = setLogSink([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        setLogSink(oldSink);
        // The registry outlives a test; a file left in it could otherwise be handed to the next
        // one.
        CIni::clearRegistryForTests();
        CRunApp::setRunApp(oldApp);
        fs::remove_all(root);
    }
};

TEST_F(CIniTest, ParsesLines) {
    CIni ini(u"none.ini");
    ini.parseText(
        u"Name = Value\r\n"
        u"[Scores]\n"
        u"Best=10\n"
        u"[a=b]\n"
        u" [g]\n"
        u"[ G ]\n"
        u"key = a = b\n"
        u"; comment\n"
        u"; x = 1\n"
        u"   \t\n"
        u"[]\n"
        u"=empty key\n"
        u"Best=11");
    // Lines before the first header belong to the group with the empty name. Group and key are
    // found whatever their case, and the value keeps its own.
    EXPECT_EQ(get(ini, "", "name"), u"Value");
    EXPECT_EQ(get(ini, "SCORES", "BEST"), u"10");
    // A line with an equals sign is an entry even when it looks like a header: "[a=b]" becomes the
    // key "[a" with the value "b]" in the group still open.
    EXPECT_EQ(get(ini, "scores", "[a"), u"b]");
    // Blanks inside the brackets are part of the name, and the first equals sign splits the line,
    // so later ones stay in the value.
    EXPECT_EQ(get(ini, " g ", "key"), u"a = b");
    // A semicolon does not start a comment: with an equals sign the line is an entry, without one
    // it is reported as invalid.
    EXPECT_EQ(get(ini, " g ", "; x"), u"1");
    EXPECT_EQ(get(ini, "", ""), u"empty key");
    // "[]" went back to the unnamed group, so this entry does not touch the 10 in scores. The last
    // line needs no line end.
    EXPECT_EQ(get(ini, "", "best"), u"11");
    EXPECT_EQ(ini.groups.count(u"g"), 0u);
    // The line of blanks is passed over without a message.
    EXPECT_EQ(log, (std::vector<std::string>{"Invalid INI data: ' [g]'", "Invalid INI data: '; comment'"}));
    EXPECT_FALSE(ini.hasUnsavedChanges);
    // With no default given, an absent value reads as an empty string.
    EXPECT_EQ(ini.getValueFromGroup(u"nope", u"k", std::nullopt), u"");
    EXPECT_EQ(ini.getValueFromGroup(u"scores", u"nope", u"dflt"), u"dflt");
}

TEST_F(CIniTest, ChangesAndSaves) {
    auto ini = CIni::getINIforFile(u"save.ini", places());
    // A file that does not exist yet starts with the unnamed group alone, which is why "[]" shows
    // up in the saved text below.
    EXPECT_EQ(ini->groups.size(), 1u);
    ini->writeValueToGroup(u"G", u"K", u"v");
    EXPECT_TRUE(ini->hasUnsavedChanges);
    EXPECT_TRUE(ini->saveIni());
    EXPECT_FALSE(ini->hasUnsavedChanges);
    // A blank line goes before each header, and names are written in lower case.
    EXPECT_EQ(readText(docs / "save.ini"), "\n[]\n\n[g]\nk = v\n");

    // The same value again is no change: nothing is written.
    ini->writeValueToGroup(u"g", u"k", u"v");
    EXPECT_FALSE(ini->hasUnsavedChanges);
    // With the file removed, a save that wrote after all would show by bringing it back.
    fs::remove(docs / "save.ini");
    ini->saveIni();
    EXPECT_FALSE(fs::exists(docs / "save.ini"));

    ini->deleteItemFromGroup(u"missing", u"k");
    EXPECT_FALSE(ini->hasUnsavedChanges);
    ini->deleteItemFromGroup(u"G", u"K");
    EXPECT_TRUE(ini->hasUnsavedChanges);
    EXPECT_EQ(get(*ini, "g", "k"), u"<none>");
    // Reset by hand, so that the next check sees what deleteGroup alone does: it marks a change
    // even for a group that is not there.
    ini->hasUnsavedChanges = false;
    ini->deleteGroup(u"never");
    EXPECT_TRUE(ini->hasUnsavedChanges);
    ini->deleteGroup(u"G");
    EXPECT_EQ(ini->groups.count(u"g"), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(CIniTest, RegistrySharesOneFilePerPathUntilItsLastUserLetsGoDeparture) {
    auto a = CIni::getINIforFile(u"C:\\Elsewhere\\cfg\\game.ini", places());
    auto b = CIni::getINIforFile(u"game.ini", places());
    // The folders of a Windows path are dropped, so both names lead to game.ini in the documents
    // folder.
    EXPECT_EQ(a, b);
    // Names that differ in case are separate files here.
    EXPECT_NE(a, CIni::getINIforFile(u"GAME.ini", places()));
    a->writeValueToGroup(u"s", u"x", u"1");
    auto other = CIni::getINIforFile(u"other.ini", places());
    other->writeValueToGroup(u"s", u"y", u"2");
    CIni::saveAllOpenINIfiles();
    EXPECT_FALSE(a->hasUnsavedChanges);
    EXPECT_NE(readText(docs / "other.ini").find("y = 2"), std::string::npos);

    // Closing saves; while another user holds the file, a new user gets
    // the same object, not a copy read from the disk that would later save
    // over the first's changes.
    a->writeValueToGroup(u"s", u"x", u"3");
    CIni::closeIni(a);
    EXPECT_NE(readText(docs / "game.ini").find("x = 3"), std::string::npos);
    a.reset();
    auto shared = CIni::getINIforFile(u"game.ini", places());
    EXPECT_EQ(shared, b) << "b still holds the file";
    shared->writeValueToGroup(u"s", u"y", u"4");
    b->writeValueToGroup(u"s", u"z", u"5");
    // Both variables point at one object, so what was written through one is seen through the
    // other at once.
    EXPECT_EQ(get(*b, "s", "y"), u"4");
    CIni::closeIni(b);
    CIni::closeIni(b);  // a second close only saves again
    EXPECT_EQ(CIni::getINIforFile(u"game.ini", places()), shared);

    // Once the last user lets go, the next one reads the file afresh.
    b.reset();
    CIni::closeIni(shared);
    shared.reset();
    auto again = CIni::getINIforFile(u"game.ini", places());
    // These values can come only from the disk now, so the earlier closes must have saved the
    // changes made through both users.
    EXPECT_EQ(get(*again, "s", "x"), u"3");
    EXPECT_EQ(get(*again, "s", "y"), u"4");
    EXPECT_EQ(get(*again, "s", "z"), u"5");
}

TEST_F(CIniTest, ReadsFromEveryResourcePlace) {
    // Nothing of this name is in the documents folder; the text comes from the file embedded in
    // the application.
    auto shipped = CIni::getINIforFile(u"shipped.ini", places());
    EXPECT_EQ(get(*shipped, "a", "k"), u"v");
    // Windows-1252 text in the documents folder.
    writeText(docs / "latin.ini", "[caf\xe9]\r\nk=\xe9t\xe9\r\n");
    auto latin = CIni::getINIforFile(u"latin.ini", places());
    // The lone 0xE9 bytes are not valid UTF-8, so the text has to be taken as Windows-1252, where
    // they are é.
    EXPECT_EQ(get(*latin, "caf\xc3\xa9", "k"), u"\u00e9t\u00e9");
    // Written back as UTF-8, read back the same.
    latin->writeValueToGroup(u"x", u"y", u"\u20ac");
    CIni::closeIni(latin);
    auto back = CIni::getINIforFile(u"latin.ini", places());
    EXPECT_EQ(get(*back, "caf\xc3\xa9", "k"), u"\u00e9t\u00e9");
    EXPECT_EQ(get(*back, "x", "y"), u"\u20ac");
}

TEST_F(CIniTest, EntriesThatWouldBreakTheFileAreNotWritten) {
    auto ini = CIni::getINIforFile(u"safe.ini", places());
    // Each of the four would read back as something else: an equals sign in a key moves the split,
    // one in a group name turns the header into an entry, and a line break cuts the line in two.
    ini->writeValueToGroup(u"g", u"a=b", u"1");
    ini->writeValueToGroup(u"g", u"x\ny", u"1");
    ini->writeValueToGroup(u"g\n[h", u"k", u"1");
    ini->writeValueToGroup(u"a=b", u"k", u"1");
    EXPECT_FALSE(ini->hasUnsavedChanges);
    // A refused entry does not leave its group behind either; the unnamed one is still alone.
    EXPECT_EQ(ini->groups.size(), 1u);
    ini->writeValueToGroup(u"g", u"multi", u"line1\nline2\r\u2028[h]");
    // A value is kept, but each line break in it becomes a blank: the \r and the U+2028 give the
    // two before "[h]", which would otherwise start a line of its own.
    EXPECT_EQ(get(*ini, "g", "multi"), u"line1 line2  [h]");
    ini->writeValueToGroup(u"g]x", u"k", u"v");  // a bracket inside a name reads back
    CIni::closeIni(ini);
    auto back = CIni::getINIforFile(u"safe.ini", places());
    EXPECT_EQ(back->groups, ini->groups);
    EXPECT_TRUE(log.empty());
}

TEST_F(CIniTest, FailedSavesLeaveChangesPendingAndNoStrayFiles) {
    auto ini = CIni::getINIforFile(u"blocked.ini", places());
    ini->writeValueToGroup(u"g", u"k", u"v");
    fs::create_directories(docs / "blocked.ini" / "inside");  // rename cannot replace a folder
    EXPECT_FALSE(ini->saveIni());
    // The change stays marked, so a later save can try again.
    EXPECT_TRUE(ini->hasUnsavedChanges);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("INI file write error: ", 0), 0u);
    size_t files = 0;
    // blocked.ini is a folder here and does not count, so a regular file could only be a leftover
    // of the failed save.
    for (auto& e : fs::directory_iterator(docs)) files += e.is_regular_file();
    EXPECT_EQ(files, 0u);

    // A name outside the documents folder never reaches the disk.
    log.clear();
    writeText(root / "outside.ini", "[o]\nk=secret\n");
    auto refused = CIni::getINIforFile(u"../outside.ini", places());
    // The opening still gives an object that can be used in memory, but without the text of the
    // file outside.
    EXPECT_EQ(get(*refused, "o", "k"), u"<none>");
    refused->writeValueToGroup(u"o", u"k", u"overwritten");
    EXPECT_FALSE(refused->saveIni());
    EXPECT_EQ(readText(root / "outside.ini"), "[o]\nk=secret\n");
    EXPECT_NE(CIni::getINIforFile(u"../outside.ini", places()), refused);  // never registered
}

TEST_F(CIniTest, SaveReplacesTheOldFileWhole) {
    writeText(docs / "r.ini", "[old]\nk=1\n");
    auto ini = CIni::getINIforFile(u"r.ini", places());
    ini->writeValueToGroup(u"new", u"k", u"2");
    EXPECT_TRUE(ini->saveIni());
    std::string text = readText(docs / "r.ini");
    // The old entry was read without blanks and comes back with them: the file is written anew
    // from memory, not added to.
    EXPECT_NE(text.find("[old]\nk = 1\n"), std::string::npos);
    EXPECT_NE(text.find("[new]\nk = 2\n"), std::string::npos);
    // The old file came from an ordinary create, so this expects a umask that lets others read,
    // such as 022; a replacement readable by its owner alone would fail.
    EXPECT_EQ(fs::status(docs / "r.ini").permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(CIniTest, OpeningResolvesThePathOnceSoAFailureIsLoggedOnce) {
    int asked = 0;
    CIniPlaces counted = places();
    // Wraps the application's own resolving to count the calls; it refers to the local counter, so
    // the places must not be used after this test.
    counted.pathForWriting = [&](const std::u16string& name) {
        asked++;
        return app.getPathForWriting(name);
    };
    auto ini = CIni::getINIforFile(u"sub/once.ini", counted);
    EXPECT_EQ(asked, 1);
    // The path found at the opening is kept in the object, so a save need not ask for it again.
    EXPECT_EQ(ini->writablePath, (docs / "sub" / "once.ini").string());
    EXPECT_TRUE(log.empty());

    // A folder that cannot be made (a file stands in its way) is reported by
    // the resolving, once for one opening.
    writeText(docs / "blocker", "");
    asked = 0;
    CIni::getINIforFile(u"blocker/twice.ini", counted);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::count_if(
                  log.begin(), log.end(),
                  [](const std::string& l) { return l.rfind("Could not create the directory for writing: ", 0) == 0; }),
              1);
}

}  // namespace

}  // namespace services_CIni_test
