/*
 * Plays short generated sounds through CALPlayer and checks its slots, both by asking OpenAL about
 * their sources and by measuring the rendered output. The loopback device moves on only when a
 * test renders frames, so playing time is counted in frames and no test waits. Each player is
 * declared before the sounds that are given its address, so it outlives them.
 */
#include "platform/CALPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/AudioFixture.h"
#include "platform/CSound.h"

namespace platform_CALPlayer_test {

namespace {

// A sound with a buffer of its own: 0.1 s of a 441 Hz square at 22050 Hz.
std::unique_ptr<CSound> soundWithBuffer(CALPlayer* player) {
    auto s = std::make_unique<CSound>(nullptr, player);
    // 2205 samples at 22050 Hz last 0.1 s. The sign changes every 25 samples, so a period is 50
    // samples and 22050 / 50 gives 441 Hz. The level, 8000 / 32768 or about 0.24, is well above
    // the 0.05 that the tests take as the line between sound and quiet.
    std::vector<int16_t> pcm(2205);
    for (size_t i = 0; i < pcm.size(); i++) pcm[i] = (i / 25) % 2 ? 8000 : -8000;
    alGenBuffers(1, &s->bufferID);
    alBufferData(s->bufferID, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), 22050);
    return s;
}

ALint sourceInt(ALuint source, ALenum what) {
    ALint v = -1;
    alGetSourcei(source, what, &v);
    return v;
}
float sourceFloat(ALuint source, ALenum what) {
    ALfloat v = -1;
    alGetSourcef(source, what, &v);
    return v;
}

class CALPlayerTest : public LoopbackAudio {};

}  // namespace

TEST_F(CALPlayerTest, LoopCountZeroLoopsAndTwoQueuesTheBufferTwice) {
    CALPlayer player;
    ASSERT_NE(player.mDevice, nullptr);
    auto sound = soundWithBuffer(&player);
    ASSERT_EQ(player.play(sound.get(), 0, 3), 3);
    ALuint source = player.pSources[3];
    EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(sourceInt(source, AL_BUFFERS_QUEUED), 1);

    ASSERT_EQ(player.play(sound.get(), 2, 3), 3);
    EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(sourceInt(source, AL_BUFFERS_QUEUED), 2);
    // Twice 0.1 s: heard for 0.2 s, then the source has stopped.
    EXPECT_GT(energy(render(player.mDevice, 6615)), 0.05);
    EXPECT_TRUE(player.checkPlaying(3));
    // With the 6615 frames before them, these 2205 make 8820, which is 0.2 s at 44100 Hz: both
    // buffers are now used up, and the next 4410 frames must be quiet.
    EXPECT_GT(energy(render(player.mDevice, 2205)), 0.05);
    EXPECT_LT(energy(render(player.mDevice, 4410)), 0.05);
    EXPECT_FALSE(player.checkPlaying(3));
    EXPECT_EQ(player.pSounds[3], nullptr) << "an ended source lets go of its sound";
    EXPECT_NE(player.pSources[3], 0u) << "and is kept for the next play";
}

TEST_F(CALPlayerTest, WithoutADeviceEveryPlayIsRefused) {
    // Replaces the loopback output chosen by SetUp. It has to come before the player is made,
    // which then gets no device.
    setAudioOutput(AudioOutput::Silent);
    CALPlayer player;
    EXPECT_EQ(player.mDevice, nullptr);
    CSound sound(nullptr, &player);
    sound.bufferID = 1;  // never handed to OpenAL
    EXPECT_EQ(player.play(&sound, 1, 0), -1);
    EXPECT_FALSE(player.checkPlaying(0));
    sound.bufferID = 0;
}

TEST_F(CALPlayerTest, CheckPlayingAnswersForInitialPausedAndStoppedSources) {
    CALPlayer player;
    auto sound = soundWithBuffer(&player);
    player.play(sound.get(), 1, 0);
    // A rewound source is not running, yet its slot still counts as playing, and so does a paused
    // one below.
    player.rewind(0);
    EXPECT_EQ(sourceInt(player.pSources[0], AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_TRUE(player.checkPlaying(0));
    player.resume(0);
    player.pause(0);
    EXPECT_TRUE(player.checkPlaying(0));
    player.resume(0);
    render(player.mDevice, 8820);
    EXPECT_FALSE(player.checkPlaying(0));
    EXPECT_FALSE(player.checkPlaying(-1));
    EXPECT_FALSE(player.checkPlaying(32));
}

// One slot paused does not hide the end of the sound on another.
TEST_F(CALPlayerTest, PausedStateIsKeptPerSourceNotOneFlagForAll) {
    CALPlayer player;
    auto a = soundWithBuffer(&player);
    auto b = soundWithBuffer(&player);
    // Slot 0 loops and is then paused; slot 1 plays its 0.1 s once and is over within the 0.2 s
    // rendered.
    player.play(a.get(), 0, 0);
    player.play(b.get(), 1, 1);
    player.pause(0);
    render(player.mDevice, 8820);
    EXPECT_TRUE(player.checkPlaying(0));
    EXPECT_FALSE(player.checkPlaying(1));
}

TEST_F(CALPlayerTest, PitchAndGainAreResetOnlyForAnotherSound) {
    CALPlayer player;
    auto a = soundWithBuffer(&player);
    auto b = soundWithBuffer(&player);
    player.play(a.get(), 1, 5);
    player.setPitch(5, 2.0f);
    player.setVolume(5, 0.25f);
    // The same sound played again in the same slot keeps the pitch and gain set on it; b in that
    // slot brings both back to 1.
    player.play(a.get(), 1, 5);
    EXPECT_FLOAT_EQ(sourceFloat(player.pSources[5], AL_PITCH), 2.0f);
    EXPECT_FLOAT_EQ(sourceFloat(player.pSources[5], AL_GAIN), 0.25f);
    player.play(b.get(), 1, 5);
    EXPECT_FLOAT_EQ(sourceFloat(player.pSources[5], AL_PITCH), 1.0f);
    EXPECT_FLOAT_EQ(sourceFloat(player.pSources[5], AL_GAIN), 1.0f);
}

TEST_F(CALPlayerTest, ResetSourcesDropsStoppedSourcesAndTheNextPlayMakesOne) {
    CALPlayer player;
    auto a = soundWithBuffer(&player);
    auto b = soundWithBuffer(&player);
    player.play(a.get(), 1, 0);
    player.play(b.get(), 0, 1);
    render(player.mDevice, 8820);
    player.resetSources();
    EXPECT_EQ(player.pSources[0], 0u);
    EXPECT_NE(player.pSources[1], 0u) << "a playing source stays";
    EXPECT_EQ(player.play(a.get(), 1, 0), 0);
    EXPECT_NE(player.pSources[0], 0u);
    EXPECT_EQ(sourceInt(player.pSources[0], AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(CALPlayerTest, PositionIsSetAndReadInMilliseconds) {
    CALPlayer player;
    auto a = soundWithBuffer(&player);
    player.play(a.get(), 1, 2);
    // OpenAL counts in seconds, so 50 ms reads as 0.05. No frames are rendered in between, so the
    // position does not move before it is read.
    player.setPosition(2, 50.0f);
    EXPECT_NEAR(sourceFloat(player.pSources[2], AL_SEC_OFFSET), 0.05f, 0.001f);
    EXPECT_NEAR(player.getPosition(2), 50, 1);
    EXPECT_EQ(player.getPosition(-1), 0);
    EXPECT_EQ(player.getPosition(7), 0) << "a slot without a source";
}

TEST_F(CALPlayerTest, StopDeletesTheSourceAndEmptiesTheSlot) {
    CALPlayer player;
    auto a = soundWithBuffer(&player);
    player.play(a.get(), 0, 4);
    // A looping sound does not end by itself, so the silence below comes from stop. Unlike a sound
    // that ran out, a stopped one loses its source as well.
    player.stop(4);
    EXPECT_EQ(player.pSources[4], 0u);
    EXPECT_EQ(player.pSounds[4], nullptr);
    EXPECT_LT(energy(render(player.mDevice, 2000)), 1e-6);
}

// OpenAL Soft gives a device 256 sources. Sub-applications that each fill
// their 32 slots with sounds that end by themselves, then go away, must
// give them back (a sub-application's player was to free nothing): after
// ten of them (320 sources) the top level still plays.
TEST_F(CALPlayerTest, ReleasedSubApplicationPlayersGiveTheirSourcesBack_Departure) {
    CALPlayer player;
    auto sound = soundWithBuffer(&player);
    for (int release = 0; release < 10; release++) {
        SCOPED_TRACE("sub-application " + std::to_string(release));
        auto sub = std::make_unique<CALPlayer>(&player);
        // These sounds are heard on the top player's device, where 4410 frames play them to their
        // end. If no sources came back, rounds 0 to 7 would use up all 256 and round 8 would get
        // none.
        for (int c = 0; c < CALPlayer::NSOURCES; c++) ASSERT_EQ(sub->play(sound.get(), 1, c), c);
        render(player.mDevice, 4410);
        for (int c = 0; c < CALPlayer::NSOURCES; c++) {
            EXPECT_FALSE(sub->checkPlaying(c));
            ASSERT_NE(sub->pSources[size_t(c)], 0u) << "slot " << c << " got no source";
        }
    }
    ASSERT_EQ(player.play(sound.get(), 1, 0), 0);
    EXPECT_GT(energy(render(player.mDevice, 2205)), 0.05);
}

}  // namespace platform_CALPlayer_test
