/*
 * Passes font descriptions around by value and resolves one to a shared, cached face, by name
 * first and through the system font second.
 */
#include "graphics/CFontInfo.h"

#include "graphics/CFontFace.h"
#include "services/Strings.h"

void CFontInfo::copy(const CFontInfo& other) {
    lfHeight = other.lfHeight;
    lfWeight = other.lfWeight;
    lfItalic = other.lfItalic;
    lfUnderline = other.lfUnderline;
    lfStrikeOut = other.lfStrikeOut;
    lfFaceName = other.lfFaceName;
}

void CFontInfo::setName(const std::u16string& name) { lfFaceName = name; }

std::unique_ptr<CFontInfo> CFontInfo::fontInfoFromFontInfo(const CFontInfo& other) {
    auto fi = std::make_unique<CFontInfo>();
    fi->copy(other);
    return fi;
}

CFontFace* CFontInfo::createFont() const {
    if (CFontFace* f = CFontFace::named(toUtf8(lfFaceName), true, lfHeight)) return f;
    // Weight decides before italic: 600 with italic set asks for bold, 599 for italic.
    return CFontFace::systemFont(lfWeight >= 600, lfItalic != 0, lfHeight);
}
