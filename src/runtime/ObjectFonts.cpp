#include "runtime/ObjectFonts.h"

#include <memory>

#include "application/ObjectKinds.h"
#include "graphics/CFontInfo.h"
#include "runtime/CNumberDisplay.h"
#include "runtime/CText.h"

namespace {
// Scores, lives and counters share their number display. The kind is asked
// of the object itself, not of its type number alone.
CNumberDisplay* numberDisplay(CObject* o) {
    if (o->hoType == OBJ_SCORE || o->hoType == OBJ_LIVES || o->hoType == OBJ_COUNTER)
        return dynamic_cast<CNumberDisplay*>(o);
    return nullptr;
}
CText* text(CObject* o) { return o->hoType == OBJ_TEXT ? dynamic_cast<CText*>(o) : nullptr; }
}  // namespace

std::unique_ptr<CFontInfo> getObjectFont(CObject* o) {
    std::unique_ptr<CFontInfo> own;
    if (o != nullptr) {
        if (CText* t = text(o))
            own = t->getFont();
        else if (CNumberDisplay* d = numberDisplay(o))
            own = d->getFont();
    }
    // A kind without a font of its own (or a text without one yet) reads the
    // defaults.
    return own ? std::move(own) : std::make_unique<CFontInfo>();
}

void setObjectFont(CObject* o, const CFontInfo& font, const CRect& rect) {
    if (o == nullptr) return;
    if (CText* t = text(o))
        t->setFont(font, rect);
    else if (CNumberDisplay* d = numberDisplay(o))
        d->setFont(font, rect);
}

int32_t getObjectTextColor(CObject* o) {
    if (o == nullptr) return 0;
    if (CText* t = text(o)) return t->getFontColor();
    if (CNumberDisplay* d = numberDisplay(o)) return d->getFontColor();
    return 0;
}

void setObjectTextColor(CObject* o, int32_t color) {
    if (o == nullptr) return;
    if (CText* t = text(o))
        t->setFontColor(color);
    else if (CNumberDisplay* d = numberDisplay(o))
        d->setFontColor(color);
}
