/*
 * Writes movement lists with dwzw, loads them into a CMoveDefList and checks the class and fields
 * of the definitions. load sets the string mode on the CFile before the list reads from it, and as
 * then casts one entry. A bad movement count fails the whole list and leaves it empty, whereas a
 * record that can't be read is replaced by a CMoveDefStatic, so the count and the order of the
 * other movements hold. Type 7, which has no class of its own, is kept as a plain CMoveDef.
 */
#include "application/CMoveDef.h"

#include <gtest/gtest.h>

#include "dwzwriter/ObjectInfos.h"
#include "services/CFile.h"

namespace application_CMoveDef_test {

namespace {

using namespace dwzw;

struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CMoveDefList> list;
    bool ok = false;
};

// setUnicode must come before the list is loaded: it decides whether strings are read as 8-bit or
// 16-bit text, and has to match the mode the bytes were written in.
Loaded load(std::vector<uint8_t> bytes, bool unicode) {
    Loaded l;
    l.bytes = std::move(bytes);
    auto f = CFile::initWithBytes(l.bytes.data(), l.bytes.size());
    f->setUnicode(unicode);
    l.list = std::make_unique<CMoveDefList>();
    l.ok = l.list->load(*f);
    return l;
}

// Casts with dynamic_cast, which would also accept a class derived from T; tests that need the
// exact class compare typeid instead.
template <class T>
T* as(const Loaded& l, int i) {
    auto* p = dynamic_cast<T*>(l.list->get(i));
    EXPECT_NE(p, nullptr) << "movement " << i << " has the wrong class";
    return p;
}

TEST(CMoveDefList, EveryKindRoundTripsInBothStringModes) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "16-bit" : "8-bit");
        // The step values agree with each other when a sinus or cosinus of 16384 counts as 1: in
        // s1, length 64 * -16384 / 16384 gives dy = -64, and in s2, 32 * 16384 / 16384 gives dx =
        // 32.
        PathStepDef s1{.speed = 10, .dir = 8, .dy = -64, .sinus = -16384, .length = 64, .pause = 5, .name = "Start"};
        PathStepDef s2{.speed = 20, .dx = 32, .cosinus = 16384, .length = 32, .padding = 7};  // no name; padding
        PathStepDef s3{
            .speed = 30, .dir = 16, .dx = -8, .cosinus = -16384, .length = 8, .pause = 1, .name = "\xC3\xA9t\xC3\xA9"};
        MovementDef stat = Stationary{.start = {.dirs = 0x11, .moving = false, .control = 1, .opt = 1}};
        std::vector<MovementDef> defs = {
            stat,
            Mouse{.dx = -10, .fx = 10, .dy = -20, .fy = 20, .flags = 3},
            Race{.speed = 50, .acc = 10, .dec = 20, .rot = 30, .bounceMult = 4, .angles = 1, .okReverse = 1},
            EightDirections{.speed = 60, .acc = 11, .dec = 21, .bounceMult = 5, .dirs = 0x55},
            Ball{.speed = 70, .bounce = 2, .angles = 1, .security = 50, .decelerate = 9},
            Path{.minSpeed = 10, .maxSpeed = 90, .loop = true, .reverse = true, .steps = {s1, s2, s3}},
            Platform{.speed = 40, .acc = 12, .dec = 22, .jumpControl = 1, .gravity = 5, .jump = 30},
            ExtensionMovement{.module = "Physics.mvx", .id = 77, .data = {1, 2, 3, 4}},
        };
        Loaded l = load(movementListBytes(defs, unicode), unicode);
        ASSERT_TRUE(l.ok);
        ASSERT_EQ(l.list->nMovements, 8);

        auto* s = as<CMoveDefStatic>(l, 0);
        EXPECT_EQ(s->mvType, 0);
        EXPECT_EQ(s->mvControl, 1);
        EXPECT_EQ(s->mvMoveAtStart, 0);
        EXPECT_EQ(s->mvDirAtStart, 0x11);
        EXPECT_EQ(s->mvOpt, 1);

        auto* mouse = as<CMoveDefMouse>(l, 1);
        EXPECT_EQ(mouse->mmDx, -10);
        EXPECT_EQ(mouse->mmFx, 10);
        EXPECT_EQ(mouse->mmDy, -20);
        EXPECT_EQ(mouse->mmFy, 20);
        EXPECT_EQ(mouse->mmFlags, 3);

        auto* race = as<CMoveDefRace>(l, 2);
        EXPECT_EQ(race->mrSpeed, 50);
        EXPECT_EQ(race->mrRot, 30);
        EXPECT_EQ(race->mrOkReverse, 1);

        // EightDirections loads as CMoveDefGeneric, where its dirs value arrives as mgDir.
        auto* gen = as<CMoveDefGeneric>(l, 3);
        EXPECT_EQ(gen->mgSpeed, 60);
        EXPECT_EQ(gen->mgBounceMult, 5);
        EXPECT_EQ(gen->mgDir, 0x55);

        auto* ball = as<CMoveDefBall>(l, 4);
        EXPECT_EQ(ball->mbSpeed, 70);
        EXPECT_EQ(ball->mbDecelerate, 9);

        auto* path = as<CMoveDefPath>(l, 5);
        EXPECT_EQ(path->mtNumber, 3);
        EXPECT_EQ(path->mtMinSpeed, 10);
        EXPECT_EQ(path->mtMaxSpeed, 90);
        EXPECT_EQ(path->mtLoop, 1);
        // The definition does not set this one, so it is 0 between two fields that are 1; flags
        // read in the wrong order would show up here.
        EXPECT_EQ(path->mtRepos, 0);
        EXPECT_EQ(path->mtReverse, 1);
        ASSERT_EQ(path->steps.size(), 3u);
        EXPECT_EQ(path->steps[0]->mdSpeed, 10);
        EXPECT_EQ(path->steps[0]->mdDir, 8);
        EXPECT_EQ(path->steps[0]->mdDy, -64);
        EXPECT_EQ(path->steps[0]->mdSinus, -16384);
        EXPECT_EQ(path->steps[0]->mdLength, 64);
        EXPECT_EQ(path->steps[0]->mdPause, 5);
        EXPECT_EQ(path->steps[0]->mdName, u"Start");
        // A step larger than its fields: the next one is still found.
        EXPECT_EQ(path->steps[1]->mdName, u"");
        EXPECT_EQ(path->steps[1]->mdDx, 32);
        EXPECT_EQ(path->steps[2]->mdSpeed, 30);
        EXPECT_EQ(path->steps[2]->mdDx, -8);
        // The UTF-8 bytes given in s3 come back as the same UTF-16 text in both string modes.
        EXPECT_EQ(path->steps[2]->mdName, u"\u00E9t\u00E9");

        auto* plat = as<CMoveDefPlatform>(l, 6);
        EXPECT_EQ(plat->mpSpeed, 40);
        EXPECT_EQ(plat->mpJump, 30);

        auto* ext = as<CMoveDefExtension>(l, 7);
        // The last four characters, here ".mvx", are cut from the module name. A name shorter than
        // four is kept whole, as "ab" is in the Cases test.
        EXPECT_EQ(ext->moduleName, u"Physics");
        EXPECT_EQ(ext->mvtID, 77);
        EXPECT_EQ(ext->length, 4);
        EXPECT_EQ(ext->data, (std::vector<uint8_t>{1, 2, 3, 4}));
    }
}

TEST(CMoveDefList, Cases) {
    struct Case {
        const char* what;
        std::vector<MovementDef> defs;
        bool ok;
        int n;
        // May be null, as for the empty list, where the result and the counts are all there is to
        // check.
        std::function<void(const Loaded&)> check;
    };
    MovementDef type7 = Stationary{};
    type7.type = 7;
    type7.control = 2;
    // Type 7 has no class to hold these values, so only the type and control fields are checked
    // after the load.
    type7.shorts = {1, 2, 3};
    MovementDef shortName = ExtensionMovement{.module = "ab", .id = 1};
    MovementDef shortLength = ExtensionMovement{.module = "X.mvx", .id = 1, .data = {9, 9}};
    // An extension record of length 26 has no data, so a length of 20 would come out as -6 bytes;
    // the loaded length is 0 instead.
    shortLength.lengthOverride = 20;  // below the kind's header
    const EightDirections generic{.speed = 1, .acc = 2, .dec = 3, .bounceMult = 4, .dirs = 5};
    MovementDef pastData = generic;
    pastData.recordOffsetOverride = 100000;
    MovementDef headerOnly = generic;
    headerOnly.lengthOverride = 4;
    MovementDef negativeSteps = Path{.minSpeed = 1, .maxSpeed = 2};
    const std::vector<Case> cases = {
        {"no movement", {}, true, 0, nullptr},
        {"type 7: base definition, common fields only",
         {type7},
         true,
         1,
         [](const Loaded& l) {
             CMoveDef* d = l.list->get(0);
             EXPECT_EQ(typeid(*d), typeid(CMoveDef));
             EXPECT_EQ(d->mvType, 7);
             EXPECT_EQ(d->mvControl, 2);
         }},
        {"extension of length 26 has no data",
         {ExtensionMovement{.module = "M.mvx", .id = 3}},
         true,
         1,
         [](const Loaded& l) {
             auto* e = dynamic_cast<CMoveDefExtension*>(l.list->get(0));
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->length, 0);
             EXPECT_TRUE(e->data.empty());
         }},
        {"module name shorter than 4 is kept",
         {shortName},
         true,
         1,
         [](const Loaded& l) { EXPECT_EQ(dynamic_cast<CMoveDefExtension*>(l.list->get(0))->moduleName, u"ab"); }},
        {"extension length below its header: no data",
         {shortLength},
         true,
         1,
         [](const Loaded& l) {
             auto* e = dynamic_cast<CMoveDefExtension*>(l.list->get(0));
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->length, 0);
         }},
        {"record past the data becomes static",
         {pastData, Ball{.speed = 1, .bounce = 2, .angles = 3, .security = 4, .decelerate = 5}},
         true,
         2,
         [](const Loaded& l) {
             EXPECT_EQ(typeid(*l.list->get(0)), typeid(CMoveDefStatic));
             EXPECT_EQ(l.list->get(0)->mvType, 0);
             // The second movement keeps its place and its type, so a bad record costs the list
             // only that one entry.
             EXPECT_EQ(l.list->get(1)->mvType, 4);
         }},
        {"record shorter than its header becomes static",
         {headerOnly},
         true,
         1,
         [](const Loaded& l) { EXPECT_EQ(typeid(*l.list->get(0)), typeid(CMoveDefStatic)); }},
    };
    for (const auto& c : cases) {
        for (bool unicode : {false, true}) {
            Loaded l = load(movementListBytes(c.defs, unicode), unicode);
            EXPECT_EQ(l.ok, c.ok) << c.what;
            EXPECT_EQ(l.list->nMovements, c.n) << c.what;
            EXPECT_EQ(l.list->moveList.size(), static_cast<size_t>(c.n)) << c.what;
            if (c.check) c.check(l);
        }
    }
}

TEST(CMoveDefList, ImpossibleCountsAndTruncatedKindData) {
    // Negative and oversized movement counts.
    for (int32_t n : {-1, 0x10000000, 3}) {
        ByteWriter w;
        w.i32(n);
        Loaded l = load(w.bytes(), false);
        EXPECT_FALSE(l.ok) << n;
        EXPECT_EQ(l.list->nMovements, 0);
    }
    // A path whose step count is negative, and one whose steps run past the data.
    MovementDef p = Path{.minSpeed = 1, .maxSpeed = 2, .steps = {PathStepDef{}}};
    std::vector<uint8_t> bytes = movementListBytes({p}, false);
    // Offset of the path's own data, which starts with the 16-bit step count. The loop overwrites
    // its low byte and then its high byte: 400 is 0x0190, stored as 90 01.
    size_t kind = 4 + 16 + 12;
    for (int16_t steps : {int16_t(-2), int16_t(400)}) {
        std::vector<uint8_t> b = bytes;
        b[kind] = static_cast<uint8_t>(steps & 0xFF);
        b[kind + 1] = static_cast<uint8_t>((steps >> 8) & 0xFF);
        Loaded l = load(b, false);
        // The load succeeds: only the path is given up, not the list.
        ASSERT_TRUE(l.ok);
        ASSERT_EQ(l.list->nMovements, 1);
        EXPECT_EQ(typeid(*l.list->get(0)), typeid(CMoveDefStatic)) << steps;
    }
    // Kind data cut by the end of the data.
    std::vector<uint8_t> cut =
        movementListBytes({Platform{.speed = 1, .acc = 2, .dec = 3, .jumpControl = 4, .gravity = 5, .jump = 6}}, false);
    // The record still declares its full length, but the last 3 bytes are no longer there.
    cut.resize(cut.size() - 3);
    Loaded l = load(cut, false);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(typeid(*l.list->get(0)), typeid(CMoveDefStatic));
}

}  // namespace

}  // namespace application_CMoveDef_test
