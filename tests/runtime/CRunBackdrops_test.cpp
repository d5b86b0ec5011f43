// The background redraw at a frame's start: backdrop level objects become
// sprites, paint the collision planes in list order and give their layer its
// ladders; pasted backdrops join and leave the background.
#include <gtest/gtest.h>

#include <string>

#include "application/CLOList.h"
#include "application/CRunFrame.h"
#include "graphics/CColMask.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CLayer.h"
#include "runtime/CRSpr.h"
#include "runtime/PlayFixture.h"

namespace runtime_CRunBackdrops_test {

namespace {

using namespace dwzw;

// 20 x 10, the left half opaque, the right half transparent.
ImageRecord halfImage() {
    ImageRecord img = solidImage(20, 10, 0xFF0000FF);
    // Pixels are four bytes, and + 3 picks the alpha byte. Only that byte is cleared, so the right
    // half keeps its colour and tests that alpha alone decides what is solid.
    for (int y = 0; y < 10; y++)
        for (int x = 10; x < 20; x++) img.rgba[static_cast<size_t>((y * 20 + x) * 4 + 3)] = 0;
    return img;
}

// Five backdrops come first in the object list and the layer counts exactly those, so the hero,
// sixth, is left to be a running object. Changing the order shifts the level object indexes, the
// paint order and the z-orders the tests expect.
Application backdropsGame() {
    Application a;
    // The window is as large as the frame, so every backdrop is in view without scrolling.
    a.header.gaCxWin = 200;
    a.header.gaCyWin = 100;
    int16_t half = a.addImage(halfImage());
    int16_t wall = a.add(Backdrop{.name = "Wall", .image = half, .obstacle = 1});
    // The cover is no obstacle itself, but it comes after the wall at the same corner: it erases
    // the wall from the mask in its 5 x 5 pixels.
    int16_t cover = a.add(QuickBackdrop{.name = "Cover", .width = 5, .height = 5, .color1 = 0xFF, .colMode = 1});
    // The ledge is 20 high although only its top six rows count as platform; the step below is 4
    // high, less than six, so all its rows do.
    int16_t ledge = a.add(QuickBackdrop{.name = "Ledge", .width = 40, .height = 20, .obstacle = 2, .colMode = 1});
    int16_t step = a.add(QuickBackdrop{.name = "Step", .width = 40, .height = 4, .obstacle = 2, .colMode = 1});
    int16_t ladder = a.add(QuickBackdrop{.name = "Ladder", .width = 10, .height = 30, .obstacle = 3});
    int16_t hero = a.add(Active{.name = "Hero", .images = {half}});
    a.frames.push_back({.width = 200,
                        .height = 100,
                        .layers = {Layer{.nBkdLOs = 5}},
                        .objects = {{.oi = wall, .x = 10, .y = 10},
                                    {.oi = cover, .x = 10, .y = 10},
                                    {.oi = ledge, .x = 100, .y = 50},
                                    {.oi = step, .x = 100, .y = 80},
                                    {.oi = ladder, .x = 150, .y = 10},
                                    {.oi = hero, .x = 60, .y = 30}}});
    return a;
}

// Plane 0 holds obstacles and plane 1 platforms. An obstacle is painted into both, a platform into
// plane 1 alone.
struct PlanePoint {
    const char* what;
    int x, y, plane;
    bool set;
};

TEST(CRunBackdrops, FrameStartPaintsThePlanesInListOrder) {
    PlayedApp p(backdropsGame());
    ASSERT_TRUE(p.loaded);
    // The first tick starts the frame, and that start paints the mask.
    p.tick();
    CColMask* cm = p.app.frame->colMask.get();
    ASSERT_NE(cm, nullptr) << "a frame with obstacle and platform backdrops has a collision mask";
    // The wall covers x 10 to 29 and is opaque up to 19, so 17 hits and 25 misses. The cover takes
    // x and y 10 to 14, so (12, 12) is erased while (17, 12) and (17, 17) remain. The ledge begins
    // at y 50 and its sixth row is 55; the step covers y 80 to 83.
    const PlanePoint points[] = {
        {"wall, opaque half", 17, 17, 0, true},
        {"wall, opaque half, platform plane", 17, 17, 1, true},
        {"wall, transparent half", 25, 15, 0, false},
        {"wall under the later cover: erased", 12, 12, 0, false},
        {"wall under the later cover: erased from the platform plane", 12, 12, 1, false},
        {"wall beside the cover", 17, 12, 0, true},
        {"ledge top row", 110, 50, 1, true},
        {"ledge sixth row", 110, 55, 1, true},
        {"ledge seventh row", 110, 56, 1, false},
        {"ledge is no obstacle", 110, 50, 0, false},
        {"step bottom row", 110, 83, 1, true},
        {"below the step", 110, 84, 1, false},
        {"ladder paints nothing", 155, 20, 0, false},
    };
    for (const PlanePoint& pt : points)
        EXPECT_EQ(cm->testPoint(pt.x, pt.y, pt.plane), pt.set)
            << pt.what << ": testPoint(" << pt.x << ", " << pt.y << ", plane " << pt.plane << ")";
}

TEST(CRunBackdrops, FrameStartMakesSpritesAndLadders) {
    PlayedApp p(backdropsGame());
    ASSERT_TRUE(p.loaded);
    p.tick();
    CLOList& los = *p.app.frame->LOList;
    // Only the wall lacks the box collision flag, because its collision follows the picture's
    // opaque pixels; the quick backdrops collide as whole rectangles.
    const int expected[] = {0x490028, 0x480008 | SF_BOX_COLLISION, 0x4A0028 | SF_BOX_COLLISION,
                            0x4A0028 | SF_BOX_COLLISION, 0x480008 | SF_BOX_COLLISION};
    for (int i = 0; i < 5; i++) {
        // Slot 0 holds the sprite at the object's own place; the further slots are for the copies
        // of a wrapping layer.
        CSprite* s = los.getLOFromIndex(i)->loSpr[0];
        ASSERT_NE(s, nullptr) << "level object " << i << " has no sprite";
        EXPECT_EQ(s->sprFlags & 0x4F0128, expected[i]) << "sprite flags of level object " << i;
        // Each level object gets four z-orders in a row, so its wrapped copies fit between it and
        // the next object.
        EXPECT_EQ(s->sprZOrder, 4 * i) << "z-order of level object " << i;
        EXPECT_EQ(s->sprLayer, 0) << "backdrop half of layer 0";
    }
    // The point lies inside the ladder, and the answer is the ladder's whole rectangle: 150 + 10 =
    // 160 and 10 + 30 = 40. The right and bottom edges are exclusive, as the query at x 160 below
    // shows.
    CRect ladder = p.app.run->y_GetLadderAt(0, 155, 20);
    EXPECT_EQ(ladder.left, 150);
    EXPECT_EQ(ladder.top, 10);
    EXPECT_EQ(ladder.right, 160);
    EXPECT_EQ(ladder.bottom, 40);
    EXPECT_EQ(p.app.run->getLayerZones(0), nullptr) << "a frame under 1024 x 1024 has no zone grid";
    CRect none = p.app.run->y_GetLadderAt(-1, 160, 20);
    EXPECT_EQ(none.right - none.left, 0) << "the right edge of a ladder is outside it";
}

// A damaged layer whose range starts far below the list and reaches into it
// holds the level objects it covers, numbered from the first of them: their
// sprites take z-orders from 0, and a restart keeps the narrowed range.
TEST(CRunBackdrops, ALayerRangeFromFarBelowTheListIsKeptInsideTheFrame) {
    Application a;
    a.header.gaCxWin = 200;
    a.header.gaCyWin = 100;
    int16_t box = a.add(QuickBackdrop{.name = "Box", .width = 10, .height = 10, .color1 = 0xFF});
    // The range starts at -2^29 and counts 2^29 + 2, so it ends before index 2 and covers level
    // objects 0 and 1 of three. Numbered from the raw start, object 0 would need z-order 4 * 2^29
    // = 2^31, which no longer fits an int.
    a.frames.push_back(
        {.width = 200,
         .height = 100,
         .layers = {Layer{.nBkdLOs = (1 << 29) + 2, .firstLOIndex = -(1 << 29)}},
         .objects = {{.oi = box, .x = 10, .y = 10}, {.oi = box, .x = 50, .y = 10}, {.oi = box, .x = 90, .y = 10}}});
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    p.tick();
    for (int restart = 0; restart < 2; restart++) {
        SCOPED_TRACE(restart ? "after a restart of the frame" : "at the frame's start");
        // The layer, the list and the sprites are fetched again in each round, as a restart may
        // have replaced them.
        CLayer* layer = p.app.run->layerAt(0);
        EXPECT_EQ(layer->nFirstLOIndex, 0);
        EXPECT_EQ(layer->nBkdLOs, 2);
        // The backup fields are what a restart takes the range from. If only the working fields
        // were narrowed, the damaged range would be back in the second round.
        EXPECT_EQ(layer->backUp_nFirstLOIndex, 0);
        EXPECT_EQ(layer->backUp_nBkdLOs, 2);
        CLOList& los = *p.app.frame->LOList;
        for (int i = 0; i < 2; i++) {
            CSprite* s = los.getLOFromIndex(i)->loSpr[0];
            ASSERT_NE(s, nullptr) << "level object " << i << " has no sprite";
            EXPECT_EQ(s->sprZOrder, 4 * i) << "z-order of level object " << i;
        }
        EXPECT_EQ(los.getLOFromIndex(2)->loSpr[0], nullptr) << "the level object past the layer's range";
        // The quit request is acted on by the tick after it, which starts the same frame again for
        // the next round.
        p.requestQuit(101);
        p.tick();
    }
}

TEST(CRunBackdrops, PastedBackdropPaintsAndLeaves) {
    PlayedApp p(backdropsGame());
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    CObject* hero = run.objectAt(0);
    ASSERT_NE(hero, nullptr);
    CColMask* cm = p.app.frame->colMask.get();
    // The spot is free before the paste, so the hit found later can only come from the pasted
    // backdrop.
    EXPECT_FALSE(cm->testPoint(62, 32, 0));
    // The hero stands at (60, 30) and its picture is opaque from x 60 to 69, so a paste as
    // obstacle fills (62, 32) and not (72, 32).
    run.activeToBackdrop(hero, 1, false);
    run.activeToBackdrop(hero, 1, false);
    CLayer* layer = run.layerAt(0);
    ASSERT_EQ(layer->pBkd2.size(), 1u) << "the same image pasted twice at one place is one backdrop";
    EXPECT_TRUE(cm->testPoint(62, 32, 0)) << "the pasted obstacle's opaque half";
    EXPECT_FALSE(cm->testPoint(72, 32, 0)) << "the pasted obstacle's transparent half";
    ASSERT_NE(layer->pBkd2[0]->pSpr[0], nullptr);
    // Pasted backdrops are numbered from 0x10000000, far above the level objects' 4 * i, so they
    // are drawn over the frame's own backdrops.
    EXPECT_EQ(layer->pBkd2[0]->pSpr[0]->sprZOrder, 0x10000000);
    // A paste shows its sprite at once: the layer needs no redraw.
    EXPECT_EQ(layer->dwOptions & CLayer::FLOPT_REDRAW, 0) << "a paste set the layer's redraw option";

    // The point lies inside the pasted rectangle but on its transparent half: with the last
    // argument true, the picture's pixels decide and not the box.
    run.deleteBackdrop2At(0, 72, 32, true);
    EXPECT_EQ(layer->pBkd2.size(), 1u) << "a fine removal on a transparent pixel misses";
    EXPECT_EQ(layer->dwOptions & CLayer::FLOPT_REDRAW, 0) << "a removal that missed set the redraw option";
    run.deleteBackdrop2At(0, 62, 32, true);
    EXPECT_TRUE(layer->pBkd2.empty());
    EXPECT_NE(run.rh3Scrolling & 0x2, 0) << "a removal asks for a redraw";
    EXPECT_NE(layer->dwOptions & CLayer::FLOPT_REDRAW, 0) << "a removal sets the layer's redraw option";
    // The removal only asks for a redraw. The mask still holds the obstacle until this tick
    // rebuilds it, so the point is tested after the tick.
    p.tick();
    EXPECT_FALSE(cm->testPoint(62, 32, 0)) << "the redraw rebuilt the mask without the removed backdrop";

    // The end of a frame drops the pasted backdrops with their sprites.
    run.activeToBackdrop(hero, 0, false);
    ASSERT_EQ(layer->pBkd2.size(), 1u);
    run.resetFrameLayers(-1, false);
    EXPECT_TRUE(layer->pBkd2.empty());
    // The list of pasted backdrops is empty by now, so leftover sprites can only be found by their
    // z-order in the sprite list itself.
    int pasted = 0;
    for (CSprite* s = run.spriteGen->firstSprite; s != nullptr; s = s->objNext)
        if (s->sprZOrder >= 0x10000000) pasted++;
    EXPECT_EQ(pasted, 0) << "sprites of pasted backdrops left after resetFrameLayers";

    // The removal and the reset before may have left the option set; it is cleared so that the
    // next check judges the paste alone.
    layer->dwOptions &= ~CLayer::FLOPT_REDRAW;
    run.activeToBackdrop(hero, 2, false);
    ASSERT_EQ(layer->pBkd2.size(), 1u);
    EXPECT_EQ(layer->dwOptions & CLayer::FLOPT_REDRAW, 0) << "a paste set the layer's redraw option";
    run.deleteAllBackdrop2(0);
    EXPECT_TRUE(layer->pBkd2.empty());
    EXPECT_NE(layer->dwOptions & CLayer::FLOPT_REDRAW, 0) << "removing all sets the layer's redraw option";
}

// A redraw of a hidden layer takes the sprite only from a pasted backdrop
// that has left the view; one still in view keeps it.
TEST(CRunBackdrops, HiddenLayerRedrawDropsOnlySpritesOutOfView) {
    struct Case {
        const char* what;
        int x;
        bool kept;
    } cases[] = {{"in view", 60, true}, {"out of view", 5000, false}};
    for (const Case& c : cases) {
        // Each case plays a new game, because the redraw may take away the sprite the next case
        // would need.
        PlayedApp p(backdropsGame());
        ASSERT_TRUE(p.loaded);
        p.tick();
        CRun& run = *p.app.run;
        run.activeToBackdrop(run.objectAt(0), 0, false);
        CLayer* layer = run.layerAt(0);
        ASSERT_EQ(layer->pBkd2.size(), 1u);
        ASSERT_NE(layer->pBkd2[0]->pSpr[0], nullptr);
        layer->dwOptions &= ~CLayer::FLOPT_VISIBLE;
        // The position is changed behind the running frame's back, so the sprite is still the one
        // made at x 60 when the redraw compares the backdrop with the view.
        layer->pBkd2[0]->x = c.x;
        bool maskClear = false;
        // The layer's redraw is called on its own, so no other step of the loop can remove or
        // remake the sprite first.
        run.displayBkd2Layer(layer, 0, 0x10, 0, 0, maskClear);
        EXPECT_EQ(layer->pBkd2[0]->pSpr[0] != nullptr, c.kept) << c.what;
    }
}

// A quick backdrop's sprite that waits for the clear pass when the frame's
// layers are reset goes with them: no sprite is left to draw with, or
// notify, a drawable that is gone (the sanitizers watch the clear pass).
TEST(CRunBackdrops, ResetLeavesNoSpriteOfAQuickBackdrop) {
    PlayedApp p(backdropsGame());
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    // Level object 1 is the cover, a quick backdrop, whose sprite is drawn by a drawable of its
    // own and not from an image.
    CLO* cover = p.app.frame->LOList->getLOFromIndex(1);
    ASSERT_NE(cover->loSpr[0], nullptr);
    run.spriteGen->delSprite(cover->loSpr[0]);
    // With this pointer cleared the level object no longer leads to its sprite, so the reset has
    // to find it in the sprite list.
    cover->loSpr[0] = nullptr;
    run.resetFrameLayers(-1, false);
    int drawn = 0;
    // A sprite with a drawable but no object attached is an owner-drawn backdrop; sprites of
    // running objects are not counted.
    for (CSprite* s = run.spriteGen->firstSprite; s != nullptr; s = s->objNext)
        if (s->sprRout != nullptr && s->sprExtraInfo == nullptr) drawn++;
    EXPECT_EQ(drawn, 0) << "owner-drawn backdrop sprites left after resetFrameLayers(-1)";
    // This runs the clear pass. A sprite still waiting there would call on its drawable, which the
    // reset has already released.
    run.screen_Update();
}

// An active drawn with the background is drawn by a backdrop sprite; when it
// is destroyed that sprite goes with it.
TEST(CRunBackdrops, ObjectDrawnWithTheBackgroundTakesItsSpriteAlong) {
    Application a;
    a.header.gaCxWin = 200;
    a.header.gaCyWin = 100;
    int16_t image = a.addImage(solidImage(10, 10, 0x00FF00FF));
    // The flags leave out movements and add 0x2, and the layer counts this active as its one
    // backdrop, so it is drawn with the background while still being an object in slot 0.
    int16_t painted = a.add(Active{.name = "Painted", .images = {image}, .oeFlags = oe::animations | oe::sprite | 0x2});
    a.frames.push_back(
        {.width = 200, .height = 100, .layers = {Layer{.nBkdLOs = 1}}, .objects = {{.oi = painted, .x = 50, .y = 50}}});
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    CObject* o = run.objectAt(0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(run.find_HeaderObject(0), o);
    CLO* lo = p.app.frame->LOList->getLOFromIndex(0);
    ASSERT_NE(lo->loSpr[0], nullptr) << "the object drawn with the background has no backdrop sprite";
    // The sprite refers straight to the object for its drawing. That is why the two must go
    // together: a sprite that outlived the object would draw through a dangling pointer.
    EXPECT_EQ(lo->loSpr[0]->sprRout, o);
    EXPECT_EQ(lo->loSpr[0]->getSpriteRect().left, 50);
    run.f_KillObject(o->hoNumber, false);
    // The sprite is gone right after the kill, before any loop ends; the update that follows
    // checks that drawing no longer reaches the object.
    EXPECT_EQ(lo->loSpr[0], nullptr) << "the destroyed object's backdrop sprite is left";
    run.screen_Update();
}

// A hidden layer 0 gives the mask its obstacles and its ladders, but no
// sprites.
TEST(CRunBackdrops, HiddenFirstLayerStillPaintsTheMask) {
    Application a = backdropsGame();
    // The option is cleared in the definition, before loading, so the layer is hidden from the
    // frame's first redraw and never had sprites to lose.
    a.frames[0].layers[0].options = 0;
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    p.tick();
    CColMask* cm = p.app.frame->colMask.get();
    ASSERT_NE(cm, nullptr);
    EXPECT_TRUE(cm->testPoint(17, 17, 0)) << "the hidden wall's obstacle";
    EXPECT_TRUE(cm->testPoint(110, 50, 1)) << "the hidden ledge's platform";
    EXPECT_EQ(p.app.run->y_GetLadderAt(0, 155, 20).right, 160) << "the hidden ladder";
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(p.app.frame->LOList->getLOFromIndex(i)->loSpr[0], nullptr) << "level object " << i << " has a sprite";
}

// One block on a layer whose two option bits make it visible and repeat it across the frame's
// width. The width is a parameter because it is also the distance between the copies.
Application wrappingGame(int frameWidth) {
    Application a;
    a.header.gaCxWin = 480;
    a.header.gaCyWin = 100;
    int16_t block = a.add(QuickBackdrop{.name = "Block", .width = 100, .height = 20, .color1 = 0xFF});
    a.frames.push_back({.width = frameWidth,
                        .height = 100,
                        .layers = {Layer{.options = 0x10 | 0x20, .nBkdLOs = 1}},
                        .objects = {{.oi = block, .x = 50, .y = 10}}});
    return a;
}

TEST(CRunBackdrops, WrappingLayerShowsTheCopyInView) {
    PlayedApp p(wrappingGame(1000));
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    // Both positions are set by hand to jump far past the frame's width; the redraw below then
    // works from x 2900 without a scroll leading there.
    run.rhWindowX = 2900;
    p.app.frame->leX = 2900;
    run.redrawLevel(0x12);
    CLO* lo = p.app.frame->LOList->getLOFromIndex(0);
    EXPECT_EQ(run.layerAt(0)->visibleRect.left, 2900);
    // Copies lie 1000 apart: 50, 1050, 2050, 3050. The window shows x 2900 to 3379, so the one at
    // 2050, which ends at 2150, gets no sprite and the one at 3050 does.
    EXPECT_EQ(lo->loSpr[0], nullptr) << "the block at 2050 is out of view";
    ASSERT_NE(lo->loSpr[1], nullptr) << "its horizontal copy at 3050 is in view";
    EXPECT_EQ(lo->loSpr[1]->getSpriteRect().left, 3050);
    // The object's first z-order is 0 and its horizontal copy takes the next one, still below the
    // 4 of a following level object.
    EXPECT_EQ(lo->loSpr[1]->sprZOrder, 1);
}

TEST(CRunBackdrops, WrappingFrameOfNoWidthStaysInPlace) {
    // With width 0 there is no distance to repeat by, so the layer must behave as if it did not
    // wrap: one sprite at x 50 and no copy.
    PlayedApp p(wrappingGame(0));
    ASSERT_TRUE(p.loaded);
    p.tick();
    CLO* lo = p.app.frame->LOList->getLOFromIndex(0);
    ASSERT_NE(lo->loSpr[0], nullptr);
    EXPECT_EQ(lo->loSpr[0]->getSpriteRect().left, 50) << "a frame of no width does not repeat";
    EXPECT_EQ(lo->loSpr[1], nullptr);
}

// A pending hide removes a layer's backdrop sprites and hides its objects at
// the next screen update; a pending show brings the sprites back.
TEST(CRunBackdrops, PendingHideAndShowOfALayer) {
    PlayedApp p(backdropsGame());
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    CLayer* layer = run.layerAt(0);
    CLO* wall = p.app.frame->LOList->getLOFromIndex(0);
    CObject* hero = run.objectAt(0);
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(hero->ros);

    // The option alone only marks the wish. The 0x2 in `rh3Scrolling` asks for the redraw in which
    // the screen update carries it out.
    layer->dwOptions |= CLayer::FLOPT_TOHIDE;
    run.rh3Scrolling |= 0x2;
    run.screen_Update();
    // The pending option is used up together with the visible one, so the next update does not
    // hide the layer again.
    EXPECT_EQ(layer->dwOptions & (CLayer::FLOPT_TOHIDE | CLayer::FLOPT_VISIBLE), 0) << "the layer is hidden";
    EXPECT_EQ(wall->loSpr[0], nullptr) << "the hidden layer's backdrop keeps a sprite";
    EXPECT_NE(hero->ros->rsFlags & 0x1, 0) << "the hidden layer's object is not hidden";
    EXPECT_TRUE(p.app.frame->colMask->testPoint(17, 17, 0)) << "the hidden first layer keeps its obstacles";

    layer->dwOptions |= CLayer::FLOPT_TOSHOW;
    run.rh3Scrolling |= 0x2;
    run.screen_Update();
    // Comparing both bits at once checks that the layer is visible and that the pending show is
    // gone.
    EXPECT_EQ(layer->dwOptions & (CLayer::FLOPT_TOSHOW | CLayer::FLOPT_VISIBLE), CLayer::FLOPT_VISIBLE);
    EXPECT_NE(wall->loSpr[0], nullptr) << "the shown layer's backdrop has no sprite";
}

// A small scroll keeps the collision mask as it is; a big one repaints it
// from the backdrops.
TEST(CRunBackdrops, OnlyBigScrollsRebuildTheMask) {
    Application a;
    a.header.gaCxWin = 200;
    a.header.gaCyWin = 100;
    int16_t wall = a.add(QuickBackdrop{.name = "Wall", .width = 20, .height = 20, .obstacle = 1, .colMode = 1});
    a.frames.push_back(
        {.width = 1100, .height = 100, .layers = {Layer{.nBkdLOs = 1}}, .objects = {{.oi = wall, .x = 300, .y = 40}}});
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    CColMask* cm = p.app.frame->colMask.get();
    ASSERT_NE(cm, nullptr);
    // A frame at least 1024 wide has a zone grid: 3 + 2 columns, 1 + 2 rows;
    // the wall (x 300, y 40) lies in column 1, row 1.
    const CLayer::ZoneGrid* zones = run.getLayerZones(0);
    ASSERT_NE(zones, nullptr) << "getLayerZones(0) of a frame 1100 wide";
    ASSERT_EQ(zones->size(), 15u);
    // Cells are numbered row by row with 5 columns, so column 1 of row 1 is 1 * 5 + 1 = 6. The
    // cell lists level object indexes, here the wall's 0, and its neighbour 7 stays empty because
    // the wall does not reach it.
    EXPECT_EQ((*zones)[6], std::vector<int>{0}) << "cell of column 1, row 1";
    EXPECT_TRUE((*zones)[7].empty());
    // A mark no backdrop paints: it lasts until the mask is rebuilt.
    cm->fillRectangle(700, 10, 701, 11, 3);
    struct Step {
        int centreX;
        int windowX;
        bool markKept;
    };
    // The window is 200 wide, so its left edge is the centre less 100. It moves by 20, then 40,
    // then 150 pixels, and only the last move is big enough for a rebuild.
    const Step steps[] = {{120, 20, true}, {160, 60, true}, {310, 210, false}};
    for (const Step& s : steps) {
        run.setDisplay(s.centreX, 50, -1, 3);
        // `setDisplay` gives the wanted centre; the window position and the mask are checked only
        // after the update that performs the scroll.
        run.screen_Update();
        EXPECT_EQ(run.rhWindowX, s.windowX) << "setDisplay(" << s.centreX << ", 50) then screen_Update";
        EXPECT_EQ(cm->testPoint(700, 10, 0), s.markKept) << "after the scroll to window x " << s.windowX;
        // The wall at x 300 to 319 is out of view in the first two steps, where the window ends at
        // 220 and 260, and in view in the third. The mask must hold it in all three.
        EXPECT_TRUE(cm->testPoint(305, 45, 0)) << "the wall stays in the mask";
    }
}

}  // namespace

}  // namespace runtime_CRunBackdrops_test
