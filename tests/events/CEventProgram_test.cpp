#include "events/CEventProgram.h"

#include <gtest/gtest.h>

#include "application/CRunApp.h"
#include "dwzwriter/ByteWriter.h"

namespace {

std::vector<uint8_t> program(int16_t maxObjects, int32_t evSize, size_t evBytes, bool end = true) {
    dwzw::ByteWriter w;
    w.raw("ER>>", 4);
    w.i16(maxObjects);
    w.i16(2);  // object infos
    w.i16(3);  // players
    w.zeros(17 * 2);
    w.i16(1);  // one qualifier
    w.i16(5);
    w.i16(2);
    w.raw("ERes", 4);
    w.i32(evSize);
    w.raw("ERev", 4);
    w.i32(evSize);
    w.zeros(evBytes);
    if (end) w.raw("<<ER", 4);
    return w.bytes();
}

struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> file;
    CRunApp app;
    CEventProgram events{&app};
    bool ok;
    explicit Loaded(std::vector<uint8_t> b) : bytes(std::move(b)) {
        file = CFile::initWithBytes(bytes.data(), bytes.size());
        app.file = file.get();
        ok = events.load();
    }
};

TEST(CEventProgramLoad, ReadsTheHeaderAndTheEventBlock) {
    Loaded l(program(1000, 6, 6));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.events.maxObjects, 1000);
    EXPECT_EQ(l.events.nPlayers, 3);
    ASSERT_EQ(l.events.qualifiers.size(), 1u);
    EXPECT_EQ(l.events.qualifiers[0].qOi, 5);
    EXPECT_EQ(l.events.qualifiers[0].qType, 2);
    EXPECT_EQ(l.events.eventsLength, 6u);
    Loaded small(program(12, 0, 0));
    ASSERT_TRUE(small.ok);
    EXPECT_EQ(small.events.maxObjects, 300);
}

TEST(CEventProgramLoad, RefusesSizesPastTheEnd) {
    EXPECT_FALSE(Loaded(program(300, 1000, 6)).ok);
    EXPECT_FALSE(Loaded(program(300, -1, 0)).ok);
    EXPECT_FALSE(Loaded(program(300, 6, 6, false)).ok);
}

}  // namespace
