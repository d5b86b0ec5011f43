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
#include <string>
#include <vector>

#include "BuildPaths.h"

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

std::vector<uint8_t> record(const Playthrough& r) {
    fs::path dir = fs::temp_directory_path() / ("dwzsounddefault-" + std::to_string(getpid()) + "-" + r.name);
    fs::create_directories(dir);
    std::ofstream((dir / "input.txt").string()) << r.input;
    std::string cmd = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + DWZ_BINARY_DIR + "/Application.dwz' --ticks " +
                      std::to_string(r.ticks) + " --input '" + (dir / "input.txt").string() + "' --wav '" +
                      (dir / "out.wav").string() + "'";
    std::vector<uint8_t> wav;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream in(dir / "out.wav", std::ios::binary);
        wav.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(dir);
    return wav;
}
}  // namespace

// With no input the pick-up plays about three seconds in; ten seconds are
// five passes of the tune.
TEST(SoundDefaultGame, TuneGoesOnToTheEndWithNoInput) {
    const Playthrough run{"quiet", "", 600};
    std::vector<uint8_t> wav = record(run);
    ASSERT_EQ(wav.size(), 44u + size_t(run.ticks) * PERIOD * 4);
    std::string silent;
    for (int t = 1; t <= run.ticks; t++) {
        // Each note, its first and last tick aside (they fade).
        const int inPass = (t - 1) % PASS, inNote = inPass % NOTE;
        if (inPass >= NOTES_END || inNote == 0 || inNote == NOTE - 1) continue;
        if (energy(wav, t) < 0.02) silent += std::to_string(t) + " ";
    }
    EXPECT_EQ(silent, "") << "ticks of the tune's notes heard as silence";
    for (int pass = 0; pass < run.ticks / PASS; pass++)
        EXPECT_LT(energy(wav, pass * PASS + 113), 0.005) << "the rest of pass " << pass;
}

// The jump plays on top of the tune: louder than the tune alone, and the
// tune's notes go on after it.
TEST(SoundDefaultGame, JumpPlaysOverTheTune) {
    const Playthrough run{"jump", "150 joystick 16\n", 200};
    std::vector<uint8_t> wav = record(run);
    ASSERT_EQ(wav.size(), 44u + size_t(run.ticks) * PERIOD * 4);
    // At 40 % the tune stays quiet.
    EXPECT_LT(energy(wav, 140), 0.1);
    EXPECT_GT(energy(wav, 152), energy(wav, 140) * 1.5);
    for (int t : {170, 185, 200}) EXPECT_GT(energy(wav, t), 0.02) << "tick " << t;
}
