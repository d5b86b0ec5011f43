// Background collision tests of a frame of two layers: layer 0 through the
// collision mask, layer 1 through its backdrop sprites or, with the frame's
// flag 0x20, through its level objects and pasted backdrops.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "application/CRunFrame.h"
#include "dwzwriter/Routines.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CBkd2.h"
#include "runtime/CLayer.h"
#include "runtime/CRCom.h"
#include "runtime/PlayFixture.h"

namespace application_CRunFrameCollisions_test {

namespace {

using namespace dwzw;

// 20 x 10, the left half opaque, the right half transparent.
ImageRecord halfImage() {
    ImageRecord img = solidImage(20, 10, 0xFF0000FF);
    for (int y = 0; y < 10; y++)
        for (int x = 10; x < 20; x++) img.rgba[static_cast<size_t>((y * 20 + x) * 4 + 3)] = 0;
    return img;
}

struct Handles {
    int16_t half = 0, hero = 0;
};

// Layer 0: a wall at (10, 10). Layer 1: a wall at (100, 10) and a ledge
// (a platform colliding by its box) at (200, 50). Heroes in both layers.
Application twoLayers(int width, Handles& h) {
    Application a;
    a.header.gaCxWin = 300;
    a.header.gaCyWin = 100;
    h.half = a.addImage(halfImage());
    int16_t wall = a.add(Backdrop{.name = "Wall", .image = h.half, .obstacle = 1});
    int16_t ledge = a.add(QuickBackdrop{.name = "Ledge", .width = 40, .height = 20, .obstacle = 2, .colMode = 1});
    h.hero = a.add(Active{.name = "Hero", .images = {h.half}});
    a.frames.push_back({.width = width,
                        .height = 100,
                        .layers = {Layer{.nBkdLOs = 1}, Layer{.nBkdLOs = 2, .firstLOIndex = 1, .name = "Front"}},
                        .objects = {{.oi = wall, .x = 10, .y = 10},
                                    {.oi = wall, .x = 100, .y = 10, .layer = 1},
                                    {.oi = ledge, .x = 200, .y = 50, .layer = 1},
                                    {.oi = h.hero, .x = 250, .y = 0},
                                    {.oi = h.hero, .x = 250, .y = 0, .layer = 1}}});
    return a;
}

CObject* heroOfLayer(CRun& run, int16_t oi, int layer) {
    CObject* found = nullptr;
    run.forEachObject([&](CObject* o) {
        if (o->hoOi == oi && o->hoLayer == layer) found = o;
    });
    return found;
}

// The frame start always asks for the level-object tests (leFlags 0x20);
// the sprite tests are reached with the flag cleared. A frame 2048 wide
// finds its level objects through the zone grid.
struct Mode {
    const char* name;
    bool levelObjects;
    int width;
};
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class BackgroundLayers : public testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        played.emplace(twoLayers(GetParam().width, h));
        ASSERT_TRUE(played->loaded);
        played->tick();
        CRunFrame& f = *played->app.frame;
        f.leFlags = GetParam().levelObjects ? f.leFlags | 0x20 : f.leFlags & ~0x20;
    }
    Handles h;
    std::optional<PlayedApp> played;
};

TEST_P(BackgroundLayers, PointsAndRectangles) {
    CRunFrame& f = *played->app.frame;
    struct Case {
        const char* what;
        int x, y, w, h, layer, plane;  // w 0: a point
        bool hit;
    };
    const Case cases[] = {
        {"layer 0 wall, opaque half", 15, 15, 0, 0, -1, 0, true},
        {"layer 0 wall, transparent half", 25, 15, 0, 0, -1, 0, false},
        {"layer 1 wall, opaque half", 105, 15, 0, 0, -1, 0, true},
        {"layer 1 wall, transparent half", 115, 15, 0, 0, -1, 0, false},
        {"layer 1 wall asked of layer 0", 105, 15, 0, 0, 0, 0, false},
        {"layer 1 wall asked of layer 1", 105, 15, 0, 0, 1, 0, true},
        {"right edge of the layer 1 wall", 120, 15, 0, 0, 1, 0, false},
        {"ledge is no obstacle", 210, 55, 0, 0, -1, 0, false},
        {"ledge in the platform plane", 210, 55, 0, 0, -1, 1, true},
        {"a layer the frame lacks", 105, 15, 0, 0, 2, 0, false},
        {"rectangle over the transparent half", 111, 11, 8, 8, -1, 0, false},
        {"rectangle reaching the opaque half", 108, 11, 8, 8, -1, 0, true},
        {"rectangle left of the wall", 90, 11, 10, 8, 1, 0, false},
        {"rectangle on the ledge, platform plane", 230, 40, 20, 15, 1, 1, true},
    };
    for (const auto& c : cases) {
        bool got = c.w == 0 ? f.bkdCol_TestPoint(c.x, c.y, c.layer, c.plane)
                            : f.bkdCol_TestRect(c.x, c.y, c.w, c.h, c.layer, c.plane);
        EXPECT_EQ(got, c.hit) << c.what << " (" << GetParam().name << "): test of (" << c.x << "," << c.y << ") " << c.w
                              << "x" << c.h << " in layer " << c.layer << ", plane " << c.plane;
    }
}

TEST_P(BackgroundLayers, ObjectsMeetTheBackgroundOfTheirOwnLayer) {
    CRun& run = *played->app.run;
    CObject* back = heroOfLayer(run, h.hero, 0);
    CObject* front = heroOfLayer(run, h.hero, 1);
    ASSERT_TRUE(back != nullptr && front != nullptr) << "a hero in each layer";
    struct Case {
        const char* what;
        CObject* o;
        int x, y, foot, plane;
        bool hit;
    };
    const Case cases[] = {
        {"front hero on the front wall", front, 100, 10, 0, 0, true},
        {"its opaque half over the wall's transparent half", front, 110, 10, 0, 0, false},
        {"boxes overlap, shapes do not", front, 90, 10, 0, 0, false},
        {"front hero where only the back wall is", front, 10, 10, 0, 0, false},
        {"front hero on the ledge, platform plane", front, 200, 45, 0, 1, true},
        {"front hero on the ledge, obstacle plane", front, 200, 45, 0, 0, false},
        {"front hero reaching down over the wall", front, 100, 15, 0, 0, true},
        {"front hero's foot below the wall", front, 100, 15, 4, 0, false},
        {"front hero's foot reaching the wall", front, 100, 15, 6, 0, true},
        {"back hero on the back wall", back, 10, 10, 0, 0, true},
        {"back hero beside it", back, 20, 10, 0, 0, false},
        {"back hero where only the front wall is", back, 100, 10, 0, 0, false},
    };
    for (const auto& c : cases) {
        int got = run.colMask_TestObject_IXY(c.o, c.o->roc->rcImage, 0, 1, 1, c.x, c.y, c.foot, c.plane);
        EXPECT_EQ(got != 0, c.hit) << c.what << " (" << GetParam().name << "): colMask_TestObject_IXY at (" << c.x
                                   << "," << c.y << "), foot " << c.foot << ", plane " << c.plane << " gave " << got;
        if (got != 0) {
            EXPECT_EQ(got, code(cnd::collidesWithBackdrop)) << "the background event code";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BackgroundLayers,
                         testing::Values(Mode{"Sprites", false, 300}, Mode{"LevelObjects", true, 300},
                                         Mode{"ZoneGrid", true, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tested through its level objects, a pasted backdrop of another layer
// counts too, by its mask.
TEST(BackgroundLevelObjects, PastedBackdropOfAnotherLayer) {
    Handles h;
    PlayedApp p(twoLayers(300, h));
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    auto bkd = std::make_unique<CBkd2>(&run);
    bkd->img = h.half;
    bkd->x = 150;
    bkd->y = 70;
    bkd->nLayer = 1;
    bkd->obstacleType = 1;
    bkd->colMode = 1;
    run.addBackdrop2(std::move(bkd));
    CRunFrame& f = *p.app.frame;
    EXPECT_TRUE(f.bkdCol_TestPoint(155, 75, -1, 0)) << "opaque half of the pasted backdrop";
    EXPECT_FALSE(f.bkdCol_TestPoint(165, 75, -1, 0)) << "transparent half of the pasted backdrop";
    EXPECT_FALSE(f.bkdCol_TestPoint(155, 75, 0, 0)) << "pasted into layer 1, asked of layer 0";
}

// A sole (an image opaque in its lowest 2 rows of 10) tested by its lowest 5
// rows against a rail 2 rows high that colliding by its box: only the rows
// of the sole that face the rail count.
TEST(BackgroundLevelObjects, FootRowsAgainstABoxObstacle) {
    Application a;
    ImageRecord sole = solidImage(10, 10, 0xFF0000FF);
    for (size_t i = 0; i < 8 * 10; i++) sole.rgba[i * 4 + 3] = 0;
    int16_t soleImage = a.addImage(sole);
    int16_t rail = a.add(QuickBackdrop{.name = "Rail", .width = 40, .height = 2, .obstacle = 1, .colMode = 1});
    int16_t walker = a.add(Active{.name = "Walker", .images = {soleImage}});
    a.frames.push_back(
        {.width = 300,
         .height = 100,
         .layers = {Layer{}, Layer{.nBkdLOs = 1, .name = "Front"}},
         .objects = {{.oi = rail, .x = 100, .y = 50, .layer = 1}, {.oi = walker, .x = 250, .y = 0, .layer = 1}}});
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    CObject* o = heroOfLayer(run, walker, 1);
    ASSERT_NE(o, nullptr);
    struct Case {
        const char* what;
        int y, foot;
        bool hit;
    } cases[] = {
        {"rail facing the sole's transparent rows 6 and 7", 44, 5, false},
        {"rail facing the sole's opaque rows 8 and 9", 42, 5, true},
        {"rail facing rows 4 and 5, above the foot", 46, 5, false},
        {"the same without a foot", 46, 0, false},
    };
    for (const auto& c : cases) {
        int got = run.colMask_TestObject_IXY(o, o->roc->rcImage, 0, 1, 1, 100, c.y, c.foot, 0);
        EXPECT_EQ(got != 0, c.hit) << c.what << ": colMask_TestObject_IXY at (100," << c.y << "), foot " << c.foot;
    }
}

}  // namespace

}  // namespace application_CRunFrameCollisions_test
