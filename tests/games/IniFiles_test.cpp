// The INI object end to end: a frame writes items and an object's position
// into an INI file of the documents folder; the next frame, and then a new
// run, read them back, the position moving the object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/ExtensionObjects.h"
#include "dwzwriter/Routines.h"
#include "support/ChildProcess.h"

namespace games_IniFiles_test {

namespace {

namespace fs = std::filesystem;
using namespace dwzw;

// Builds small games that use the INI object, plays them with the dwzrun command and checks both
// the trace and the file left on disk. iniGame makes the game, IniRun::play runs it and loads its
// trace into lines, and the tests then read lines directly or through hero(). Plays of one IniRun
// share its documents folder, which is how a second run finds what the first one saved. That
// folder must be created before the first play.
std::vector<Token> s(const std::string& v) { return {str(v)}; }
Param text(const std::string& v) { return expression({str(v)}); }
Param n(int32_t v) { return expression({num(v)}); }

// With write set, a first frame writes; the frame that reads comes last.
Application iniGame(bool write) {
    Application a;
    a.header.gaCxWin = 160;
    a.header.gaCyWin = 120;
    // The event helpers number globals from 1 while the trace counts from 0: setGlobalValue(1,
    // ...) shows up as globals[0].
    a.globalValues = {0, 0, 0};
    a.globalStrings = {""};
    int16_t type = extensionType(a.addExtension({.name = "qxini.mfx"}));
    int16_t hero = a.add(Active{.name = "Hero", .images = {a.addImage(solidImage(8, 8, 0xFF0000FF))}});
    int16_t ini = addIniObject(a, type, "Settings", "save/game.ini");
    auto act = [&](int code, std::vector<Param> params = {}) {
        return extensionAction(type, ini, code, std::move(params));
    };
    auto get = [&](int code, std::vector<std::vector<Token>> args) {
        return extensionCall(type, ini, code, std::move(args));
    };

    // No event leaves this frame, so the input script has to move the game on to the reading
    // frame; without its quit line the game stays in frame 0.
    if (write) {
        EventProgram p;
        p.nConditions.fill(40);
        // The order matters: Score goes to whichever group is current, so the group is set first,
        // and setValue writes to the item chosen just before it, giving Lives = 3.
        p.groups.push_back(
            {.conditions = {once()},
             .actions = {act(inifile::setCurrentGroup, {text("Player")}),
                         act(inifile::setValueOfItem, {text("Score"), n(1234)}),
                         act(inifile::setStringOfGroupItem, {text("Player"), text("Name"), text("Ann")}),
                         act(inifile::savePosition, {objectParam(hero, kind::active)}),
                         act(inifile::setCurrentItem, {text("Lives")}), act(inifile::setValue, {n(3)})}});
        Frame f{.width = 160, .height = 120};
        f.name = "Write";
        f.objects = {{.oi = ini}, {.oi = hero, .x = 100, .y = 60}};
        f.events = eventChunk(p, a.unicode);
        a.frames.push_back(f);
    }
    EventProgram p;
    p.nConditions.fill(40);
    // Group and item names differ in case from those written, so the reads succeed only if names
    // match whatever their case. The current group must be set before loadPosition and the
    // valueOfItem reads, which name no group.
    p.groups.push_back({.conditions = {once()},
                        .actions = {act(inifile::setCurrentGroup, {text("player")}),
                                    act(inifile::loadPosition, {objectParam(hero, kind::active)}),
                                    setGlobalValue(1, get(inifile::valueOfGroupItem, {s("PLAYER"), s("score")})),
                                    setGlobalValue(2, get(inifile::valueOfItem, {s("lives")})),
                                    setGlobalString(1, get(inifile::stringOfGroupItem, {s("Player"), s("NAME")})),
                                    setGlobalValue(3, get(inifile::valueOfItem, {s("missing")}))}});
    Frame f{.width = 160, .height = 120};
    f.name = "Read";
    // The hero starts away from the saved 100, 60, so only a position that was really loaded can
    // put it there.
    f.objects = {{.oi = ini}, {.oi = hero, .x = 10, .y = 10}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// A file that can't be opened reads as an empty string, so a missing save shows up as a failed
// comparison.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct IniRun {
    fs::path dir;
    std::vector<nlohmann::json> lines;
    // Plays the game with the documents in dir/documents; false when the
    // runner failed.
    bool play(const Application& game, const std::string& name, int ticks, const std::string& input) {
        fs::path file = dir / (name + ".dwz"), trace = dir / (name + ".jsonl"), script = dir / (name + ".txt");
        if (!game.writeFile(file.string())) return false;
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the runner starts.
        std::ofstream(script) << input;
        std::string cmd = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + file.string() + "' --ticks " +
                          std::to_string(ticks) + " --input '" + script.string() + "' --trace '" + trace.string() +
                          "' --documents '" + (dir / "documents").string() + "' 2>'" + (dir / "stderr.txt").string() +
                          "'";
        // A failed run returns before lines is cleared, leaving the previous play's trace in
        // place; check the result before reading lines.
        if (runCommand(cmd) != 0) return false;
        lines.clear();
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return true;
    }
    // Returns a pointer into lines, valid only until the next successful play, or null when that
    // tick has no Hero. A line index past the end throws.
    const nlohmann::json* hero(size_t line) const {
        for (const auto& o : lines.at(line)["objects"])
            if (o["name"] == "Hero") return &o;
        return nullptr;
    }
};

TEST(IniGame, ItemsAndAPositionAreSavedAndReadBackInTheNextFrameAndTheNextRun) {
    // The process id keeps test processes running at the same time out of each other's folders.
    IniRun r{fs::temp_directory_path() / ("dwzini-" + std::to_string(getpid()))};
    fs::create_directories(r.dir / "documents");
    // The first frame lives 60 ticks, past the save 50 loops after its
    // writes; the second reads the file again from the disk.
    ASSERT_TRUE(r.play(iniGame(true), "both", 62, "60 quit 1 0\n")) << readText(r.dir / "stderr.txt");
    ASSERT_EQ(r.lines.size(), 62u);

    // Group and item names are expected in lower case in the file, while the value Ann keeps its
    // capital.
    std::string saved = readText(r.dir / "documents" / "save" / "game.ini");
    for (const char* line : {"[player]\n", "score = 1234\n", "name = Ann\n", "pos.hero = 100,60\n", "lives = 3\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << "missing '" << line << "' in:\n" << saved;

    // Index 58 is tick 59, the last one before the script's quit at tick 60.
    const nlohmann::json& first = r.lines[58];
    EXPECT_EQ(first["frame"], 0);
    const nlohmann::json& last = r.lines.back();
    EXPECT_EQ(last["frame"], 1);
    EXPECT_EQ(last["globals"][0], 1234);
    EXPECT_EQ(last["globals"][1], 3);
    EXPECT_EQ(last["globals"][2], 0) << "a missing item reads as 0";
    EXPECT_EQ(last["globalStrings"][0], "Ann");
    const nlohmann::json* hero = r.hero(r.lines.size() - 1);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ((*hero)["x"], 100) << "the saved position";
    EXPECT_EQ((*hero)["y"], 60);

    // A new run that only reads finds the same values on the disk.
    ASSERT_TRUE(r.play(iniGame(false), "read", 2, "")) << readText(r.dir / "stderr.txt");
    EXPECT_EQ(r.lines.back()["globals"][0], 1234);
    EXPECT_EQ(r.lines.back()["globalStrings"][0], "Ann");
    // The second play replaced lines, so the earlier pointer is dangling and the hero must be
    // looked up again.
    hero = r.hero(r.lines.size() - 1);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ((*hero)["x"], 100);
    EXPECT_EQ((*hero)["y"], 60);
    EXPECT_EQ(readText(r.dir / "documents" / "save" / "game.ini"), saved) << "reading changes nothing";
    // Passing an error code keeps a failed clean-up from throwing and failing the test.
    std::error_code ec;
    fs::remove_all(r.dir, ec);
}

TEST(IniGame, AnApplicationEndingBeforeTheDelayedSaveStillSaves) {
    IniRun r{fs::temp_directory_path() / ("dwzini-end-" + std::to_string(getpid()))};
    fs::create_directories(r.dir / "documents");
    // Five ticks end well short of the 50-loop delay and the script is empty, so the file can only
    // come from a save made as the application ends.
    ASSERT_TRUE(r.play(iniGame(true), "short", 5, "")) << readText(r.dir / "stderr.txt");
    EXPECT_EQ(r.lines.back()["frame"], 0) << "still in the frame that wrote, 4 loops after the writes";
    std::string saved = readText(r.dir / "documents" / "save" / "game.ini");
    EXPECT_NE(saved.find("score = 1234\n"), std::string::npos) << saved;
    std::error_code ec;
    fs::remove_all(r.dir, ec);
}

}  // namespace

}  // namespace games_IniFiles_test
