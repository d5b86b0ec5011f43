#pragma once
// One image: a record of the application's image bank, read from the data
// file, or an image made at run time. Bank images read their header first and
// their pixels on demand; the pixels are uploaded to a texture at the first
// draw and the CPU copy is then dropped, to be read again whenever needed.
//
// A record whose format is not 0-4, whose pixels do not inflate to exactly
// height rows of bLineWidth bytes, or whose data runs past the end of the file
// leaves the image without pixels (dataLength 0): it draws as transparent.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/CTexture.h"
#include "graphics/PngFile.h"

class CBitmap;
class CFile;
class CMask;
class CRunApp;

// One colour replacement of an image: the pixels of its old colour in the
// image's own picture have its new colour, applied again after every reload.
struct ReplacedColor {
    uint8_t oldRed = 0, oldGreen = 0, oldBlue = 0;
    uint8_t newRed = 0, newGreen = 0, newBlue = 0;
    bool applied = false;
};

// A rotated and scaled copy of an image's mask. Shared: a collision test
// holding it keeps it valid when the cache drops the entry.
struct RotatedMaskEntry {
    std::shared_ptr<CMask> mask;
    int angle = 0;  // whole degrees
    double scaleX = 1;
    double scaleY = 1;
    uint64_t stamp = 0;  // creation order
};

class CImage : public CTexture {
public:
    CImage();
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    static std::unique_ptr<CImage> initWithApp(CRunApp* app);
    // A format-0 image of that size, transparent black; keeps its pixels.
    static std::unique_ptr<CImage> initWithWidth(int width, int height);

    // 4, 2, 2, 3, 2 for formats 0-4; 0 for any other number.
    static int getFormatByteSize(int format);

    // The records are read at the file's position; the file must outlive
    // the image (the pixels are read again from it).
    void loadHandle(CFile& file);
    void preload(CFile& file);
    void load(CFile& file);
    // Reads the pixels again when the buffer was dropped.
    void reload();

    void calculateTextureSize();
    int uploadTexture() override;
    void reUploadTexture();
    int deleteTexture() override;
    int generateMipMaps() override;
    int expectTilableImage() override;
    int cleanMemory() override;
    void cleanPixelBuffer();
    std::string description() const;

    // Row widths for the current width and format.
    void setLineWidths();

    // Pixels, masks and conversions (CImagePixels.cpp). Every read reloads
    // the pixels first; reads outside the image answer 0 or (0, 0, 0, 1).

    // flags bit 0: the platform mask. The mask is built once and kept; it
    // becomes the application's firstMask.
    std::shared_ptr<CMask> getMask(int flags);
    // The mask turned and scaled, from a cache of the last 10 turns asked for.
    std::shared_ptr<CMask> getMask(int flags, float angle, double scaleX, double scaleY);
    // Alpha in bits 24-31, then blue, green, red; colour multiplied by alpha.
    uint32_t getPixel(int x, int y);
    ColorRGBA getPixelRGBA(int x, int y);
    // Bilinear; the last column and row blend with the first.
    ColorRGBA getPixelF(float x, float y);
    // color is 0xRRGGBB; the pixel's alpha is kept. Writes outside the image
    // or into an image without pixels do nothing.
    void setPixel(int color, int x, int y);
    void setPixelF(ColorRGBA color, int x, int y);
    bool isReplacedColorFlag() const;
    void setReplacedColorFlag(bool flag);
    // Applies the replacements not yet applied, all at once: a pixel takes
    // the new colour of the record naming its colour. Re-uploads the texture
    // when a pixel changed and the image has a texture.
    void replaceColors();
    // Replaces one colour by another in the pixels now and for every reload.
    // The list stays as long as the colours really changed: it keeps, for
    // each colour of the image's own pixels that the replacements changed,
    // the colour that it has now (a replacement that is undone drops out),
    // and gives the pixels that replaying every replacement in turn gives.
    void addReplacedColor(const ReplacedColor& color);
    // Applies one replacement to the pixels there are; false without pixels.
    bool replaceColor(ReplacedColor& color);
    struct Recolour {
        uint32_t from, to;  // colours reduced to the format
    };
    // The colour packed as a pixel of the format; 0 for an unknown format.
    static uint32_t getReducedColorFromRed(int red, int green, int blue, int format);
    void unpremultiply();
    // A format-0 image of straight RGBA pixels; null for an empty or
    // inconsistent picture.
    static std::unique_ptr<CImage> loadUIImage(const PngPixels& picture);
    static std::unique_ptr<CImage> loadPngData(const uint8_t* bytes, size_t length);
    // The pixels as straight RGBA rows, top-down.
    PngPixels getUIImage();
    // PNG bytes of getUIImage; empty when it cannot be written.
    std::vector<uint8_t> getPngData();
    // A format-0 copy of any format, colour multiplied by alpha.
    static std::unique_ptr<CImage> createFullColorImage(CImage& source);
    // Size, format and pixels; no texture, hot spot, file or masks.
    std::unique_ptr<CImage> copy();
    // This image becomes a copy of the other (size, spots, format, pixels);
    // its texture and masks of the old picture are dropped.
    void copyImage(CImage& other);
    // A format-0 image of a bitmap's pixels as stored (rows bottom-up, so
    // drawn with the rows swapped); keeps its pixels.
    static std::unique_ptr<CImage> initWithBitmap(const CBitmap& bitmap);
    // Replaces the pixels by the bitmap's and uploads them.
    void loadBitmap(const CBitmap& bitmap);
    // New zeroed 32-bit pixels; the texture stays as it was.
    void resizeWithWidth(int width, int height);

    CRunApp* app = nullptr;
    int16_t xSpot = 0;
    int16_t ySpot = 0;
    int16_t xAP = 0;
    int16_t yAP = 0;
    int16_t useCount = 0;
    int chunkSize = 0;
    int16_t format = 0;
    int16_t flags = 0;
    int16_t bytesPrPixel = 4;
    int openGLmode = 0;
    int openGLformat = 0;
    // Rows top-down, bLineWidth bytes apart; dataLength bytes (one spare
    // byte after them). Null while released.
    std::unique_ptr<uint8_t[]> data;
    uint64_t dataLength = 0;
    int lineWidth = 0;
    int bLineWidth = 0;
    bool bCanRelease = false;
    uint64_t offset = 0;
    CFile* file = nullptr;
    bool isUploading = false;
    std::shared_ptr<CMask> mask;
    std::shared_ptr<CMask> maskPlatform;
    std::vector<RotatedMaskEntry> maskRotation;
    std::vector<ReplacedColor> replacedColors;
    // Times the pixels went to the texture (tests prove single uploads).
    uint32_t textureUploads = 0;

private:
    // The full or platform mask, built on first use.
    std::shared_ptr<CMask>& builtMask(int flags);
    // Forgets the masks of a picture that changed.
    void dropMasks();
    // Makes the mask the application's firstMask.
    void markMask(CMask* m);
    // Frees the masks no collision test is marked as holding.
    void releaseMasks();
    // Bytes between rows: width x 4 in format 0, bLineWidth otherwise; 0 when
    // the buffer does not hold every row.
    size_t pixelPitch() const;
    // Pixels whose colour (alpha left out) is the old colour of a pair take
    // its new colour, alpha kept; the first pair naming a colour counts.
    // Answers whether a pixel changed.
    bool recolourPixels(std::vector<Recolour> pairs);
    uint64_t maskStamp = 0;

    void readHeader(CFile& file);
    // The record was refused once: reloading will not change that.
    bool badRecord = false;
    // Inflates chunkSize bytes at offset into a buffer of exactly the size
    // the header gives; leaves no pixels when anything does not match.
    void inflatePixels();
    // Uploads the pixels at level 0, padding them to the texture size; an
    // image without pixels gets one transparent texel. Answers the bytes.
    int texImage();
    void resampleToTextureSize();
};
