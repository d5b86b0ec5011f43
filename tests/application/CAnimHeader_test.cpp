/*
 * Loads animation headers from bytes and checks what the slots, directions and speeds become.
 * Definitions go through dwzw::animHeaderBytes and hand-built records through le16; both reach the
 * same load, which keeps bytes, header and result together in a Loaded. The tests then read the
 * public fields: substitution between slots, nearest-direction tables, fixed speeds, frame marking
 * through an IEnum, and damaged offsets and counts. A damaged animation count fails the load,
 * while a damaged animation or direction only leaves its own entry empty.
 */
#include "application/CAnimHeader.h"

#include <gtest/gtest.h>

#include "application/IEnum.h"
#include "dwzwriter/ObjectInfos.h"
#include "services/CFile.h"

namespace application_CAnimHeader_test {

namespace {

using dwzw::AnimDef;
using dwzw::AnimDirDef;
using dwzw::AnimHeaderDef;

// Gives each listed direction the same record: the two speeds, repeat 0, repeat frame 0 and frames
// 1 and 2. Directions not listed stay absent.
AnimDef animWithDirs(std::initializer_list<int> dirs, uint8_t minSpeed = 0, uint8_t maxSpeed = 100) {
    AnimDef a;
    for (int d : dirs) a.dirs[static_cast<size_t>(d)] = AnimDirDef{minSpeed, maxSpeed, 0, 0, {1, 2}};
    return a;
}

struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CAnimHeader> header;
    bool ok = false;
};

// The bytes move into the result before the CFile is made over them, so the buffer outlives the
// reader. The CFile itself is gone on return, so the header must have read what it needs by then.
Loaded load(std::vector<uint8_t> bytes) {
    Loaded l;
    l.bytes = std::move(bytes);
    auto f = CFile::initWithBytes(l.bytes.data(), l.bytes.size());
    l.header = std::make_unique<CAnimHeader>();
    l.ok = l.header->load(*f);
    return l;
}

Loaded load(const AnimHeaderDef& def) { return load(dwzw::animHeaderBytes(def)); }

TEST(CAnimHeader, MissingAnimationsTakeTheirSubstitutes) {
    struct Case {
        const char* what;
        int n;
        int defined;
        std::vector<int> expectedSource;  // slot -> animation it plays
    };
    const Case cases[] = {
        {"only 1 of 3", 3, 1, {1, 1, 1}},
        {"only 5 of 14", 14, 5, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"only 2 of 4: 0 takes 2, 1 takes 2, 3 takes 2", 4, 2, {2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        AnimHeaderDef def;
        def.anims.resize(static_cast<size_t>(c.n));
        def.anims[static_cast<size_t>(c.defined)] = animWithDirs({0});
        Loaded l = load(def);
        ASSERT_TRUE(l.ok) << c.what;
        EXPECT_EQ(l.header->ahAnimMax, c.n) << c.what;
        for (int i = 0; i < c.n; i++) {
            // Pointer equality: a substituted slot shares the object of its source, and only the
            // defined slot has its exists flag set. With animation 2 alone of four, slots 0, 1 and
            // 3 point to it and their flags stay 0.
            EXPECT_EQ(l.header->ahAnims[i], l.header->ahAnims[c.expectedSource[i]]) << c.what << " slot " << i;
            EXPECT_EQ(l.header->ahAnimExists[i], i == c.defined ? 1 : 0) << c.what << " slot " << i;
        }
    }
}

TEST(CAnimHeader, SubstitutionFollowsTheTableOrder) {
    // 0 and 1 exist: slot 3 tries 0 first; slot 7 tries 1 first; slot 2 tries 1.
    AnimHeaderDef def;
    def.anims.resize(8);
    def.anims[0] = animWithDirs({0});
    def.anims[1] = animWithDirs({8});
    Loaded l = load(def);
    ASSERT_TRUE(l.ok);
    CAnim* a0 = l.header->ahAnims[0];
    CAnim* a1 = l.header->ahAnims[1];
    EXPECT_NE(a0, a1);
    EXPECT_EQ(l.header->ahAnims[2], a1);
    EXPECT_EQ(l.header->ahAnims[3], a0);
    EXPECT_EQ(l.header->ahAnims[4], a0);
    EXPECT_EQ(l.header->ahAnims[7], a1);
}

TEST(CAnimHeader, NoAnimationAtAllLeavesSlotsNull) {
    AnimHeaderDef def;
    def.anims.resize(3);
    Loaded l = load(def);
    // With no animation to borrow from, the load still succeeds.
    ASSERT_TRUE(l.ok);
    for (CAnim* a : l.header->ahAnims) EXPECT_EQ(a, nullptr);
}

TEST(CAnim, NearestDirections) {
    struct Case {
        std::vector<int> present;
        int dir;
        // anTrigo holds the first present direction at rising indices, anAntiTrigo the first at
        // falling ones, both wrapping at 32; bit 0x40 marks the nearer. From 12 with 0 and 16
        // present, rising reaches 16 after 4 steps and falling reaches 0 after 12, so anTrigo is
        // 0x40 | 16 = 80 and anAntiTrigo is 0.
        uint8_t trigo;
        uint8_t antiTrigo;
    };
    const Case cases[] = {
        {{0}, 8, 0x40, 0},                               // same direction both ways: counter-clockwise marked
        {{0, 16}, 8, 16, 0},                             // halfway: neither marked
        {{0, 16}, 4, 16, 0x40 | 0},                      // clockwise nearer
        {{0, 16}, 12, 0x40 | 16, 0},                     // counter-clockwise nearer
        {{31}, 0, 0x40 | 31, 31},    {{5, 6}, 5, 0, 0},  // a present direction keeps 0
    };
    for (const auto& c : cases) {
        AnimDef a;
        for (int d : c.present) a.dirs[static_cast<size_t>(d)] = AnimDirDef{};
        AnimHeaderDef def;
        def.anims.push_back(a);
        def.anims.resize(2);  // animation 1: no fixed speed
        Loaded l = load(def);
        ASSERT_TRUE(l.ok);
        CAnim* anim = l.header->ahAnims[0];
        EXPECT_EQ(anim->anTrigo[c.dir], c.trigo) << "direction " << c.dir;
        EXPECT_EQ(anim->anAntiTrigo[c.dir], c.antiTrigo) << "direction " << c.dir;
    }
}

TEST(CAnim, FixedSpeedAnimations) {
    AnimHeaderDef def;
    for (int i = 0; i < 8; i++) def.anims.push_back(animWithDirs({0}, 20, 80));
    Loaded l = load(def);
    ASSERT_TRUE(l.ok);
    for (int i = 0; i < 8; i++) {
        // In these four slots the minimum speed is raised to the maximum, so 20..80 loads as
        // 80..80; the other slots keep their 20.
        bool fixed = i == 0 || i == 3 || i == 4 || i == 6;
        EXPECT_EQ(l.header->ahAnims[i]->anDirs[0]->adMinSpeed, fixed ? 80 : 20) << "animation " << i;
        EXPECT_EQ(l.header->ahAnims[i]->anDirs[0]->adMaxSpeed, 80) << "animation " << i;
    }
}

TEST(CAnimHeader, RoundTrip) {
    AnimHeaderDef def;
    def.anims.resize(3);
    AnimDef a;
    a.dirs[3] = AnimDirDef{10, 50, 2, 1, {7, 8, 9}};
    // A direction without frames is still a direction: it loads as an object with a count of 0,
    // whereas direction 0, which is not defined, stays null.
    a.dirs[20] = AnimDirDef{1, 2, 0, 0, {}};
    def.anims[2] = a;
    Loaded l = load(def);
    ASSERT_TRUE(l.ok);
    CAnimDir* d = l.header->ahAnims[2]->anDirs[3].get();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->adMinSpeed, 10);
    EXPECT_EQ(d->adMaxSpeed, 50);
    EXPECT_EQ(d->adRepeat, 2);
    EXPECT_EQ(d->adRepeatFrame, 1);
    EXPECT_EQ(d->adNumberOfFrame, 3);
    EXPECT_EQ(d->adFrames, (std::vector<int16_t>{7, 8, 9}));
    EXPECT_EQ(l.header->ahAnims[2]->anDirs[20]->adNumberOfFrame, 0);
    EXPECT_EQ(l.header->ahAnims[2]->anDirs[0], nullptr);
}

// Records each handle it is given and returns one fixed answer. An answer of -1 leaves the handle
// in the frame list as it is; the 9 used below replaces it.
struct Marker : IEnum {
    std::vector<int16_t> marked;
    int16_t answer = -1;
    int16_t enumerate(int16_t h) override {
        marked.push_back(h);
        return answer;
    }
};

TEST(CAnimHeader, MarksEachFrameOnceAndReplacesHandlesUnlessMinusOne) {
    AnimHeaderDef def;
    def.anims.resize(3);
    AnimDef a;
    a.dirs[0] = AnimDirDef{0, 0, 0, 0, {4, 5}};
    def.anims[1] = a;  // slots 0 and 2 share it
    Loaded l = load(def);
    Marker m;
    l.header->enumElements(&m);
    // Three slots point at one animation, yet its frames are reported once, not three times.
    EXPECT_EQ(m.marked, (std::vector<int16_t>{4, 5}));
    EXPECT_EQ(l.header->ahAnims[1]->anDirs[0]->adFrames, (std::vector<int16_t>{4, 5}));
    m.answer = 9;
    l.header->enumElements(&m);
    EXPECT_EQ(l.header->ahAnims[1]->anDirs[0]->adFrames, (std::vector<int16_t>{9, 9}));
    l.header->enumElements(nullptr);  // nothing to mark with
}

// Writes each value as 16 bits, low byte first. Negative values keep their two's complement form:
// -2 becomes FE FF.
std::vector<uint8_t> le16(std::initializer_list<int> v) {
    std::vector<uint8_t> b;
    for (int x : v) {
        b.push_back(static_cast<uint8_t>(x & 0xFF));
        b.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
    }
    return b;
}

TEST(CAnimHeader, ImpossibleRecords) {
    // The 32 offsets take 64 bytes, so a direction record placed right after the table starts at
    // offset 64 of the animation, which is byte 70 of the whole header.
    auto dirTable = [](int dirOffset) {
        std::vector<int> t(32, 0);
        t[0] = dirOffset;
        return t;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        bool animExists;
    };
    std::vector<int> shortAnim = {0, 1, 6};  // size, n = 1, animation at 6
    auto withAnim = [&](std::vector<int> dirs, std::vector<int> dirRecord) {
        std::vector<int> all = shortAnim;
        all.insert(all.end(), dirs.begin(), dirs.end());
        all.insert(all.end(), dirRecord.begin(), dirRecord.end());
        std::vector<uint8_t> b;
        for (int x : all) {
            auto s = le16({x});
            b.insert(b.end(), s.begin(), s.end());
        }
        return b;
    };
    const Case cases[] = {
        {"negative count", le16({0, -1}), false, false},
        {"count beyond the data", le16({0, 100, 4}), false, false},
        {"animation offset past the data", le16({0, 1, 400}), true, false},
        {"negative animation offset", le16({0, 1, -2}), true, false},
        {"direction table cut short", le16({0, 1, 6, 0, 0}), true, false},
        // Direction at offset 64 of the animation: speeds, repeat, repeat frame, count.
        {"negative frame count", withAnim(dirTable(64), {0, 0, 0, -3}), true, true},
        {"frame count beyond the data", withAnim(dirTable(64), {0, 0, 0, 500, 1}), true, true},
        {"direction offset past the data", withAnim(dirTable(3000), {}), true, true},
    };
    for (const auto& c : cases) {
        Loaded l = load(c.bytes);
        EXPECT_EQ(l.ok, c.ok) << c.what;
        if (!l.ok) continue;
        EXPECT_EQ(l.header->ahAnimExists[0], c.animExists ? 1 : 0) << c.what;
        if (c.animExists) {
            CAnim* a = l.header->ahAnims[0];
            // The animation counts as existing even though none of its directions could be read.
            for (auto& d : a->anDirs) EXPECT_EQ(d, nullptr) << c.what;
        }
    }
}

}  // namespace

}  // namespace application_CAnimHeader_test
