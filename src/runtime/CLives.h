#pragma once
// A player's lives (object type 6), shown as digit images, text, or one
// image repeated once per life in rows that fill the box's width.
#include "runtime/CPlayerDisplay.h"

// The box of n lives shown as images of w x h in a box boxCx wide, as many
// rows as needed. 1 x 1 without lives or without an image; the height
// saturates rather than overflows.
struct LivesBox {
    int width = 1;
    int height = 1;
};
LivesBox livesImageBox(int32_t lives, int imageWidth, int imageHeight, int32_t boxCx);

// Where each life image goes, relative to the box's top-left corner: left to
// right, a new row once x reaches the box's right edge, until n images are
// placed or y reaches the box's bottom edge.
template <typename F>
void livesForEachImage(int32_t lives, int imageWidth, int imageHeight, int boxWidth, int boxHeight, F&& place) {
    if (imageWidth <= 0 || imageHeight <= 0) return;
    int x = 0, y = 0;
    for (int32_t i = 0; i < lives && y < boxHeight; i++) {
        place(x, y);
        x += imageWidth;
        if (x >= boxWidth) {
            x = 0;
            y += imageHeight;
        }
    }
}

class CLives : public CPlayerDisplay {
protected:
    std::array<int32_t, 4>* numbers() const override;
    void ownZone(const CDefCounters& def) override;
    void ownDraw(CRenderer* renderer, const CDefCounters& def) override;
};
