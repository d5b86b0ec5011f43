// The layer object's costly routines, per call: the sort of a layer of
// 1,000 objects, and the object conditions over 100 x 100 selected pairs.
// Each is timed as built and as the straightforward form would run it (a
// bubble sort; a walk of the object table for every fixed value), which
// give the same answers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StartedGame.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/LayerObject.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "extensions/CExtension.h"
#include "extensions/CRunLayer.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"

namespace {

// A frame of the layer object and `kinds` kinds of `each` actives, on one
// layer and inside the window (objects far outside it have no live
// sprite), in rows of 40 placed left to right in creation order.
std::vector<uint8_t> layerFrame(int kinds, int each) {
    using namespace dwzw;
    Application a;
    const int16_t type = addLayerExtension(a);
    const int16_t lyr = addLayerObject(a, type);
    const int16_t image = a.addImage(solidImage(8, 8, 0x2060A0FF));
    Frame f;
    f.objects.push_back({.oi = lyr});
    for (int k = 0; k < kinds; k++) {
        int16_t oi = a.add(Active{.name = "K" + std::to_string(k), .images = {image}});
        for (int i = 0; i < each; i++) {
            const int n = k * each + i;
            f.objects.push_back({.oi = oi, .x = (n % 40) * 15, .y = (n / 40) * 15});
        }
    }
    EventProgram p;
    p.maxObjects = static_cast<int16_t>(kinds * each + 100);
    p.nConditions.fill(40);
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a.write();
}

CRunLayer* layerOf(CRun* run) {
    for (int n = 0; n < run->rhMaxObjects; n++)
        if (auto* e = dynamic_cast<CExtension*>(run->objectAt(n)))
            if (auto* l = dynamic_cast<CRunLayer*>(e->ext.get())) return l;
    return nullptr;
}

// The straightforward sort: records of the stretch (their sprites marked
// changed), passes of exchanges of neighbours until one pass exchanges
// nothing, then the list relinked.
void bubbleSortByX(CRunLayer* lyr, CSpriteGen* sg, bool greatestInFront) {
    CSprite* b = lyr->backMostSprite();
    CSprite* f = lyr->frontMostSprite();
    if (b == nullptr || f == nullptr || b == f) return;
    struct Rec {
        CSprite* s;
        int x;
    };
    std::vector<Rec> recs;
    for (CSprite* s = b;; s = s->objNext) {
        recs.push_back({s, s->sprExtraInfo != nullptr ? s->sprExtraInfo->getX() : 0});
        if ((s->sprFlags & (SF_HIDDEN | SF_HIDE_PENDING)) == 0) sg->activeSprite(s, 1, nullptr);
        if (s == f) break;
    }
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < recs.size(); i++) {
            bool greater = greatestInFront ? recs[i].x > recs[i + 1].x : recs[i].x < recs[i + 1].x;
            if (greater) {
                std::swap(recs[i], recs[i + 1]);
                swapped = true;
            }
        }
    }
    CSprite* before = b->objPrev;
    CSprite* after = f->objNext;
    CSprite* prev = before;
    for (const Rec& r : recs) {
        r.s->objPrev = prev;
        if (prev != nullptr)
            prev->objNext = r.s;
        else
            sg->firstSprite = r.s;
        prev = r.s;
    }
    prev->objNext = after;
    if (after != nullptr)
        after->objPrev = prev;
    else
        sg->lastSprite = prev;
}

// Arg 0: each call sorts the order the previous one left (sorted after the
// first call); arg 1: each call sorts the other way, so nearly every pair
// is out of order (the 25 objects of equal X keep their order); arg 2:
// before each call the back-most object is brought to the front, so one
// object is out of place and must travel the whole layer back.
void sortBench(benchmark::State& state, bool bubble) {
    StartedGame game(layerFrame(1, 1000), 1);
    CRun* run = game.ok ? game.app->run.get() : nullptr;
    CRunLayer* lyr = run != nullptr ? layerOf(run) : nullptr;
    if (lyr == nullptr || lyr->expGetNumLevels() != 1000) {
        state.SkipWithError("the frame does not hold the layer object and its 1,000 actives");
        return;
    }
    const bool reverse = state.range(0) == 1, oneOut = state.range(0) == 2;
    bool inFront = true;
    for (auto _ : state) {
        if (oneOut) {
            CSprite* back = lyr->backMostSprite();
            lyr->actBringFrontRout(back->sprExtraInfo->fixedValue());
        }
        if (bubble)
            bubbleSortByX(lyr, run->spriteGen.get(), inFront);
        else
            lyr->lyrSortBy(inFront ? 1 : 0, 0, 0);
        if (reverse) inFront = !inFront;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LayerSortByX(benchmark::State& state) { sortBench(state, false); }
void BM_LayerSortByX_Bubble(benchmark::State& state) { sortBench(state, true); }
BENCHMARK(BM_LayerSortByX)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerSortByX_Bubble)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// An object parameter record of a condition: size, kind 1, list position,
// handle, type.
std::vector<uint8_t> objectParamRecord(int16_t oiList) {
    std::vector<uint8_t> r = {10, 0, 1, 0};
    for (int16_t w : {oiList, int16_t(0), int16_t(2)}) {
        r.push_back(static_cast<uint8_t>(w & 0xFF));
        r.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    return r;
}

int16_t oiListOf(CRun* run, const std::u16string& name) {
    for (size_t i = 0; i < run->rhOiList.size(); i++)
        if (run->rhOiList[i]->oilName && *run->rhOiList[i]->oilName == name) return static_cast<int16_t>(i);
    return -1;
}

// The object of a fixed value by a walk of the object table.
CObject* scanForFixedValue(CRun* run, int32_t fv) {
    CObject* found = nullptr;
    run->forEachObject([&](CObject* o) {
        if (found == nullptr && o->fixedValue() == fv) found = o;
    });
    return found;
}

// The pair test of the object conditions 7 and 8 with those walks, over
// all objects of both kinds; answers how many objects of the first pass.
int pairsByScan(CRun* run, CObjInfo* k1, CObjInfo* k2, bool above) {
    int passed = 0;
    for (CObject* o = run->objectAt(k1->oilObject); o != nullptr; o = run->objectAt(o->hoNumNext)) {
        bool passes = false;
        for (CObject* q = run->objectAt(k2->oilObject); q != nullptr && !passes; q = run->objectAt(q->hoNumNext)) {
            CObject* a = scanForFixedValue(run, o->fixedValue());
            CObject* b = scanForFixedValue(run, q->fixedValue());
            CSprite* sa = a && a->roc ? a->roc->rcSprite : nullptr;
            CSprite* sb = b && b->roc ? b->roc->rcSprite : nullptr;
            if (sa == nullptr || sb == nullptr) continue;
            if (sa->sprLayer != sb->sprLayer)
                passes = above ? sa->sprLayer > sb->sprLayer : sa->sprLayer < sb->sprLayer;
            else
                passes = above ? sa->sprZOrder > sb->sprZOrder : sa->sprZOrder < sb->sprZOrder;
        }
        if (passes) passed++;
    }
    return passed;
}

// Kind K0 (100 objects) lies wholly behind K1 (100 objects). Arg 7: "K0
// above a K1" fails for every object after testing all 100 partners, the
// worst case; arg 8: "below" passes at the first partner.
void pairBench(benchmark::State& state, bool scan) {
    StartedGame game(layerFrame(2, 100), 1);
    CRun* run = game.ok ? game.app->run.get() : nullptr;
    CRunLayer* lyr = run != nullptr ? layerOf(run) : nullptr;
    const int16_t k0 = run != nullptr ? oiListOf(run, u"K0") : -1, k1 = run != nullptr ? oiListOf(run, u"K1") : -1;
    if (lyr == nullptr || k0 < 0 || k1 < 0 || run->rhEvtProg == nullptr) {
        state.SkipWithError("the frame does not hold the layer object and its two kinds");
        return;
    }
    const int t = static_cast<int>(state.range(0)) == 7 ? 2 : 3;
    std::vector<uint8_t> r0 = objectParamRecord(k0), r1 = objectParamRecord(k1);
    auto* p0 = reinterpret_cast<eventParam*>(r0.data());
    auto* p1 = reinterpret_cast<eventParam*>(r1.data());
    CObjInfo* oil0 = run->rhOiList[static_cast<size_t>(k0)].get();
    CObjInfo* oil1 = run->rhOiList[static_cast<size_t>(k1)].get();
    const int want = t == 2 ? 0 : 100;
    for (auto _ : state) {
        // A new event: both kinds start from all their objects.
        run->rhEvtProg->rh2EventCount++;
        int passed;
        if (scan) {
            passed = pairsByScan(run, oil0, oil1, t == 2);
        } else {
            lyr->lyrProcessCondition(p0, p1, t);
            passed = oil0->oilEventCount == run->rhEvtProg->rh2EventCount ? oil0->oilNumOfSelected : 0;
        }
        if (passed != want) {
            state.SkipWithError("the condition kept an unexpected number of objects");
            return;
        }
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LayerPairCondition(benchmark::State& state) { pairBench(state, false); }
void BM_LayerPairCondition_TableWalk(benchmark::State& state) { pairBench(state, true); }
BENCHMARK(BM_LayerPairCondition)->Arg(7)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerPairCondition_TableWalk)->Arg(7)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
