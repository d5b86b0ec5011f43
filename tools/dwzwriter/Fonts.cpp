/*
 * Serialises one font into a record of fixed length, either appended to a caller's writer or
 * returned as a buffer of its own.
 */
#include "dwzwriter/Fonts.h"

namespace dwzw {

void writeFontRecord(ByteWriter& w, const FontRecord& f) {
    w.i32(f.handle);
    w.zeros(12);
    w.i32(f.lfHeight);
    w.i32(f.lfWidth);
    w.i32(f.lfEscapement);
    w.i32(f.lfOrientation);
    w.i32(f.lfWeight);
    w.u8(f.lfItalic);
    w.u8(f.lfUnderline);
    w.u8(f.lfStrikeOut);
    w.u8(f.lfCharSet);
    w.u8(f.lfOutPrecision);
    w.u8(f.lfClipPrecision);
    w.u8(f.lfQuality);
    w.u8(f.lfPitchAndFamily);
    // The fields above take 4 + 12 + 20 + 8 = 44 bytes, whatever the string mode.
    w.strFixed(f.faceName, 32);
}

std::vector<uint8_t> fontRecordBytes(const FontRecord& f, bool unicode) {
    ByteWriter w(unicode);
    writeFontRecord(w, f);
    return w.bytes();
}

}  // namespace dwzw
