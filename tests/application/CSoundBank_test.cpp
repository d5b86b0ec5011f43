/*
 * Writes applications with a sound bank and checks which sounds CSoundBank holds after a load. The
 * handles a frame needs are marked with setToLoad, and load then reads the marked sounds, keeps
 * those already there and drops the rest. The other tests cover the choice of playback path for a
 * loaded sound and a damaged record, which already stops the application from loading.
 */
#include "application/CSoundBank.h"

#include <gtest/gtest.h>

#include "application/LoadedApp.h"
#include "dwzwriter/Banks.h"

namespace application_CSoundBank_test {

namespace {
// The bank goes in as a ready-made trailing chunk, so a test can still change its bytes before the
// file is written.
dwzw::Application withSounds(const std::vector<dwzw::Sound>& sounds, bool unicode = false, int16_t n = -1) {
    dwzw::Application a;
    a.unicode = unicode;
    a.trailingChunks.push_back(dwzw::soundBank(sounds, unicode, n));
    return a;
}
}  // namespace

TEST(CSoundBank, LoadsExactlyTheMarkedSounds) {
    for (bool unicode : {false, true}) {
        auto wav = dwzw::makeWav(8000, 2, 800);
        LoadedApp l(withSounds({{2, "two"}, {7, "Sëven", -1, wav}, {9, "nine"}}, unicode, 10));
        ASSERT_TRUE(l.ok);
        CSoundBank& bank = *l.app.soundBank;
        EXPECT_EQ(bank.nHandlesReel, 10);
        bank.setToLoad(4);  // no record
        bank.setToLoad(7);
        bank.setToLoad(7);
        bank.setToLoad(2);
        bank.load();
        // Five sounds could be expected from the calls at most, but handle 4 has no record and
        // marking 7 twice counts once, which leaves 2 and 7.
        EXPECT_EQ(bank.nSounds, 2);
        CSound* seven = bank.getSoundFromHandle(7);
        ASSERT_NE(seven, nullptr);
        // Indexes follow the handles and not the order of marking: 7 was marked first, yet 2 has
        // index 0.
        EXPECT_EQ(bank.getSoundFromIndex(0), bank.getSoundFromHandle(2));
        EXPECT_EQ(seven->name, u"Sëven");
        EXPECT_EQ(seven->handle, 7);
        // The wave holds 800 samples at 8000 a second, which is 100 milliseconds.
        EXPECT_EQ(seven->duration, 100);
        EXPECT_EQ(seven->data, wav);
        EXPECT_EQ(bank.getSoundFromHandle(4), nullptr);

        // The next frame needs 7 and 9: 7 is kept (same object), 2 goes.
        bank.setToLoad(7);
        bank.setToLoad(9);
        // Sound 2 was not marked again and goes, so a mark counts for one load only.
        bank.load();
        EXPECT_EQ(bank.getSoundFromHandle(7), seven);
        EXPECT_EQ(bank.getSoundFromHandle(2), nullptr);
        ASSERT_NE(bank.getSoundFromHandle(9), nullptr);
        EXPECT_EQ(bank.getSoundFromHandle(9)->name, u"nine");
        for (int h : {-1, 10, 30000}) EXPECT_EQ(bank.getSoundFromHandle(h), nullptr) << h;
    }
}

TEST(CSoundBank, PlaybackPathChosenFromDurationAndFlags) {
    // Without flags, 15000 is the first duration that uses the audio player. Flag 0x4 asks for it
    // even at 100, flag 0x8 prevents it even at 20000, and with both set 0x4 wins.
    struct Case {
        int32_t duration;
        bool setFlags;
        int16_t flags;
        bool audioPlayer;
    } cases[] = {{15000, false, 0, true},
                 {14999, false, 0, false},
                 {100, true, 0x4, true},
                 {20000, true, 0x8, false},
                 {100, true, 0xC, true}};
    for (const auto& c : cases) {
        LoadedApp l(withSounds({{0, "s", c.duration}}));
        ASSERT_TRUE(l.ok);
        if (c.setFlags) l.app.soundBank->setFlags(0, c.flags);
        l.app.soundBank->setToLoad(0);
        l.app.soundBank->load();
        ASSERT_NE(l.app.soundBank->getSoundFromHandle(0), nullptr);
        EXPECT_EQ(l.app.soundBank->getSoundFromHandle(0)->bAudioPlayer, c.audioPlayer)
            << c.duration << " flags " << c.flags;
    }
}

TEST(CSoundBank, RecordsBeyondTheChunkRefuseTheFile) {
    auto a = withSounds({{0, "s"}});
    auto& data = a.trailingChunks[0].data;
    // The data size of the only record, made to run past the chunk.
    size_t sizeField = 4 + 2 + 2 + 1 + 4;
    // This is the highest byte of a four-byte size stored low byte first, so it adds 0x10000000,
    // far more than the chunk holds.
    data[sizeField + 3] = 0x10;
    EXPECT_FALSE(LoadedApp(a).ok);
}

}  // namespace application_CSoundBank_test
