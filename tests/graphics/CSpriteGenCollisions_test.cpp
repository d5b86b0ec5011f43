/*
 * Tests which sprite the collision queries find for a point, a rectangle or an image. The first
 * part builds a small fixed scene anew for each case, sets the collision mode, asks one query and
 * compares the letter of the sprite found, with a dash for none. The second part makes random
 * images, turns and scales, reads the same masks pixel by pixel, and expects the queries to agree
 * with that slower answer. Sprites are kept apart by layer and flags, so most table cases can hit
 * only one of them.
 */
#include <gtest/gtest.h>

#include <random>

#include "graphics/CMask.h"
#include "graphics/IDrawable.h"
#include "graphics/SpriteSceneSupport.h"

namespace graphics_CSpriteGenCollisions_test {

namespace {

// An L: the left 5 columns and the lowest 5 rows of a 20 x 20 image, hot
// spot in the middle. A full 10 x 10 block, hot spot top-left. A 20 x 20
// platform opaque from row 4 down.
struct Scene : SpriteScene {
    int16_t L, block, plat;
    // A and B share the box from 90 to 110 both ways. A covers its left columns and lowest rows;
    // B, turned by 90 degrees and in layer 1, covers the right columns and lowest rows. A point at
    // the top thus tells them apart and one at the bottom left hits both. C, D and P stand 100
    // pixels apart, so they never interfere.
    Scene() {
        L = addTestImage(bank, 20, 20, 10, 10, [](int x, int y) { return x < 5 || y >= 15; });
        block = addTestImage(bank, 10, 10, 0, 0, [](int, int) { return true; });
        plat = addTestImage(bank, 20, 20, 0, 0, [](int, int y) { return y >= 4; });
        add({
            {'A', L, 100, 100, 0, SF_COLLIDABLE},
            {'B', L, 100, 100, 1, SF_COLLIDABLE, 90},
            {'C', block, 200, 100, 0, SF_COLLIDABLE | SF_BOX_COLLISION},
            {'D', block, 300, 100, 0, 0},
            {'P', plat, 400, 100, 0, SF_BACKDROP_HALF | SF_COLLIDABLE | SF_PLATFORM_BACKDROP},
        });
    }
};

TEST(SpriteCollisions, PointTest) {
    struct Case {
        const char* what;
        int layer, x, y, flags, colMode;
        // The search goes on after this sprite; 0 starts at the beginning.
        char start;
        const char* want;
    };
    // Layer -1 searches all layers. Point (107, 93) is column 17, row 3 of the L, which is empty,
    // so A answers there only in mode 0, where boxes decide. On the platform, y = 105 is row 5 and
    // hits, while y = 115 is row 15: opaque in the image, but below the few top rows that count
    // for a platform.
    const Case cases[] = {
        {"top-left of the L: only the unturned one", -1, 93, 93, 0, 1, 0, "A"},
        {"top-right: only the L turned by 90 degrees", -1, 107, 93, 0, 1, 0, "B"},
        {"top-right in layer 0", 0, 107, 93, 0, 1, 0, "-"},
        {"top-left in layer 1", 1, 93, 93, 0, 1, 0, "-"},
        {"both hit: the back-most first", -1, 93, 108, 0, 1, 0, "A"},
        {"both hit: after the first, the next", -1, 93, 108, 0, 1, 'A', "B"},
        {"last column of the box", 0, 109, 108, 0, 1, 0, "A"},
        {"right edge of the box misses", 0, 110, 108, 0, 1, 0, "-"},
        {"boxes alone without mask mode", 0, 107, 93, 0, 0, 0, "A"},
        {"box-collision sprite", 0, 205, 105, 0, 1, 0, "C"},
        {"not collidable", 0, 305, 105, 0, 1, 0, "-"},
        {"not collidable, flags 4", 0, 305, 105, 4, 1, 0, "D"},
        {"backdrop half not tested without 8", -1, 410, 105, 0, 1, 0, "-"},
        {"platform top rows with 8", -1, 410, 105, 8, 1, 0, "P"},
        {"platform below its top rows", -1, 410, 115, 8, 1, 0, "-"},
        {"platform passed over with 8 + 1", -1, 410, 105, 9, 1, 0, "-"},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so no collision mode or cached state carries over.
        Scene s;
        s.gen.winSetColMode(static_cast<int16_t>(c.colMode));
        CSprite* start = c.start ? s[c.start] : nullptr;
        CSprite* got = s.gen.spriteCol_TestPoint(start, static_cast<int16_t>(c.layer), c.x, c.y, c.flags);
        EXPECT_EQ(s.nameOf(got), c.want) << c.what << ": spriteCol_TestPoint(layer " << c.layer << ", " << c.x << ", "
                                         << c.y << ", flags " << c.flags << ")";
        // Asks about A alone, whatever other sprites lie under the point.
        bool one = s.gen.spriteCol_TestPointOne(s['A'], static_cast<int16_t>(c.layer), c.x, c.y, c.flags);
        // A lies under the point where it is the answer, or where the walk
        // started after it.
        EXPECT_EQ(one, std::string(c.want) == "A" || c.start == 'A') << c.what << ": spriteCol_TestPointOne on A";
    }
}

TEST(SpriteCollisions, RectangleTest) {
    struct Case {
        const char* what;
        int layer, x, y, w, h, flags, colMode;
        const char* want;
    };
    // The rectangle at (105, 91) covers columns 15 to 18 and rows 1 to 4 of the L, all empty; at y
    // = 106 it covers rows 16 to 19, in the foot. The platform is opaque from row 4: three rows
    // from y = 100 end at row 2 and miss, three from y = 103 reach row 5 and hit.
    const Case cases[] = {
        {"touching the right edge counts for boxes", 0, 110, 95, 5, 5, 0, 0, "A"},
        {"touching the right edge misses the mask", 0, 110, 95, 5, 5, 0, 1, "-"},
        {"over the L's empty corner", 0, 105, 91, 4, 4, 0, 1, "-"},
        {"over the L's foot", 0, 105, 106, 4, 4, 0, 1, "A"},
        {"not collidable", 0, 302, 102, 3, 3, 0, 1, "-"},
        {"not collidable, flags 4", 0, 302, 102, 3, 3, 4, 1, "D"},
        {"above a platform's surface", -1, 405, 100, 5, 3, 8, 1, "-"},
        {"on a platform's surface", -1, 405, 103, 5, 3, 8, 1, "P"},
        {"platforms passed over", -1, 405, 103, 5, 3, 9, 1, "-"},
    };
    for (const auto& c : cases) {
        Scene s;
        s.gen.winSetColMode(static_cast<int16_t>(c.colMode));
        CSprite* got = s.gen.spriteCol_TestRect(nullptr, c.layer, c.x, c.y, c.w, c.h, c.flags);
        EXPECT_EQ(s.nameOf(got), c.want) << c.what << ": spriteCol_TestRect(layer " << c.layer << ", " << c.x << ", "
                                         << c.y << ", " << c.w << "x" << c.h << ", flags " << c.flags << ")";
    }
}

TEST(SpriteCollisions, ImageTest) {
    struct Case {
        const char* what;
        int testedFlags;
        int imageOffset;  // added to the block's handle: no image past the bank
        int x, y, foot, flags, colMode;
        const char* want;
    };
    const int T = SF_COLLIDABLE;
    // The block at (103, 91) covers rows 1 to 10 of the L beside its upright, so masks miss and
    // boxes hit. At y = 108 it spans 108 to 117; with foot 5 only 113 to 117 count, below the L's
    // last row at 109. At y = 100 the same foot is 105 to 109, right on the L.
    const Case cases[] = {
        {"block over the L's empty corner", T, 0, 103, 91, 0, 0, 1, "-"},
        {"the same by boxes", T, 0, 103, 91, 0, 0, 0, "A"},
        {"a tested sprite with box collision compares boxes", T | SF_BOX_COLLISION, 0, 103, 91, 0, 0, 1, "A"},
        {"block over the L's foot", T, 0, 103, 100, 0, 0, 1, "A"},
        {"its top rows on the L's foot", T, 0, 103, 108, 0, 0, 1, "A"},
        {"foot 5: only its lowest rows, below the L", T, 0, 103, 108, 5, 0, 1, "-"},
        {"foot 5 with the lowest rows on the L", T, 0, 103, 100, 5, 0, 1, "A"},
        {"candidate with box collision", T, 0, 205, 105, 0, 0, 1, "C"},
        {"a tested sprite that does not collide", 0, 0, 103, 100, 0, 0, 1, "-"},
        {"no image: a point strictly inside a box", T, 50, 100, 100, 0, 0, 1, "A"},
        {"no image: a point on the box's edge", T, 50, 90, 100, 0, 0, 1, "-"},
        {"platform backdrop by its platform mask", T, 0, 405, 95, 0, 8, 1, "P"},
        {"platform backdrop above its surface", T, 0, 405, 93, 0, 8, 1, "-"},
        {"platform backdrops passed over", T, 0, 405, 95, 0, 9, 1, "-"},
    };
    for (const auto& c : cases) {
        Scene s;
        s.gen.winSetColMode(static_cast<int16_t>(c.colMode));
        // T itself stands at the origin, away from the rest; the query gets image and position as
        // arguments. T is in layer 0, so B is not a candidate: the block at (103, 91) would touch
        // B's mask, yet nothing is expected.
        s.add({{'T', s.block, 0, 0, 0, c.testedFlags}});
        auto image = static_cast<int16_t>(s.block + c.imageOffset);
        CSprite* got = s.gen.spriteCol_TestSprite(s['T'], image, c.x, c.y, 0, 1, 1, c.foot, c.flags);
        EXPECT_EQ(s.nameOf(got), c.want) << c.what << ": spriteCol_TestSprite(block at " << c.x << ", " << c.y
                                         << ", foot " << c.foot << ", flags " << c.flags << ")";
    }
}

TEST(SpriteCollisions, EveryHitOfAnImage) {
    Scene s;
    s.gen.winSetColMode(1);
    s.add({{'E', s.L, 100, 100, 0, SF_COLLIDABLE | SF_DELETE}, {'T', s.block, 0, 0, 0, SF_COLLIDABLE}});
    int marks[2];
    // The pointers serve only as marks to compare by address; nothing here reads through them.
    s['A']->sprExtraInfo = reinterpret_cast<CObject*>(&marks[0]);
    s['E']->sprExtraInfo = reinterpret_cast<CObject*>(&marks[1]);
    std::vector<CObject*> hits;
    // The block's rows 104 to 113 cross the foot of A and E, which lie on the same spot. B
    // overlaps too but is in layer 1, so it is not in the list.
    EXPECT_TRUE(s.gen.spriteCol_TestSprite_All(s['T'], s.block, 96, 104, 0, 1, 1, 0, hits));
    std::vector<CObject*> want = {reinterpret_cast<CObject*>(&marks[0]), reinterpret_cast<CObject*>(&marks[1])};
    EXPECT_EQ(hits, want) << "spriteCol_TestSprite_All keeps sprites marked for deletion, in list order";
    EXPECT_FALSE(s.gen.spriteCol_TestSprite_All(s['T'], s.block, 107, 91, 0, 1, 1, 0, hits)) << "empty corner";
    // The list still held two hits from the call before, so the query must empty it even when it
    // finds nothing.
    EXPECT_TRUE(hits.empty());
}

struct NoMask : IDrawable {
    void spriteDraw(CRenderer*, CSprite*, CImageBank*, int, int) override {}
    void spriteKill(CSprite*) override {}
    // Stands for a drawable that has no shape to offer, as opposed to one with an empty mask.
    CMask* spriteGetMask() override { return nullptr; }
};

TEST(SpriteCollisions, OwnerDrawnSpritesWithoutMaskOnlyByBox) {
    struct Case {
        int flags, colMode;
        // Without a mask there is a hit only where boxes decide: in mode 0, or in mode 1 when the
        // sprite has the box flag.
        bool hit;
    } cases[] = {{SF_COLLIDABLE, 1, false}, {SF_COLLIDABLE, 0, true}, {SF_COLLIDABLE | SF_BOX_COLLISION, 1, true}};
    for (const auto& c : cases) {
        CSpriteGen gen(nullptr, nullptr);
        NoMask drawable;
        gen.winSetColMode(static_cast<int16_t>(c.colMode));
        CSprite* text = gen.addOwnerDrawSprite(10, 10, 50, 30, 0, 1, 0, c.flags, nullptr, &drawable);
        // A miss answers null, which differs from the sprite, so the comparison gives plain true
        // or false.
        EXPECT_EQ(gen.spriteCol_TestPoint(nullptr, 0, 20, 20, 0) == text, c.hit)
            << "point in an owner-drawn sprite, flags " << c.flags << ", colMode " << c.colMode;
        EXPECT_EQ(gen.spriteCol_TestRect(nullptr, 0, 20, 20, 2, 2, 0) == text, c.hit)
            << "rectangle in an owner-drawn sprite, flags " << c.flags << ", colMode " << c.colMode;
    }
}

// The window's position and the layer's scroll move the point into the layer.
TEST(SpriteCollisions, PointFromTheWindowIsMappedIntoTheLayer) {
    struct Shift : SpriteLayers {
        RenderLayer* renderLayerAt(int) override { return nullptr; }
        void windowToLayer(int index, int& x, int& y) override {
            // Only layer 1 is moved, so a mapping with the wrong index would show.
            if (index == 1) x += 500, y += 20;
        }
    } shift;
    Scene s;
    s.gen.winSetColMode(1);
    s.gen.setFrame(&shift);
    // Mapping adds 500 and 20 again, which gives (93, 108), a point on B. The next query passes
    // that point unshifted; it maps to (593, 128), where there is no sprite.
    EXPECT_EQ(s.nameOf(s.gen.spriteCol_TestPoint(nullptr, 1, 93 - 500, 108 - 20, 0)), "B");
    EXPECT_EQ(s.nameOf(s.gen.spriteCol_TestPoint(nullptr, 1, 93, 108, 0)), "-");
    EXPECT_EQ(s.nameOf(s.gen.spriteCol_TestFramePoint(nullptr, 1, 93, 108, 0)), "B") << "frame points are not mapped";
}

}  // namespace

// Random shapes, places, turns and scales: the word-wise tests against a
// pixel-by-pixel reading of the same masks.
namespace property {

// A missing mask counts as empty. Callers also pass coordinates outside the mask, negative ones
// included, and count on false for them.
bool bit(const CMask* m, int x, int y) { return m != nullptr && m->testPoint(x, y); }

struct Random {
    // The seed is fixed, so a case number printed by a failure leads back to the same shapes on
    // the next run.
    std::mt19937 rng{20261217};
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float angle() {
        static const float right[] = {0, 90, 180, 270};
        // One time in three an arbitrary angle, otherwise a right angle, so that both kinds of
        // turn come up often.
        return in(0, 2) == 0 ? std::uniform_real_distribution<float>(0, 360)(rng) : right[in(0, 3)];
    }
    // Half of the scales are exactly 1, which keeps unscaled images frequent.
    float scale() { return in(0, 1) == 0 ? 1.f : std::uniform_real_distribution<float>(0.3f, 2.f)(rng); }
    int16_t image(CImageBank& bank) {
        int w = in(1, 24), h = in(1, 24);
        double density = std::uniform_real_distribution<double>(0.05, 0.95)(rng);
        std::vector<bool> on(static_cast<size_t>(w * h));
        std::bernoulli_distribution pick(density);
        // The pattern is drawn once and stored, so asking for a pixel again gives the same answer.
        for (size_t i = 0; i < on.size(); i++) on[i] = pick(rng);
        return addTestImage(bank, w, h, in(0, w - 1), in(0, h - 1),
                            [&](int x, int y) { return on[static_cast<size_t>(y * w + x)]; });
    }
};

TEST(SpriteCollisionProperty, ImageTestMatchesThePixels) {
    Random r;
    int hits = 0, cases = 0;
    for (int n = 0; n < 3000; n++) {
        SpriteScene s;
        s.gen.winSetColMode(1);
        int16_t candImage = r.image(s.bank), image = r.image(s.bank);
        float ca = r.angle(), cs = r.scale();
        // C is the only sprite T can hit, so the result is either C or null.
        s.add({{'C', candImage, r.in(40, 60), r.in(40, 60), 0, SF_COLLIDABLE, ca, cs},
               {'T', image, 0, 0, 0, SF_COLLIDABLE}});
        CSprite* c = s['C'];
        const int x = r.in(35, 65), y = r.in(35, 65), foot = r.in(0, 2) == 0 ? r.in(1, 20) : 0;
        const float angle = r.angle(), sx = r.scale(), sy = r.scale();
        CSprite* got = s.gen.spriteCol_TestSprite(s['T'], image, x, y, angle, sx, sy, foot, 0);

        // The tested image's box, its foot rows and both turned masks.
        ImageInfo info = s.bank.getImageInfoEx(image, angle, sx, sy);
        // The position names the hot spot, so the box starts that far to the left and above; right
        // and bottom are exclusive.
        int left = x - info.xSpot, top = y - info.ySpot, right = left + info.width, bottom = top + info.height;
        int rows = 0;
        // Keeps only the lowest rows and notes how many. A foot of 20 on an image 12 high is cut
        // to 12, which leaves the top where it was.
        if (foot > 0) top = bottom - (rows = std::min(foot, bottom - top));
        std::shared_ptr<CMask> m0 = s.gen.getSpriteMask(s['T'], image, 0, angle, sx, sy);
        std::shared_ptr<CMask> m1 = s.gen.getSpriteMask(c, -1, 0, c->sprAngle, c->sprScaleX, c->sprScaleY);
        // The first mask row that belongs to the foot: a mask 20 high with a foot of 5 starts at
        // row 15.
        int yBase = m0 && foot > 0 ? m0->height - std::min(rows, m0->height) : 0;
        // Strict on all sides: boxes that only share an edge do not overlap.
        bool boxes = left < c->sprX2 && right > c->sprX1 && top < c->sprY2 && bottom > c->sprY1;
        // Each solid pixel of the tested image is carried into the candidate's mask. Subtracting
        // yBase puts the first foot row at the top of the shortened box; without it the foot would
        // be tested too low.
        bool want = false;
        if (boxes && m0 && m1)
            for (int my = yBase; my < m0->height && !want; my++)
                for (int mx = 0; mx < m0->width && !want; mx++)
                    want = bit(m0.get(), mx, my) && bit(m1.get(), left + mx - c->sprX1, top + my - yBase - c->sprY1);
        // With no mask for the tested image, the overlap of the boxes decides alone.
        if (boxes && !m0) want = true;
        cases++;
        hits += want;
        // Stops at the first mismatch, with the numbers needed to rebuild the case.
        ASSERT_EQ(got == c, want) << "case " << n << ": image " << info.width << "x" << info.height << " at (" << x
                                  << "," << y << ") angle " << angle << " scales " << sx << "," << sy << " foot "
                                  << foot << " against a sprite at (" << c->sprX1 << "," << c->sprY1 << ")-("
                                  << c->sprX2 << "," << c->sprY2 << ") angle " << ca << " scale " << cs;
    }
    // Both answers must occur often for the comparison to mean something.
    EXPECT_GT(hits, cases / 10);
    EXPECT_LT(hits, cases - cases / 10);
}

TEST(SpriteCollisionProperty, RectangleAndPointTestsMatchThePixels) {
    Random r;
    int hits = 0, cases = 0;
    for (int n = 0; n < 3000; n++) {
        SpriteScene s;
        s.gen.winSetColMode(1);
        int16_t image = r.image(s.bank);
        // Half of the sprites stay unturned, because the point check further down is made only for
        // those.
        const bool turned = r.in(0, 1) == 0;
        s.add({{'C', image, r.in(40, 60), r.in(40, 60), 0, SF_COLLIDABLE, turned ? r.angle() : 0,
                turned ? r.scale() : 1}});
        CSprite* c = s['C'];
        std::shared_ptr<CMask> m = s.gen.getSpriteMask(c, -1, 0, c->sprAngle, c->sprScaleX, c->sprScaleY);
        const int x = r.in(30, 65), y = r.in(30, 65), w = r.in(1, 20), h = r.in(1, 20);
        // The right and bottom edges are included here, so a sprite that ends at 50 meets a
        // rectangle that starts at 50. The mask has no pixel on that edge, so the pixel search
        // below still turns such a touch into a miss.
        bool want = c->sprX2 >= x && c->sprX1 < x + w && c->sprY2 >= y && c->sprY1 < y + h;
        bool any = false;
        // Walks the rectangle in frame coordinates and shifts each point by the sprite's corner to
        // reach its mask.
        for (int py = y; py < y + h && !any; py++)
            for (int px = x; px < x + w && !any; px++) any = bit(m.get(), px - c->sprX1, py - c->sprY1);
        want = want && any;
        cases++;
        hits += want;
        ASSERT_EQ(s.gen.spriteCol_TestRect(nullptr, 0, x, y, w, h, 0) == c, want)
            << "case " << n << ": rectangle (" << x << "," << y << ") " << w << "x" << h << " against a sprite at ("
            << c->sprX1 << "," << c->sprY1 << ")-(" << c->sprX2 << "," << c->sprY2 << ") angle " << c->sprAngle
            << " scale " << c->sprScaleX;
        if (turned) continue;
        // Unturned, the point reads the image's own mask under the hot spot.
        std::shared_ptr<CMask> plain = s.gen.getSpriteMask(c, -1, 0);
        // Drawn a little beyond the places a sprite can start, so that points outside the box
        // occur as well.
        const int px = r.in(30, 70), py = r.in(30, 70);
        // For points the right and bottom edges are exclusive, unlike in the rectangle test above.
        bool inBox = px >= c->sprX1 && px < c->sprX2 && py >= c->sprY1 && py < c->sprY2;
        ASSERT_EQ(s.gen.spriteCol_TestPoint(nullptr, 0, px, py, 0) == c,
                  inBox && bit(plain.get(), px - c->sprX1, py - c->sprY1))
            << "case " << n << ": point (" << px << "," << py << ") in a sprite at (" << c->sprX1 << "," << c->sprY1
            << ")-(" << c->sprX2 << "," << c->sprY2 << ")";
    }
    // Only the rectangle results are counted, one for each round.
    EXPECT_GT(hits, cases / 10);
    EXPECT_LT(hits, cases - cases / 10);
}

}  // namespace property

}  // namespace graphics_CSpriteGenCollisions_test
