// Background draw operations: clearing the bitmap, and the collision effect
// of a pasted image on the planes and the ladders of layer 0 by obstacle type.
#include "graphics/CBackDraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "application/CRunFrame.h"
#include "graphics/CBitmap.h"
#include "graphics/CColMask.h"
#include "runtime/PlayFixture.h"

namespace graphics_CBackDraw_test {

namespace {

using namespace dwzw;

// 20 x 10 with its hot spot at (5, 2), the left half opaque.
ImageRecord pasteImage() {
    ImageRecord img = solidImage(20, 10, 0x00FF00FF);
    img.xSpot = 5;
    img.ySpot = 2;
    // Zeroing the fourth byte of columns 10 to 19 makes the right half transparent. Pasted at x =
    // 105 the image starts at 105 - 5 = 100, so the probes at x = 115 fall on column 15, in this
    // half, and tell a paste by shape from a paste by rectangle.
    for (int y = 0; y < 10; y++)
        for (int x = 10; x < 20; x++) img.rgba[static_cast<size_t>((y * 20 + x) * 4 + 3)] = 0;
    return img;
}

// Carries the image handle out of wallGame, which fills it while building the application. It
// stays -1 until then, so a test must call wallGame before it reads paste.
struct Handles {
    int16_t paste = -1;
};

// A wall (obstacle, both planes) over (100, 40)-(140, 60), a ladder over
// (150, 10)-(160, 40) and a ledge that makes the frame keep a platform plane.
Application wallGame(Handles& h, bool withObstacles = true) {
    Application a;
    a.header.gaCxWin = 200;
    a.header.gaCyWin = 100;
    h.paste = a.addImage(pasteImage());
    int16_t solid = a.addImage(solidImage(40, 20, 0xFF0000FF));
    int16_t wall = a.add(Backdrop{.name = "Wall", .image = solid, .obstacle = 1});
    int16_t ledge = a.add(QuickBackdrop{.name = "Ledge", .width = 20, .height = 4, .obstacle = 2, .colMode = 1});
    int16_t ladder = a.add(QuickBackdrop{.name = "Ladder", .width = 10, .height = 30, .obstacle = 3});
    int16_t decor = a.add(QuickBackdrop{.name = "Decor", .width = 10, .height = 10});
    // The bank loads the images the frame's objects show.
    int16_t stamp = a.add(Active{.name = "Stamp", .images = {h.paste}});
    Frame f{.width = 200, .height = 100};
    if (withObstacles) {
        // nBkdLOs equals the number of backdrops at the head of the object list: three here, one
        // in the other branch. The stamp is an Active and comes after them, so keep count and
        // order in step when adding a backdrop.
        f.layers = {Layer{.nBkdLOs = 3}};
        f.objects = {{.oi = wall, .x = 100, .y = 40},
                     {.oi = ledge, .x = 0, .y = 90},
                     {.oi = ladder, .x = 150, .y = 10},
                     {.oi = stamp, .x = 190, .y = 90}};
    } else {
        // The decor sets no obstacle type, which leaves the frame without a collision mask.
        // LaddersWithoutACollisionMask asserts this before it pastes.
        f.layers = {Layer{.nBkdLOs = 1}};
        f.objects = {{.oi = decor, .x = 0, .y = 0}, {.oi = stamp, .x = 190, .y = 90}};
    }
    a.frames.push_back(f);
    return a;
}

// An absent ladder comes back as a rectangle with no width, so right > left is the whole test.
bool ladderAt(CRun& run, int x, int y) {
    CRect r = run.y_GetLadderAt(0, x, y);
    return r.right > r.left;
}

// One point to look at after the paste, with the answer expected there. Plane 0 holds the
// obstacles and plane 1 the platforms.
struct Probe {
    int x, y, plane;  // plane -1: a ladder of layer 0
    bool set;
};

// One paste and the points it must change or leave alone. With missingImage the paste names handle
// 99, which the bank does not hold, in place of the real image.
struct PasteCase {
    const char* what;
    int16_t typeObst;
    int x, y;  // the hot spot
    bool missingImage;
    std::vector<Probe> probes;
};

// Runs each paste on the same starting frame and reads single points back. For the platform type
// the strip covers rows 40 to 45 of plane 1, so (102, 45) is set and (102, 46) is clear. Row 50
// lies just under the image and must keep the wall.
TEST(CBackDraw, PasteByObstacleTypeChangesPlanesAndLadders) {
    // Pasted at (105, 42) the image covers (100, 40)-(120, 50); its opaque
    // half is (100, 40)-(110, 50), over the wall.
    const PasteCase cases[] = {
        {"none: the opaque shape leaves both planes",
         0,
         105,
         42,
         false,
         {{102, 45, 0, false}, {102, 45, 1, false}, {115, 45, 0, true}, {102, 55, 0, true}, {155, 20, -1, true}}},
        {"none: a ladder met by the rectangle goes", 0, 155, 12, false, {{155, 20, -1, false}, {102, 45, 0, true}}},
        {"obstacle: the shape sets both planes",
         1,
         15,
         52,
         false,
         {{12, 55, 0, true}, {12, 55, 1, true}, {25, 55, 0, false}, {25, 55, 1, false}}},
        {"platform: cleared, then a six-row strip on top",
         2,
         105,
         42,
         false,
         {{102, 40, 0, false},
          {102, 40, 1, true},
          {102, 45, 1, true},
          {102, 46, 1, false},
          {102, 49, 0, false},
          {115, 45, 0, true},
          {102, 50, 0, true}}},
        {"ladder: a ladder over the rectangle, cleared planes",
         3,
         105,
         42,
         false,
         {{110, 45, -1, true},
          {99, 45, -1, false},
          {115, 45, 0, false},
          {115, 45, 1, false},
          {102, 45, 0, false},
          {102, 50, 0, true}}},
        {"type 4 changes nothing",
         4,
         105,
         42,
         false,
         {{102, 45, 0, true}, {115, 45, 0, true}, {110, 45, -1, false}, {155, 20, -1, true}}},
        {"an image missing from the bank changes nothing",
         0,
         155,
         12,
         true,
         {{155, 20, -1, true}, {152, 15, 0, false}}},
    };
    // The game is built anew for each case because a paste alters the planes and ladders, and the
    // next case would start from the altered frame.
    for (const PasteCase& c : cases) {
        Handles h;
        PlayedApp p(wallGame(h));
        ASSERT_TRUE(p.loaded);
        p.tick();
        CRun& run = *p.app.run;
        CColMask* cm = p.app.frame->colMask.get();
        ASSERT_NE(cm, nullptr) << c.what;
        // Without this check a probe that expects a cleared point would also pass on a frame where
        // the wall was never drawn.
        ASSERT_TRUE(cm->testPoint(102, 45, 0)) << c.what << ": the wall is in place before the paste";
        CBackDrawPaste paste;
        paste.img = c.missingImage ? int16_t{99} : h.paste;
        paste.x = c.x;
        paste.y = c.y;
        paste.typeObst = c.typeObst;
        // No bitmap is given: the cases look only at the collision planes and the ladders.
        paste.execute(&run, nullptr);
        for (const Probe& pr : c.probes) {
            const bool got = pr.plane < 0 ? ladderAt(run, pr.x, pr.y) : cm->testPoint(pr.x, pr.y, pr.plane);
            EXPECT_EQ(got, pr.set) << c.what << ": " << (pr.plane < 0 ? "ladder" : "plane " + std::to_string(pr.plane))
                                   << " at (" << pr.x << ", " << pr.y << ")";
        }
    }
}

// Without planes to write to, a paste must still add and remove ladders. At (55, 32) less the hot
// spot (5, 2), the image covers (50, 30)-(70, 40). The ladder takes that whole rectangle: the
// point (60, 35) is in it although it falls on transparent column 10.
TEST(CBackDraw, LaddersWithoutACollisionMask) {
    Handles h;
    PlayedApp p(wallGame(h, false));
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    ASSERT_EQ(p.app.frame->colMask, nullptr) << "a frame without obstacles has no collision mask";
    CBackDrawPaste paste;
    paste.img = h.paste;
    paste.x = 55;
    paste.y = 32;
    paste.typeObst = 3;
    paste.execute(&run, nullptr);
    CRect r = run.y_GetLadderAt(0, 60, 35);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 70);
    EXPECT_EQ(r.bottom, 40);
    // The same operation object is reused, so the position stays at (55, 32) and the obstacle
    // lands right on the ladder.
    paste.typeObst = 1;
    paste.execute(&run, nullptr);
    EXPECT_TRUE(ladderAt(run, 60, 35)) << "an obstacle paste leaves ladders alone";
    paste.typeObst = 0;
    // The image now covers (40, 30)-(60, 40) and overlaps just the left half of the ladder. The
    // point (60, 35) is outside that rectangle, whose right edge is excluded, so the check shows
    // that the ladder goes as a whole.
    paste.x = 45;
    paste.execute(&run, nullptr);
    EXPECT_FALSE(ladderAt(run, 60, 35)) << "a paste of type 0 removes the ladder it meets";
}

TEST(CBackDraw, ClearsFillTheWindowOrTheZone) {
    Handles h;
    PlayedApp p(wallGame(h));
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    // The window is made smaller than the 40 x 30 bitmap so that a clear limited to the window can
    // be told from one that fills the bitmap.
    p.app.frame->leEditWinWidth = 30;
    p.app.frame->leEditWinHeight = 20;
    auto bitmap = CBitmap::initWithoutContext(40, 30);
    CBackDrawCls cls;
    cls.color = 0x112233;  // red 0x11, green 0x22, blue 0x33
    cls.execute(&run, bitmap.get());
    struct Pixel {
        int x, y;
        uint32_t value;
    };
    const uint32_t filled = 0x00332211u;  // bytes red 0x11, green 0x22, blue 0x33, fourth 0
    for (const Pixel& px : {Pixel{0, 0, filled}, Pixel{29, 19, filled}, Pixel{30, 19, 0}, Pixel{29, 20, 0}})
        EXPECT_EQ(bitmap->pixel(px.x, px.y), px.value) << "clear all, pixel (" << px.x << ", " << px.y << ")";

    // x2 and y2 are excluded: columns 5 to 7 and rows 22 to 24 are painted. The zone lies below
    // the 20 rows of the window, so it also shows that a zone is not cut to the window.
    CBackDrawClsZone zone;
    zone.color = 0xFF0000;
    zone.x1 = 5;
    zone.x2 = 8;
    zone.y1 = 22;
    zone.y2 = 25;
    zone.execute(&run, bitmap.get());
    const uint32_t red = 0x000000FFu;
    for (const Pixel& px : {Pixel{5, 22, red}, Pixel{7, 24, red}, Pixel{8, 24, 0}, Pixel{7, 25, 0}, Pixel{4, 22, 0},
                            Pixel{5, 19, filled}, Pixel{5, 21, 0}})
        EXPECT_EQ(bitmap->pixel(px.x, px.y), px.value) << "clear zone, pixel (" << px.x << ", " << px.y << ")";

    // A zone from the far left to the far right fills the whole bitmap.
    zone.color = 0x00FF00;
    // The distance between these two edges does not fit in 32 bits, so a width computed as a plain
    // int difference would overflow.
    zone.x1 = INT32_MIN;
    zone.x2 = INT32_MAX;
    zone.y1 = INT32_MIN;
    zone.y2 = INT32_MAX;
    zone.execute(&run, bitmap.get());
    EXPECT_EQ(bitmap->pixel(0, 0), 0x0000FF00u);
    EXPECT_EQ(bitmap->pixel(39, 29), 0x0000FF00u);
    // A zone whose right edge is left of its left edge fills nothing.
    zone.color = 0xFF0000;
    // The pixel tested below, (7, 5), lies between the two edges: swapping them would turn it red.
    zone.x1 = 10;
    zone.x2 = 5;
    zone.y1 = 0;
    zone.y2 = 10;
    zone.execute(&run, bitmap.get());
    EXPECT_EQ(bitmap->pixel(7, 5), 0x0000FF00u);
}

// Passes a null run, which works only as long as the base operation does not use it.
TEST(CBackDraw, BaseOperationDoesNothing) {
    auto bitmap = CBitmap::initWithoutContext(4, 4);
    CBackDraw op;
    op.execute(nullptr, bitmap.get());
    EXPECT_EQ(bitmap->pixel(0, 0), 0u);
}

}  // namespace

}  // namespace graphics_CBackDraw_test
