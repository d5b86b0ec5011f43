#pragma once
// A font description passed between objects, events, text drawing and the
// edit box: height, weight, italic, underline, strike-out and face name.
#include <cstdint>
#include <memory>
#include <string>

class CFontFace;

class CFontInfo {
public:
    // Height 8, weight 400, plain, face "Arial".
    CFontInfo() = default;

    void copy(const CFontInfo& other);
    void setName(const std::u16string& name);
    static std::unique_ptr<CFontInfo> fontInfoFromFontInfo(const CFontInfo& other);
    // The installed font whose name equals the face name ignoring case, else
    // the system font (bold from weight 600, else italic). Not owned by the
    // caller; null only when no font at all can be opened.
    CFontFace* createFont() const;

    int32_t lfHeight = 8;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    std::u16string lfFaceName = u"Arial";
};
