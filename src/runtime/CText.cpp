/*
 * Keeps the state of a text object and draws it from there. initObject takes box, colour and
 * paragraphs from the definition and creates the surface, without which draw does nothing. The
 * setters store a value and ask ros for a refresh; draw later hands string, flags, colour and font
 * to the surface. A font handle of -1 stands for the first paragraph's font throughout.
 */
#include "runtime/CText.h"

#include <algorithm>

#include "application/CDefObject.h"
#include "application/CFontBank.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "graphics/CFont.h"
#include "graphics/CFontInfo.h"
#include "graphics/CTextSurface.h"
#include "runtime/CCreateObjectInfo.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "services/ColorUtils.h"

namespace {

// The text-drawing bits of a paragraph's flags.
constexpr int16_t kDrawingFlags = 0x2F;

CFontBank* fontBankOf(const CObject* o) {
    CRun* rh = o->hoAdRunHeader;
    return rh != nullptr && rh->rhApp != nullptr ? rh->rhApp->fontBank.get() : nullptr;
}

}  // namespace

CText::CText() = default;
CText::~CText() = default;

CDefTexts* CText::definition() const { return hoCommon != nullptr ? hoCommon->texts() : nullptr; }

void CText::initObject(CObjectCommon* oc, CCreateObjectInfo* cob) {
    CDefTexts* def = oc != nullptr ? oc->texts() : nullptr;
    const CDefText* first = def != nullptr && !def->otTexts.empty() ? def->otTexts.front().get() : nullptr;
    rsFlag = 0;
    hoImgWidth = rsBoxCx = def != nullptr ? def->otCx : 0;
    hoImgHeight = rsBoxCy = def != nullptr ? def->otCy : 0;
    // Only the paragraphs that were read can be shown.
    rsMaxi = def != nullptr ? static_cast<int32_t>(def->otTexts.size()) : 0;
    rsTextColor = first != nullptr ? first->tsColor : 0;
    rsHidden = static_cast<uint8_t>(cob != nullptr ? cob->cobFlags : 0);
    rsTextBuffer.clear();
    rsFont = -1;
    rsMini = 0;
    // Without COF_FIRSTTEXT the buffer starts empty, yet rsMini is 0, so draw still shows the
    // first paragraph.
    if ((rsHidden & COF_FIRSTTEXT) != 0 && first != nullptr) rsTextBuffer = first->tsText;
    textSurface = CTextSurface::initWidthWidth(hoImgWidth, hoImgHeight);
}

void CText::handle() {
    if (ros) ros->handle();
    // The flag is cleared before the refresh, so a change is handled once.
    if (roc && roc->rcChanged) {
        roc->rcChanged = false;
        modif();
    }
}

void CText::modif() {
    if (ros) ros->modifRoutine();
}

void CText::display() {
    if (ros) ros->displayRoutine();
}

// Null when there is no font bank, or when rsFont is -1 and no paragraph can supply a handle.
CFont* CText::drawingFont() const {
    CDefTexts* def = definition();
    CFontBank* bank = fontBankOf(this);
    if (bank == nullptr) return nullptr;
    int handle = rsFont;
    if (handle == -1) {
        if (def == nullptr || def->otTexts.empty()) return nullptr;
        handle = def->otTexts.front()->tsFont;
    }
    return bank->getFontFromHandle(handle);
}

void CText::draw(CRenderer* renderer) {
    CDefTexts* def = definition();
    if (def == nullptr || def->otTexts.empty() || !textSurface) return;
    int16_t flags = static_cast<int16_t>(def->otTexts.front()->tsFlags & kDrawingFlags);
    const std::u16string* text = &rsTextBuffer;
    // A valid rsMini wins over the buffer. A string set with txtSetString is drawn only while
    // rsMini is out of range, as after txtChange(-1).
    if (rsMini >= 0 && rsMini < static_cast<int32_t>(def->otTexts.size()))
        text = &def->otTexts[static_cast<size_t>(rsMini)]->tsText;
    // rsTextColor stays in its stored form and is converted here, at drawing time.
    textSurface->setText(*text, flags, swap_rb_opaque(rsTextColor), drawingFont());
    int effect = ros ? ros->rsEffect : 0;
    int param = ros ? ros->rsEffectParam : 0;
    textSurface->draw(renderer, hoX, hoY + deltaY, effect, param);
}

// The position passed in is ignored: draw works from hoX, hoY and deltaY.
void CText::spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) { draw(renderer); }

void CText::spriteKill(CSprite* sprite) {}

// Follows the same fallback as drawingFont but gives the caller a description to own, not the font
// itself.
std::unique_ptr<CFontInfo> CText::getFont() const {
    CFontBank* bank = fontBankOf(this);
    if (bank == nullptr) return nullptr;
    int handle = rsFont;
    if (handle == -1) {
        CDefTexts* def = definition();
        if (def == nullptr || def->otTexts.empty()) return nullptr;
        handle = def->otTexts.front()->tsFont;
    }
    return bank->getFontInfoFromHandle(handle);
}

// Without a font bank the old font stays, but the box is still resized.
void CText::setFont(const CFontInfo& info, const CRect& rect) {
    if (CFontBank* bank = fontBankOf(this)) rsFont = bank->addFont(info);
    if (!crect_is_nil(rect)) {
        hoImgWidth = rsBoxCx = crect_width(rect);
        hoImgHeight = rsBoxCy = crect_height(rect);
    }
    modif();
    // Besides the refresh just made, this makes the next handle call refresh once more.
    if (roc) roc->rcChanged = true;
}

void CText::setFontColor(int color) {
    rsTextColor = color;
    modif();
    if (roc) roc->rcChanged = true;
}

// Clamps n first: with 3 paragraphs, 7 becomes 2 and -5 becomes -1, while with none every n
// becomes -1. It doesn't redraw, so the caller has to act on the answer.
bool CText::txtChange(int n) {
    if (n < -1) n = -1;
    if (n >= rsMaxi) n = rsMaxi - 1;
    if (n == rsMini) return false;
    rsMini = n;
    CDefTexts* def = definition();
    if (n >= 0 && def != nullptr && n < static_cast<int>(def->otTexts.size()))
        txtSetString(def->otTexts[static_cast<size_t>(n)]->tsText);
    // A hidden object answers false even though its paragraph has changed.
    return !(ros && (ros->rsFlags & RSFLAG_HIDDEN) != 0);
}

// Replaces the buffer only: neither rsMini nor the display is touched.
void CText::txtSetString(const std::u16string& s) { rsTextBuffer = s; }

// The reference leads into the buffer or the definition, so it must not be kept past a change to
// either. With 3 paragraphs, n = 9 gives the third.
const std::u16string& CText::paragraphText(int n) const {
    const CDefTexts* def = definition();
    const int count = def != nullptr ? std::min(rsMaxi, static_cast<int32_t>(def->otTexts.size())) : 0;
    if (n < 0 || count <= 0) return rsTextBuffer;
    return def->otTexts[static_cast<size_t>(std::min(n, count - 1))]->tsText;
}
