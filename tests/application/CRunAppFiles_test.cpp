/*
 * Checks how CRunApp turns names from an application into paths and finds resource files, using
 * real folders under a temporary root. Names are first made relative to the application's target
 * folder, then looked up in the documents, caches and bundle folders and last among the embedded
 * files. Names that would leave their folder are refused with a log line, which the fixture
 * catches through its own log sink. Two tests stand apart: one changes environment variables to
 * check the default folders, the other decodes text of unknown encoding.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "application/CEmbeddedFile.h"
#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "services/Log.h"
#include "services/Strings.h"

namespace application_CRunAppFiles_test {

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is closed and complete when the statement ends.
void writeText(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

// Keeps a missing resource apart from an empty one, which gives "".
std::string str(const std::optional<CData>& d) { return d ? std::string(d->begin(), d->end()) : "<nil>"; }

// Documents, caches and a bundle in a temporary folder; the application's
// data file carries embedded files.
struct CRunAppFilesTest : ::testing::Test {
    fs::path root;
    fs::path docs, caches, bundle;
    // bytes, reader and app are declared in the order they depend on each other, so the app is
    // destroyed first.
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    CRunApp app;
    std::vector<std::string> log;
    LogSink oldSink;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "dwzfilesXXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl then holds the real name.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        docs = root / "docs";
        caches = root / "caches";
        bundle = root / "bundle";
        // Only the bundle folder is made here. Documents and caches are left out so tests can tell
        // when the app creates them.
        fs::create_directories(bundle);

        dwzw::Application a;
        a.targetPath = "C:\\Work\\Game\\Game.exe";
        a.embeddedFiles.push_back({"Data\\Levels.ini", {'e', 'm', 'b'}});
        a.embeddedFiles.push_back({"shadowed.txt", {'o', 'l', 'd'}});
        bytes = a.write();
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        app.initWithFile(reader.get());
        ASSERT_TRUE(app.load());
        // No such file is written; the path only tells the app where its bundle folder is.
        app.dataFilePath = (bundle / "Application.dwz").string();
        app.setDocumentsFolder(docs.string());
        app.setCachesFolder(caches.string());
        // The sink holds this, so TearDown must put the old one back before the fixture goes away.
        oldSink = setLogSink([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        setLogSink(oldSink);
        fs::remove_all(root);
    }
};

TEST_F(CRunAppFilesTest, RelativePathsAndParents) {
    // The target folder is kept in upper case with forward slashes and without the program's name.
    // The match ignores case, while the rest of a name keeps its own. Absolute paths elsewhere
    // shrink to their last part.
    ASSERT_EQ(app.appTargetPathname, std::optional<std::u16string>(u"C:/WORK/GAME"));
    struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"C:\\Work\\Game\\Data\\Levels.ini", u"Data/Levels.ini"},
        {u"D:\\Other\\file.txt", u"file.txt"},
        {u"saves\\game.sav", u"saves/game.sav"},
        {u"//server/share/x.txt", u"x.txt"},
        {u"C:\\Work\\GameX\\a.txt", u"a.txt"},  // a longer folder name is not the prefix
        {u"a", u"a"},
        {u"", u""},
    };
    for (auto c : cases) EXPECT_EQ(toUtf8(app.getRelativePath(c.in)), toUtf8(c.out)) << toUtf8(c.in);
    EXPECT_EQ(CRunApp::getParent(u"C:/WORK/GAME/GAME.EXE"), u"C:/WORK/GAME");
    // Without a slash the name comes back unchanged, not empty.
    EXPECT_EQ(CRunApp::getParent(u"GAME.EXE"), u"GAME.EXE");
}

TEST_F(CRunAppFilesTest, WritingPathsLieInTheDocumentsFolder) {
    std::string p = app.getPathForWriting(u"C:\\Work\\Game\\saves\\slot1\\game.sav");
    EXPECT_EQ(p, (docs / "saves/slot1/game.sav").string());
    // Missing folders on the way are created, so the caller can open the file at once.
    EXPECT_TRUE(fs::is_directory(docs / "saves/slot1"));
    // A ".." is allowed as long as the result stays inside the folder.
    EXPECT_EQ(app.getPathForWriting(u"saves/../top.txt"), (docs / "top.txt").string());
    EXPECT_TRUE(log.empty());
}

TEST_F(CRunAppFilesTest, NamesThatLeaveTheirFolderAreRefused) {
    // The file exists, so following "../secret.txt" would really find it.
    writeText(root / "secret.txt", "secret");
    writeText(docs / "keep.txt", "keep");
    const char16_t* names[] = {
        u"../secret.txt", u"a/../../secret.txt", u"/etc/passwd", u"\\..\\secret.txt", u"", u"a/..", u"./.."};
    for (const char16_t* n : names) {
        log.clear();
        EXPECT_EQ(app.getPathForWriting(n), "") << toUtf8(n);
        EXPECT_FALSE(app.resourceFileExists(n)) << toUtf8(n);
        EXPECT_EQ(app.loadResourceData(n), std::nullopt) << toUtf8(n);
        // The three calls above leave one log line in total for each name.
        ASSERT_EQ(log.size(), 1u) << toUtf8(n);
        EXPECT_EQ(log[0].rfind("Could not open the file: ", 0), 0u);
    }
    std::u16string withNul = u"ok.txt";
    // Gives "ok", a NUL and ".txt". A C string would end at the NUL and name another file.
    withNul.insert(2, 1, u'\0');
    EXPECT_EQ(app.getPathForWriting(withNul), "");
    // Nothing was created beside the documents folder.
    std::set<std::string> entries;
    for (auto& e : fs::directory_iterator(root)) entries.insert(e.path().filename().string());
    // caches is absent, so the refused names created no folder there either.
    EXPECT_EQ(entries, (std::set<std::string>{"bundle", "docs", "secret.txt"}));
}

TEST_F(CRunAppFilesTest, ResourcesAreLookedUpInOrder) {
    writeText(bundle / "Data/Levels.ini", "bundle");
    EXPECT_EQ(str(app.loadResourceData(u"Data/Levels.ini")), "bundle");
    writeText(caches / "Data/Levels.ini", "caches");
    // Three spellings of one file are used while each folder in turn hides the one before:
    // documents before caches, caches before bundle.
    EXPECT_EQ(str(app.loadResourceData(u"C:\\Work\\Game\\Data\\Levels.ini")), "caches");
    writeText(docs / "Data/Levels.ini", "docs");
    EXPECT_EQ(str(app.loadResourceData(u"Data\\Levels.ini")), "docs");

    // A written file shadows the data file's copy.
    EXPECT_EQ(str(app.loadResourceData(u"shadowed.txt")), "old");
    writeText(docs / "shadowed.txt", "new");
    EXPECT_EQ(str(app.loadResourceData(u"shadowed.txt")), "new");
    EXPECT_TRUE(log.empty());

    // Embedded names match exactly, case included.
    fs::remove_all(docs);
    fs::remove_all(caches);
    fs::remove_all(bundle / "Data");
    EXPECT_EQ(str(app.loadResourceData(u"Data/Levels.ini")), "emb");
    EXPECT_TRUE(app.resourceFileExists(u"Data/Levels.ini"));
    // Unlike the target folder prefix, embedded names are compared with case.
    EXPECT_FALSE(app.resourceFileExists(u"data/levels.ini"));
    EXPECT_EQ(app.loadResourceData(u"data/levels.ini"), std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{"Could not open the file: data/levels.ini"}));
    // A folder is not a file.
    fs::create_directories(docs / "dir.txt");
    EXPECT_FALSE(app.resourceFileExists(u"dir.txt"));
}

TEST_F(CRunAppFilesTest, DefaultFoldersFollowTheEnvironment) {
    // An empty value means the variable was not set, so that it can be unset again at the end.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"XDG_DATA_HOME", {}}, {"XDG_CACHE_HOME", {}}, {"HOME", {}}};
    for (auto& s : saved)
        if (const char* v = getenv(s.name)) s.value = v;

    CRunApp plain;
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    plain.appName = u"My Game";
    // The folder is worked out anew on each call, so changing appName or the environment below
    // takes effect.
    EXPECT_EQ(plain.getDocumentsFolder(), (root / "data/My Game").string());
    EXPECT_EQ(plain.getCachesFolder(), (root / "cache/My Game").string());
    plain.appName = u"../up";
    // The slash becomes an underscore, which keeps the name a single folder. A bare ".." is
    // replaced as a whole.
    EXPECT_EQ(plain.getDocumentsFolder(), (root / "data/.._up").string());
    plain.appName = u"..";
    EXPECT_EQ(plain.getDocumentsFolder(), (root / "data/dwzplayer").string());
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", root.c_str(), 1);
    plain.appName.reset();
    EXPECT_EQ(plain.getDocumentsFolder(), (root / ".local/share/dwzplayer").string());
    EXPECT_EQ(plain.getCachesFolder(), (root / ".cache/dwzplayer").string());

    // A sub-application uses its parent's folders.
    CRunApp sub;
    sub.initAsSubApp(&app);
    EXPECT_EQ(sub.getDocumentsFolder(), docs.string());
    EXPECT_EQ(sub.getCachesFolder(), caches.string());

    // Reached even after a failed check, because the test uses EXPECT and not ASSERT; other tests
    // then see the old environment.
    for (auto& s : saved) {
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
    }
}

// Encodings are tried in turn until one accepts all bytes. E9 80 is cut short as UTF-8, so it
// falls through to Windows-1252. 81 alone fits Windows-1251, but adding 98, which that code page
// leaves undefined, rules it out too. Carriage returns are dropped, and empty input gives an empty
// string rather than no result.
TEST(CRunAppFilesEncoding, StringGuessingEncoding) {
    struct {
        CData in;
        std::optional<std::u16string> out;
    } cases[] = {
        {{'a', '\r', '\n', 'b'}, u"a\nb"},
        {{0xC3, 0xA9, '\r'}, u"\u00e9"},  // UTF-8
        {{0xEF, 0xBB, 0xBF, 'x'}, u"x"},  // UTF-8 with its mark
        {{0xE9, 0x80}, u"\u00e9\u20ac"},  // Windows-1252
        {{0x8D, 'a'}, u"\u0164a"},        // not 1252/1253/1254: Windows-1250
        {{0x81}, u"\u0403"},              // only Windows-1251 has it
        {{0x81, 0x98}, std::nullopt},     // no listed encoding
        {{}, u""},
    };
    for (const auto& c : cases) {
        auto got = CRunApp::stringGuessingEncoding(c.in);
        ASSERT_EQ(got.has_value(), c.out.has_value()) << c.in.size();
        if (got) {
            EXPECT_EQ(toUtf8(*got), toUtf8(*c.out));
        }
    }
}

}  // namespace

}  // namespace application_CRunAppFiles_test
