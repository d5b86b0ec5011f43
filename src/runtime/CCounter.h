#pragma once
// A counter (object type 7): an integer or double value kept between two
// limits, shown as digit images, a vertical or horizontal bar, one image of
// a series chosen in proportion to the value, or text. It draws itself
// through its owner-drawn sprite.
//
// Every value is clamped to the limits, the initial one included. Bar
// lengths and image indexes are computed in 64 bits, and an image index or a
// character entry is only read among the frames the definition has.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "events/CValue.h"
#include "runtime/CNumberDisplay.h"

class CDefCounters;
class CFontInfo;
class CImageBank;
class CSpriteGen;
class CTextSurface;

// Display types of the counters' display definition.
enum : int16_t {
    CTA_DIGITS = 1,
    CTA_VBAR = 2,
    CTA_HBAR = 3,
    CTA_ANIM = 4,
    CTA_TEXT = 5,
};

// The image handle that shows one character of a number: "0" to "9" entries
// 0 to 9, "-" 10, "+" 11, "." 12, "e" and "E" 13; any other character, or an
// entry the definition does not have, handle 0.
int16_t counterCharImage(const CDefCounters& def, char16_t c);

// The box of a number drawn with the character images: the sum of their
// widths and the greatest of their heights (missing images count 0).
struct DigitsSize {
    int width = 0;
    int height = 0;
};
DigitsSize counterDigitsSize(const CDefCounters& def, CImageBank* bank, const std::u16string& text);
// Draws the character images left to right from (x, y).
void counterDrawDigits(const CDefCounters& def, CSpriteGen* spriteGen, CRenderer* renderer, const std::u16string& text,
                       int x, int y, int effect, int effectParam);

// Bar length in pixels for a full size and limits (0 when the maximum is not
// above the minimum), and the image index of display type 4 (-1 without
// frames), both without overflow and within range.
int counterBarLength(int full, int32_t value, int32_t mini, int32_t maxi);
int counterImageIndex(int nFrames, int32_t value, int32_t mini, int32_t maxi);

class CCounter : public CNumberDisplay {
public:
    CCounter();
    ~CCounter() override;

    void initObject(CObjectCommon* oc, CCreateObjectInfo* cob) override;
    void handle() override;
    void modif() override;
    void display() override;
    void getZoneInfos() override;
    void draw(CRenderer* renderer) override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;

    void updateCachedData();
    void cpt_ToFloat(CValue& value);
    void cpt_Change(const CValue& value);
    void cpt_Add(CValue& value);
    void cpt_Sub(CValue& value);
    void cpt_SetMin(const CValue& value);
    void cpt_SetMax(const CValue& value);
    void cpt_SetColor1(int32_t color);
    void cpt_SetColor2(int32_t color);
    // The value itself, not a copy.
    CValue& cpt_GetValue() { return rsValue; }
    void cpt_GetMin(CValue& out) const;
    void cpt_GetMax(CValue& out) const;
    int32_t cpt_GetColor1() const { return rsColor1; }
    int32_t cpt_GetColor2() const { return rsColor2; }

    int16_t rsFlags = 0;
    int32_t rsMini = 0;
    int32_t rsMaxi = 0;
    double rsMiniDouble = 0;
    double rsMaxiDouble = 0;
    int32_t rsOldFrame = -1;  // wider than a 16-bit length, so long bars never wrap
    uint8_t rsHidden = 0;
    int32_t rsColor2 = 0;
    std::optional<CValue> prevValue;
    CValue tmp;
    double vDouble = 0;
    int32_t ht = 0;

private:
    int fullLength() const;
    void drawBar(CRenderer* renderer, const CDefCounters& def);
    void drawText(CRenderer* renderer, const CDefCounters& def);
};
