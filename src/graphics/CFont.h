#pragma once
// A font of the application's font bank: its record in the data file (the
// Windows logical-font fields) and the platform font made from it on request.
//
// Records are read at the file's position; a record cut short by the end of
// the file reads zeros there and leaves the file marked overrun.
#include <cstdint>
#include <memory>
#include <string>

class CFile;
class CFontFace;
class CFontInfo;

class CFont {
public:
    // Handle -1, height 12, weight 400, plain, face "Arial".
    static std::unique_ptr<CFont> createDefaultFont();
    static std::unique_ptr<CFont> createFromFontInfo(const CFontInfo& info);

    // The bank's pre-pass: the handle, then past the record.
    void loadHandle(CFile& file);
    void load(CFile& file);
    std::unique_ptr<CFontInfo> getFontInfo() const;
    // "Helvetica" (exactly) is the system font; any other face is looked up
    // as face + "-BoldItalic", "-Bold", "-Italic" or nothing by weight and
    // italic, the system font when that name does not exist. Made once.
    CFontFace* createFont();

    int16_t useCount = 0;
    int16_t handle = 0;
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::u16string lfFaceName;
    // Shared faces live as long as the process.
    CFontFace* font = nullptr;
};
