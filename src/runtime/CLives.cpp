/*
 * Sizes and draws a number of lives as one image repeated once per life, for the CTA_ANIM display
 * type only. ownZone turns the value, the image size and rsBoxCx into the object's image size,
 * while ownDraw fills hoRect with copies of that image. Both take the first image of the
 * definition.
 */
#include "runtime/CLives.h"

#include <algorithm>

#include "application/CDefObject.h"
#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "graphics/CImage.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CCounter.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "services/CRect.h"

namespace {
// Lives drawn below this depth are never on screen; it keeps a huge number of
// lives from drawing for ever.
constexpr int kMaxDrawnHeight = 0x8000;
}  // namespace

// Up to boxCx the images stay on one row and the box shrinks to fit them; beyond it the box is
// exactly boxCx wide and grows downwards. With 7 lives of 32 x 32 and boxCx 96, 224 exceeds 96, so
// 3 per row give 3 rows and a box of 96 x 96.
LivesBox livesImageBox(int32_t lives, int imageWidth, int imageHeight, int32_t boxCx) {
    LivesBox box;
    if (lives <= 0 || imageWidth <= 0 || imageHeight <= 0) return box;
    int64_t width = static_cast<int64_t>(lives) * imageWidth;
    if (width <= boxCx) {
        box.width = clampToInt(width);
        box.height = imageHeight;
        return box;
    }
    // A box narrower than one image still takes one per row, which also keeps the division below
    // from dividing by zero.
    int64_t perRow = std::max<int64_t>(boxCx / imageWidth, 1);
    int64_t rows = (lives + perRow - 1) / perRow;
    box.width = boxCx;
    box.height = clampToInt(rows * imageHeight);
    return box;
}

std::array<int32_t, 4>* CLives::numbers() const {
    return hoAdRunHeader != nullptr && hoAdRunHeader->rhApp != nullptr ? &hoAdRunHeader->rhApp->getLives() : nullptr;
}

namespace {
CImage* firstImage(const CDefCounters& def, const CObject* o) {
    if (def.frames.empty() || def.nFrames <= 0 || o->hoAdRunHeader == nullptr) return nullptr;
    CImageBank* bank = o->hoAdRunHeader->rhApp->imageBank.get();
    return bank != nullptr ? bank->getImageFromHandle(def.frames[0]) : nullptr;
}
}  // namespace

void CLives::ownZone(const CDefCounters& def) {
    if (def.odDisplayType != CTA_ANIM) return;
    CImage* img = firstImage(def, this);
    // Without an image the size set earlier stays, whereas 0 lives with an image give 1 x 1.
    if (img == nullptr) return;
    LivesBox box = livesImageBox(rsValue.getInt(), img->width, img->height, rsBoxCx);
    hoImgWidth = box.width;
    hoImgHeight = box.height;
}

void CLives::ownDraw(CRenderer* renderer, const CDefCounters& def) {
    if (def.odDisplayType != CTA_ANIM) return;
    int32_t n = rsValue.getInt();
    CImage* img = firstImage(def, this);
    CSpriteGen* spriteGen = hoAdRunHeader != nullptr ? hoAdRunHeader->getSpriteGen() : nullptr;
    if (n <= 0 || img == nullptr || spriteGen == nullptr) return;
    int effect = ros ? ros->rsEffect : 0, effectParam = ros ? ros->rsEffectParam : 0;
    // The limit applies to the top of each row, so the last row may reach below it.
    int boxHeight = std::min(hoRect.bottom - hoRect.top, kMaxDrawnHeight);
    livesForEachImage(n, img->width, img->height, hoRect.right - hoRect.left, boxHeight, [&](int x, int y) {
        spriteGen->pasteSpriteEffect(renderer, def.frames[0], hoRect.left + x, hoRect.top + y, 0, effect, effectParam);
    });
}
