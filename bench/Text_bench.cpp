// Text drawing as a running counter pays it every frame: the layout, shaping
// and drawing of a short number into a bitmap, and of a paragraph wrapped in
// a box, in Latin alone or with ideographs the font lacks, which come from
// another face (CServices::drawText; no upload).
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CServices.h"

namespace {

CFont& benchFont() {
    static CFont font = [] {
        CFont f;
        f.lfFaceName = u"Helvetica";  // the system font
        f.lfHeight = 20;
        return f;
    }();
    return font;
}

void BM_DrawCounterText(benchmark::State& state) {
    auto bitmap = CBitmap::initWithWidth(160, 32);
    int value = 0;
    for (auto _ : state) {
        std::u16string s = CServices::intToString(value++, 0);
        bitmap->fillRect(0, 0, 160, 32, 0);
        benchmark::DoNotOptimize(
            CServices::drawText(bitmap.get(), s, 0x2, crect_make(0, 0, 160, 32), 0xFFFFFF, &benchFont(), 0, 0));
    }
}
BENCHMARK(BM_DrawCounterText);

// A paragraph wrapped in a box of fixed width, drawn again and again.
void drawWrapped(benchmark::State& state, const std::u16string& text) {
    auto bitmap = CBitmap::initWithWidth(240, 200);
    for (auto _ : state) {
        bitmap->fillRect(0, 0, 240, 200, 0);
        benchmark::DoNotOptimize(
            CServices::drawText(bitmap.get(), text, 0x1, crect_make(0, 0, 240, 200), 0xFFFFFF, &benchFont(), 0, 0));
    }
}

void BM_DrawWrappedParagraph(benchmark::State& state) {
    drawWrapped(state,
                u"A paragraph of several words is wrapped in a box of fixed width, one line after another, "
                u"each line shaped and drawn.");
}
BENCHMARK(BM_DrawWrappedParagraph);

void BM_DrawWrappedMixedParagraph(benchmark::State& state) {
    drawWrapped(state,
                u"A paragraph of \u65E5\u672C\u8A9E words is wrapped in a box of fixed width, \u4E00\u884C "
                u"after another, each line cut in runs of one face, \u5F62\u3068\u63CF\u304D.");
}
BENCHMARK(BM_DrawWrappedMixedParagraph);

}  // namespace
