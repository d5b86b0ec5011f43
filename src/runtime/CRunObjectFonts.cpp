// Run services on objects of any kind: their font and text colour, and the
// players' score and lives objects.
#include <memory>

#include "application/CRunApp.h"
#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "extensions/CExtension.h"
#include "graphics/CFontInfo.h"
#include "runtime/CNumberDisplay.h"
#include "runtime/CRun.h"
#include "runtime/CText.h"

namespace {

// The players' event raised when the last life is lost.
constexpr int32_t CODE_NOMORELIVES = eventCode(OBJ_PLAYER, -5);

// Null stands for "not this kind", null object included, so the functions below can chain the
// three tests. The type number alone justifies the static_cast.
CText* asText(CObject* o) { return o != nullptr && o->hoType == OBJ_TEXT ? static_cast<CText*>(o) : nullptr; }
// Scores, lives and counters share their font and colour.
CNumberDisplay* asNumber(CObject* o) {
    if (o == nullptr) return nullptr;
    const int16_t t = o->hoType;
    return t == OBJ_SCORE || t == OBJ_LIVES || t == OBJ_COUNTER ? static_cast<CNumberDisplay*>(o) : nullptr;
}

// The run object of an extension object, which answers for its font and
// colour.
CRunExtension* asExtension(CObject* o) {
    // The type number sorts out the built-in kinds first. The pointer returned is borrowed: the
    // CExtension keeps its run object through ext.
    if (o == nullptr || o->hoType < OBJ_EXTENSION) return nullptr;
    auto* e = dynamic_cast<CExtension*>(o);
    return e != nullptr ? e->ext.get() : nullptr;
}

}  // namespace

// Starts from a default CFontInfo and copies the object's own font over it, so the caller gets a
// font even for a null object, another kind, or a text whose getFont answers null.
std::unique_ptr<CFontInfo> CRun::getObjectFont(CObject* object) {
    auto info = std::make_unique<CFontInfo>();
    std::unique_ptr<CFontInfo> own;
    if (CText* t = asText(object))
        own = t->getFont();
    else if (CNumberDisplay* n = asNumber(object))
        own = n->getFont();
    else if (CRunExtension* e = asExtension(object))
        own = e->getRunObjectFont();
    if (own) info->copy(*own);
    return info;
}

// The rectangle goes on to the object unread; a text keeps its box when the rectangle is nil. An
// object of another kind is left alone.
void CRun::setObjectFont(CObject* object, const CFontInfo& info, const CRect& rect) {
    if (CText* t = asText(object))
        t->setFont(info, rect);
    else if (CNumberDisplay* n = asNumber(object))
        n->setFont(info, rect);
    else if (CRunExtension* e = asExtension(object))
        e->setRunObjectFont(info, rect);
}

// An object without a text colour answers 0, which a caller can't tell from a stored colour of 0.
int CRun::getObjectTextColor(CObject* object) {
    if (CText* t = asText(object)) return t->getFontColor();
    if (CNumberDisplay* n = asNumber(object)) return n->getFontColor();
    if (CRunExtension* e = asExtension(object)) return e->getRunObjectTextColor();
    return 0;
}

void CRun::setObjectTextColor(CObject* object, int color) {
    if (CText* t = asText(object))
        t->setFontColor(color);
    else if (CNumberDisplay* n = asNumber(object))
        n->setFontColor(color);
    else if (CRunExtension* e = asExtension(object))
        e->setRunObjectTextColor(color);
}

// Players count from 0 here and anything outside 0 to 3 is ignored.
void CRun::actPla_FinishLives(int player, int lives) {
    if (rhApp == nullptr || player < 0 || player >= 4) return;
    int32_t& stored = rhApp->getLives()[static_cast<size_t>(player)];
    // An unchanged count stops here, so going from 1 to 0 raises the event once and setting 0
    // again raises nothing.
    if (stored == lives) return;
    if (lives == 0 && rhEvtProg != nullptr)
        rhEvtProg->push_Event(0, CODE_NOMORELIVES, 0, nullptr, static_cast<int16_t>(player));
    // The reference points into the application's table, so this line updates it for good. The
    // displays are refreshed afterwards with the same value.
    stored = lives;
    update_PlayerObjects(player, OBJ_LIVES, lives);
}
