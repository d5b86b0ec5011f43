// The runner and the player as a new user meets them: what they refuse, with
// which exit status and in which words, and the input script played in tick
// order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Frames.h"
#include "support/ChildProcess.h"

namespace tools_dwzrun_test {

namespace fs = std::filesystem;

namespace {

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
    long peakKiB = 0;  // the largest resident size the program reached
};

// A temporary folder holding the games, scripts and outputs of one test.
class ProgramRun {
public:
    ProgramRun() {
        std::string tmpl = (fs::temp_directory_path() / "dwzrunXXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) dir = tmpl;
    }
    ~ProgramRun() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    std::string game(const std::string& name, dwzw::Application a) const {
        if (a.frames.empty())
            for (int i = 0; i < 3; i++) a.frames.push_back(dwzw::Frame{});
        a.writeFile((dir / name).string());
        return (dir / name).string();
    }

    // Runs a program of the build with these arguments (each quoted by the
    // caller where needed), in the test's folder.
    // The environment is SDL's offscreen display unless the caller names
    // another (as "VAR=value ..." for env).
    Ran run(const std::string& program, const std::string& args,
            const std::string& environment = "SDL_VIDEODRIVER=offscreen") const {
        std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
        std::string cmd = "cd '" + dir.string() + "' && env " + environment + " '" + std::string(DWZ_BINARY_DIR) + "/" +
                          program + "' " + args + " >'" + out + "' 2>'" + err + "'";
        Ran r;
        r.status = runCommand(cmd, kCommandLimitSeconds, &r.peakKiB);
        r.out = read(out);
        r.err = read(err);
        return r;
    }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

struct Refusal {
    const char* name;
    const char* program;
    const char* args;  // "game.dwz" is a good game of three frames
    int status;
    const char* says;  // part of what it prints (stderr, or stdout for help)
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ProgramRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(ProgramRefusals, ExitStatusAndMessage) {
    const Refusal& c = GetParam();
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.game("game.dwz", {});
    dwzw::Application old;
    old.version = 0x0301;
    p.game("old.dwz", old);
    dwzw::Application huge;
    huge.header.gaCxWin = 32767;
    huge.header.gaCyWin = 32767;
    p.game("huge.dwz", huge);
    dwzw::Application wide;
    wide.header.gaCxWin = 4097;
    wide.header.gaCyWin = 16;
    p.game("wide.dwz", wide);
    dwzw::Application tall;
    tall.header.gaCxWin = 16;
    tall.header.gaCyWin = 4097;
    p.game("tall.dwz", tall);
    dwzw::Application empty;
    empty.header.gaCxWin = 0;
    empty.header.gaCyWin = 0;
    p.game("empty.dwz", empty);
    dwzw::Application negative;
    negative.header.gaCxWin = 320;
    negative.header.gaCyWin = -240;
    p.game("negative.dwz", negative);
    p.write("text.dwz", "hello, this is no game\n");
    p.write("short.dwz", "VOKE");
    fs::create_directory(p.dir / "folder");
    p.write("later.txt", "3 quit 1 0\n1 quit 1 0\n");
    p.write("tilt.txt", "1 accelerometer 0 17 0\n");
    p.write("layout.txt", "1 controller-added 0 3\n");
    p.write("button.txt", "1 controller-added 0 1\n2 controller-button 0 15 1\n");
    p.write("axis.txt", "1 controller-axis 16 0 0.5\n");
    p.write("shake.txt", "1 shake 1\n");
    p.write("bigquit.txt", "1 quit 40000 0\n");
    p.write("bigparam.txt", "1 quit 3 70000\n");
    p.write("joy.txt", "1 joystick 0x100\n");
    p.write("tick0.txt", "0 quit 1 0\n");
    p.write("halfanswer.txt", "1 answer 1.5\n");
    p.write("bare.txt", "1 text abc\n");
    p.write("unclosed.txt", "1 text \"abc\n");
    p.write("escape.txt", "1 text \"a\\qb\"\n");
    p.write("style.txt", "1 modal-input 3 0\n");

    Ran r = p.run(c.program, c.args);
    const std::string& text = c.status == 0 ? r.out : r.err;
    EXPECT_EQ(r.status, c.status) << c.program << " " << c.args << "\nstderr: " << r.err;
    EXPECT_NE(text.find(c.says), std::string::npos)
        << c.program << " " << c.args << ": expected \"" << c.says << "\" in\n"
        << text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramRefusals,
    testing::Values(
        Refusal{"help", "dwzrun", "--help", 0, "usage: dwzrun FILE --ticks N"},
        Refusal{"no file", "dwzrun", "--ticks 1", 2, "no data file given"},
        Refusal{"no ticks", "dwzrun", "game.dwz", 2, "no --ticks given"},
        Refusal{"bad ticks", "dwzrun", "game.dwz --ticks -3", 2, "--ticks takes a number"},
        Refusal{"unknown option", "dwzrun", "game.dwz --ticks 1 --fast", 2, "unknown option --fast"},
        Refusal{"two files", "dwzrun", "game.dwz old.dwz --ticks 1", 2, "one data file only"},
        Refusal{"missing file", "dwzrun", "none.dwz --ticks 1", 1, "cannot play none.dwz: no such file"},
        Refusal{"folder as file", "dwzrun", "folder --ticks 1", 1, "it is a folder"},
        Refusal{"not a data file", "dwzrun", "text.dwz --ticks 1", 1,
                "cannot play text.dwz: Invalid DWZ file format (it does not start with \"VOKE\" or \"VOKU\")"},
        Refusal{"header cut short", "dwzrun", "short.dwz --ticks 1", 1, "cut short"},
        Refusal{"another version", "dwzrun", "old.dwz --ticks 1", 1, "another version (0x0301"},
        Refusal{"script is a folder", "dwzrun", "game.dwz --ticks 1 --input folder", 2, "it is a folder"},
        Refusal{"missing script", "dwzrun", "game.dwz --ticks 1 --input none.txt", 2, "No such file"},
        Refusal{"tilt out of range", "dwzrun", "game.dwz --ticks 1 --input tilt.txt", 2,
                "an acceleration is -16 to 16 g"},
        Refusal{"controller layout out of range", "dwzrun", "game.dwz --ticks 1 --input layout.txt", 2,
                "a controller's layout is 0 (neither), 1 (standard) or 2 (extended)"},
        Refusal{"controller button out of range", "dwzrun", "game.dwz --ticks 1 --input button.txt", 2,
                "line 2 (a button is 0 to 14 and is up (0) or down (1))"},
        Refusal{"controller number out of range", "dwzrun", "game.dwz --ticks 1 --input axis.txt", 2,
                "a controller is numbered 0 to 15"},
        Refusal{"unknown kind", "dwzrun", "game.dwz --ticks 1 --input shake.txt", 2, "unknown input kind 'shake'"},
        Refusal{"quit code out of range", "dwzrun", "game.dwz --ticks 1 --input bigquit.txt", 2,
                "a quit code is -32768 to 32767"},
        Refusal{"quit parameter out of range", "dwzrun", "game.dwz --ticks 1 --input bigparam.txt", 2,
                "a quit parameter is 0 to 65535"},
        Refusal{"joystick bits out of range", "dwzrun", "game.dwz --ticks 1 --input joy.txt", 2,
                "joystick bits are 0 to 255"},
        Refusal{"tick zero", "dwzrun", "game.dwz --ticks 1 --input tick0.txt", 2, "the tick is a number from 1"},
        Refusal{"answer not whole", "dwzrun", "game.dwz --ticks 1 --input halfanswer.txt", 2,
                "an answer is a whole number from 0"},
        Refusal{"text not quoted", "dwzrun", "game.dwz --ticks 1 --input bare.txt", 2,
                "the text is one double-quoted string"},
        Refusal{"text not closed", "dwzrun", "game.dwz --ticks 1 --input unclosed.txt", 2,
                "the quoted text is not closed"},
        Refusal{"unknown escape", "dwzrun", "game.dwz --ticks 1 --input escape.txt", 2, "unknown escape \\q"},
        Refusal{"input style out of range", "dwzrun", "game.dwz --ticks 1 --input style.txt", 2,
                "an input style is 0 (text), 1 (number) or 2 (name and password)"},
        Refusal{"picture in a missing folder", "dwzrun", "game.dwz --ticks 1 --png nowhere/out.png", 3,
                "cannot write picture nowhere/out.png: no folder nowhere"},
        Refusal{"picture is a folder", "dwzrun", "game.dwz --ticks 1 --png folder", 3, "it is a folder"},
        Refusal{"trace in a missing folder", "dwzrun", "game.dwz --ticks 1 --trace nowhere/t.jsonl", 3,
                "cannot write trace nowhere/t.jsonl: No such file"},
        Refusal{"trace on a full disk", "dwzrun", "game.dwz --ticks 300 --trace /dev/full", 3,
                "No space left on device"},
        // The window's size is refused before anything is sized from it.
        Refusal{"window beyond the size cap", "dwzrun", "huge.dwz --ticks 1 --png out.png", 1,
                "cannot play huge.dwz: its window of 32767 x 32767 pixels is larger than 4096 a side"},
        Refusal{"window one wider than the cap", "dwzrun", "wide.dwz --ticks 1", 1, "larger than 4096 a side"},
        Refusal{"window one taller than the cap", "dwzrun", "tall.dwz --ticks 1", 1, "larger than 4096 a side"},
        Refusal{"window of no size", "dwzrun", "empty.dwz --ticks 1 --png out.png", 1,
                "cannot play empty.dwz: its window of 0 x 0 pixels is smaller than 1 a side"},
        Refusal{"window of a negative height", "dwzrun", "negative.dwz --ticks 1", 1,
                "its window of 320 x -240 pixels is smaller than 1 a side"},
        Refusal{"player window of no size", "dwzplayer", "empty.dwz", 1,
                "its window of 0 x 0 pixels is smaller than 1 a side"},
        Refusal{"player window beyond the size cap", "dwzplayer", "huge.dwz", 1,
                "its window of 32767 x 32767 pixels is larger than 4096 a side"},
        Refusal{"player help", "dwzplayer", "--help", 0, "usage: dwzplayer [FILE]"},
        Refusal{"player option", "dwzplayer", "--fast", 2, "usage: dwzplayer [FILE]"},
        Refusal{"player missing file", "dwzplayer", "none.dwz", 1, "cannot play none.dwz: no such file"},
        Refusal{"player not a data file", "dwzplayer", "text.dwz", 1, "Invalid DWZ file format"}),
    [](const testing::TestParamInfo<Refusal>& i) {
        std::string s = i.param.name;
        for (auto& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(RunnerInput, LinesApplyInTickOrderWhateverTheirOrderInTheScript) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.game("game.dwz", {});
    // The later tick comes first: both must still be played.
    p.write("input.txt", "4 quit 1 0\n2 quit 1 0\n");
    Ran r = p.run("dwzrun", "game.dwz --ticks 5 --input input.txt --trace trace.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(ProgramRun::read(p.dir / "trace.jsonl"));
    std::vector<int> frames;
    for (std::string line; std::getline(lines, line);) frames.push_back(nlohmann::json::parse(line)["frame"]);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2})) << "current frame after ticks 1 to 5";
}

// Typed text may be a password: neither a refused line nor a text that no
// field takes is echoed.
TEST(RunnerInput, TypedTextIsNeverEchoed) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.game("game.dwz", {});
    p.write("bad.txt", "1 text \"hunter2\" more\n");
    p.write("nobody.txt", "1 text \"hunter2\"\n");
    Ran bad = p.run("dwzrun", "game.dwz --ticks 1 --input bad.txt");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("nothing may follow the quoted text"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("hunter2"), std::string::npos) << bad.err;
    Ran nobody = p.run("dwzrun", "game.dwz --ticks 1 --input nobody.txt");
    EXPECT_EQ(nobody.status, 0);
    EXPECT_NE(nobody.err.find("tick 1: no text field takes the text"), std::string::npos) << nobody.err;
    EXPECT_EQ(nobody.err.find("hunter2"), std::string::npos) << nobody.err;
}

// While the application is inactive its clock is stopped: a frame change
// asked for then happens at the first tick after it is active again. The
// resign itself runs one more frame loop, which is not the change's.
TEST(RunnerInput, ActivityKindsPauseAndResumeThePlay) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.game("game.dwz", {});
    p.write("input.txt", "2 resign-active\n3 quit 1 0\n6 become-active\n");
    Ran r = p.run("dwzrun", "game.dwz --ticks 7 --input input.txt --trace trace.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(ProgramRun::read(p.dir / "trace.jsonl"));
    std::vector<int> frames;
    for (std::string line; std::getline(lines, line);) frames.push_back(nlohmann::json::parse(line)["frame"]);
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 0, 1, 1})) << "current frame after ticks 1 to 7";
}

// Termination ends the application and the run: no tick is traced after it.
TEST(RunnerInput, TerminateEndsTheRun) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.game("game.dwz", {});
    p.write("input.txt", "4 terminate\n");
    Ran r = p.run("dwzrun", "game.dwz --ticks 9 --input input.txt --trace trace.jsonl --png out.png");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(ProgramRun::read(p.dir / "trace.jsonl"));
    std::vector<int> ticks;
    for (std::string line; std::getline(lines, line);) ticks.push_back(nlohmann::json::parse(line)["tick"]);
    EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(fs::exists(p.dir / "out.png")) << "the last picture drawn";
}

TEST(RunnerInput, WindowAtTheSizeCapPlays) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    dwzw::Application a;
    a.header.gaCxWin = 4096;
    a.header.gaCyWin = 16;
    p.game("game.dwz", a);
    Ran r = p.run("dwzrun", "game.dwz --ticks 1");
    EXPECT_EQ(r.status, 0) << r.err;
}

// A bad file is refused before the display and the audio device open: one
// line naming the file and why is all the player or the runner prints,
// whatever the display or the sound system would say.
TEST(PlayerRefusal, IsOneLine) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.write("text.dwz", "hello, this is no game\n");
    p.write("empty.dwz", "");
    dwzw::Application a;
    a.frames.resize(1);
    std::vector<uint8_t> bytes = a.write();
    bytes.resize(bytes.size() - 8);  // no end chunk
    p.write("cut.dwz", std::string(bytes.begin(), bytes.end()));
    struct {
        const char* program;
        const char* file;
        const char* says;
    } cases[] = {
        {"dwzplayer", "none.dwz", "dwzplayer: cannot play none.dwz: no such file\n"},
        {"dwzplayer", "text.dwz",
         "dwzplayer: cannot play text.dwz: Invalid DWZ file format (it does not start with \"VOKE\" or \"VOKU\")\n"},
        {"dwzplayer", "cut.dwz", "dwzplayer: cannot play cut.dwz: Invalid DWZ file format (its chunks are damaged)\n"},
        {"dwzplayer", "empty.dwz", "dwzplayer: cannot play empty.dwz: Invalid DWZ file format (the file is empty)\n"},
        {"dwzrun", "none.dwz --ticks 1", "dwzrun: cannot play none.dwz: no such file\n"},
        {"dwzrun", "cut.dwz --ticks 1",
         "dwzrun: cannot play cut.dwz: Invalid DWZ file format (its chunks are damaged)\n"},
    };
    // No display, no runtime folder and no audio device: SDL's and
    // OpenAL's own drivers would complain.
    for (const auto& c : cases) {
        Ran r = p.run(c.program, c.file,
                      "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER ALSOFT_DRIVERS=none");
        EXPECT_EQ(r.status, 1) << c.program << " " << c.file;
        EXPECT_EQ(r.err, c.says) << c.program << " " << c.file;
    }
}

// A good file with no display to show it on: the player says only that,
// in one line, before any sound device or display library speaks.
TEST(PlayerRefusal, NoDisplayIsAllThePlayerSays) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.game("game.dwz", {});
    Ran r = p.run("dwzplayer", "game.dwz",
                  "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER ALSOFT_DRIVERS=none");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err.rfind("dwzplayer: no display to play on (", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// The player plays the bundle's default game in a window of SDL's offscreen
// driver until the window is closed (SDL turns SIGTERM into a close), then
// ends cleanly. The window is closed a second after the player has taken
// over SIGTERM: sent earlier, on a loaded machine, the signal would kill it
// before it could close.
TEST(PlayerWindow, PlaysTheDefaultGameUntilClosed) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.write("close.sh",
            "\"$@\" & pid=$!\n"
            "i=0\n"
            "while [ $i -lt 600 ]; do\n"
            "  mask=$(awk '/^SigCgt/ {print $2}' /proc/$pid/status 2>/dev/null)\n"
            "  [ -z \"$mask\" ] && break\n"
            "  [ $((0x$mask & 0x4000)) -ne 0 ] && break\n"
            "  sleep 0.05; i=$((i + 1))\n"
            "done\n"
            "sleep 1\n"
            "kill -TERM $pid\n"
            "wait $pid\n");
    Ran r = p.run("dwzplayer", "", "SDL_VIDEODRIVER=offscreen sh ./close.sh");
    if (r.status == 3) GTEST_SKIP() << "no offscreen window here: " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("CRASH"), std::string::npos) << r.err;
}

TEST(RunnerInput, PictureOfAGoodRunIsWritten) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    p.game("game.dwz", {});
    Ran r = p.run("dwzrun", "game.dwz --ticks 2 --png out.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(p.dir / "out.png")) << r.err;
}

// A headless run finishes each tick's drawing as a window's swap does, so
// its memory does not grow with the ticks it plays: the software driver
// would otherwise queue the drawing of every tick. The sanitizers keep no
// freed memory aside here, which would grow a run's size by itself.
TEST(RunnerMemory, ThousandsOfTicksTakeNoMoreThanAHundred) {
    ProgramRun p;
    ASSERT_FALSE(p.dir.empty());
    const std::string environment =
        "SDL_VIDEODRIVER=offscreen \"ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0\"";
    const std::string game = "'" + std::string(DWZ_BINARY_DIR) + "/Application.dwz' --ticks ";
    Ran few = p.run("dwzrun", game + "100", environment);
    Ran many = p.run("dwzrun", game + "3000", environment);
    ASSERT_EQ(few.status, 0) << few.err;
    ASSERT_EQ(many.status, 0) << many.err;
    ASSERT_GT(few.peakKiB, 0);
    EXPECT_LT(many.peakKiB - few.peakKiB, 32 * 1024)
        << "100 ticks took " << few.peakKiB << " KiB, 3000 ticks " << many.peakKiB << " KiB";
}

}  // namespace

}  // namespace tools_dwzrun_test
