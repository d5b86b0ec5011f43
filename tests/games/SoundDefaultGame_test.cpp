// The default game beside the player, as the build writes it: its tune
// loops on a channel of its own from the first loop, at 40 %, and goes on
// through every other sound the game plays (the pick-up when the score
// reaches 4, the jump when fire 1 is pressed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "support/ChildProcess.h"

namespace games_SoundDefaultGame_test {

namespace fs = std::filesystem;

namespace {
// The default game runs at 60 frames a second; the recording is 44100 Hz
// stereo.
constexpr int PERIOD = 44100 / 60;
// The tune: seven notes of a quarter second (15 ticks) and a rest of one,
// two seconds (120 ticks) a pass, from the first tick.
constexpr int PASS = 120, NOTES_END = 105, NOTE = 15;

// Root mean square of the left channel of tick t (from 1).
double energy(const std::vector<uint8_t>& wav, int t) {
    double sum = 0;
    for (int i = 0; i < PERIOD; i++) {
        size_t at = 44 + (size_t(t - 1) * PERIOD + size_t(i)) * 4;
        double v = int16_t(wav[at] | wav[at + 1] << 8) / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / PERIOD);
}

struct Playthrough {
    const char* name;
    std::string input;
    int ticks;
};

struct Recording {
    std::vector<uint8_t> wav;
    int secondFrameFrom = 0;  // the first tick in the second frame; 0: never
};

Recording record(const Playthrough& r) {
    fs::path dir = fs::temp_directory_path() / ("dwzsounddefault-" + std::to_string(getpid()) + "-" + r.name);
    fs::create_directories(dir);
    std::ofstream((dir / "input.txt").string()) << r.input;
    std::string cmd = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + DWZ_BINARY_DIR + "/Application.dwz' --ticks " +
                      std::to_string(r.ticks) + " --input '" + (dir / "input.txt").string() + "' --wav '" +
                      (dir / "out.wav").string() + "' --trace '" + (dir / "trace.jsonl").string() + "'";
    Recording out;
    if (runCommand(cmd) == 0) {
        std::ifstream in(dir / "out.wav", std::ios::binary);
        out.wav.assign(std::istreambuf_iterator<char>(in), {});
        std::ifstream trace(dir / "trace.jsonl");
        for (std::string line; out.secondFrameFrom == 0 && std::getline(trace, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["frame"] == 1) out.secondFrameFrom = j["tick"].get<int>();
        }
    }
    fs::remove_all(dir);
    return out;
}

// The ticks from `from` to `to` that lie inside a note of the tune started
// at tick `start` (their first and last ticks aside: the notes fade) yet
// are silent.
std::string silentNotes(const std::vector<uint8_t>& wav, int start, int from, int to) {
    std::string silent;
    for (int t = from; t <= to; t++) {
        const int inPass = (t - start) % PASS, inNote = inPass % NOTE;
        if (inPass >= NOTES_END || inNote == 0 || inNote == NOTE - 1) continue;
        if (energy(wav, t) < 0.02) silent += std::to_string(t) + " ";
    }
    return silent;
}
}  // namespace

// With no input the pick-up plays about three seconds in; ten seconds are
// five passes of the tune.
TEST(SoundDefaultGame, TuneGoesOnToTheEndWithNoInput) {
    const Playthrough run{"quiet", "", 600};
    Recording r = record(run);
    ASSERT_EQ(r.wav.size(), 44u + size_t(run.ticks) * PERIOD * 4);
    EXPECT_EQ(silentNotes(r.wav, 1, 1, run.ticks), "") << "ticks of the tune's notes heard as silence";
    for (int pass = 0; pass < run.ticks / PASS; pass++)
        EXPECT_LT(energy(r.wav, pass * PASS + 113), 0.005) << "the rest of pass " << pass;
}

// The jump plays on top of the tune: louder than the tune alone, and the
// tune's notes go on after it.
TEST(SoundDefaultGame, JumpPlaysOverTheTune) {
    const Playthrough run{"jump", "150 joystick 16\n", 200};
    Recording r = record(run);
    ASSERT_EQ(r.wav.size(), 44u + size_t(run.ticks) * PERIOD * 4);
    // At 40 % the tune stays quiet.
    EXPECT_LT(energy(r.wav, 140), 0.1);
    EXPECT_GT(energy(r.wav, 152), energy(r.wav, 140) * 1.5);
    EXPECT_EQ(silentNotes(r.wav, 1, 150, run.ticks), "");
}

// Walking left through the door: the end of the first frame stops every
// sound, and the second room starts the tune again.
TEST(SoundDefaultGame, SecondRoomPlaysTheTuneToo) {
    const Playthrough run{"door", "1 joystick 4\n", 200};
    Recording r = record(run);
    ASSERT_EQ(r.wav.size(), 44u + size_t(run.ticks) * PERIOD * 4);
    ASSERT_GT(r.secondFrameFrom, 0) << "the hero never reached the door";
    EXPECT_EQ(silentNotes(r.wav, r.secondFrameFrom, r.secondFrameFrom, run.ticks), "");
}

}  // namespace games_SoundDefaultGame_test
