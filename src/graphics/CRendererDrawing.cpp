// The drawing operations of the renderer and their ink effects.
#include <GLES2/gl2.h>

#include <algorithm>

#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "services/CRect.h"

namespace {

// Bit of the ink word above the 12 effect bits kept by the 0xFFF mask. When set, the parameter
// holds a colour and an alpha instead of a level.
constexpr int32_t kTint = 0x1000;

// The level counts transparency: 0 is opaque, 64 gives 0.5 and 128 gives 0. -1 needs its own case,
// as the formula would give slightly more than 1. Nothing is clamped.
float levelAlpha(int32_t param) { return param == -1 ? 1.0f : 1.0f - static_cast<float>(param) / 128.0f; }

// Runs the other way from levelAlpha: 0 is fully transparent, 0x80 in the top byte gives about
// 0.502, and -1 is opaque.
float topByteAlpha(int32_t param) { return static_cast<float>((static_cast<uint32_t>(param) >> 24) & 0xFF) / 255.0f; }

// The default program is required because programFor and the gradient fall back to it without a
// further check.
bool ready(const CRenderer* r) { return r && r->contextReady && r->defaultShader; }

// Counts the draw and uploads on first use; bank images enter the used set.
void noteDraw(CRenderer* r, CTexture* image) {
    // Counts every draw that comes through here, also when the texture already exists and the
    // early return skips the rest.
    image->usageCount++;
    if (image->textureId != -1) return;
    image->uploadTexture();
    if (image->handle != -1 &&
        std::find(r->usedTextures.begin(), r->usedTextures.end(), image) == r->usedTextures.end()) {
        // An image is tracked by one renderer at a time, so the previous one drops it before this
        // one adds it to its own list.
        if (image->trackingRenderer && image->trackingRenderer != r)
            renderer_forget_texture(image->trackingRenderer, image);
        r->usedTextures.push_back(image);
        image->trackingRenderer = r;
    }
}

// The default program only multiplies the texel; the effects that change the
// colour have their own, and only XOR, AND and OR read the destination.
CShader* programFor(CRenderer* r, const DecodedInk& ink) {
    int effect = ink.effect;
    const ColorRGBA& c = ink.color;
    CShader* s = nullptr;
    // Exact float comparison works here: an untinted ink carries literal ones, and both 255/255
    // and a level of 0 or -1 give exactly 1.
    if ((effect == 0 || effect == 1) && c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1)
        s = r->textureShader.get();
    else if (effect == 2 || effect == 10)
        s = r->effectsShader.get();
    else if (effect >= 3 && effect <= 5)
        s = r->bitwiseShader.get();
    // A special program that is missing or has no GL program is replaced by the default one, so
    // callers never get null once ready() holds.
    return s != nullptr && s->program ? s : r->defaultShader.get();
}

// Binds before setting the values, since GL uniforms belong to the program in use. The caller sets
// the texture on the returned shader, which may differ from one ink to the next.
CShader* bindInk(CRenderer* r, int32_t inkEffect, int32_t inkEffectParam) {
    DecodedInk ink = renderer_decode_ink(inkEffect, inkEffectParam);
    CShader* s = programFor(r, ink);
    s->bind();
    s->setInkEffect(ink.effect);
    s->setBlendColor(ink.color.r, ink.color.g, ink.color.b, ink.color.a);
    return s;
}

Mat3f objectMatrix(int x, int y, int w, int h) {
    return mat3f_object_matrix(vec2f_make(static_cast<float>(x), static_cast<float>(y)),
                               vec2f_make(static_cast<float>(w), static_cast<float>(h)), vec2f_make(0, 0));
}

// Remainder with the sign of the dividend, as C's %.
int64_t rem(int64_t a, int64_t b) { return a % b; }

}  // namespace

// Effect 13 is tested first, so it wins over the tint bit and ignores the colour bytes. For
// example, ink 0x1000 with parameter 0x80FF0000 gives effect 1, red, alpha about 0.502.
DecodedInk renderer_decode_ink(int32_t inkEffect, int32_t inkEffectParam) {
    DecodedInk ink;
    int e = inkEffect & 0xFFF;
    if (e == 13) {
        ink.effect = 1;
        ink.color = colorrgba_make(1, 1, 1, topByteAlpha(inkEffectParam));
    } else if (inkEffect & kTint) {
        ink.effect = e == 0 ? 1 : e;
        // Red sits in bits 16-23 here, unlike the background and clear colours, which keep it in
        // bits 0-7.
        ink.color = colorrgba_make(static_cast<float>((inkEffectParam >> 16) & 0xFF) / 255.0f,
                                   static_cast<float>((inkEffectParam >> 8) & 0xFF) / 255.0f,
                                   static_cast<float>(inkEffectParam & 0xFF) / 255.0f, topByteAlpha(inkEffectParam));
    } else {
        ink.effect = e;
        ink.color = colorrgba_make(1, 1, 1, levelAlpha(inkEffectParam));
    }
    return ink;
}

// Makes the same choice between top byte and level as renderer_decode_ink. The colour bytes are
// not read, because a gradient brings its own corner colours.
float renderer_gradient_alpha(int32_t inkEffect, int32_t inkEffectParam) {
    if ((inkEffect & 0xFFF) == 13 || (inkEffect & kTint)) return topByteAlpha(inkEffectParam);
    return levelAlpha(inkEffectParam);
}

TileLayout renderer_tile_layout(int x, int y, int w, int h, int imageWidth, int imageHeight, float scaleX, float scaleY,
                                const CRect& visible) {
    TileLayout l;
    float fw = static_cast<float>(imageWidth) * scaleX, fh = static_cast<float>(imageHeight) * scaleY;
    // A tile under one pixel would never advance the loops: nothing is drawn.
    if (!(fw >= 1.0f && fh >= 1.0f && fw < 2147483520.0f && fh < 2147483520.0f)) return l;
    // Fractions are dropped: 33 pixels at scale 0.5 make tiles of 16. The range test above also
    // rejects NaN and keeps both sizes within int.
    int64_t tw = static_cast<int64_t>(fw), th = static_cast<int64_t>(fh);
    int64_t x0 = x, y0 = y;
    // Skips whole tiles left of zero but keeps the pattern's phase: x = -100 with tiles of 32
    // starts at -4, three tiles further on.
    if (x < -tw) x0 = rem(x, tw);
    if (y < -th) y0 = rem(y, th);
    int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
    int64_t visibleWidth = int64_t{visible.right} - visible.left;
    int64_t visibleHeight = int64_t{visible.bottom} - visible.top;
    // Pulls a far edge back to less than one tile past the visible one. With a visible range of 0
    // to 640, tiles of 32 and right = 1000, the remainder of 360 is 8, so right becomes 648.
    if (right > visible.right) right = visible.right + rem(right - visibleWidth, tw);
    if (bottom > visible.bottom) bottom = visible.bottom + rem(bottom - visibleHeight, th);
    // Only the rows need this test: when right is not beyond x0, the column loop simply runs zero
    // times.
    if (bottom <= y0) return l;
    l.tileWidth = static_cast<int>(tw);
    l.tileHeight = static_cast<int>(th);
    l.x0 = clampToInt(x0);
    l.y0 = clampToInt(y0);
    l.right = clampToInt(right);
    l.bottom = clampToInt(bottom);
    // Width left over after the full columns, 0 when they fit exactly. From x0 = -4 to right = 648
    // it is 652 % 32 = 12, so the last column starts at 636.
    l.partialWidth = static_cast<int>(rem(right - x0, tw));
    l.partialHeight = static_cast<int>(rem(bottom - y0, th));
    l.empty = false;
    return l;
}

void renderer_render_image(CRenderer* r, CTexture* image, int x, int y, int w, int h, int32_t inkEffect,
                           int32_t inkEffectParam) {
    if (!ready(r) || !image) return;
    // Comes before setTexture so that the image has a texture to bind.
    noteDraw(r, image);
    CShader* s = bindInk(r, inkEffect, inkEffectParam);
    s->setTexture(image);
    renderer_draw_quad(r, objectMatrix(x, y, w, h));
}

void renderer_render_image_transformed(CRenderer* r, CTexture* image, int hotSpotX, int hotSpotY, int x, int y, int w,
                                       int h, float angle, float scaleX, float scaleY, int32_t inkEffect,
                                       int32_t inkEffectParam) {
    if (!ready(r) || !image) return;
    noteDraw(r, image);
    CShader* s = bindInk(r, inkEffect, inkEffectParam);
    s->setTexture(image);
    // Only the object matrix differs from a plain image draw, so rotated and unrotated quads with
    // the same texture and ink can share a batch.
    renderer_draw_quad(r, mat3f_object_rotation_matrix(
                              vec2f_make(static_cast<float>(x), static_cast<float>(y)),
                              vec2f_make(static_cast<float>(w), static_cast<float>(h)), vec2f_make(scaleX, scaleY),
                              vec2f_make(static_cast<float>(hotSpotX), static_cast<float>(hotSpotY)), angle));
}

void renderer_render_pattern(CRenderer* r, CTexture* image, int x, int y, int w, int h, int32_t inkEffect,
                             int32_t inkEffectParam) {
    if (!ready(r) || !image) return;
    // OpenGL ES 2.0 can repeat only power-of-two textures, so other sizes are drawn tile by tile
    // at scale 1, unflipped.
    if (!image->imageIsPOT()) {
        renderer_render_pattern_tiled(r, image, x, y, w, h, inkEffect, inkEffectParam, 1, 1, 0);
        return;
    }
    image->expectTilableImage();
    image->uploadTexture();
    CShader* s = bindInk(r, inkEffect, inkEffectParam);
    // One quad covers the whole area and texture wrapping repeats the image: a 64-pixel image over
    // a width of 160 shows 2.5 times.
    s->setTextureWithMatrix(image, mat3f_texture_matrix(0, 0, static_cast<float>(w), static_cast<float>(h),
                                                        static_cast<float>(image->originalWidth),
                                                        static_cast<float>(image->originalHeight)));
    renderer_draw_quad(r, objectMatrix(x, y, w, h));
}

void renderer_render_pattern_tiled(CRenderer* r, CTexture* image, int x, int y, int w, int h, int32_t inkEffect,
                                   int32_t inkEffectParam, float scaleX, float scaleY, int flipFlags) {
    if (!ready(r) || !image) return;
    // Without a layer, the whole logical area of the current target counts as visible.
    CRect visible = r->currentLayer ? r->currentLayer->getVisibleRect()
                                    : crect_make(0, 0, static_cast<int32_t>(r->currentState.targetSizeF.x),
                                                 static_cast<int32_t>(r->currentState.targetSizeF.y));
    image->uploadTexture();
    CShader* s = bindInk(r, inkEffect, inkEffectParam);
    s->setTexture(image);
    TileLayout layout = renderer_tile_layout(x, y, w, h, image->width, image->height, scaleX, scaleY, visible);
    // Any nonzero bit in a byte turns on that direction's mirroring.
    uint32_t flipX = static_cast<uint32_t>(flipFlags) & 0xFF, flipY = (static_cast<uint32_t>(flipFlags) >> 8) & 0xFF;
    // A cut tile is measured against the scaled texture storage, not the image. With storage 32
    // wide and scale 2, a 10-pixel column spans 10 / 64 of the texture, which is 5 texels.
    float partialScaleX = static_cast<float>(image->textureWidth) * scaleX;
    float partialScaleY = static_cast<float>(image->textureHeight) * scaleY;
    renderer_for_each_tile(layout, [&](const TileQuad& q) {
        // A fresh copy for each tile keeps one tile's cut or flip out of the next and out of the
        // image. Full tiles get equal matrices, so they can stay in one batch.
        Mat3f m = image->textureMatrix;
        if (q.partialColumn) m.a = static_cast<float>(q.w) / partialScaleX;
        if (q.partialRow) m.e = static_cast<float>(q.h) / partialScaleY;
        // Flipping follows the cut so that it works on the shortened span.
        if (flipX || flipY) m = mat3f_flip(m, flipX, flipY);
        s->setTextureMatrix(m);
        renderer_draw_quad(r, objectMatrix(q.x, q.y, q.w, q.h));
    });
}

void renderer_render_gradient(CRenderer* r, GradientColors& colors, int x, int y, int w, int h, int32_t inkEffect,
                              int32_t inkEffectParam) {
    if (!ready(r)) return;
    float alpha = renderer_gradient_alpha(inkEffect, inkEffectParam);
    // Overwrites whatever alpha the caller's colours held.
    colors.topLeft.a = colors.topRight.a = colors.bottomLeft.a = colors.bottomRight.a = alpha;
    CShader* s = r->gradientShader && r->gradientShader->program ? r->gradientShader.get() : r->defaultShader.get();
    s->bind();
    s->setInkEffect(1);
    // Stays opaque white because the alpha is already in the corner colours.
    s->setBlendColor(1, 1, 1, 1);
    // Four floats per corner, in the order top left, top right, bottom left, bottom right.
    const float matrix[16] = {colors.topLeft.r,     colors.topLeft.g,     colors.topLeft.b,     colors.topLeft.a,
                              colors.topRight.r,    colors.topRight.g,    colors.topRight.b,    colors.topRight.a,
                              colors.bottomLeft.r,  colors.bottomLeft.g,  colors.bottomLeft.b,  colors.bottomLeft.a,
                              colors.bottomRight.r, colors.bottomRight.g, colors.bottomRight.b, colors.bottomRight.a};
    s->setColorMatrix(matrix);
    renderer_draw_quad(r, objectMatrix(x, y, w, h));
}

void renderer_render_flipped_region(CRenderer* r, CTexture* image, int x, int y, int w, int h, int sourceX, int sourceY,
                                    int sourceW, int sourceH, int32_t inkEffect, int32_t inkEffectParam) {
    if (!ready(r) || !image) return;
    noteDraw(r, image);
    // The origin shifts only what goes to the screen; other targets use the coordinates as given.
    if (r->currentState.framebuffer == r->screenFramebuffer) {
        x += r->originX;
        y += r->originY;
    }
    Mat3f m = mat3f_texture_matrix_flipped(static_cast<float>(sourceX), static_cast<float>(sourceY),
                                           static_cast<float>(sourceW), static_cast<float>(sourceH),
                                           static_cast<float>(image->height), static_cast<float>(image->textureWidth),
                                           static_cast<float>(image->textureHeight));
    CShader* s = bindInk(r, inkEffect, inkEffectParam);
    s->setTextureWithMatrix(image, m);
    renderer_draw_quad(r, objectMatrix(x, y, w, h));
}

void renderer_render_flipped_image(CRenderer* r, CTexture* image) {
    // Checked here because the image's size is read before the called function can test for null.
    // Ink 0 with parameter 0 decodes to an opaque, untinted draw.
    if (!image) return;
    renderer_render_flipped_region(r, image, 0, 0, image->width, image->height, 0, 0, image->width, image->height, 0,
                                   0);
}
