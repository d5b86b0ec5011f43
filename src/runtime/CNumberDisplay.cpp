/*
 * Serves the font, colour and box of a number shown as text. A font set at run time is kept as a
 * handle in rsFont and takes precedence over the definition's odFont. Both setters finish with
 * modif() and raise rcChanged when there is a roc.
 */
#include "runtime/CNumberDisplay.h"

#include "application/CDefObject.h"
#include "application/CFontBank.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "graphics/CFontInfo.h"
#include "graphics/CTextSurface.h"
#include "runtime/CCounter.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"

// Defined here, where CTextSurface is a complete type, because the unique_ptr member needs that to
// delete it.
CNumberDisplay::CNumberDisplay() = default;
CNumberDisplay::~CNumberDisplay() = default;

const CDefCounters* CNumberDisplay::definition() const {
    return hoCommon != nullptr ? hoCommon->ocCounters.get() : nullptr;
}

std::unique_ptr<CFontInfo> CNumberDisplay::getFont() const {
    const CDefCounters* def = definition();
    if (def == nullptr || def->odDisplayType != CTA_TEXT || hoAdRunHeader == nullptr) return nullptr;
    CFontBank* fonts = hoAdRunHeader->rhApp->fontBank.get();
    // -1 in rsFont means that no font was set, so the definition's font is used.
    return fonts != nullptr ? fonts->getFontInfoFromHandle(rsFont != -1 ? rsFont : def->odFont) : nullptr;
}

void CNumberDisplay::setFont(const CFontInfo& info, const CRect& rect) {
    const CDefCounters* def = definition();
    if (def == nullptr || def->odDisplayType != CTA_TEXT || hoAdRunHeader == nullptr) return;
    if (CFontBank* fonts = hoAdRunHeader->rhApp->fontBank.get()) rsFont = fonts->addFont(info);
    // An all-zero rectangle changes the font alone. Left 10 and right 110 give a box 100 wide.
    if (rect.left != 0 || rect.top != 0 || rect.right != 0 || rect.bottom != 0) {
        rsBoxCx = hoImgWidth = rect.right - rect.left;
        rsBoxCy = hoImgHeight = rect.bottom - rect.top;
        // The surface follows the box, its layout rectangle and image too, or
        // the text would be laid out in the old box and shown stretched.
        if (textSurface) textSurface->resize(rsBoxCx, rsBoxCy);
    }
    modif();
    if (roc) roc->rcChanged = true;
}

void CNumberDisplay::setFontColor(int32_t color) {
    rsColor1 = color;
    modif();
    if (roc) roc->rcChanged = true;
}
