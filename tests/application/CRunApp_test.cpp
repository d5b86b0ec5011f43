#include "application/CRunApp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "application/CEmbeddedFile.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/SubApplications.h"
#include "extensions/CExtLoader.h"
#include "host/AudioDevice.h"
#include "platform/AudioFixture.h"
#include "platform/CALPlayer.h"
#include "platform/CSoundPlayer.h"
#include "platform/SoundBankApp.h"
#include "runtime/CPXE.h"
#include "runtime/PlayFixture.h"
#include "services/Log.h"

namespace application_CRunApp_test {

namespace {

// Loads bytes as an application; the log lines are collected.
struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    CRunApp app;
    std::vector<std::string> log;
    bool ok = false;

    explicit Loaded(std::vector<uint8_t> b) : bytes(std::move(b)) {
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        app.initWithFile(reader.get());
        auto old = setLogSink([this](const std::string& l) { log.push_back(l); });
        ok = app.load();
        setLogSink(old);
    }
};

TEST(CRunApp, HeaderMagicAndVersion) {
    struct Case {
        std::string magic;
        uint16_t version;
        bool ok;
        bool logged;
        bool unicode;
    } cases[] = {
        {"VOKE", 0x0302, true, false, false},  {"VOKU", 0x0302, true, false, true},
        {"VOKX", 0x0302, false, true, false},  {"VIKE", 0x0302, false, true, false},
        {"VOKE", 0x0301, false, false, false},
    };
    for (const auto& c : cases) {
        dwzw::Application a;
        a.magic = c.magic;
        a.version = c.version;
        a.unicode = c.unicode;
        Loaded l(a.write());
        EXPECT_EQ(l.ok, c.ok) << c.magic << " " << c.version;
        EXPECT_EQ(!l.log.empty(), c.logged) << c.magic;
        if (c.logged) {
            EXPECT_EQ(l.log, std::vector<std::string>{"Invalid DWZ file format"}) << c.magic;
            EXPECT_EQ(l.app.loadProblem, "Invalid DWZ file format (it does not start with \"VOKE\" or \"VOKU\")");
        }
        if (!c.ok && !c.logged) {
            EXPECT_EQ(l.app.loadProblem, "a data file of another version (0x0301; this player reads 0x0302)");
        }
        if (c.ok) {
            EXPECT_EQ(l.app.bUnicode, c.unicode);
        }
    }
}

TEST(CRunApp, ReadsHeadersGlobalsAndFramesInBothModes) {
    for (bool unicode : {false, true}) {
        dwzw::Application a;
        a.unicode = unicode;
        a.header.gaFlags = 0x400;
        a.header.gaNewFlags = 0x4;
        a.header.gaCxWin = 320;
        a.header.gaCyWin = 240;
        a.header.livesInit = 3;
        a.header.frameRate = 50;
        a.header.borderColour = 0x302010;
        a.header2 = dwzw::AppHeader2{0x40, 0, 0};
        a.name = "Gamé";
        a.globalValues = {7, -2};
        a.globalStrings = {"one", "two"};
        a.codePage = 1252;
        a.editorPath = "C:\\Tools\\Editor\\editor.exe";
        a.frames.resize(3);
        a.frames[1].password = "secret";
        a.frameHandles = std::vector<int16_t>{2, -1, 0, 1};
        a.chunks.push_back({0x1234, 0, {1, 2, 3}});  // unknown: skipped
        Loaded l(a.write());
        ASSERT_TRUE(l.ok) << unicode;
        const CRunApp& app = l.app;
        EXPECT_EQ(app.gaFlags, 0x400);
        EXPECT_EQ(app.gaNewFlags, 0x4);
        EXPECT_EQ(app.gaCxWin, 320);
        EXPECT_EQ(~app.gaLivesInit, 3);
        EXPECT_EQ(app.gaFrameRate, 50);
        EXPECT_EQ(app.gaBorderColour, 0x302010);
        EXPECT_TRUE(app.bStatusBar);
        EXPECT_EQ(*app.appName, u"Gamé");
        EXPECT_EQ(app.globalValuesInit, (std::vector<int32_t>{7, -2}));
        EXPECT_EQ(app.globalStringsInit, (std::vector<std::u16string>{u"one", u"two"}));
        EXPECT_EQ(app.codePage, 1252);
        EXPECT_EQ(*app.appEditorPathname, u"C:/TOOLS/EDITOR");
        EXPECT_EQ(app.frameMaxIndex, 3);
        EXPECT_EQ(app.framePasswords[0], u"");
        EXPECT_EQ(app.framePasswords[1], u"secret");
        EXPECT_LT(app.frameOffsets[0], app.frameOffsets[1]);
        EXPECT_TRUE(app.soundPlayer->bMultipleSounds);
        EXPECT_EQ(app.screenRect.width, app.windowWidth());
        struct {
            int handle, index;
        } handles[] = {{0, 2}, {1, -1}, {2, 0}, {3, 1}, {4, -1}, {-1, -1}, {-5, -1}};
        for (auto h : handles) EXPECT_EQ(app.HCellToNCell(h.handle), h.index) << h.handle;
    }
}

TEST(CRunApp, ChunkLoopEdges) {
    // A zero-sized unknown chunk is only a header; an end chunk with data still ends the loop.
    dwzw::Application a;
    a.frames.resize(1);
    a.chunks.push_back({0x1111, 0, {}});
    a.trailingChunks.push_back({0x7F7F, 0, {9, 9, 9, 9}});
    auto bytes = a.write();
    bytes.erase(bytes.end() - 8, bytes.end());  // drop the writer's own end marker
    Loaded l(bytes);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.app.frameMaxIndex, 1);
}

TEST(CRunApp, DamagedFilesAreRefused) {
    dwzw::Application a;
    a.frames.resize(2);
    a.globalStrings = {"x"};
    auto good = a.write();
    // The file header, then one chunk of that id whose data is `data`, then
    // a chunk of zeros (bytes a count could wrongly take) and the end.
    auto withChunk = [&](int16_t id, const std::vector<uint8_t>& data, size_t zerosAfter = 0) {
        dwzw::ByteWriter w;
        w.raw(good.data(), 16);
        w.chunk(id, data);
        if (zerosAfter > 0) {
            w.chunkHeader(0x1111, 0, static_cast<int32_t>(zerosAfter));
            w.zeros(zerosAfter);
        }
        w.endMarker();
        return w.bytes();
    };
    auto countThen = [](int32_t count, size_t zeros) {
        dwzw::ByteWriter w;
        w.i32(count);
        w.zeros(zeros);
        return w.bytes();
    };

    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        bool nothingMade = false;  // no string or embedded file made before refusing
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
    cases.push_back({"no end chunk", std::vector<uint8_t>(good.begin(), good.end() - 8)});
    {
        dwzw::ByteWriter w;
        w.raw(good.data(), 16);
        w.chunkHeader(0x2224, 0, 1000);
        w.str("x");
        cases.push_back({"a chunk whose size runs past the end", w.bytes()});
    }
    {
        dwzw::ByteWriter w;
        w.raw(good.data(), 16);
        w.chunkHeader(0x2224, 0, -16);
        w.endMarker();
        cases.push_back({"a chunk with a negative size", w.bytes()});
    }
    cases.push_back({"empty", {}});
    // Counts are checked against their chunk before anything is made for them.
    cases.push_back(
        {"global strings: 2^31-1 announced in 4 MB", withChunk(0x2233, countThen(0x7FFFFFFF, 4 << 20)), true});
    cases.push_back(
        {"embedded files: 2^31-1 announced in 4 MB", withChunk(0x2238, countThen(0x7FFFFFFF, 4 << 20)), true});
    cases.push_back(
        {"global strings: more than the chunk, the file holds them", withChunk(0x2233, countThen(8, 4), 64), true});
    cases.push_back(
        {"embedded files: more than the chunk, the file holds them", withChunk(0x2238, countThen(2, 6), 64), true});
    {
        dwzw::ByteWriter d;
        d.i32(2);
        d.raw("ab", 2);  // the second string's terminator lies past the chunk
        d.u8(0);
        d.raw("cd", 2);
        cases.push_back({"a global string running past its chunk", withChunk(0x2233, d.bytes(), 64)});
    }
    {
        dwzw::ByteWriter d;
        d.i16(3);  // three values, the chunk holds one
        d.i32(7);
        d.u8(0);
        cases.push_back({"global values: more than the chunk", withChunk(0x2232, d.bytes(), 64)});
    }
    for (const auto& c : cases) {
        Loaded l(c.bytes);
        EXPECT_FALSE(l.ok) << c.name << ": load() answered true";
        EXPECT_EQ(l.log, std::vector<std::string>{"Invalid DWZ file format"}) << c.name;
        EXPECT_EQ(l.app.loadProblem.rfind("Invalid DWZ file format (", 0), 0u) << c.name << ": " << l.app.loadProblem;
        EXPECT_TRUE(l.app.ALPlayer == nullptr) << c.name << ": the audio device was opened for a refused file";
        EXPECT_TRUE(l.app.soundPlayer == nullptr) << c.name;
        if (c.nothingMade) {
            EXPECT_EQ(l.app.globalStringsInit.capacity(), 0u) << c.name << ": strings were made";
            EXPECT_EQ(l.app.embeddedFiles.capacity(), 0u) << c.name << ": embedded files were made";
        }
    }
}

// A window's side is 1 to 4096 pixels; outside that the file is refused
// with the reason alone, before the audio device is opened or the window
// fitted.
TEST(CRunApp, WindowSidesOutsideOneTo4096AreRefused) {
    struct Case {
        int16_t cx, cy;
        const char* problem;  // empty: loads
    } cases[] = {
        {1, 1, ""},
        {4096, 4096, ""},
        {0, 0, "its window of 0 x 0 pixels is smaller than 1 a side"},
        {320, 0, "its window of 320 x 0 pixels is smaller than 1 a side"},
        {-1, 240, "its window of -1 x 240 pixels is smaller than 1 a side"},
        {-32768, -32768, "its window of -32768 x -32768 pixels is smaller than 1 a side"},
        {4097, 16, "its window of 4097 x 16 pixels is larger than 4096 a side"},
    };
    for (const Case& c : cases) {
        dwzw::Application a;
        a.header.gaCxWin = c.cx;
        a.header.gaCyWin = c.cy;
        a.header2 = dwzw::AppHeader2{0, 1, 3};  // fitted to the screen's aspect when loaded
        Loaded l(a.write());
        const std::string size = std::to_string(c.cx) + " x " + std::to_string(c.cy);
        EXPECT_EQ(l.ok, c.problem[0] == 0) << size;
        EXPECT_EQ(l.app.loadProblem, c.problem) << size;
        EXPECT_TRUE(l.log.empty()) << size << ": " << l.log.front();
        if (!l.ok) {
            EXPECT_TRUE(l.app.ALPlayer == nullptr) << size << ": the audio device was opened for a refused file";
        }
    }
}

// A file that cannot be opened is refused with the reason, not as a file of
// the wrong format; an empty file is not a data file.
TEST(CRunApp, FilesThatCannotBeOpenedSayWhy) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "crunappXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    std::ofstream(dir / "empty.dwz").close();
    struct Case {
        std::string path;
        std::string problem;
        bool logged;
    } cases[] = {
        {(dir / "none.dwz").string(), "no such file", false},
        {dir.string(), "it is a folder, not a data file", false},
        {(dir / "empty.dwz").string(), "Invalid DWZ file format (the file is empty)", true},
    };
    for (const Case& c : cases) {
        CRunApp app;
        app.initWithPath(c.path);
        std::vector<std::string> log;
        auto old = setLogSink([&log](const std::string& l) { log.push_back(l); });
        EXPECT_FALSE(app.load()) << c.path;
        setLogSink(old);
        EXPECT_EQ(app.loadProblem, c.problem) << c.path;
        EXPECT_EQ(log.size(), c.logged ? 1u : 0u) << c.path;
    }
    std::filesystem::remove_all(dir);
}

TEST(CRunApp, FramesOutsideTheTablesAreSkipped) {
    // More frame chunks than the header announces, and a frame before the header.
    dwzw::Application a;
    a.frames.resize(3);
    a.header.nbFrames = 1;
    Loaded l(a.write());
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.app.frameMaxIndex, 1);

    dwzw::ByteWriter w;
    auto good = a.write();
    w.raw(good.data(), 16);
    size_t p = w.beginChunk(0x3333);
    w.endMarker();
    w.endChunk(p);
    w.chunk(0x2223, dwzw::appHeaderBytes(dwzw::AppHeader{}, 1));
    w.endMarker();
    Loaded early(w.bytes());
    ASSERT_TRUE(early.ok);
    EXPECT_EQ(early.app.frameMaxIndex, 0);
}

TEST(CRunApp, WindowFitting) {
    struct Case {
        int viewMode, cx, cy, sw, sh, ex, ey;
    } cases[] = {
        {3, 480, 320, 1136, 640, 567, 320}, {4, 480, 320, 1136, 640, 480, 270}, {1, 480, 320, 1136, 640, 1136, 640},
        {0, 480, 320, 1136, 640, 480, 320}, {3, 320, 480, 1136, 640, 851, 480},
    };
    for (const auto& c : cases) {
        CRunApp::setScreenSizePixels(c.sw, c.sh);
        dwzw::Application a;
        a.header.gaCxWin = static_cast<int16_t>(c.cx);
        a.header.gaCyWin = static_cast<int16_t>(c.cy);
        a.header2 = dwzw::AppHeader2{0, 1, static_cast<int16_t>(c.viewMode)};
        Loaded l(a.write());
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.app.gaCxWin, c.ex) << "viewMode " << c.viewMode;
        EXPECT_EQ(l.app.gaCyWin, c.ey) << "viewMode " << c.viewMode;
    }
    CRunApp::setScreenSizePixels(1280, 720);
}

TEST(CRunApp, SubApplicationSharesReaderAndClampsSize) {
    dwzw::Application a;
    a.header.gaCxWin = 480;
    a.header.gaCyWin = 320;
    a.frames.resize(1);
    Loaded parent(a.write());
    ASSERT_TRUE(parent.ok);
    CRunApp child;
    child.initAsSubApp(&parent.app);
    ASSERT_TRUE(child.load());
    EXPECT_EQ(child.file, parent.app.file);
    EXPECT_EQ(child.soundPlayer->parentPlayer, parent.app.soundPlayer.get());
    child.setParentView(nullptr, 0, 0, 1000, 1000);
    EXPECT_EQ(child.gaCxWin, 480);
    EXPECT_EQ(child.gaCyWin, 320);
    EXPECT_EQ(child.parentWidth, 480);
}

TEST(CRunApp, EmbeddedFilesAndExtensions) {
    for (bool unicode : {false, true}) {
        dwzw::Application a;
        a.unicode = unicode;
        a.editorPath = "C:\\Games\\Editor.exe";
        a.embeddedFiles.push_back({"C:\\Games\\data\\level.txt", {'h', 'i'}});
        a.extensions = {{.name = "Layer.mfx"}, {.name = "MULTIPLETOUCH"}, {.name = "Layer2"}};
        a.extensionHandles = 4;
        Loaded l(a.write());
        ASSERT_TRUE(l.ok);
        ASSERT_EQ(l.app.embeddedFiles.size(), 1u);
        EXPECT_EQ(l.app.embeddedFiles[0]->path, u"data/level.txt");
        EXPECT_EQ(*l.app.embeddedFiles[0]->open(), (CData{'h', 'i'}));
        ASSERT_TRUE(l.app.extLoader);
        EXPECT_NE(l.app.extLoader->extensionForType(32), nullptr);
        EXPECT_EQ(l.app.extLoader->getNumberOfConditions(32), 12);
        EXPECT_EQ(l.app.extLoader->getNumberOfConditions(33), 11);
        EXPECT_EQ(l.app.extLoader->extensionForType(34), nullptr);
        EXPECT_EQ(l.app.extLoader->extensionForType(31), nullptr);
        EXPECT_EQ(l.app.extLoader->getNumberOfConditions(36), 0);
    }
}

}  // namespace

class CRunAppPlayer : public LoopbackAudio {};

// The program chooses its output after loading and makes the player again
// (as the player program does): the player load() made closes its device
// before the new one opens, or a device that takes one client at a time
// would refuse the new player and the game would play silently.
TEST_F(CRunAppPlayer, MadeAgainOnTheOutputChosenAfterLoadingOneDeviceAtATime) {
    setAudioOutput(AudioOutput::Silent);
    dwzw::Application a;
    a.frames.resize(1);
    Loaded l(a.write());
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.app.ALPlayer->mDevice, nullptr) << "a silent output opens no device";
    setAudioOutput(AudioOutput::Loopback);
    l.app.createALPlayer();
    ASSERT_NE(l.app.ALPlayer->mDevice, nullptr) << "the player is made again on the output chosen now";
    restartAudioDevicesPeak();
    l.app.createALPlayer();
    EXPECT_NE(l.app.ALPlayer->mDevice, nullptr);
    EXPECT_EQ(audioDevicesPeak(), openAudioDevices()) << "devices open at once while the player was made again";
}

// Sounds loaded against the player, and the players of sub-applications
// that share its device, point at it: it stays, and they play on.
TEST_F(CRunAppPlayer, KeptOnceSoundsOrSubApplicationsHoldIt) {
    {
        SCOPED_TRACE("a sound loaded");
        SoundBankApp bank({{"beep", toneOf(0.1)}});
        CALPlayer* player = bank.app().ALPlayer.get();
        ASSERT_EQ(bank.sound(0)->ALPlayer, player);
        bank.app().createALPlayer();
        ASSERT_EQ(bank.app().ALPlayer.get(), player);
        EXPECT_EQ(player->play(bank.sound(0), 1, 0), 0);
        EXPECT_GT(energy(render(player->mDevice, 1000)), 0.05);
    }
    {
        SCOPED_TRACE("a sub-application playing in the frame, no sound loaded");
        dwzw::Application a;
        dwzw::Frame first{.width = 320, .height = 240};
        first.objects.push_back({.oi = a.add(dwzw::objectInfo(
                                     dwzw::SubApplication{.name = "Sub", .width = 50, .height = 40, .startFrame = 1})),
                                 .x = 10,
                                 .y = 10});
        a.frames = {first, dwzw::Frame{.width = 200, .height = 100}};
        PlayedApp parent(a);
        ASSERT_TRUE(parent.loaded);
        ASSERT_TRUE(parent.tick());
        auto* pxe = dynamic_cast<CPXE*>(parent.app.run->objectAt(0));
        ASSERT_TRUE(pxe != nullptr && pxe->subApp);
        CALPlayer* player = parent.app.ALPlayer.get();
        ASSERT_EQ(parent.app.soundBank->nSounds, 0);
        ASSERT_EQ(pxe->subApp->ALPlayer->parentPlayer, player);
        parent.app.createALPlayer();
        EXPECT_EQ(parent.app.ALPlayer.get(), player);
    }
}

}  // namespace application_CRunApp_test
