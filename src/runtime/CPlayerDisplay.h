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
#include "runtime/CNumberDisplay.h"

class CDefCounters;
class CFontInfo;
class CTextSurface;

class CPlayerDisplay : public CNumberDisplay {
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

    void updateCachedData();
    // The application's number for the player; 0 outside players 1 to 4.
    int32_t playerNumber() const;

    int16_t rsPlayer = 0;
    // The number cachedString was made for (oldScore, oldLives).
    int32_t oldNumber = 0;

protected:
    // The application's four numbers (scores or lives); null without one.
    virtual std::array<int32_t, 4>* numbers() const = 0;
    // Display types other than digits and text: the box, and the drawing.
    virtual void ownZone(const CDefCounters& def) {}
    virtual void ownDraw(CRenderer* renderer, const CDefCounters& def) {}
};
