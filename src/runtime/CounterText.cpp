/*
 * Measures and draws number texts for a given object. Both functions look the font up by its
 * handle in the application's bank at each call, and drawing goes through a surface the caller
 * supplies.
 */
#include "runtime/CounterText.h"

#include "application/CFontBank.h"
#include "application/CRunApp.h"
#include "graphics/CServices.h"
#include "graphics/CTextSurface.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"
#include "services/ColorUtils.h"

namespace {
// Null without a run header, application or bank; it is passed on as it is.
CFont* fontOf(const CObject* o, int handle) {
    if (o->hoAdRunHeader == nullptr || o->hoAdRunHeader->rhApp == nullptr) return nullptr;
    CFontBank* bank = o->hoAdRunHeader->rhApp->fontBank.get();
    return bank != nullptr ? bank->getFontFromHandle(handle) : nullptr;
}
}  // namespace

int counterMeasureText(const CObject* object, const std::u16string& text, int fontHandle, int boxCx, int boxCy) {
    CRect rect = crect_make(object->hoX, object->hoY, object->hoX + boxCx, object->hoY + boxCy);
    // These are the 0x26 flags of counterDrawText plus 0x400, so measuring and drawing share a
    // layout.
    return CServices::drawText(nullptr, text, 0x426, rect, 0, fontOf(object, fontHandle), 0, 0);
}

void counterDrawText(const CObject* object, CTextSurface* surface, CRenderer* renderer, const std::u16string& text,
                     int32_t color, int fontHandle, int x, int y, int effect, int effectParam) {
    // Without a surface or renderer nothing is drawn and the surface keeps its text.
    if (surface == nullptr || renderer == nullptr) return;
    surface->setText(text, 0x26, swap_rb_opaque(color), fontOf(object, fontHandle));
    surface->draw(renderer, x, y, effect, effectParam);
}
