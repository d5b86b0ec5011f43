#pragma once
// A 32-bit pixel buffer in main memory with software drawing: fills, copies of
// images through the ink effects, pattern fills, stretching, rotation, fading
// and mirroring. Text is drawn into bitmaps made with a drawing context.
//
// Pixel (x, y), y downward, lies in memory row height - 1 - y (bottom row
// first); its bytes are red, green, blue and a fourth byte (alpha in images
// copied in). Every operation cuts its rectangle to the bitmap (and the fills
// and image copies to the clip rectangle); sizes or images that do not fit
// what an operation needs make it do nothing.
#include <cstdint>
#include <memory>
#include <vector>

class CImage;

class CBitmap {
public:
    // A view of top-down RGBA rows (format-0 image pixels).
    struct Source {
        const uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0;  // bytes between rows
    };

    // Width and height clamped to 1 .. the renderer's maximum texture size;
    // filled with colour 0; text can be drawn into it.
    static std::unique_ptr<CBitmap> initWithWidth(int width, int height);
    // Zeroed, no drawing context, no clamping (negative sizes become 0).
    static std::unique_ptr<CBitmap> initWithoutContext(int width, int height);
    static std::unique_ptr<CBitmap> initWithBitmap(const CBitmap& other);
    // The pixels of a 32-bit image, rows in bitmap order; zeros for an image
    // of another format.
    static std::unique_ptr<CBitmap> initWithImage(CImage* image);

    // The maximum texture size of the current renderer; 2048 without one.
    static int maxTextureSize();

    // New zeroed pixels; the drawing context is gone afterwards.
    void resizeWithWidth(int width, int height);

    void fillWithColor(int color);
    void fillRect(int x, int y, int w, int h, int color);
    void drawImage(int x, int y, CImage* image, int inkEffect, int inkEffectParam);
    void drawImage(int x, int y, const Source& src, int inkEffect, int inkEffectParam);
    void copyColorMask(CImage* image, int color);
    void copyImage(CImage* image);
    void fade(const CBitmap& other, int coef);
    void screenCopy(const CBitmap& other);
    void screenCopy(const CBitmap& other, int x, int y, int w, int h);
    void screenCopy(const CBitmap& other, int destX, int destY, int srcX, int srcY, int w, int h);
    void drawPatternRect(CImage* image, int x, int y, int w, int h, int inkEffect, int inkEffectParam);
    void drawPatternRect(const Source& src, int x, int y, int w, int h, int inkEffect, int inkEffectParam);
    void drawPatternEllipse(CImage* image, int x1, int y1, int x2, int y2, int inkEffect, int inkEffectParam);
    void drawPatternEllipse(const Source& src, int x1, int y1, int x2, int y2, int inkEffect, int inkEffectParam);
    void setClipWithX1(int x1, int y1, int x2, int y2);
    void resetClip();
    void stretchWithSource(const CBitmap& src, int destX, int destY, int srcX, int srcY, int newWidth, int newHeight,
                           int srcWidth, int srcHeight);
    // One row: newWidth pixels from source pixels at steps of coefX (16.16).
    static void stretchLineWithDest(uint32_t* dest, const uint32_t* source, int newWidth, int srcWidth, int coefX);
    // aa and clrFill are accepted and not used: nearest pixel, outside is 0.
    void rotateWithSource(const CBitmap& src, double angle, bool aa, int clrFill);
    void reverseXWithX(int x, int y, int w, int h);
    void reverseYWithX(int x, int y, int w, int h);

    bool hasContext() const { return context; }
    // Row y of the bitmap (y downward); y must be inside.
    uint32_t* row(int y) { return data.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width); }
    const uint32_t* row(int y) const {
        return data.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
    }
    uint32_t pixel(int x, int y) const { return row(y)[x]; }

    int width = 0;
    int height = 0;
    int clipX1 = 0;
    int clipY1 = 0;
    int clipX2 = 0;
    int clipY2 = 0;
    bool context = false;
    // width x height pixels, bottom row first; bytes red, green, blue, fourth.
    std::vector<uint32_t> data;

private:
    void allocate(int w, int h);
    // Format-0 pixels of an image (reloaded when released); empty when the
    // image is not 32-bit.
    static Source sourceOf(CImage* image);
    void patternSpan(const Source& src, int y, int xa, int xb, int left, int top, int inkEffect, int inkEffectParam);
};
