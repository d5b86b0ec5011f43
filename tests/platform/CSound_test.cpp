#include "platform/CSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/AudioFixture.h"
#include "platform/CALPlayer.h"
#include "platform/CAudioPlayer.h"
#include "platform/CSoundPlayer.h"
#include "platform/FFmpegTestSupport.h"
#include "platform/SoundBankApp.h"
#include "platform/SoundTestSupport.h"
#include "services/CFile.h"
#include "support/LogCapture.h"

namespace platform_CSound_test {

namespace {
class CSoundTest : public LoopbackAudio {};
}  // namespace

// The path from the duration and the flags: 15000 ms and longer, or flag
// 0x4, the platform player; 0x8 alone OpenAL.
TEST_F(CSoundTest, PathChosenFromDurationAndFlags) {
    struct Case {
        int32_t duration;
        int16_t flags;
        bool platformPlayer;
    } cases[] = {{15000, 0, true},    {14999, 0, false}, {100, 0x4, true},
                 {20000, 0x8, false}, {100, 0xC, true},  {20000, 0x1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("duration " + std::to_string(c.duration) + " flags " + std::to_string(c.flags));
        SoundBankApp a({{"s", toneOf(0.1), c.flags, c.duration}});
        CSound* s = a.sound(0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->bAudioPlayer, c.platformPlayer);
        EXPECT_EQ(s->AVPlayer != nullptr, c.platformPlayer);
        EXPECT_EQ(s->bufferID != 0, !c.platformPlayer);
    }
}

TEST_F(CSoundTest, RecordRunningPastTheFileIsRefused) {
    auto record = dwzw::soundRecord(dwzw::Sound{.handle = 0, .name = "abc"}, false);
    struct Case {
        const char* name;
        size_t cut;
    } cases[] = {{"inside the name", 5}, {"inside the size", 12}, {"inside the data", record.size() - 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(record.begin(), record.begin() + std::ptrdiff_t(c.cut));
        auto file = CFile::initWithBytes(bytes.data(), bytes.size());
        CSound s(nullptr, nullptr);
        EXPECT_FALSE(s.load(*file, 0));
        EXPECT_TRUE(s.data.empty());
    }
}

// A pause remembers its mode; only the same mode resumes it.
TEST_F(CSoundTest, PauseModes) {
    SoundBankApp a({{"s", toneOf(0.5)}});
    CSound* s = a.sound(0);
    s->play(0, 0);
    s->pause(0);
    s->pause(2);
    EXPECT_EQ(s->pauseMode, 0);
    for (int other : {1, 2}) {
        s->resume(other);
        EXPECT_TRUE(s->isPaused()) << "resumed by mode " << other;
    }
    s->resume(0);
    EXPECT_FALSE(s->isPaused());
    EXPECT_EQ(s->pauseMode, -1);
    s->stop();
    s->pause(1);
    EXPECT_FALSE(s->isPaused()) << "a stopped sound is not paused";
}

TEST_F(CSoundTest, OpenALPositionStaysWithinTheDuration) {
    SoundBankApp a({{"s", toneOf(0.2)}});
    CSound* s = a.sound(0);
    ASSERT_EQ(s->duration, 200);
    s->play(1, 0);
    ALuint source = a.app().ALPlayer->pSources[0];
    // 250 ms on a 200 ms sound is 50 ms.
    s->setPosition(250);
    ALfloat seconds = 0;
    alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    EXPECT_NEAR(seconds, 0.05, 0.001);
    EXPECT_NEAR(s->getPosition(), 75, 1) << "the source's position plus 25 ms";
    EXPECT_EQ(s->getPitch(), -1);
}

// The source at 250 ms (a quarter second, exact in binary) reads as 275:
// less than 2 ms before the end it reads as the duration. The record's
// duration is set on its own; the sound is half a second long.
TEST_F(CSoundTest, OpenALPositionLessThanTwoMsBeforeTheEndIsTheDuration) {
    struct Case {
        int32_t duration;
        int position;
    } cases[] = {{278, 275}, {277, 275}, {276, 276}, {260, 260}};
    for (const Case& c : cases) {
        SCOPED_TRACE("duration " + std::to_string(c.duration));
        SoundBankApp a({{"s", toneOf(0.5), 0, c.duration}});
        CSound* s = a.sound(0);
        s->play(1, 0);
        s->setPosition(250);
        EXPECT_EQ(s->getPosition(), c.position);
    }
}

TEST_F(CSoundTest, PlatformPlayerReportsItsRateAndContinuesAfterAPause) {
    LogCapture log;
    SoundBankApp a({{"s", toneOf(1.0, 441, 32000), 0x4}});
    CSound* s = a.sound(0);
    ASSERT_TRUE(s->bAudioPlayer);
    s->play(1, 0);
    EXPECT_EQ(s->frequency, 32000);
    EXPECT_EQ(s->getPitch(), 32000);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Frequency: 32000");
    // 0.3 s in, paused: the time is kept and the player stopped.
    std::vector<int16_t> out(13230 * 2);
    renderLoopback(a.app().ALPlayer->mDevice, out.data(), 13230);
    s->pause(0);
    EXPECT_NEAR(s->pauseTime, 0.3, 0.01);
    EXPECT_FALSE(s->AVPlayer->isPlaying());
    s->resume(0);
    EXPECT_NEAR(s->getPosition(), 300, 10);
    s->setPitch(64000);
    EXPECT_EQ(s->getPitch(), 64000);
}

// A sound with data no decoder opens has no buffer: its play is refused by
// the OpenAL player and it ends at the next check.
TEST_F(CSoundTest, UndecodableSoundEndsAtTheNextCheck) {
    dwzw::Application app;
    app.header.gaFlags = 0x400;
    app.addSound(dwzw::Sound{.name = "bad", .duration = 100, .data = std::vector<uint8_t>(64, 0x55)});
    LoadedApp l(app);
    l.app.soundBank->setToLoad(0);
    l.app.soundBank->load();
    l.app.soundPlayer->play(0, 1, 3, false);
    CSound* s = l.app.soundBank->getSoundFromHandle(0);
    EXPECT_EQ(s->nSound, -1);
    EXPECT_TRUE(l.app.soundPlayer->isChannelPlaying(3));
    l.app.soundPlayer->checkPlaying();
    EXPECT_FALSE(l.app.soundPlayer->isChannelPlaying(3));
    EXPECT_EQ(l.app.soundPlayer->channels[3], nullptr);
}

// An AAC sound on the platform player's path streams like any other.
TEST_F(CSoundTest, AacSoundPlaysOnThePlatformPlayer) {
    auto aac = soundtest::ffmpegEncode("aac", "ipod", 44100, 1, soundtest::sine(44100, 1, 22050, 441));
    ASSERT_FALSE(aac.empty());
    dwzw::Application app;
    app.header.gaFlags = 0x400;
    app.addSound(dwzw::Sound{.name = "aac", .duration = 500, .data = aac});
    LoadedApp l(app);
    l.app.soundBank->setFlags(0, 0x4);
    l.app.soundBank->setToLoad(0);
    l.app.soundBank->load();
    l.app.soundPlayer->play(0, 1, 0, false);
    CSound* s = l.app.soundBank->getSoundFromHandle(0);
    ASSERT_NE(s->AVPlayer, nullptr);
    EXPECT_EQ(s->frequency, 44100);
    std::vector<int16_t> out(4410 * 2);
    renderLoopback(l.app.ALPlayer->mDevice, out.data(), 4410);
    double sum = 0;
    for (int16_t v : out) sum += (v / 32768.0) * (v / 32768.0);
    EXPECT_GT(std::sqrt(sum / double(out.size())), 0.1);
}

}  // namespace platform_CSound_test
