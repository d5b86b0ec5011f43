// The objects under a point of the window: sprites by box then mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwzwriter/Routines.h"
#include "graphics/CSpriteGen.h"
#include "runtime/PlayFixture.h"

namespace runtime_CRunMouse_test {

namespace {

// A 20x20 image whose left half is opaque; "Half" shows it at (100, 50),
// named by a click-on-object event so that its sprite collides.
dwzw::Application halfFrame() {
    using namespace dwzw;
    Application a;
    ImageRecord half = solidImage(20, 20, 0x40C040FF);
    for (int y = 0; y < 20; y++)
        for (int x = 10; x < 20; x++) half.rgba[static_cast<size_t>((y * 20 + x) * 4 + 3)] = 0;
    int16_t image = a.addImage(half);
    int16_t active = a.add(Active{.name = "Half", .images = {image}});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(
        {.conditions = {condition(cnd::clickOnObject, 0, {shortParam(32, 0), objectParam(active, kind::active)})}});
    Frame f{.objects = {{.oi = active, .x = 100, .y = 50}}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

struct PointCase {
    const char* name;
    int x, y;
    bool hit;
};

const PointCase kPoints[] = {
    {"opaque pixel", 105, 55, true},   {"top-left corner", 100, 50, true}, {"last opaque row", 109, 69, true},
    {"below the box", 109, 70, false}, {"left of the box", 99, 55, false}, {"transparent half", 115, 55, false},
};

TEST(CRunMouse, SpritesUnderAPointByTheirMask) {
    PlayedApp played(halfFrame());
    ASSERT_TRUE(played.loaded);
    ASSERT_TRUE(played.tick());
    CRun* run = played.app.run.get();
    ASSERT_EQ(run->rhNObjects, 1);
    // Collisions by mask, as a frame's loop asks for them.
    run->getSpriteGen()->winSetColMode(1);
    std::vector<CObject*> found;
    for (const PointCase& c : kPoints) {
        run->objectsUnderPoint(c.x, c.y, found);
        EXPECT_EQ(found.size(), c.hit ? 1u : 0u) << c.name << ": objectsUnderPoint(" << c.x << ", " << c.y << ")";
    }
    // Box collisions ignore the mask.
    run->getSpriteGen()->winSetColMode(0);
    run->objectsUnderPoint(115, 55, found);
    EXPECT_EQ(found.size(), 1u) << "the transparent half in box mode";
    // A destroyed object is never under the point.
    run->objectAt(0)->hoFlags |= HOF_DESTROYED;
    run->objectsUnderPoint(105, 55, found);
    EXPECT_TRUE(found.empty()) << "a destroyed object was found";
    run->objectAt(0)->hoFlags &= ~HOF_DESTROYED;
}

TEST(CRunMouse, ScrolledWindowMovesThePoint) {
    PlayedApp played(halfFrame());
    ASSERT_TRUE(played.tick());
    CRun* run = played.app.run.get();
    run->rhWindowX = 100;
    run->rhWindowY = 50;
    std::vector<CObject*> found;
    run->objectsUnderPoint(5, 5, found);
    EXPECT_EQ(found.size(), 1u) << "window point (5, 5) with the window at (100, 50)";
    run->rhWindowX = run->rhWindowY = 0;
}

// An object without a sprite is found by its box, unless it is hidden.
TEST(CRunMouse, HiddenObjectWithoutSpriteIsNeverUnderThePoint) {
    dwzw::Frame f;
    f.objects.push_back({.oi = 1, .x = 40, .y = 30});
    PlayedApp played(objectApp({dwzw::objectInfo(dwzw::Plain{.handle = 1, .name = "Bare", .oeFlags = 0})}, f));
    ASSERT_TRUE(played.loaded);
    ASSERT_TRUE(played.tick());
    CRun* run = played.app.run.get();
    CObject* o = run->objectAt(0);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->hoFlags & (HOF_REALSPRITE | HOF_OWNERDRAW), 0);
    o->hoImgWidth = 10;
    o->hoImgHeight = 10;
    std::vector<CObject*> found;
    run->objectsUnderPoint(45, 35, found);
    EXPECT_EQ(found.size(), 1u) << "the shown object's box holds the point";
    o->hoFlags |= HOF_HIDDEN;
    run->objectsUnderPoint(45, 35, found);
    EXPECT_TRUE(found.empty()) << "a hidden object was found";
}

}  // namespace

}  // namespace runtime_CRunMouse_test
