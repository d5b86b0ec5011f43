/*
 * Paints a string into a bitmap and copies the bitmap into an image, which draw() then renders
 * without touching the bitmap. setText() takes the whole path at once: compare, fill, paint,
 * upload. The manual methods do the last three steps separately and leave the remembered text,
 * flags, colour and font alone. Painting and uploading pass through a Painter, while fills go
 * straight to the bitmap.
 */
#include "graphics/CTextSurface.h"

#include <algorithm>

#include "graphics/CBitmap.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CServices.h"

namespace {

CTextSurface::Painter& realPainter() {
    static CTextSurface::Painter painter;
    return painter;
}

}  // namespace

int CTextSurface::Painter::drawText(CBitmap* bitmap, const std::u16string& s, int16_t flags, const CRect& rect,
                                    int color, CFont* font) {
    return CServices::drawText(bitmap, s, flags, rect, color, font, 0, 0);
}

void CTextSurface::Painter::upload(CImage& image, const CBitmap& bitmap) { image.loadBitmap(bitmap); }

std::unique_ptr<CTextSurface> CTextSurface::initWidthWidth(int w, int h) {
    std::unique_ptr<CTextSurface> s(new CTextSurface());
    // Both limits apply: with a largest texture of 4096, a request for 3000 by 0 gives 2048 by 1.
    int maxSize = std::min(CBitmap::maxTextureSize(), kMaxSide);
    s->width = std::clamp(w, 1, maxSize);
    s->height = std::clamp(h, 1, maxSize);
    s->textBitmap = CBitmap::initWithWidth(s->width, s->height);
    s->textTexture = CImage::initWithWidth(s->width, s->height);
    s->rect = crect_make(0, 0, s->width, s->height);
    return s;
}

// Defined here, where CBitmap and CImage are complete types; the header only declares them, and
// unique_ptr needs the full type to delete.
CTextSurface::~CTextSurface() = default;

void CTextSurface::setPainter(Painter* painter) { painter_ = painter; }

void CTextSurface::setText(const std::u16string& s, int16_t flags, int color, CFont* font) {
    // stale_ overrides the comparison after resize(), whose new bitmap lacks the text even though
    // the remembered arguments may still match.
    if (!stale_ && s == prevText && color == prevColor && flags == prevFlags && font == prevFont) return;
    stale_ = false;
    Painter& p = painter_ != nullptr ? *painter_ : realPainter();
    // Every pixel the text leaves keeps its colour with alpha 0.
    textBitmap->fillRect(0, 0, width, height, color);
    prevText = s;
    prevColor = color;
    prevFont = font;
    prevFlags = flags;
    p.drawText(textBitmap.get(), s, flags, rect, color, font);
    p.upload(*textTexture, *textBitmap);
}

void CTextSurface::draw(CRenderer* renderer, int x, int y, int effect, int effectParam) {
    renderer_render_image(renderer, textTexture.get(), x, y, width, height, effect, effectParam);
}

bool CTextSurface::setSizeWithWidth(int w, int h) {
    if (w == width && h == height) return false;
    int maxSize = std::min(CBitmap::maxTextureSize(), kMaxSide);
    width = std::clamp(w, 1, maxSize);
    height = std::clamp(h, 1, maxSize);
    textBitmap = CBitmap::initWithWidth(width, height);
    return true;
}

bool CTextSurface::resize(int w, int h) {
    if (!setSizeWithWidth(w, h)) return false;
    rect = crect_make(0, 0, width, height);
    textTexture = CImage::initWithWidth(width, height);
    stale_ = true;
    return true;
}

void CTextSurface::manualClear(int color) { textBitmap->fillRect(0, 0, textBitmap->width, textBitmap->height, color); }

// Changes the bitmap only; the image keeps its old pixels until manualUploadTexture().
void CTextSurface::manualDrawText(const std::u16string& s, int16_t flags, const CRect& r, int color, CFont* font) {
    Painter& p = painter_ != nullptr ? *painter_ : realPainter();
    p.drawText(textBitmap.get(), s, flags, r, color, font);
}

void CTextSurface::manualUploadTexture() {
    Painter& p = painter_ != nullptr ? *painter_ : realPainter();
    p.upload(*textTexture, *textBitmap);
}
