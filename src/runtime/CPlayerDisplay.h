#pragma once
// What scores and lives share: an object that shows one player's number, kept
// by the application, as digit images or text (lives also as images). It
// copies the number every loop and redraws itself when it changed. A player
// number outside 1 to 4 follows nothing and shows 0.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "events/CValue.h"
#include "runtime/CObject.h"

class CDefCounters;
class CFontInfo;
class CTextSurface;

class CPlayerDisplay : public CObject {
public:
    CPlayerDisplay();
    ~CPlayerDisplay() override;

    void initObject(CObjectCommon* oc, CCreateObjectInfo* cob) override;
    void handle() override;
    void modif() override;
    void display() override;
    void getZoneInfos() override;
    void draw(CRenderer* renderer) override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite* sprite) override {}
    CMask* spriteGetMask() override { return nullptr; }

    void updateCachedData();
    // Text display only (null otherwise).
    std::unique_ptr<CFontInfo> getFont() const;
    void setFont(const CFontInfo& info, const CRect& rect);
    int32_t getFontColor() const { return rsColor1; }
    void setFontColor(int32_t color);
    // The application's number for the player; 0 outside players 1 to 4.
    int32_t playerNumber() const;

    int16_t rsPlayer = 0;
    CValue rsValue;
    int32_t rsBoxCx = 1;
    int32_t rsBoxCy = 1;
    int16_t rsFont = -1;
    int32_t rsColor1 = 0;
    int32_t displayFlags = 0;
    std::unique_ptr<CTextSurface> textSurface;
    // The number cachedString was made for (oldScore, oldLives).
    int32_t oldNumber = 0;
    std::u16string cachedString;
    uint64_t cachedLength = 0;
    int32_t vInt = 0;

protected:
    const CDefCounters* definition() const;
    // The application's four numbers (scores or lives); null without one.
    virtual std::array<int32_t, 4>* numbers() const = 0;
    // Display types other than digits and text: the box, and the drawing.
    virtual void ownZone(const CDefCounters& def) {}
    virtual void ownDraw(CRenderer* renderer, const CDefCounters& def) {}
};
