/*
 * Draws a fading object by stepping its transition with the renderer's origin moved to the sprite;
 * without a transition nothing is drawn, and without an object the step is a fade-in.
 */
#include "graphics/CFadeSprite.h"

#include "graphics/CRenderer.h"
#include "graphics/CTrans.h"
#include "runtime/CObject.h"

void CFadeSprite::spriteDraw(CRenderer* renderer, CSprite*, CImageBank*, int x, int y) {
    renderer_set_origin(renderer, x, y);
    if (trans != nullptr) trans->stepDraw(hoPtr != nullptr && (hoPtr->hoFlags & HOF_FADEOUT) ? 2 : 1);
    renderer_set_origin(renderer, 0, 0);
}

std::string CFadeSprite::description() const {
    return "FadeSprite: " + (trans != nullptr ? trans->description() : std::string("(null)"));
}
