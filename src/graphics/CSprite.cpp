/*
 * Computes a sprite's bounding box, hands it out and draws the sprite. Two sets of values are in
 * play: updateBoundingBox reads the new image and position and writes the new edges that
 * getSpriteRect returns, while draw uses the current image and position. Angle, scale and flags
 * have a single value that serves both.
 */
#include "graphics/CSprite.h"

#include <algorithm>
#include <cmath>

#include "application/CImageBank.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// v + 0.5 truncated toward zero (not rounding to nearest for negative v).
int R(float v) { return static_cast<int>(v + 0.5f); }
int T(float v) { return static_cast<int>(v); }

}  // namespace

CSprite::CSprite(CImageBank* b) : bank(b) {}

int CSprite::setSpriteFlags(int flags) {
    int old = sprFlags;
    sprFlags = flags;
    return old;
}

int CSprite::setSpriteColFlag(int flag) {
    int old = sprFlags & SF_COLLIDABLE;
    // The flag is merged unmasked, so pass 0 or SF_COLLIDABLE; other bits would be switched on as
    // well.
    sprFlags = (sprFlags & ~SF_COLLIDABLE) | flag;
    return old;
}

CRect CSprite::getSpriteRect() {
    rect = crect_make(sprX1new, sprY1new, sprX2new, sprY2new);
    return rect;
}

CImage* CSprite::image(int handle) const { return bank ? bank->getImageFromHandle(handle) : nullptr; }

void CSprite::updateBoundingBox() {
    CImage* img = image(sprImgNew);
    int xn = sprXnew, yn = sprYnew;
    // Without an image the box is the single pixel at the position, so it is not empty.
    if (img == nullptr) {
        sprX1new = xn;
        sprX2new = xn + 1;
        sprY1new = yn;
        sprY2new = yn + 1;
        return;
    }
    int w = img->width, h = img->height;
    int hx = 0, hy = 0;
    if ((sprFlags & SF_NO_HOTSPOT) == 0) {
        hx = img->xSpot;
        hy = img->ySpot;
    }
    float sx = sprScaleX, sy = sprScaleY;
    if (sprAngle == 0) {
        if (sx == 1) {
            sprX1new = xn - hx;
            sprX2new = sprX1new + w;
        } else {
            // For x 100, hot spot 5 and width 15 at scale 1.5, left is 100 - 8 = 92 and right is
            // 92 + 23 = 115.
            sprX1new = xn - R(sx * static_cast<float>(hx));
            sprX2new = sprX1new + R(sx * static_cast<float>(w));
        }
        if (sy == 1) {
            sprY1new = yn - hy;
            sprY2new = sprY1new + h;
        } else {
            sprY1new = yn - R(sy * static_cast<float>(hy));
            sprY2new = sprY1new + R(sy * static_cast<float>(h));
        }
        return;
    }
    // Width and x hot spot truncate, height and y hot spot round.
    if (sx != 1) {
        hx = T(sx * static_cast<float>(hx));
        w = T(sx * static_cast<float>(w));
    }
    if (sy != 1) {
        hy = R(sy * static_cast<float>(hy));
        h = R(sy * static_cast<float>(h));
    }
    // u runs from the image's first pixel to its last down the height, v across the width, and o
    // is the turned hot spot. Sizes lose 1 because these vectors join pixel positions. At 90, an
    // image 10 wide and 4 high with hot spot (2, 1) at (50, 50) gets u (3, 0), v (0, -9) and o (1,
    // -2), so its box runs from (49, 43) to (53, 53).
    int ux, uy, vx, vy, ox, oy;
    if (sprAngle == 90) {
        ux = h - 1, uy = 0, vx = 0, vy = 1 - w, ox = hy, oy = -hx;
    } else if (sprAngle == 180) {
        ux = 0, uy = 1 - h, vx = 1 - w, vy = 0, ox = -hx, oy = -hy;
    } else if (sprAngle == 270) {
        ux = 1 - h, uy = 0, vx = 0, vy = w - 1, ox = -hy, oy = hx;
    } else {
        float s = std::sin(sprAngle * kDegToRad), c = std::cos(sprAngle * kDegToRad);
        float fh = static_cast<float>(h - 1), fw = static_cast<float>(w - 1);
        float fhx = static_cast<float>(hx), fhy = static_cast<float>(hy);
        ux = R(s * fh), uy = R(c * fh);
        // R is applied before the sign changes: -R(2.7) is -3, while R(-2.7) would be -2.
        vx = R(c * fw), vy = -R(s * fw);
        ox = T(c * fhx + s * fhy), oy = T(c * fhy - s * fhx);
    }
    int bx = xn - ox, by = yn - oy;
    int xs[4] = {bx, bx + ux, bx + vx, bx + ux + vx};
    int ys[4] = {by, by + uy, by + vy, by + uy + vy};
    sprX1new = *std::min_element(xs, xs + 4);
    sprY1new = *std::min_element(ys, ys + 4);
    // The maximum is the last pixel covered, and the box's right and bottom edges lie one past it.
    sprX2new = *std::max_element(xs, xs + 4) + 1;
    sprY2new = *std::max_element(ys, ys + 4) + 1;
}

void CSprite::draw(CRenderer* renderer) {
    CImage* img = image(sprImg);
    if (img == nullptr) return;
    int hx = 0, hy = 0;
    if ((sprFlags & SF_NO_HOTSPOT) == 0) {
        hx = img->xSpot;
        hy = img->ySpot;
    }
    img->setResampling((sprFlags & (SF_RESAMPLE | SF_ANTIALIAS)) != 0);
    renderer_render_image_transformed(renderer, img, hx, hy, sprX, sprY, img->originalWidth, img->originalHeight,
                                      sprAngle, sprScaleX, sprScaleY, sprEffect, sprEffectParam);
}
