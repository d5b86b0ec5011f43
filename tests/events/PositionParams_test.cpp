// Position parameters read into frame coordinates, a direction and a layer.
#include "events/PositionParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "events/EventRecords.h"
#include "runtime/CObjInfo.h"
#include "runtime/PlayFixture.h"

namespace events_PositionParams_test {

namespace {

// Builds position parameters byte by byte and checks what evt_ReadPositionParam makes of them.
// Each table row passes through positionParam to become raw bytes, then through the parameterized
// test, which plays a one-ship frame for a tick before it calls the reader. UNTOUCHED is the value
// the direction output starts with, so a row that expects 99 checks that the reader leaves the
// direction alone. A separate test covers a parent the frame does not have.
constexpr int UNTOUCHED = 99;

struct PositionCase {
    const char* name;
    bool relative;  // to the ship, else absolute
    uint16_t flags;
    int16_t x, y, distance, angle;
    int32_t dirMask;
    int16_t layer;
    int options;
    // When this is false the test stops after the return value, so the four expected values below
    // are not compared.
    bool ok;
    int wantX, wantY, wantDir, wantLayer;
};

// The parameter's bytes: size, kind, then the position record.
std::vector<uint8_t> positionParam(const PositionCase& c, int16_t parentOi, int16_t parentOiList) {
    // 4 bytes of header and 26 of record make 30. What is not written below stays zero, such as
    // the last four bytes of the record.
    std::vector<uint8_t> b(4 + 26, 0);
    auto put16 = [&](size_t at, int16_t v) { std::memcpy(&b[4 + at], &v, 2); };
    int16_t size = static_cast<int16_t>(b.size());
    std::memcpy(&b[0], &size, 2);
    int16_t kind = PARAM_POSITION;
    std::memcpy(&b[2], &kind, 2);
    // A parent of -1 marks the position as absolute. The list index at offset 18 is written in
    // both cases.
    put16(0, c.relative ? parentOi : -1);
    put16(2, static_cast<int16_t>(c.flags));
    put16(4, c.x);
    put16(6, c.y);
    put16(8, c.distance);
    put16(10, c.angle);
    std::memcpy(&b[4 + 12], &c.dirMask, 4);
    put16(16, 2);
    put16(18, parentOiList);
    put16(20, c.layer);
    return b;
}

// Ship at (200, 100) on layer 1 of three, facing right (direction 0); its
// action point lies 5 right of its hot spot and 2 above it.
const PositionCase kCases[] = {
    {"absolute layer above the last is the last", false, 0, 10, 20, 0, 0, 0, 7, 0, true, 10, 20, UNTOUCHED, 2},
    {"absolute layer kept", false, 0, 10, 20, 0, 0, 0, 1, 0, true, 10, 20, UNTOUCHED, 1},
    {"absolute negative layer is the first, mended", false, 0, 10, 20, 0, 0, 0, -3, 0, true, 10, 20, UNTOUCHED, 0},
    {"absolute with options takes the mask's one direction", false, 0, 1, 2, 0, 0, 1 << 5, 0, 0x10, true, 1, 2, 5, 0},
    {"absolute without direction", false, 0x0008, 1, 2, 0, 0, 1 << 5, 0, 0x10, true, 1, 2, -1, 0},
    {"outside the kill area", false, 0, -30000, 0, 0, 0, 0, 0, POSOPT_KILLAREA, false, 0, 0, 0, 0},
    {"relative offset on the parent's layer", true, 0, 5, -7, 0, 0, 1 << 3, 0, POSOPT_DIRECTION, true, 205, 93, 3, 1},
    {"offset from the parent's action point", true, 0x0002, 5, -7, 0, 0, 0, 0, 0, true, 210, 91, UNTOUCHED, 1},
    {"polar, direction 4", true, 0x0001, 0, 0, 100, 4, 0, 0, 0, true, 270, 30, UNTOUCHED, 1},
    {"polar, direction 8", true, 0x0001, 0, 0, 100, 8, 0, 0, 0, true, 200, 0, UNTOUCHED, 1},
    {"polar, direction 0", true, 0x0001, 0, 0, 100, 0, 0, 0, 0, true, 300, 100, UNTOUCHED, 1},
    {"the parent's direction", true, 0x0004, 0, 0, 0, 0, 1 << 3, 0, POSOPT_DIRECTION, true, 200, 100, 0, 1},
    {"relative without direction", true, 0x0008, 0, 0, 0, 0, 1 << 3, 0, POSOPT_DIRECTION, true, 200, 100, -1, 1},
};

// The polar rows count 32 directions to a turn, from the right towards the top. Direction 4 is 45
// degrees, where a distance of 100 gives 70.7 each way, cut to 70, so (200, 100) becomes (270,
// 30).
class PositionParams : public testing::TestWithParam<PositionCase> {};

dwzw::Application shipFrame(int16_t* ship) {
    dwzw::Application a;
    dwzw::ImageRecord img = dwzw::solidImage(8, 8, 0xFFFFFFFF);
    // Hot spot (2, 4) and action point (7, 2) differ by (5, -2). The action point row adds this to
    // its own offset: 200 + 5 + 5 = 210 and 100 - 2 - 7 = 91.
    img.xSpot = 2;
    img.ySpot = 4;
    img.xAP = 7;
    img.yAP = 2;
    int16_t image = a.addImage(img);
    *ship = a.add(dwzw::Active{.name = "Ship", .images = {image}});
    a.frames.push_back({.layers = {dwzw::Layer{}, dwzw::Layer{}, dwzw::Layer{}},
                        .objects = {{.oi = *ship, .x = 200, .y = 100, .layer = 1}}});
    return a;
}

TEST_P(PositionParams, ReadIntoTheFrame) {
    const PositionCase& c = GetParam();
    int16_t ship = 0;
    PlayedApp played(shipFrame(&ship));
    ASSERT_TRUE(played.loaded);
    ASSERT_TRUE(played.tick());
    CRun* run = played.app.run.get();
    int16_t oiList = -1;
    // The record needs the ship's index in the run's list as well as its object number, so the
    // list is searched for it. Empty slots are skipped.
    for (size_t i = 0; i < run->rhOiList.size(); i++)
        if (run->rhOiList[i] && run->rhOiList[i]->oilOi == ship) oiList = static_cast<int16_t>(i);
    ASSERT_GE(oiList, 0);
    ASSERT_EQ(run->getDir(run->objectAt(0)), 0) << "the ship faces right";
    std::vector<uint8_t> bytes = positionParam(c, ship, oiList);
    // A new event and action pass: no object info is current.
    run->rhEvtProg->rh2EventCount++;
    run->rhEvtProg->rh2ActionCount++;
    // No row expects layer -5, so an output the reader failed to write would show up.
    int x = 0, y = 0, dir = UNTOUCHED, layer = -5;
    // Starts as true, so that the final check proves the reader cleared it.
    bool repeat = true;
    bool ok = evt_ReadPositionParam(run, reinterpret_cast<eventParam*>(bytes.data()), c.options, &x, &y, &dir, &repeat,
                                    &layer);
    ASSERT_EQ(ok, c.ok) << "evt_ReadPositionParam answered";
    if (!ok) return;
    EXPECT_EQ(x, c.wantX) << "x";
    EXPECT_EQ(y, c.wantY) << "y";
    EXPECT_EQ(dir, c.wantDir) << "direction";
    EXPECT_EQ(layer, c.wantLayer) << "layer";
    EXPECT_FALSE(repeat) << "one parent: nothing to repeat";
}

INSTANTIATE_TEST_SUITE_P(Events, PositionParams, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PositionCase>& info) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores, and must
                             // differ. The digits keep the polar rows apart: "polardirection4" and
                             // "polardirection8".
                             for (const char* p = info.param.name; *p != 0; p++)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

TEST(PositionParams, RelativeToAnObjectInfoWithoutObjectsFails) {
    dwzw::Application a;
    int16_t ship = 0;
    a = shipFrame(&ship);
    PlayedApp played(a);
    ASSERT_TRUE(played.tick());
    CRun* run = played.app.run.get();
    // Only the relative flag matters here, because it makes positionParam write the parent's
    // number. The options are passed to the reader directly, not taken from this case.
    PositionCase c{"", true, 0, 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0};
    // An object-info index the frame does not have.
    std::vector<uint8_t> bytes = positionParam(c, 77, 40);
    int x = 0, y = 0, dir = 0;
    bool repeat = false;
    EXPECT_FALSE(
        evt_ReadPositionParam(run, reinterpret_cast<eventParam*>(bytes.data()), 0x11, &x, &y, &dir, &repeat, nullptr));
}

}  // namespace

}  // namespace events_PositionParams_test
