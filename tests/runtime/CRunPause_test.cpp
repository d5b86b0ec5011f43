// The frame's pause: nested counts, the three sound modes, the clock that
// skips the pause and the end-of-pause event of the last resume.
#include <gtest/gtest.h>

#include <string>

#include "application/CSoundBank.h"
#include "dwzwriter/Sounds.h"
#include "platform/CSound.h"
#include "platform/CSoundPlayer.h"
#include "runtime/PlayFixture.h"

namespace runtime_CRunPause_test {

namespace {

constexpr uint32_t CODE_ENDOFPAUSE = 0xFFF8FFFDu;

// One frame and one sound, playing on channel 0 (the silent output counts it
// as playing until the next check).
struct PausedFrame {
    PlayedApp p;
    RecordingEvents* events = nullptr;

    PausedFrame() : p(game()) {
        EXPECT_TRUE(p.loaded);
        auto rec = std::make_unique<RecordingEvents>(&p.app);
        events = rec.get();
        p.app.events = std::move(rec);
        EXPECT_TRUE(p.tick());
        p.app.soundBank->setToLoad(0);
        p.app.soundBank->load();
        p.app.soundPlayer->play(0, 1, 0, false);
    }
    static dwzw::Application game() {
        dwzw::Application a;
        dwzw::Tone tone{.frames = 22050};
        auto wav = dwzw::toneWav(tone);
        a.addSound(dwzw::Sound{.name = "hum", .duration = dwzw::wavDurationMs(wav), .data = wav});
        a.frames.push_back(dwzw::Frame{});
        return a;
    }
    CRun& run() { return *p.app.run; }
    CSound* sound() { return p.app.soundBank->getSoundFromHandle(0); }
    int endsOfPause() const {
        int n = 0;
        for (auto [code, param] : events->global) n += static_cast<uint32_t>(code) == CODE_ENDOFPAUSE;
        return n;
    }
};

// p pause, P pause2, q pausePlay; r resume, R resume2, s resumePlay.
void apply(CRun& rh, char op) {
    switch (op) {
        case 'p':
            rh.pause();
            break;
        case 'P':
            rh.pause2();
            break;
        case 'q':
            rh.pausePlay();
            break;
        case 'r':
            rh.resume();
            break;
        case 'R':
            rh.resume2();
            break;
        case 's':
            rh.resumePlay();
            break;
        default:
            FAIL() << "no operation " << op;
    }
}

TEST(CRunPause, NestedCountsAndSoundModes) {
    struct Case {
        const char* ops;
        int count;
        int endsOfPause;
        bool soundPaused;
        int soundMode;  // the mode the sound was paused with, -1 when playing
    } cases[] = {
        {"p", 1, 0, true, 1},
        {"pr", 0, 1, false, -1},
        {"ppr", 1, 0, true, 1},
        {"pprr", 0, 1, false, -1},
        {"r", 0, 0, false, -1},
        {"prr", 0, 1, false, -1},
        {"P", 1, 0, true, 2},
        {"PR", 0, 1, false, -1},
        {"q", 1, 0, false, -1},
        {"qs", 0, 1, false, -1},
        // The first pause and the last resume do the work, each with its
        // own mode: a mode-1 pause ended by resume2 leaves the sound paused.
        {"pR", 0, 1, true, 1},
        {"PprR", 0, 1, false, -1},
        {"pP", 2, 0, true, 1},
        {"qr", 0, 1, false, -1},
    };
    for (const Case& c : cases) {
        PausedFrame f;
        for (const char* op = c.ops; *op != '\0'; op++) apply(f.run(), *op);
        ASSERT_NE(f.sound(), nullptr);
        EXPECT_EQ(f.run().rh2PauseCompteur, c.count) << c.ops;
        EXPECT_EQ(f.run().isPaused(), c.count > 0) << c.ops;
        EXPECT_EQ(f.endsOfPause(), c.endsOfPause) << c.ops;
        EXPECT_EQ(f.sound()->isPaused(), c.soundPaused) << c.ops;
        EXPECT_EQ(f.sound()->pauseMode, c.soundMode) << c.ops;
    }
}

TEST(CRunPause, ClockSkipsThePause) {
    PausedFrame f;
    CRun& rh = f.run();
    ASSERT_TRUE(f.p.tick());
    const double timer = rh.rhTimer;
    const int vblOld = rh.rhVBLOld;
    const double timerOld = rh.rhTimerOld;
    rh.rh4PauseKey = 32;
    rh.pause();
    const double pausedAt = rh.rh2PauseTimer;
    // A pause while paused changes neither the pause time nor the count of
    // ticks noted.
    f.p.clock.advance(10.0);
    rh.pause();
    EXPECT_EQ(rh.rh2PauseTimer, pausedAt);
    // Three ticks while paused: the loop stands still.
    for (int i = 0; i < 3; i++) ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(rh.rhTimer, timer);
    const int loops = rh.rhLoopCount;
    rh.resume();
    EXPECT_EQ(rh.rh4PauseKey, 32) << "the first of two resumes does nothing";
    f.p.clock.advance(50.0);
    rh.resume();
    EXPECT_EQ(rh.rh4PauseKey, 0);
    EXPECT_EQ(rh.rh4EndOfPause, loops);
    EXPECT_EQ(rh.rhVBLOld, vblOld + 3);
    // 10 s, three ticks of 1/60 s and 50 s passed while paused.
    EXPECT_NEAR(rh.rhTimerOld - timerOld, 60000.0 + 50.0, 1e-3);
    ASSERT_TRUE(f.p.tick());
    EXPECT_NEAR(rh.rhTimer, timer + 1000.0 / 60.0, 1e-3);
    EXPECT_EQ(rh.rhLoopCount, loops + 1);
}

}  // namespace

}  // namespace runtime_CRunPause_test
