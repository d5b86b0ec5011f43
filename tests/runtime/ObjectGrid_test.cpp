// The object grid must give the object collision tests exactly what the walk
// over every object gives: the same objects met, in the same order. Random
// scenes are played through both.
#include <gtest/gtest.h>

#include <random>

#include "PlayFixture.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/ObjectInfos.h"
#include "graphics/CSprite.h"
#include "runtime/CLayer.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRCom.h"

namespace runtime_ObjectGrid_test {

namespace {

constexpr int kInfos = 3;

// Three actives of different sizes and hot spots (one with holes, so masks
// matter), on three layers: plain, half-speed with an offset, double speed.
dwzw::Application gridScene() {
    dwzw::Application a;
    std::vector<uint8_t> ring(24 * 24 * 4, 0);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++) {
            // Squared distance from the centre (12, 12), which avoids a square root. Pixels
            // strictly between radius 6 and 12 are painted opaque red: (20, 12) gives 64 and is
            // painted, while the centre gives 0 and stays transparent.
            int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
            if (d < 144 && d > 36) {
                uint8_t* px = &ring[static_cast<size_t>((y * 24 + x) * 4)];
                px[0] = 255;
                px[3] = 255;
            }
        }
    dwzw::ImageRecord r;
    r.handle = -1;
    r.width = r.height = 24;
    r.xSpot = 12;
    r.ySpot = 20;
    r.rgba = ring;
    int16_t images[kInfos] = {a.addImage(dwzw::solidImage(16, 16, 0xFF0000FF)), a.addImage(r),
                              a.addImage(dwzw::solidImage(150, 40, 0x00FF00FF))};
    dwzw::Frame f;
    f.width = 3000;
    f.height = 3000;
    f.events = dwzw::emptyEventChunk(600);
    f.layers = {dwzw::Layer{}, dwzw::Layer{.xCoef = 0.5, .yCoef = 0.5, .name = "Half"},
                dwzw::Layer{.xCoef = 2.0, .yCoef = 1.5, .name = "Fast"}};
    for (int k = 0; k < kInfos; k++) {
        int16_t oi = a.add(dwzw::Active{.name = "A" + std::to_string(k), .images = {images[k]}});
        // The three start close together, at x 50, 60 and 70.
        f.objects.push_back({.oi = oi, .x = 50 + 10 * k, .y = 60});
    }
    a.frames.push_back(f);
    return a;
}

// Follows the chain of one object info from oilObject through hoNumNext until a negative number or
// an empty slot. The result is a copy of the chain, in chain order.
std::vector<CObject*> objectsOf(CRun& run, int index) {
    std::vector<CObject*> out;
    for (int n = run.rhOiList[static_cast<size_t>(index)]->oilObject; n >= 0;) {
        CObject* o = run.objectAt(n);
        if (o == nullptr) break;
        out.push_back(o);
        n = o->hoNumNext;
    }
    return out;
}

TEST(ObjectGrid, RandomScenesMeetWhatTheWalkMeets) {
    PlayedApp p(gridScene());
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    CRun& run = *p.app.run;
    std::vector<int> infos;  // object info indexes of the actives
    for (size_t i = 0; i < run.rhOiList.size(); i++)
        if (run.rhOiList[i] && run.rhOiList[i]->oilType == 2) infos.push_back(static_cast<int>(i));
    ASSERT_EQ(infos.size(), static_cast<size_t>(kInfos));

    // The fixed seed gives the same scenes on each run with the same standard library, so the
    // round and object named in a failure can be played again.
    std::mt19937 rng(2024);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<CObject*> withGrid, walked;
    long compared = 0, met = 0;
    // No tick runs between the rounds, so each round's changes pile up on the scene left by the
    // one before.
    for (int round = 0; round < 60; round++) {
        // Change the scene: create, destroy, move, turn, scale, change layer.
        for (int c = pick(0, 12); c > 0; c--) {
            int16_t oi = run.rhOiList[static_cast<size_t>(infos[static_cast<size_t>(pick(0, kInfos - 1))])]->oilOi;
            run.f_CreateObject(-1, oi, pick(-200, 1400), pick(-200, 1400), 0, 0, pick(0, 2), -1);
        }
        // The object count is tested before each draw because the range 0 to rhMaxObjects - 1
        // would be inverted, and invalid for the distribution, with no slots. A drawn slot may be
        // empty, and then nothing is destroyed.
        for (int c = pick(0, 4); c > 0 && run.rhNObjects > 0; c--) {
            int n = pick(0, run.rhMaxObjects - 1);
            if (run.objectAt(n) != nullptr) run.f_KillObject(n, false);
        }
        run.forEachObject([&](CObject* o) {
            // As when the events test collisions of every object.
            if (o->roc && o->roc->rcSprite)
                o->roc->rcSprite->setSpriteFlags(o->roc->rcSprite->getSpriteFlags() | SF_COLLIDABLE);
            // Cases 0 and 2 write the position fields directly while case 1 goes through
            // setPosition. The grid must therefore give the right answer even when no setter was
            // called for a move. A draw of 7 leaves the object as it is.
            switch (pick(0, 7)) {
                case 0:
                    o->hoX = pick(-300, 1500);
                    o->hoY = pick(-300, 1500);
                    break;
                case 1:
                    o->setPosition(pick(0, 1200), pick(0, 1200));
                    break;
                case 2:
                    o->hoX += pick(-70, 70);
                    break;
                case 3:
                    // Each axis gets its own scale, from 0.1 to 3.0.
                    o->setScale(static_cast<float>(pick(1, 30)) / 10.0f, static_cast<float>(pick(1, 30)) / 10.0f,
                                false);
                    break;
                case 4:
                    if (o->roc) {
                        o->roc->rcAngle = static_cast<float>(pick(0, 359));
                        // The angle was written straight to its field, so the image information
                        // has to be taken again by hand.
                        run.takeImageInfo(o);
                    }
                    break;
                case 5:
                    o->setLayer(pick(0, 2));
                    break;
                case 6:
                    o->hoImgWidth = pick(-40, 600);  // boxes given by hand, even inside out
                    break;
                default:
                    break;
            }
        });
        // Scroll the window and move the layers.
        run.rhWindowX = pick(0, 800);
        run.rhWindowY = pick(0, 800);
        for (int l = 0; l < 3; l++)
            if (CLayer* layer = run.layerAt(l)) {
                layer->x = pick(-100, 100);
                layer->y = pick(-100, 100);
            }
        // The slot is drawn in every round, but the flag is flipped only in rounds 4, 9, 14 and so
        // on. As it is a flip, a hidden object drawn again is shown again.
        if (CObject* first = run.objectAt(pick(0, 20)); first != nullptr && round % 5 == 4)
            first->hoFlags ^= HOF_HIDDEN;

        // Every object tests every list, at its place and at a random one.
        std::vector<int16_t> lists[] = {
            {0, static_cast<int16_t>(infos[0]), -1, -1},
            {0, static_cast<int16_t>(infos[2]), 0, static_cast<int16_t>(infos[1]), -1, -1},
            {0, static_cast<int16_t>(infos[1]), 0, static_cast<int16_t>(infos[1]), 0, static_cast<int16_t>(infos[0]),
             -1, -1},
        };
        // A list is a run of pairs closed by -1, -1, with the object info index second in each
        // pair. The last list names infos[1] twice, so a repeated entry has to come out alike both
        // ways too.
        for (int k : infos)
            for (CObject* o : objectsOf(run, k)) {
                CRCom* c = o->roc.get();
                if (c == nullptr) continue;
                for (const auto& list : lists)
                    for (int at = 0; at < 2; at++) {
                        // The random place is drawn once, before the two calls, so that both test
                        // the same spot.
                        int x = at == 0 ? o->hoX : pick(-100, 1400);
                        int y = at == 0 ? o->hoY : pick(-100, 1400);
                        // Only this switch differs between the two calls; object, image, angle,
                        // scale, place and list are the same.
                        run.rhUseObjectGrid = true;
                        run.objectAllCol_IXY(o, c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY, x, y, &list,
                                             withGrid);
                        run.rhUseObjectGrid = false;
                        run.objectAllCol_IXY(o, c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY, x, y, &list, walked);
                        // Comparing the vectors compares the order as well as the objects, so the
                        // same set met in another order fails.
                        ASSERT_EQ(withGrid, walked) << "round " << round << ", object " << o->hoNumber;
                        compared++;
                        met += static_cast<long>(walked.size());
                    }
            }
        // The last comparison left the switch off; the next round's changes are to be made with
        // the grid in use.
        run.rhUseObjectGrid = true;
    }
    // The scenes are crowded enough that the tests meet objects.
    EXPECT_GT(compared, 5000);
    // Without this, two empty results could agree every time and the test would prove nothing.
    EXPECT_GT(met, compared / 10);
}

}  // namespace

}  // namespace runtime_ObjectGrid_test
