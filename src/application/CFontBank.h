#pragma once
// The application's fonts: where each handle's record lies in the data file,
// the fonts the current frame needs, the default font (handle -1) and fonts
// added at run time from descriptions.
//
// preLoad() answers false when the records do not fit the bank chunk.
// Handles outside the tables are ignored: lookups answer nullptr, marks are
// dropped.
#include <cstdint>
#include <memory>
#include <vector>

#include "application/IEnum.h"

class CFont;
class CFontInfo;
class CRunApp;

class CFontBank : public IEnum {
public:
    explicit CFontBank(CRunApp* app);
    ~CFontBank() override;
    CFontBank(const CFontBank&) = delete;
    CFontBank& operator=(const CFontBank&) = delete;

    bool preLoad(int32_t size);
    void resetToLoad();
    // -1 makes the default font once.
    void setToLoad(int handle);
    void load();
    // -1: the default font (nullptr until setToLoad(-1) made it).
    CFont* getFontFromHandle(int handle) const;
    CFont* getFontFromIndex(int index) const;
    // nullptr when the handle has no font.
    std::unique_ptr<CFontInfo> getFontInfoFromHandle(int handle) const;
    int16_t enumerate(int16_t handle) override;
    // The handle of an equal loaded font, or of a new one made from the
    // description; -1 when no handle is left.
    int16_t addFont(const CFontInfo& info);

    CRunApp* runApp;
    int maxHandlesReel = 0;
    std::vector<uint32_t> offsetsToFonts;
    std::vector<int16_t> useCount;
    std::vector<std::unique_ptr<CFont>> fonts;
    int nFonts = 0;
    std::vector<int16_t> handleToIndex;
    int maxHandlesTotal = 0;
    std::unique_ptr<CFont> nullFont;

private:
    bool hasRecord(int handle) const;
    int slotOf(int handle) const;
};
