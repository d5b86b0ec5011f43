// The default game's sounds, wired into a small game as the default game
// would wire them: the tune loops from the frame's first loop at 40 %, the
// jump plays when fire 1 is pressed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BuildPaths.h"
#include "dwzwriter/DefaultGameSounds.h"
#include "dwzwriter/Sounds.h"

namespace fs = std::filesystem;

namespace {
constexpr int PERIOD = 44100 / 50;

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
}  // namespace

TEST(SoundDefaultGame, TuneLoopsFromTheStartAndTheJumpAddsToIt) {
    using namespace dwzw;
    Application a;
    a.header.gaCxWin = a.header.gaCyWin = 64;
    a.header.frameRate = 50;
    a.header.gaFlags = 0x400;
    a.globalValues = {0};
    DefaultGameSounds s = addDefaultGameSounds(a);
    ASSERT_EQ(wavDurationMs(a.sounds[size_t(s.tune)].data), 2000);
    ASSERT_EQ(wavDurationMs(a.sounds[size_t(s.jump)].data), 250);
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = defaultGameSoundGroups(s);
    Frame f{.width = 64, .height = 64, .name = "Sounds"};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);

    fs::path dir = fs::temp_directory_path() / ("dwzsounddefault-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(a.writeFile((dir / "game.dwz").string()));
    std::ofstream((dir / "input.txt").string()) << "150 joystick 16\n";
    std::string cmd = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + (dir / "game.dwz").string() +
                      "' --ticks 200 --input '" + (dir / "input.txt").string() + "' --wav '" +
                      (dir / "out.wav").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "out.wav", std::ios::binary);
    std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), {});
    fs::remove_all(dir);
    ASSERT_EQ(wav.size(), 44u + 200u * PERIOD * 4);
    // The tune's notes play through the first two seconds and again after
    // (its last quarter second is a rest).
    for (int t : {5, 40, 80, 105, 140}) EXPECT_GT(energy(wav, t), 0.02) << "tick " << t;
    EXPECT_LT(energy(wav, 95), 0.005) << "the rest";
    // At 40 % the tune stays quiet; the jump on top of it is louder.
    EXPECT_LT(energy(wav, 140), 0.1);
    EXPECT_GT(energy(wav, 152), energy(wav, 140) * 1.5);
}
