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

#include "graphics/CTexture.h"

class CFile;
class CRunApp;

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

private:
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
