#include "platform/CSoundPlayer.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/AudioFixture.h"
#include "platform/CALPlayer.h"
#include "platform/CSound.h"
#include "platform/SoundBankApp.h"

namespace platform_CSoundPlayer_test {

// The mixer's channel logic. The sounds play on the silent output (no
// device): a play is refused by the OpenAL player but counts as playing
// until the next check, which is all the channel choice looks at.
namespace {

// Four half-second sounds, handles 0 to 3.
struct Mixer : SoundBankApp {
    Mixer() : SoundBankApp({{"a", toneOf(0.5)}, {"b", toneOf(0.5)}, {"c", toneOf(0.5)}, {"d", toneOf(0.5)}}) {}
    CSoundPlayer& m() { return *app().soundPlayer; }
    int channelOf(int handle) {
        for (int c = 0; c < 32; c++)
            if (m().channels[size_t(c)] == sound(handle)) return c;
        return -1;
    }
};

}  // namespace

TEST(CSoundPlayer, ChannelChoice) {
    struct Play {
        int handle, channel;
        bool prio;
    };
    struct Case {
        const char* name;
        bool multiple;
        std::vector<int> locked;
        std::vector<Play> plays;
        std::vector<int> expected;  // the channel of handles 0..3 (-1: none)
    } cases[] = {
        {"automatic takes the first free", true, {}, {{0, -1, false}, {1, -1, false}}, {0, 1, -1, -1}},
        {"automatic skips locked", true, {0, 1}, {{0, -1, false}}, {2, -1, -1, -1}},
        {"explicit channel", true, {}, {{0, 7, false}}, {7, -1, -1, -1}},
        {"explicit channel ignores locks", true, {7}, {{0, 7, false}}, {7, -1, -1, -1}},
        {"channel above 31 plays nothing", true, {}, {{0, 32, false}}, {-1, -1, -1, -1}},
        {"replaying moves the sound", true, {}, {{0, 3, false}, {0, 5, false}}, {5, -1, -1, -1}},
        {"replaying an uninterruptible sound does nothing", true, {}, {{0, 3, true}, {0, 5, false}}, {3, -1, -1, -1}},
        {"another sound takes the channel", true, {}, {{0, 4, false}, {1, 4, false}}, {-1, 4, -1, -1}},
        {"an uninterruptible sound keeps its channel", true, {}, {{0, 4, true}, {1, 4, false}}, {4, -1, -1, -1}},
        {"single sound: all on channel 0", false, {}, {{0, 3, false}, {1, 5, false}}, {-1, 0, -1, -1}},
        {"single sound: uninterruptible first stays", false, {}, {{0, 3, true}, {1, -1, false}}, {0, -1, -1, -1}},
        {"replayed sound to 40 is stopped where it was", true, {}, {{0, 2, false}, {0, 40, false}}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer x;
        x.m().setMultipleSounds(c.multiple);
        for (int l : c.locked) x.m().lockChannel(l);
        for (const Play& p : c.plays) x.m().play(p.handle, 1, p.channel, p.prio);
        for (int h = 0; h < 4; h++) EXPECT_EQ(x.channelOf(h), c.expected[size_t(h)]) << "handle " << h;
    }
}

TEST(CSoundPlayer, AllChannelsBusyFreesTheInterruptibleOnesAndPlaysNothing) {
    Mixer x;
    // Four sounds cannot fill 32 channels: one stand-in fills them all (the
    // choice looks only at the channels).
    for (int c = 0; c < 32; c++) x.m().channels[size_t(c)] = x.sound(3);
    x.m().channels[9] = x.sound(1);
    x.sound(1)->bUninterruptible = true;
    x.m().lockChannel(20);
    x.m().play(0, 1, -1, false);
    EXPECT_EQ(x.channelOf(0), -1) << "nothing played";
    for (int c = 0; c < 32; c++) {
        bool kept = c == 9 || c == 20;
        EXPECT_EQ(x.m().channels[size_t(c)] != nullptr, kept) << "channel " << c;
    }
    x.m().play(0, 1, -1, false);
    EXPECT_EQ(x.channelOf(0), 0);
}

TEST(CSoundPlayer, VolumesOfAutomaticAndExplicitChannels) {
    Mixer x;
    x.m().setVolumeChannel(6, 30);  // an empty channel keeps it
    x.m().play(0, 1, 6, false);
    EXPECT_EQ(x.m().getVolumeChannel(6), 30);
    EXPECT_EQ(x.sound(0)->getVolume(), 30);
    x.m().setVolumeChannel(0, 10);
    x.m().play(1, 1, -1, false);  // automatic: the main volume
    EXPECT_EQ(x.m().getVolumeChannel(0), 100);
    x.m().setMainVolume(150);
    EXPECT_EQ(x.m().getMainVolume(), 100);
    EXPECT_EQ(x.m().getVolumeChannel(6), 100);
    x.m().setVolumeChannel(6, -5);
    EXPECT_EQ(x.m().getVolumeChannel(6), 0);
    EXPECT_EQ(x.m().getVolumeChannel(12), 0) << "an empty channel answers 0";
    EXPECT_EQ(x.m().getVolumeChannel(-1), 0);
}

TEST(CSoundPlayer, FrequencyClamps) {
    struct Case {
        int given, stored;
    } cases[] = {{0, 42000}, {-5, 42000}, {100001, 100000}, {22050, 22050}, {100000, 100000}};
    for (const Case& c : cases) EXPECT_EQ(CSoundPlayer::clampFrequency(c.given), c.stored) << c.given;
}

TEST(CSoundPlayer, FrequencyOfBusyAndEmptyChannels) {
    Mixer x;
    x.m().setFreqChannel(2, 30000);  // empty: nothing
    EXPECT_EQ(x.m().frequencies[2], 0);
    x.m().play(0, 1, 2, false);
    x.m().setFreqChannel(2, 30000);
    EXPECT_EQ(x.m().frequencies[2], 30000);
    EXPECT_EQ(x.m().getFrequencyChannel(2), 30000) << "an OpenAL sound answers no pitch: the stored one";
    EXPECT_EQ(x.m().getSampleFrequency(u"a"), 30000);
    // Stopping keeps the channel's frequency for the next sound; an end by
    // itself resets it.
    x.m().stopChannel(2);
    EXPECT_EQ(x.m().frequencies[2], 30000);
    x.m().play(1, 1, 2, false);
    x.m().checkPlaying();  // refused by the silent player: ended
    EXPECT_EQ(x.m().frequencies[2], 0);
}

TEST(CSoundPlayer, QueriesByNameAreExact) {
    Mixer x;
    x.m().play(2, 1, 4, false);
    EXPECT_EQ(x.m().getChannel(u"c"), 4);
    EXPECT_EQ(x.m().getChannel(u"C"), -1);
    EXPECT_EQ(x.m().getSampleDuration(u"c"), 500);
    EXPECT_EQ(x.m().getSampleDuration(u"C"), 0);
    EXPECT_EQ(x.m().getDurationChannel(4), 500);
    EXPECT_EQ(x.m().getDurationChannel(33), 0);
    EXPECT_TRUE(x.m().isSamplePlaying(2));
    EXPECT_TRUE(x.m().isChannelPlaying(4));
    EXPECT_FALSE(x.m().isChannelPlaying(-1));
    EXPECT_TRUE(x.m().isSoundPlaying());
}

// A sound paused by the game stays paused through the runtime's and the
// interruptions' pause and resume.
TEST(CSoundPlayer, PauseModesAcrossTheMixer) {
    Mixer x;
    x.m().play(0, 1, 0, false);
    x.m().play(1, 1, 1, false);
    x.m().pauseChannel(0);
    x.m().pause(2);
    EXPECT_TRUE(x.m().isChannelPaused(0));
    EXPECT_TRUE(x.m().isChannelPaused(1));
    x.m().resume(2);
    EXPECT_TRUE(x.m().isChannelPaused(0));
    EXPECT_FALSE(x.m().isChannelPaused(1));
    EXPECT_TRUE(x.m().isSamplePaused(0));
    x.m().resumeSample(0);
    EXPECT_FALSE(x.m().isChannelPaused(0));
    EXPECT_FALSE(x.m().isChannelPaused(40));
}

TEST(CSoundPlayer, KeepCurrentSoundsMarksThePlayingOnes) {
    Mixer x;
    x.m().play(1, 1, 0, false);
    x.m().play(3, 1, 1, false);
    x.m().pauseChannel(1);  // paused still counts
    x.m().keepCurrentSounds();
    x.app().soundBank->load();
    EXPECT_EQ(x.app().soundBank->nSounds, 2);
    EXPECT_NE(x.sound(1), nullptr);
    EXPECT_NE(x.sound(3), nullptr);
    EXPECT_EQ(x.sound(0), nullptr);
}

// The bank releasing a sound still on a channel leaves the channel empty,
// not pointing at the freed sound.
TEST(CSoundPlayer, ChannelIsClearedWhenTheBankReleasesItsSound) {
    Mixer x;
    x.m().play(2, 0, 5, false);
    ASSERT_NE(x.m().channels[5], nullptr);
    x.app().soundBank->load();  // nothing marked: every sound released
    EXPECT_EQ(x.m().channels[5], nullptr);
    EXPECT_FALSE(x.m().isSoundPlaying());
    x.m().checkPlaying();
}

namespace {
class CSoundPlayerLoopback : public LoopbackAudio {};
}  // namespace

TEST_F(CSoundPlayerLoopback, ReleasedSoundLeavesNoSourceBehind) {
    Mixer x;
    x.m().play(2, 0, 5, false);
    ASSERT_NE(x.app().ALPlayer->pSources[5], 0u);
    x.app().soundBank->load();
    EXPECT_EQ(x.app().ALPlayer->pSounds[5], nullptr);
    EXPECT_LT(energy(render(x.app().ALPlayer->mDevice, 1000)), 1e-6);
}

TEST_F(CSoundPlayerLoopback, InterruptionPausesTheDeviceAndResumesTheSounds) {
    Mixer x;
    x.m().play(0, 0, 0, false);
    x.m().pause(2);
    x.m().audioSessionInterrupted(1);
    x.m().audioSessionInterrupted(0);
    EXPECT_FALSE(x.m().isChannelPaused(0));
    EXPECT_GT(energy(render(x.app().ALPlayer->mDevice, 2000)), 0.05);
}

// What the mixer sets reaches the sounds already playing, as their
// sources' gain and pitch: the main volume every channel, a sample's volume
// and frequency only the channels holding that sample (b, on channel 1).
TEST_F(CSoundPlayerLoopback, SettingsReachThePlayingSounds) {
    struct Case {
        const char* name;
        std::function<void(CSoundPlayer&)> set;
        float gain0, gain1, pitch0, pitch1;
    } cases[] = {
        {"main volume 25", [](CSoundPlayer& m) { m.setMainVolume(25); }, 0.25f, 0.25f, 1, 1},
        {"sample b at 50", [](CSoundPlayer& m) { m.setVolumeSample(1, 50); }, 1, 0.5f, 1, 1},
        {"sample b at 84000 Hz, twice its own speed", [](CSoundPlayer& m) { m.setFreqSample(1, 84000); }, 1, 1, 1, 2},
        {"sample b at 21000 Hz", [](CSoundPlayer& m) { m.setFreqSample(1, 21000); }, 1, 1, 1, 0.5f},
        {"sample b at 150000 Hz, held at 100000", [](CSoundPlayer& m) { m.setFreqSample(1, 150000); }, 1, 1, 1,
         100000.0f / 42000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer x;
        x.m().play(0, 0, 0, false);
        x.m().play(1, 0, 1, false);
        c.set(x.m());
        const auto& sources = x.app().ALPlayer->pSources;
        auto get = [&](size_t channel, ALenum what) {
            ALfloat v = -1;
            alGetSourcef(sources[channel], what, &v);
            return v;
        };
        EXPECT_FLOAT_EQ(get(0, AL_GAIN), c.gain0);
        EXPECT_FLOAT_EQ(get(1, AL_GAIN), c.gain1);
        EXPECT_FLOAT_EQ(get(0, AL_PITCH), c.pitch0);
        EXPECT_FLOAT_EQ(get(1, AL_PITCH), c.pitch1);
    }
}

}  // namespace platform_CSoundPlayer_test
