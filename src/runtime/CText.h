#pragma once
// A text object: shows one paragraph of its definition, or a string set by the
// events, in a box of fixed size that runs right and down from its position,
// drawn through a text surface by its owner-drawn sprite.
//
// A definition without paragraphs draws nothing; paragraph numbers out of
// range are clamped.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/CObject.h"

class CDefTexts;
class CFont;
class CFontInfo;
class CTextSurface;

class CText : public CObject {
public:
    CText();
    ~CText() override;

    void initObject(CObjectCommon* oc, CCreateObjectInfo* cob) override;
    void handle() override;
    void modif() override;
    void display() override;
    void draw(CRenderer* renderer) override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite* sprite) override;
    CMask* spriteGetMask() override { return nullptr; }
    CMask* getCollisionMask(int flags) override { return nullptr; }

    // Null when rsFont is -1 and there is no paragraph.
    std::unique_ptr<CFontInfo> getFont() const;
    // A rectangle of all zeros keeps the box size.
    void setFont(const CFontInfo& info, const CRect& rect);
    int getFontColor() const { return rsTextColor; }
    void setFontColor(int color);
    // True when the shown paragraph changed and the object is shown.
    bool txtChange(int n);
    void txtSetString(const std::u16string& s);
    // Paragraph n counted from 0, held to the last; a negative n, or a text
    // without paragraphs, gives the text shown.
    const std::u16string& paragraphText(int n) const;

    // The font the text is drawn with: rsFont, or the first paragraph's.
    CFont* drawingFont() const;

    int16_t rsFlag = 0;
    int32_t rsBoxCx = 0;
    int32_t rsBoxCy = 0;
    int32_t rsMaxi = 0;
    int32_t rsMini = 0;
    uint8_t rsHidden = 0;
    std::u16string rsTextBuffer;
    int16_t rsFont = -1;
    int32_t rsTextColor = 0;
    std::unique_ptr<CTextSurface> textSurface;
    int32_t deltaY = 0;

private:
    CDefTexts* definition() const;
};
