/*
 * Plays a game case by running the dwzrun program in a child process and comparing what it leaves
 * behind with what the case expects. runGameCase puts the game and the input script in a temporary
 * folder, then judges the exit status, the trace fields, the case's own trace check and the last
 * picture, in that order. Problems are gathered as text instead of asserted, so that the test body
 * can either report them or, for a known failure, demand them. The last function stands apart and
 * compares a kept picture with pixels in memory.
 */
#include "games/GameCase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "graphics/PngFile.h"
#include "support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// A state's index here is the number it has in the trace, so both tables must keep the same order
// and length: "running" is 3 in each.
const char* const kLongStates[] = {"start of application", "start of frame",    "fade-in", "running", "fade-out",
                                   "end of frame",         "end of application"};
const char* const kShortStates[] = {"start", "frame start", "fade-in", "running", "fade-out", "frame end", "end"};

// A file that cannot be opened reads as empty text.
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own for one run, removed afterwards.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name) {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, the counter the runs
        // within one process.
        path = fs::temp_directory_path() /
               ("dwzgame-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code, a failed removal is ignored; an exception leaving a destructor would
        // end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Returns empty text when the picture passes, otherwise the problem. The case must have a
// tolerance, since it is dereferenced here; the caller checks that first.
std::string pictureOf(const GameCase& c, const fs::path& actual, std::string& note) {
    fs::path expected = fs::path(DWZ_SOURCE_DIR) / "tests/games/pictures" / (c.name + ".png");
    auto got = readPngFile(actual.string());
    if (!got) return "the runner wrote no readable picture at " + actual.string();
    const char* update = std::getenv("DWZ_UPDATE_PICTURES");
    // In this mode nothing is compared and the case's picture passes. The new picture was already
    // read above, so an unreadable one cannot replace the expected one.
    if (update && std::string(update) == "1") {
        fs::create_directories(expected.parent_path());
        fs::copy_file(actual, expected, fs::copy_options::overwrite_existing);
        note = "wrote the expected picture " + expected.string();
        return "";
    }
    auto want = readPngFile(expected.string());
    if (!want) return "no expected picture " + expected.string() + " (DWZ_UPDATE_PICTURES=1 writes it)";

    std::string problem;
    std::vector<uint8_t> diff;
    // Pictures of different sizes have no matching pixels, so diff stays empty and no difference
    // picture is written below.
    if (want->width != got->width || want->height != got->height) {
        problem = "the picture is " + std::to_string(got->width) + "x" + std::to_string(got->height) + ", expected " +
                  std::to_string(want->width) + "x" + std::to_string(want->height);
    } else {
        // Differences in red over a dimmed copy of the expected picture.
        diff.resize(want->rgba.size());
        size_t bad = 0;
        int worst = 0, firstX = -1, firstY = -1;
        for (size_t i = 0; i < want->rgba.size(); i += 4) {
            int d = 0;
            // A pixel's difference is its largest channel difference, alpha included: 10 20 30 255
            // against 12 20 25 255 gives 5, which is off at a tolerance of 2.
            for (size_t k = 0; k < 4; k++) d = std::max(d, std::abs(int(want->rgba[i + k]) - int(got->rgba[i + k])));
            worst = std::max(worst, d);
            bool off = d > *c.pictureTolerance;
            // The count only moves for pixels that are off, so the position is taken once, at the
            // first. i counts bytes, four a pixel: at width 320, i = 2600 is pixel 650, at 10,2.
            if (off && bad++ == 0) {
                firstX = static_cast<int>(i / 4 % static_cast<size_t>(want->width));
                firstY = static_cast<int>(i / 4 / static_cast<size_t>(want->width));
            }
            for (size_t k = 0; k < 3; k++) diff[i + k] = off ? (k == 0 ? 255 : 0) : want->rgba[i + k] / 4;
            diff[i + 3] = 255;
        }
        if (bad == 0) return "";
        problem = std::to_string(bad) + " pixels differ by more than " + std::to_string(*c.pictureTolerance) +
                  " (worst " + std::to_string(worst) + ", first at " + std::to_string(firstX) + "," +
                  std::to_string(firstY) + ")";
    }
    // The run's own folder is deleted when runGameCase returns, so the pictures worth looking at
    // are copied to the build folder.
    fs::path out = fs::path(DWZ_BINARY_DIR) / "game-pictures";
    fs::create_directories(out);
    fs::path keptActual = out / (c.name + ".actual.png");
    fs::copy_file(actual, keptActual, fs::copy_options::overwrite_existing);
    problem += "; expected " + expected.string() + ", actual " + keptActual.string();
    if (!diff.empty()) {
        fs::path diffPath = out / (c.name + ".diff.png");
        writePngFile(diffPath.string(), want->width, want->height, diff);
        problem += ", difference " + diffPath.string();
    }
    return problem;
}

}  // namespace

// Takes the long or the short name: "end" and "end of application" both give 6. An unknown name
// gives -1.
int playState(const std::string& name) {
    for (int i = 0; i < 7; i++)
        if (name == kLongStates[i] || name == kShortStates[i]) return i;
    return -1;
}

// Walks the path one key or index at a time: "objects[2].x" goes to the key objects, its element
// 2, then the key x. A step that cannot be taken gives nullopt, whereas a field that is present
// but null gives a JSON null.
std::optional<nlohmann::json> traceField(const nlohmann::json& line, const std::string& path) {
    const nlohmann::json* at = &line;
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') i++;
        if (path[i] == '[') {
            size_t close = path.find(']', i);
            std::string digits = path.substr(i + 1, close == std::string::npos ? 0 : close - i - 1);
            // Only plain digits get past this, so "[]" and "[-1]" count as missing fields and do
            // not make stoul throw.
            if (close == std::string::npos || !at->is_array() || digits.empty() ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            size_t index = std::stoul(digits);
            if (index >= at->size()) return std::nullopt;
            at = &(*at)[index];
            i = close + 1;
            continue;
        }
        size_t end = path.find_first_of(".[", i);
        std::string key = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? path.size() : end;
        // On an array "size" stands for the element count and must end the path; on an object it
        // is an ordinary key.
        if (key == "size" && at->is_array()) {
            if (i != path.size()) return std::nullopt;
            return nlohmann::json(at->size());
        }
        // The key must be known to exist before the lookup below: on a const object, operator[]
        // with a missing key is undefined behaviour.
        if (!at->is_object() || !at->contains(key)) return std::nullopt;
        at = &(*at)[key];
    }
    return *at;
}

std::vector<std::string> runGameCase(const GameCase& c) {
    std::vector<std::string> failures;
    TempDir dir(c.name);
    std::string file = c.file;
    // A game built by the case takes precedence over a file named by it.
    if (c.game) {
        file = (dir.path / "game.dwz").string();
        if (!c.game().writeFile(file)) return {"cannot write the game to " + file};
    }
    fs::path trace = dir.path / "trace.jsonl", errors = dir.path / "stderr.txt", png = dir.path / "last.png";
    std::string cmd = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + file + "' --ticks " + std::to_string(c.ticks) +
                      " --trace '" + trace.string() + "' --documents '" + (dir.path / "documents").string() + "'";
    if (!c.input.empty()) {
        fs::path script = dir.path / "input.txt";
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before the runner starts.
        std::ofstream(script) << c.input;
        cmd += " --input '" + script.string() + "'";
    }
    if (c.pictureTolerance) cmd += " --png '" + png.string() + "'";
    cmd += " 2>'" + errors.string() + "'";
    int status = runCommand(cmd);
    std::string said = readText(errors);
    auto fail = [&](const std::string& what) {
        failures.push_back(what + (said.empty() ? "\n  (the runner said nothing)" : "\n  the runner said:\n" + said));
    };
    // After an unexpected exit the trace and the picture are not judged; the one failure carries
    // what the runner said.
    if (status != c.status) {
        fail("the runner exited with " + std::to_string(status) + ", expected " + std::to_string(c.status));
        return failures;
    }

    std::vector<nlohmann::json> lines;
    std::ifstream in(trace);
    // Parsing without exceptions turns a malformed line into a discarded value that still takes
    // its place, so the ticks after it keep their positions.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    for (const Seen& s : c.expect) {
        std::string where = "tick " + std::to_string(s.tick) + " " + s.field;
        // Ticks count from 1: with 12 lines, tick 12 reads lines[11] and tick 13 fails here.
        if (s.tick < 1 || static_cast<size_t>(s.tick) > lines.size()) {
            fail(where + ": the trace has " + std::to_string(lines.size()) + " ticks");
            continue;
        }
        const nlohmann::json& line = lines[static_cast<size_t>(s.tick - 1)];
        nlohmann::json want = s.value;
        // The trace holds the state as a number, so a name is translated before comparing; a
        // number in the case is compared as it is.
        if (s.field == "state" && want.is_string()) {
            int state = playState(want.get<std::string>());
            if (state < 0) {
                fail(where + ": no play state is named " + want.dump());
                continue;
            }
            want = state;
        }
        auto got = traceField(line, s.field);
        // An expected null means that the field must be absent; a field present with the value
        // null fails too.
        if (want.is_null()) {
            if (got) fail(where + " is " + got->dump() + ", expected no such field");
        } else if (!got)
            fail(where + ": not in the trace line " + line.dump());
        else if (*got != want)
            fail(where + " is " + got->dump() + ", expected " + want.dump());
    }
    if (c.traceCheck) {
        std::string problem = c.traceCheck(lines);
        if (!problem.empty()) fail(problem);
    }
    // The status equals the expected one by now, so a case that expects the runner to fail gets no
    // picture comparison.
    if (c.pictureTolerance && status == 0) {
        std::string note;
        std::string problem = pictureOf(c, png, note);
        if (!problem.empty()) fail("picture: " + problem);
        if (!note.empty()) std::printf("%s\n", note.c_str());
    }
    return failures;
}

TEST_P(GameCases, Play) {
    const GameCase& c = GetParam();
    std::vector<std::string> failures = runGameCase(c);
    // The verdict is turned round: one failure of any kind is enough to pass, and a clean run
    // fails the test.
    if (c.knownFailure) {
        EXPECT_FALSE(failures.empty()) << c.name << " is marked as a known failure but passes: remove the mark";
        return;
    }
    for (const auto& f : failures) ADD_FAILURE() << c.name << ": " << f;
}
// Without this, GoogleTest reports a failure in a test program that links this suite but
// instantiates no cases for it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GameCases);

// Returns empty text when every channel of every pixel is within the tolerance. The painted pixels
// must be laid out row by row, four bytes each, for the full width and height.
std::string paintedPictureDifferences(const std::string& keptPng, int width, int height,
                                      const std::vector<uint8_t>& painted, int tolerance) {
    auto picture = readPngFile(keptPng);
    if (!picture) return "no picture at " + keptPng;
    if (picture->width != width || picture->height != height)
        return "the kept picture is " + std::to_string(picture->width) + "x" + std::to_string(picture->height);
    int differing = 0;
    std::string first;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            size_t i = static_cast<size_t>((y * width + x) * 4);
            bool same = true;
            for (int k = 0; k < 4; k++) same = same && std::abs(picture->rgba[i + k] - painted[i + k]) <= tolerance;
            if (same) continue;
            // All differing pixels are counted, but only the first five are spelled out, which
            // keeps the message short.
            if (differing++ < 5) {
                first += " (" + std::to_string(x) + "," + std::to_string(y) + "): kept";
                for (int k = 0; k < 4; k++) first += " " + std::to_string(picture->rgba[i + k]);
                first += " painted";
                for (int k = 0; k < 4; k++) first += " " + std::to_string(painted[i + k]);
            }
        }
    if (differing == 0) return {};
    return std::to_string(differing) + " pixels differ by more than " + std::to_string(tolerance) + " in a channel;" +
           first;
}
