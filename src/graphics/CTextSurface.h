#pragma once
// A string turned into an image the renderer draws: the text is drawn into a
// CPU bitmap (CServices::drawText) and loaded into an image, again only when
// the text, flags, colour or font object change. Text objects, counters,
// scores and lives own one of their size.
//
// Uploading needs a current GL context; sizes are clamped to 1 .. the
// renderer's maximum texture size.
#include <cstdint>
#include <memory>
#include <string>

#include "services/CRect.h"

class CBitmap;
class CFont;
class CImage;
class CRenderer;

class CTextSurface {
public:
    // What a change costs: drawing the text into the bitmap and loading the
    // bitmap into the image. Tests put a counting one in.
    class Painter {
    public:
        virtual ~Painter() = default;
        virtual int drawText(CBitmap* bitmap, const std::u16string& s, int16_t flags, const CRect& rect, int color,
                             CFont* font);
        virtual void upload(CImage& image, const CBitmap& bitmap);
    };

    // A side above this is cut: a game's text box never comes near it, and a
    // size read from a damaged file must not claim gigabytes.
    static constexpr int kMaxSide = 2048;

    // Sides are clamped to 1 .. the smaller of kMaxSide and the largest
    // texture.
    static std::unique_ptr<CTextSurface> initWidthWidth(int width, int height);
    ~CTextSurface();
    CTextSurface(const CTextSurface&) = delete;
    CTextSurface& operator=(const CTextSurface&) = delete;

    // Redraws when the string, flags or colour (0xRRGGBB) differ from the
    // last ones, or the font is another object.
    void setText(const std::u16string& s, int16_t flags, int color, CFont* font);
    // The text image at (x, y) with the surface's size.
    void draw(CRenderer* renderer, int x, int y, int effect, int effectParam);
    // false when the size is unchanged; otherwise a new bitmap of the
    // clamped size (the rectangle and the image stay as they were).
    bool setSizeWithWidth(int width, int height);
    // setSizeWithWidth, and the rectangle and the image follow: the text is
    // laid out in the new box and a blank image of the new size stands until
    // the next setText, which redraws whatever it is given.
    bool resize(int width, int height);
    void manualClear(int color);
    void manualDrawText(const std::u16string& s, int16_t flags, const CRect& rect, int color, CFont* font);
    void manualUploadTexture();

    // Null puts the real drawing back; the painter must outlive its use.
    void setPainter(Painter* painter);

    std::u16string prevText;
    int16_t prevFlags = 0;
    int prevColor = 0;
    const CFont* prevFont = nullptr;  // compared by identity only
    std::unique_ptr<CImage> textTexture;
    CRect rect;
    int width = 0;
    int height = 0;
    std::unique_ptr<CBitmap> textBitmap;

private:
    CTextSurface() = default;
    Painter* painter_ = nullptr;
    bool stale_ = false;  // the bitmap no longer holds the last text
};
