/*
 * Checks the sprite manager's list order, flag changes, deletion notices, draw pass and sprite
 * boxes against expected results. Sprites builds a manager and names its sprites by letter, so a
 * whole list can be compared as a string such as "BCA". Owner-drawn sprites get a Recorder that
 * writes draws and kills to one shared log, and Layers records the render layers asked for. Most
 * tests use these helpers through the SpriteList fixture, while the scripted cases and the two-run
 * comparison build a fresh Sprites for each run. The box test instead needs real image sizes, so
 * it loads a bank with one image.
 */
#include "graphics/CSpriteGen.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "application/CImageBank.h"
#include "application/LoadedApp.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/Images.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/IDrawable.h"

namespace graphics_CSpriteGen_test {

namespace {

// Records what the manager asks of an owner-drawn sprite.
struct Recorder : IDrawable {
    std::string* log;
    char name;
    Recorder(std::string* l, char n) : log(l), name(n) {}
    void spriteDraw(CRenderer*, CSprite* s, CImageBank*, int x, int y) override {
        *log += std::string("draw ") + name + " " + std::to_string(x) + "," + std::to_string(y) + ";";
    }
    void spriteKill(CSprite*) override { *log += std::string("kill ") + name + ";"; }
    CMask* spriteGetMask() override { return nullptr; }
};

// Stands in for the frame: it notes each layer index requested and hands back no layer. The
// recorded indexes are the layer numbers given when the sprites were added.
struct Layers : SpriteLayers {
    std::vector<int> asked;
    RenderLayer* renderLayerAt(int index) override {
        asked.push_back(index);
        return nullptr;
    }
};

struct Sprites {
    // Both constructor arguments are null, so these tests run without an image bank. Image numbers
    // used with this manager, such as 0 or 5, have no picture behind them.
    CSpriteGen gen{nullptr, nullptr};
    // Plain pointers used to find and name sprites. A test that removes a sprite and then goes by
    // the names or the size of this map must erase the entry itself.
    std::map<char, CSprite*> sprites;
    // The manager receives the raw pointer of each recorder, so the recorder must live as long as
    // its sprite can be drawn or killed. The unique_ptr keeps its address fixed while the map
    // grows.
    std::map<char, std::unique_ptr<Recorder>> drawables;
    std::string log;

    CSprite* add(char name, int layer, int z, int flags = 0) {
        return sprites[name] = gen.addSprite(0, 0, 0, static_cast<int16_t>(layer), z, 0, flags, nullptr);
    }
    // Use a letter once per Sprites object: adding it again would destroy the recorder that the
    // earlier sprite still points to.
    CSprite* addDrawn(char name, int layer, int z, int flags = 0) {
        drawables[name] = std::make_unique<Recorder>(&log, name);
        // The box starts at x = z-order, y = layer and is 5 by 5, so a log entry tells where a
        // sprite came from: layer 2 with z-order 1 gives "draw C 1,2".
        return sprites[name] = gen.addOwnerDrawSprite(z, layer, z + 5, layer + 5, static_cast<int16_t>(layer), z, 0,
                                                      flags, nullptr, drawables[name].get());
    }
    // Goes through at(), so a misspelt letter throws instead of quietly adding a null sprite to
    // the map, which would also upset the size compared with getNSprites.
    CSprite* operator[](char name) { return sprites.at(name); }
    // Names back to front; each checks its links both ways.
    std::string order() {
        // Faults are returned as text instead of asserted, so the caller's EXPECT_EQ prints how
        // far the list was intact. A sprite whose name was erased from the map adds no letter,
        // which makes the string too short and fails the comparison.
        std::string s;
        CSprite* prev = nullptr;
        for (CSprite* p = gen.firstSprite; p != nullptr; p = p->objNext) {
            if (p->objPrev != prev) return "broken link before " + s;
            for (const auto& [n, q] : sprites)
                if (q == p) s += n;
            prev = p;
        }
        // Also covers the empty list: prev is then still null, so lastSprite must be null too.
        if (gen.lastSprite != prev) return "lastSprite wrong after " + s;
        return s;
    }
    std::string zOrders() {
        std::string s;
        for (CSprite* p = gen.firstSprite; p != nullptr; p = p->objNext) s += std::to_string(p->sprZOrder) + " ";
        return s;
    }
    // Called before an operation under test, so that a changed flag seen afterwards can only come
    // from that operation.
    void clearChanged() {
        for (CSprite* p = gen.firstSprite; p != nullptr; p = p->objNext) p->sprFlags &= ~SF_CHANGED;
    }
};

// Inherits Sprites so that test bodies reach gen, sprites and log directly. GoogleTest makes a new
// fixture object for each test, so no sprites carry over.
class SpriteList : public ::testing::Test, protected Sprites {};

TEST_F(SpriteList, ScriptedOperationsKeepTheOrder) {
    struct Case {
        const char* what;
        // Receives a fresh Sprites and must leave its map matching the list, since the loop below
        // compares the map's size with the manager's count.
        std::function<void(Sprites&)> script;
        const char* order;
    };
    const Case cases[] = {
        {"equal z-orders: the newest in front",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 1);
         },
         "AB"},
        {"a lower z-order walks back",
         [](Sprites& t) {
             t.add('A', 0, 3);
             t.add('B', 0, 1);
             t.add('C', 0, 2);
         },
         "BCA"},
        {"a backdrop of layer 1 goes after layer 0 and before layer 1's objects",
         [](Sprites& t) {
             // The sort layer counts before the z-order: C has z-order 50 but still lands behind A
             // with z-order 1, because the backdrop half of layer 1 lies behind its other half.
             t.add('A', 1, 1);
             t.add('B', 0, 9);
             t.add('C', 1, 50, SF_BACKDROP_HALF);
         },
         "BCA"},
        {"swap of sprites apart",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.add('C', 0, 3);
             t.gen.swapSprites(t['A'], t['C']);
         },
         "CBA"},
        {"swap of neighbours",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.gen.swapSprites(t['B'], t['A']);
         },
         "BA"},
        {"to the front of its sort layer",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.add('C', 0, 3);
             t.add('D', 1, 1);
             // Passes B and C of layer 0 but stops before D, which belongs to layer 1.
             t.gen.moveSpriteToFront(t['A']);
         },
         "BCAD"},
        {"to the back of its sort layer",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 1, 1);
             t.add('C', 1, 2);
             t.add('D', 1, 3);
             t.gen.moveSpriteToBack(t['D']);
         },
         "ADBC"},
        {"just before a sprite behind it",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.add('C', 0, 3);
             // The first sprite moves and the second is the target: C goes directly behind A,
             // giving CAB. The next two cases show that nothing moves when the target is in front
             // or in another sort layer.
             t.gen.moveSpriteBefore(t['C'], t['A']);
         },
         "CAB"},
        {"before a sprite in front of it: nothing",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.add('C', 0, 3);
             t.gen.moveSpriteBefore(t['A'], t['C']);
         },
         "ABC"},
        {"before a sprite of another sort layer: nothing",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 1, 2);
             t.gen.moveSpriteBefore(t['B'], t['A']);
         },
         "AB"},
        {"just after a sprite in front of it",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.add('C', 0, 3);
             t.gen.moveSpriteAfter(t['A'], t['B']);
         },
         "BAC"},
        {"up a layer: last of the new layer",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.add('C', 1, 1);
             t.add('D', 2, 1);
             // A lands after C, the last sprite of layer 1, and still before D of layer 2.
             t.gen.setSpriteLayer(t['A'], 1);
         },
         "BCAD"},
        {"down a layer: last of the new layer",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.add('C', 1, 1);
             t.add('D', 2, 1);
             t.gen.setSpriteLayer(t['D'], 0);
         },
         "ABDC"},
        {"a marked sprite stays until the clear pass",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             // Marking alone removes nothing: the order and the count of 2 both still include A.
             t.gen.delSprite(t['A']);
         },
         "AB"},
        {"the clear pass removes marked sprites",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.add('C', 0, 3);
             t.gen.delSprite(t['A']);
             t.gen.delSprite(t['C']);
             t.gen.spriteClear();
             // Both sprites have left the list, so their names must go as well or the size check
             // would expect 3 sprites instead of 1.
             t.sprites.erase('A');
             t.sprites.erase('C');
         },
         "B"},
        {"a kill removes at once",
         [](Sprites& t) {
             t.add('A', 0, 1);
             t.add('B', 0, 2);
             t.gen.killSprite(t['B'], false);
             t.sprites.erase('B');
         },
         "A"},
    };
    for (const auto& c : cases) {
        // A new manager per case, so that no script sees sprites left by the one before.
        Sprites t;
        c.script(t);
        EXPECT_EQ(t.order(), c.order) << c.what;
        // Sort layers, then z-orders, never decrease along the list.
        for (CSprite* p = t.gen.firstSprite; p && p->objNext; p = p->objNext) {
            CSprite* n = p->objNext;
            EXPECT_TRUE(p->sprLayer < n->sprLayer || (p->sprLayer == n->sprLayer && p->sprZOrder <= n->sprZOrder))
                << c.what << ": z-orders " << t.zOrders();
        }
        EXPECT_EQ(t.gen.getNSprites(), static_cast<int>(t.sprites.size())) << c.what;
    }
}

TEST_F(SpriteList, ZOrdersAfterSwapsAndLayerMoves) {
    add('A', 0, 1);
    add('B', 0, 2);
    add('C', 0, 7);
    // The sprites trade z-orders along with their places. The list becomes C, B, A, yet the
    // z-orders read from back to front are still 1 2 7, which keeps them ascending.
    gen.swapSprites(sprites['A'], sprites['C']);
    EXPECT_EQ(zOrders(), "1 2 7 ");
    add('D', 1, 4);
    gen.setSpriteLayer(sprites['B'], 1);
    EXPECT_EQ(order(), "CADB");
    // B joined layer 1 behind D in list order, so it takes D's z-order 4 plus one. With no sprite
    // in the new layer, as for E below, numbering starts at 1.
    EXPECT_EQ(sprites['B']->sprZOrder, 5);
    add('E', 2, 4);
    gen.setSpriteLayer(sprites['E'], 3);  // alone in its new layer
    EXPECT_EQ(sprites['E']->sprZOrder, 1);
}

// Covers which calls mark a sprite changed. Calls that repeat the present values or ask for an
// impossible move must not, while setSpriteLayer does so even for the layer the sprite is already
// in, without moving it.
TEST_F(SpriteList, ChangesThatChangeNothingLeaveTheChangedFlag) {
    CSprite* a = add('A', 0, 1);
    CSprite* b = add('B', 0, 2);
    clearChanged();
    gen.modifSprite(a, 0, 0, 0);
    EXPECT_FALSE(a->sprFlags & SF_CHANGED) << "modifSprite with the pending values";
    gen.modifSpriteEx(a, 0, 0, 0, 1, 1, false, 360, false);
    EXPECT_FALSE(a->sprFlags & SF_CHANGED) << "modifSpriteEx with the same values (360 is 0)";
    gen.moveSpriteBefore(a, b);
    EXPECT_FALSE(a->sprFlags & SF_CHANGED) << "moveSpriteBefore a sprite in front";
    gen.modifSprite(a, 3, 0, 0);
    EXPECT_TRUE(a->sprFlags & SF_CHANGED) << "modifSprite to a new x";
    clearChanged();
    gen.setSpriteLayer(a, 0);
    EXPECT_TRUE(a->sprFlags & SF_CHANGED) << "setSpriteLayer to its own layer";
    EXPECT_EQ(order(), "AB");
}

TEST_F(SpriteList, AnglesAndScalesAreKeptInRange) {
    CSprite* a = add('A', 0, 1);
    // Angles wrap into 0 up to but not including 360: -90 + 360 gives 270, and -450 needs two
    // turns, -450 + 720 = 270. Both setters must agree.
    const std::pair<float, float> angles[] = {{-90, 270}, {360, 0}, {720, 0}, {45, 45}, {-450, 270}};
    for (auto [given, kept] : angles) {
        gen.modifSpriteEx(a, 0, 0, 0, 1, 1, false, given, false);
        EXPECT_EQ(a->sprAngle, kept) << "modifSpriteEx angle " << given;
        gen.setSpriteAngle(a, given, false);
        EXPECT_EQ(a->sprAngle, kept) << "setSpriteAngle " << given;
    }
    // A negative scale is raised to 0, so -2 is kept as 0, while 3 stays as given. The true after
    // the scales is the resample setting read back below.
    gen.modifSpriteEx(a, 0, 0, 0, -2, 3, true, 0, false);
    EXPECT_EQ(a->sprScaleX, 0.0f);
    EXPECT_EQ(a->sprScaleY, 3.0f);
    EXPECT_TRUE(a->getSpriteScaleResample());
    // The image changes on a transformed sprite: its surface is to recompute.
    a->sprFlags &= ~SF_RECOMPUTE;
    gen.modifSprite(a, 0, 0, 5);
    EXPECT_TRUE(a->sprFlags & SF_RECOMPUTE);
}

TEST_F(SpriteList, ShowingHidingAndRedrawCodes) {
    CSprite* a = add('A', 0, 1, SF_ACTIVE);
    CSprite* b = add('B', 0, 2);
    clearChanged();
    gen.showSprite(a, false);
    // The mask includes SF_CHANGED and SF_HIDE_PENDING so that the comparison also proves both are
    // absent, not just that SF_HIDDEN is set.
    EXPECT_EQ(a->sprFlags & (SF_HIDDEN | SF_CHANGED | SF_HIDE_PENDING), SF_HIDDEN) << "hidden at once, not changed";
    // A null sprite applies the code to the whole list, which treats hidden sprites differently
    // from a call naming the sprite itself.
    gen.activeSprite(nullptr, 1, nullptr);
    EXPECT_FALSE(a->sprFlags & SF_CHANGED) << "code 1 on the list skips hidden sprites";
    EXPECT_TRUE(b->sprFlags & SF_CHANGED);
    gen.activeSprite(a, 1, nullptr);
    EXPECT_TRUE(a->sprFlags & SF_CHANGED) << "code 1 on a hidden sprite itself";
    clearChanged();
    gen.showSprite(a, true);
    EXPECT_EQ(a->sprFlags & (SF_HIDDEN | SF_CHANGED), SF_CHANGED) << "shown again: active, so changed";
    clearChanged();
    gen.showSprite(b, false);
    gen.showSprite(b, true);
    EXPECT_FALSE(b->sprFlags & SF_CHANGED) << "shown again: not active, not changed";

    struct Code {
        int code;
        int before, after;
    };
    // Each row overwrites all of the sprite's flags and compares all of them afterwards, so a code
    // that touched any other flag would fail. Code 3 leaves a single sprite as it was.
    const Code codes[] = {{0, 0, SF_ACTIVE | SF_CHANGED},
                          {2, SF_ACTIVE, 0},
                          {8, 0, SF_SUSPENDED},
                          {4, SF_SUSPENDED, 0},
                          {3, SF_ACTIVE, SF_ACTIVE}};
    for (const auto& c : codes) {
        b->sprFlags = c.before;
        gen.activeSprite(b, c.code, nullptr);
        EXPECT_EQ(b->sprFlags, c.after) << "activeSprite code " << c.code << " on one sprite";
    }
    // The same code 3 that left a lone sprite alone in the table takes another path for the list
    // and clears SF_ACTIVE.
    b->sprFlags = SF_ACTIVE;
    gen.activeSprite(nullptr, 3, nullptr);
    EXPECT_EQ(b->sprFlags, 0) << "an unknown code on the list clears active";
}

TEST_F(SpriteList, DeletionMarksAndKillNotices) {
    CSprite* a = addDrawn('A', 0, 1, SF_COLLIDABLE | SF_ACTIVE);
    addDrawn('B', 0, 2, SF_NO_KILL_NOTICE);
    CSprite* c = addDrawn('C', 0, 3);
    gen.delSprite(a);
    // Marking a sprite takes it out of collisions and activity at once, though it stays in the
    // list until the clear pass.
    EXPECT_EQ(a->sprFlags & (SF_COLLIDABLE | SF_ACTIVE | SF_DELETE | SF_CHANGED), SF_DELETE | SF_CHANGED);
    gen.delSprite(sprites['B']);
    gen.delSpriteFast(c);
    // The log is also empty for A and B, because marking sends no notice by itself; A's notice
    // only comes with the clear pass below.
    EXPECT_EQ(log, "") << "a fast removal does not tell the drawable";
    gen.spriteClear();
    EXPECT_EQ(log, "kill A;") << "the clear pass tells the drawable unless 0x20000000";
    EXPECT_EQ(gen.getNSprites(), 0);
    sprites.clear();
}

TEST_F(SpriteList, DrawPassSkipsHiddenSwitchesLayersOnceEachAndClearsChanged) {
    Layers layers;
    gen.setFrame(&layers);
    addDrawn('A', 0, 1);
    CSprite* b = addDrawn('B', 1, 1);
    addDrawn('C', 2, 1);
    CSprite* d = addDrawn('D', 2, 2);
    CSprite* e = addDrawn('E', 2, 3);
    gen.showSprite(d, false);
    // Code 8 suspends E, which keeps it out of the draw log just as hiding does for D.
    gen.activeSprite(e, 8, nullptr);
    gen.modifOwnerDrawSprite(b, 40, 41, 50, 51);
    CSprite* gone = addDrawn('F', 0, 9);
    gen.delSprite(gone);
    sprites.erase('F');
    // The clear pass has to run before the draw pass: F is still in the list until then. B is
    // expected at its new place 40,41, not at the 1,1 it was added with.
    gen.spriteClear();
    gen.spriteUpdate();
    gen.spriteDraw(nullptr);
    EXPECT_EQ(log, "kill F;draw A 1,0;draw B 40,41;draw C 1,2;")
        << "F, added and deleted within the tick, is not drawn";
    // Layer 2 holds C, D and E but is asked for once, as the pass asks only when the layer
    // changes.
    EXPECT_EQ(layers.asked, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(b->sprFlags & SF_CHANGED);
    EXPECT_TRUE(d->sprFlags & SF_CHANGED) << "a hidden sprite keeps its changed flag";
}

// The pass the player runs each screen update walks the list once for the
// clear, update and draw passes: it draws what the three passes draw, in the
// same order, switches layers as often, tells the same kills and leaves every
// sprite as they do. Kill notices may come between draws (they draw nothing).
TEST(SpriteScreenPasses, OneWalkDoesWhatTheThreePassesDo) {
    struct Outcome {
        std::string draws, kills;
        std::vector<int> layers;
        std::vector<std::string> sprites;  // name, flags and current box, list order
        int count = 0;
    };
    // Plays the same two updates either way, with a new manager each time; only the calls that run
    // the passes differ.
    auto play = [](bool oneWalk) {
        Sprites sc;
        Layers layers;
        sc.gen.setFrame(&layers);
        sc.addDrawn('A', 0, 1);
        CSprite* b = sc.addDrawn('B', 1, 1);
        sc.addDrawn('C', 2, 1);
        CSprite* d = sc.addDrawn('D', 2, 2);
        CSprite* e = sc.addDrawn('E', 2, 3);
        CSprite* g = sc.addDrawn('G', 3, 1);
        CSprite* h = sc.addDrawn('H', 3, 2);
        // First update: everything new is drawn once.
        CRenderer renderer;  // not ready: layer switches reach only the frame
        if (oneWalk) {
            sc.gen.screenPasses(&renderer);
        } else {
            sc.gen.spriteClear();
            sc.gen.spriteUpdate();
            sc.gen.spriteDraw(&renderer);
        }
        // The bar in the log and the -1 in the layer list separate the two updates, so a draw or
        // layer switch that slips from one to the other shows up.
        sc.log += "|";
        layers.asked.push_back(-1);
        // Second update: B moves, D is hidden, E suspended, C deleted, G
        // moved and hidden in the same tick, H moved; F added and deleted
        // in the tick, after A.
        sc.gen.modifOwnerDrawSprite(b, 40, 41, 50, 51);
        sc.gen.showSprite(d, false);
        sc.gen.activeSprite(e, 8, nullptr);
        sc.gen.delSprite(sc['C']);
        sc.gen.modifOwnerDrawSprite(g, 7, 8, 9, 10);
        sc.gen.showSprite(g, false);
        sc.gen.modifOwnerDrawSprite(h, 70, 71, 80, 81);
        sc.gen.delSprite(sc.addDrawn('F', 0, 9));
        if (oneWalk) {
            sc.gen.screenPasses(&renderer);
        } else {
            sc.gen.spriteClear();
            sc.gen.spriteUpdate();
            sc.gen.spriteDraw(&renderer);
        }
        Outcome o;
        std::string token;
        // Cuts the log into tokens at ';' or '|' and sorts them into kills and the rest. Each
        // group keeps its own order, but how kills and draws interleave is dropped, since that may
        // differ between the two ways.
        for (char ch : sc.log) {
            token += ch;
            if (ch != ';' && ch != '|') continue;
            (token.rfind("kill", 0) == 0 ? o.kills : o.draws) += token;
            token.clear();
        }
        o.layers = layers.asked;
        // Flags and boxes are recorded for undrawn sprites too, so the hidden G, which also moved,
        // must end up with the same box both ways.
        for (CSprite* s = sc.gen.firstSprite; s != nullptr; s = s->objNext) {
            std::string name = "?";
            for (const auto& [n, q] : sc.sprites)
                if (q == s) name = std::string(1, n);
            o.sprites.push_back(name + " flags " + std::to_string(s->sprFlags) + " box " + std::to_string(s->sprX1) +
                                "," + std::to_string(s->sprY1) + "-" + std::to_string(s->sprX2) + "," +
                                std::to_string(s->sprY2) + " zone " + std::to_string(s->sprX1z));
        }
        o.count = sc.gen.getNSprites();
        return o;
    };
    Outcome passes = play(false), walk = play(true);
    // Compared with fixed text first, so that a mistake shared by both ways is still caught. In
    // the second update A is drawn again although nothing changed it, while hidden D and G and
    // suspended E are left out.
    EXPECT_EQ(walk.draws,
              "draw A 1,0;draw B 1,1;draw C 1,2;draw D 2,2;draw E 3,2;draw G 1,3;draw H 2,3;|"
              "draw A 1,0;draw B 40,41;draw H 70,71;");
    // F comes before C because kills follow the list: F sits in layer 0 and C in layer 2, although
    // C was marked first.
    EXPECT_EQ(walk.kills, "kill F;kill C;");
    // Layer 2 is missing after the -1: C is deleted, D hidden and E suspended, so nothing there is
    // drawn. Layer 3 is still asked for because of H.
    EXPECT_EQ(walk.layers, (std::vector<int>{0, 1, 2, 3, -1, 0, 1, 3}));
    // Eight sprites were added in all, and C and F were removed.
    EXPECT_EQ(walk.count, 6);
    EXPECT_EQ(walk.draws, passes.draws);
    EXPECT_EQ(walk.kills, passes.kills);
    EXPECT_EQ(walk.layers, passes.layers);
    EXPECT_EQ(walk.sprites, passes.sprites);
    EXPECT_EQ(walk.count, passes.count);
}

// Each layer has a backdrop half and an object half, here A and B in layer 0, C and D in layer 1.
// Flag 1 selects the backdrop half; without it the search looks at the other half.
TEST_F(SpriteList, NeighboursAndFirstOfALayer) {
    add('A', 0, 1, SF_BACKDROP_HALF);
    add('B', 0, 1);
    add('C', 1, 1, SF_BACKDROP_HALF);
    add('D', 1, 2);
    EXPECT_EQ(gen.getFirstSprite(1, 0), sprites['D']);
    EXPECT_EQ(gen.getFirstSprite(1, 1), sprites['C']);
    EXPECT_EQ(gen.getLastSprite(0, 1), sprites['A']);
    EXPECT_EQ(gen.getFirstSprite(2, 0), nullptr);
    EXPECT_EQ(gen.getNextSprite(sprites['A'], 1), sprites['C']) << "skips the other half";
    // The value 3 combines flags 1 and 2. A's direct neighbour is B, which is in the wrong half,
    // so the result is null instead of the search going on to C.
    EXPECT_EQ(gen.getNextSprite(sprites['A'], 3), nullptr) << "flag 2: the neighbour only";
    EXPECT_EQ(gen.getPrevSprite(sprites['D'], 0), sprites['B']);
    EXPECT_TRUE(gen.isSpriteBefore(sprites['B'], sprites['C']));
    EXPECT_TRUE(gen.isSpriteAfter(sprites['D'], sprites['C']));
}

// An image 32 x 16 with its hot spot at (16, 8), handle 1.
struct BankWithOneImage {
    LoadedApp loaded;
    // Static because it runs in the constructor's initializer list, where its result builds the
    // loaded member.
    static dwzw::Application game() {
        dwzw::ImageRecord r;
        r.handle = 1;
        r.width = 32;
        r.height = 16;
        r.xSpot = 16;
        r.ySpot = 8;
        r.rgba = dwzw::solidRGBA(32, 16, 0xFF0000FF);
        dwzw::Application a;
        a.trailingChunks.push_back(dwzw::imageBank({dwzw::imageRecordBytes(r)}, 2));
        return a;
    }
    BankWithOneImage() : loaded(game()) {
        // Only images marked beforehand are meant to be loaded, so handle 1 is marked before
        // load().
        loaded.app.imageBank->setToLoad(1);
        loaded.app.imageBank->load();
    }
};

TEST(SpriteBox, PendingBoxRoundsAsTheTablesSay) {
    BankWithOneImage bank;
    ASSERT_TRUE(bank.loaded.ok);
    // The manager gets a raw pointer to the bank. Being declared after the bank, it is destroyed
    // first.
    CSpriteGen gen(bank.loaded.app.imageBank.get(), nullptr);
    struct Case {
        const char* what;
        int16_t image;
        float angle, scale;
        int flags;
        // Left, top, right, bottom, with right and bottom just past the box. Unrotated: 100 - 16 =
        // 84 and 50 - 8 = 42, then 84 + 32 = 116 and 42 + 16 = 58.
        CRect box;
    };
    // Quarter turns swap the sides to 16 x 32 and move the hot spot: (8, 15) at 90 degrees gives
    // 92,35, and (7, 16) at 270 gives 93,34. At 180 with scale 1.3, 41.6 x 20.8 becomes 41 x 21,
    // with the hot spot 20.8, 10.4 becoming 20, 10. At 45 degrees both sides are (32 + 16) x
    // 0.7071 = 33.9, rounded to 34. Handle 7 is not in the bank, which leaves a 1 x 1 box.
    const Case cases[] = {
        {"unrotated", 1, 0, 1, 0, {84, 42, 116, 58}},
        {"scaled 1.5", 1, 0, 1.5f, 0, {76, 38, 124, 62}},
        {"exactly 90", 1, 90, 1, 0, {92, 35, 108, 67}},
        {"exactly 270", 1, 270, 1, 0, {93, 34, 109, 66}},
        {"180 scaled 1.3: width and x hot spot truncate, height and y round", 1, 180, 1.3f, 0, {80, 40, 121, 61}},
        {"45 degrees", 1, 45, 1, 0, {84, 33, 118, 67}},
        {"no hot spot", 1, 0, 1, SF_NO_HOTSPOT, {100, 50, 132, 66}},
        {"no image", 7, 0, 1, 0, {100, 50, 101, 51}},
    };
    for (const auto& c : cases) {
        CSprite* s = gen.addSprite(100, 50, c.image, 0, 1, 0, c.flags, nullptr);
        // Scale and angle cannot be given to addSprite, so they are set here. No update pass
        // follows, so the box read next comes from the pending values.
        gen.modifSpriteEx(s, 100, 50, c.image, c.scale, c.scale, false, c.angle, false);
        CRect r = s->getSpriteRect();
        EXPECT_TRUE(r.left == c.box.left && r.top == c.box.top && r.right == c.box.right && r.bottom == c.box.bottom)
            << c.what << ": got (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ") want ("
            << c.box.left << "," << c.box.top << ")-(" << c.box.right << "," << c.box.bottom << ")";
        gen.delSpriteFast(s);
    }
}

}  // namespace

}  // namespace graphics_CSpriteGen_test
