#pragma once
// What counters, scores and lives share: a number shown in a box as digit
// images, bars, images or text, drawn through the object's owner-drawn
// sprite, with the font and colour of its text display.
#include <cstdint>
#include <memory>
#include <string>

#include "events/CValue.h"
#include "runtime/CObject.h"

class CDefCounters;
class CFontInfo;
class CTextSurface;

class CNumberDisplay : public CObject {
public:
    CNumberDisplay();
    ~CNumberDisplay() override;

    void spriteKill(CSprite* sprite) override {}
    CMask* spriteGetMask() override { return nullptr; }

    // Text display only (null otherwise).
    std::unique_ptr<CFontInfo> getFont() const;
    // A rectangle that is not empty becomes the box.
    void setFont(const CFontInfo& info, const CRect& rect);
    int32_t getFontColor() const { return rsColor1; }
    void setFontColor(int32_t color);

    CValue rsValue;
    int32_t rsBoxCx = 1;
    int32_t rsBoxCy = 1;
    int16_t rsFont = -1;
    int32_t rsColor1 = 0;
    int32_t displayFlags = 0;
    std::unique_ptr<CTextSurface> textSurface;  // text display only
    std::u16string cachedString;
    uint64_t cachedLength = 0;
    int32_t vInt = 0;

protected:
    const CDefCounters* definition() const;
};
