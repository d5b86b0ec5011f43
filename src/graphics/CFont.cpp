/*
 * Reads font records from the data file, exchanges their main fields with CFontInfo, and finds the
 * matching CFontFace on demand. loadHandle and load leave the file at the same place, so either
 * can walk through consecutive records. createFont keeps the face it finds until load replaces the
 * fields; a failed search is not kept and runs again on the next call.
 */
#include "graphics/CFont.h"

#include "graphics/CFontFace.h"
#include "graphics/CFontInfo.h"
#include "services/CFile.h"
#include "services/Strings.h"

std::unique_ptr<CFont> CFont::createDefaultFont() {
    auto f = std::make_unique<CFont>();
    f->handle = -1;
    f->lfHeight = 12;
    f->lfWeight = 400;
    f->lfFaceName = std::u16string(u"Arial");
    return f;
}

// Width, character set and the other fields not copied here keep their defaults, so they do not
// survive a round trip through getFontInfo.
std::unique_ptr<CFont> CFont::createFromFontInfo(const CFontInfo& info) {
    auto f = std::make_unique<CFont>();
    f->lfHeight = info.lfHeight;
    f->lfWeight = info.lfWeight;
    f->lfItalic = info.lfItalic;
    f->lfUnderline = info.lfUnderline;
    f->lfStrikeOut = info.lfStrikeOut;
    f->lfFaceName = info.lfFaceName;
    return f;
}

void CFont::loadHandle(CFile& file) {
    handle = static_cast<int16_t>(file.readAInt());
    // These are the 12 bytes load skips plus the 60 or 92 it seeks past.
    file.skipBytes(file.isUnicode() ? 104 : 72);
}

void CFont::load(CFile& file) {
    handle = static_cast<int16_t>(file.readAInt());
    file.skipBytes(12);
    uint64_t p = file.getFilePointer();
    int32_t h = file.readAInt();
    // Heights are kept positive, so -12 becomes 12; negating as unsigned avoids signed overflow
    // for the smallest int.
    lfHeight = h < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(h)) : h;
    lfWidth = file.readAInt();
    lfEscapement = file.readAInt();
    lfOrientation = file.readAInt();
    lfWeight = file.readAInt();
    lfItalic = file.readAByte();
    lfUnderline = file.readAByte();
    lfStrikeOut = file.readAByte();
    lfCharSet = file.readAByte();
    lfOutPrecision = file.readAByte();
    lfClipPrecision = file.readAByte();
    lfQuality = file.readAByte();
    lfPitchAndFamily = file.readAByte();
    // A name without its terminator stops at the end of its 32-character field.
    lfFaceName = file.readAStringWithSize(32);
    // 28 bytes of fields and 32 characters of one or two bytes make 60 or 92, however much of the
    // name was read.
    file.seek(p + (file.isUnicode() ? 92 : 60));
    font = nullptr;
}

std::unique_ptr<CFontInfo> CFont::getFontInfo() const {
    auto fi = std::make_unique<CFontInfo>();
    fi->lfHeight = lfHeight;
    fi->lfWeight = lfWeight;
    fi->lfItalic = lfItalic;
    fi->lfUnderline = lfUnderline;
    fi->lfStrikeOut = lfStrikeOut;
    fi->lfFaceName = lfFaceName;
    return fi;
}

CFontFace* CFont::createFont() {
    if (font != nullptr) return font;
    bool bold = lfWeight >= 600;
    bool italic = lfItalic != 0;
    if (lfFaceName != u"Helvetica") {
        const char* suffix = bold && italic ? "-BoldItalic" : bold ? "-Bold" : italic ? "-Italic" : "";
        font = CFontFace::named(toUtf8(lfFaceName) + suffix, false, lfHeight);
    }
    if (font == nullptr) font = CFontFace::systemFont(bold, italic, lfHeight);
    return font;
}
