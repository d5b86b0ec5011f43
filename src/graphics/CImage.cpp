/*
 * Reads image records, inflates their pixels on demand and moves them into GL textures padded to
 * powers of two. A header read records where the compressed pixels lie; uploadTexture then calls
 * reload, which inflates them and reapplies colour replacements, and drops the buffer again if the
 * file can supply it. The flag bCanRelease separates such pixels from those that exist nowhere
 * else, as in images made at run time or stretched for tiling. Texture work needs a current GL
 * context, and the file must stay open as long as pixels may be reloaded.
 */
#include "graphics/CImage.h"

#include <GLES2/gl2.h>
#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/CRenderer.h"
#include "services/CFile.h"

namespace {

constexpr int32_t kNoTexture = -1;

// One decompressor for the main thread's loads: making one costs more than
// inflating a small image.
libdeflate_decompressor* decompressor() {
    struct Owner {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Owner() { libdeflate_free_decompressor(d); }
    };
    // A libdeflate decompressor must not serve two threads at once, so each thread that loads
    // images gets its own, freed when the thread ends.
    thread_local Owner owner;
    return owner.d;
}
// Deflate cannot expand data more than about 1032 times; a record that claims
// more pixels than its compressed size can hold is refused before allocating.
constexpr uint64_t kMaxInflateRatio = 1032;

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

inline uint16_t load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void store16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// One pixel of a format as floats (straight alpha).
RGBA readPixel(const uint8_t* p, int format) {
    // The 16-bit formats hold red in the highest bits, the order of the packed GL types
    // uploadTexture selects. In format 2 the lowest bit is alpha: 0xF801 reads as opaque red.
    // Formats 3 and 4 store no alpha and read as opaque.
    switch (format) {
        case 0:
            return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
        case 1: {
            uint16_t v = load16(p);
            return {(v >> 12) / 15.f, ((v >> 8) & 15) / 15.f, ((v >> 4) & 15) / 15.f, (v & 15) / 15.f};
        }
        case 2: {
            uint16_t v = load16(p);
            return {(v >> 11) / 31.f, ((v >> 6) & 31) / 31.f, ((v >> 1) & 31) / 31.f, static_cast<float>(v & 1)};
        }
        case 3:
            return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
        case 4: {
            uint16_t v = load16(p);
            return {(v >> 11) / 31.f, ((v >> 5) & 63) / 63.f, (v & 31) / 31.f, 1.f};
        }
        default:
            return {};
    }
}

// Clamps before scaling so that a channel cannot spill into its neighbour's bits, and rounds to
// nearest: 0.5 with max 31 is 15.5 and becomes 16. Rounding also lets an unblended pixel survive a
// read and write unchanged.
inline unsigned quant(float c, unsigned max) {
    return static_cast<unsigned>(std::lround(std::clamp(c, 0.f, 1.f) * static_cast<float>(max)));
}

void writePixel(uint8_t* p, int format, const RGBA& c) {
    switch (format) {
        case 0:
            p[0] = static_cast<uint8_t>(quant(c.r, 255));
            p[1] = static_cast<uint8_t>(quant(c.g, 255));
            p[2] = static_cast<uint8_t>(quant(c.b, 255));
            p[3] = static_cast<uint8_t>(quant(c.a, 255));
            break;
        case 1:
            store16(p, static_cast<uint16_t>(quant(c.r, 15) << 12 | quant(c.g, 15) << 8 | quant(c.b, 15) << 4 |
                                             quant(c.a, 15)));
            break;
        case 2:
            // One bit of alpha cannot hold a blend: 0.5 and above becomes opaque, anything less
            // transparent.
            store16(p, static_cast<uint16_t>(quant(c.r, 31) << 11 | quant(c.g, 31) << 6 | quant(c.b, 31) << 1 |
                                             (c.a >= 0.5f ? 1 : 0)));
            break;
        case 3:
            p[0] = static_cast<uint8_t>(quant(c.r, 255));
            p[1] = static_cast<uint8_t>(quant(c.g, 255));
            p[2] = static_cast<uint8_t>(quant(c.b, 255));
            break;
        case 4:
            store16(p, static_cast<uint16_t>(quant(c.r, 31) << 11 | quant(c.g, 63) << 5 | quant(c.b, 31)));
            break;
        default:
            break;
    }
}

RGBA lerp(const RGBA& a, const RGBA& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

CImage::CImage() = default;

CImage::~CImage() { deleteTexture(); }

std::unique_ptr<CImage> CImage::initWithApp(CRunApp* app) {
    auto img = std::make_unique<CImage>();
    img->app = app;
    return img;
}

std::unique_ptr<CImage> CImage::initWithWidth(int w, int h) {
    auto img = std::make_unique<CImage>();
    img->width = std::max(w, 0);
    img->height = std::max(h, 0);
    img->originalWidth = img->width;
    img->originalHeight = img->height;
    img->setLineWidths();
    img->dataLength = static_cast<uint64_t>(img->bLineWidth) * static_cast<uint64_t>(img->height);
    // make_unique zeroes the buffer, which is transparent black in format 0. bCanRelease stays
    // false, since no file could give these pixels back.
    img->data = std::make_unique<uint8_t[]>(img->dataLength + 1);
    img->calculateTextureSize();
    return img;
}

// A size of 0 marks an unknown format, and inflatePixels refuses the record on it.
int CImage::getFormatByteSize(int format) {
    static const int sizes[5] = {4, 2, 2, 3, 2};
    return format >= 0 && format < 5 ? sizes[format] : 0;
}

void CImage::setLineWidths() {
    lineWidth = width > 0 ? width * bytesPrPixel : 0;
    // Rounds the row up to a multiple of 4, matching the unpack alignment in texImage: 5 pixels of
    // format 3 take 15 bytes and are stored in 16.
    bLineWidth = (lineWidth + 3) & ~3;
}

void CImage::loadHandle(CFile& f) {
    file = &f;
    handle = f.readAShort();
    // Passes over the eight shorts from format to yAP that readHeader reads. Skipping the pixels
    // as well leaves the file at the end of this record.
    f.skipBytes(16);
    chunkSize = f.readAInt();
    offset = f.getFilePointer();
    if (chunkSize > 0) f.skipBytes(chunkSize);
    deleteTexture();
    wrapS = GL_CLAMP_TO_EDGE;
    wrapT = GL_CLAMP_TO_EDGE;
}

void CImage::readHeader(CFile& f) {
    file = &f;
    handle = f.readAShort();
    format = f.readAShort();
    flags = f.readAShort();
    width = f.readAShort();
    height = f.readAShort();
    xSpot = f.readAShort();
    ySpot = f.readAShort();
    xAP = f.readAShort();
    yAP = f.readAShort();
    chunkSize = f.readAInt();
    deleteTexture();
    bytesPrPixel = static_cast<int16_t>(getFormatByteSize(format));
    offset = f.getFilePointer();
    // Needs both the width and bytesPrPixel of the new record, so it comes after they are set.
    setLineWidths();
    wrapS = GL_CLAMP_TO_EDGE;
    wrapT = GL_CLAMP_TO_EDGE;
    originalWidth = width;
    originalHeight = height;
    bCanRelease = true;
    hasMipMaps = false;
    resample = false;
    data.reset();
    dataLength = 0;
    // A new record gets its own attempt at inflating, whatever happened to the previous one.
    badRecord = false;
}

void CImage::preload(CFile& f) { readHeader(f); }

void CImage::load(CFile& f) {
    readHeader(f);
    inflatePixels();
}

void CImage::inflatePixels() {
    data.reset();
    dataLength = 0;
    if (file == nullptr || badRecord) return;
    // Assumes failure until the end, so every return below leaves the record marked and reload
    // will not try it again.
    badRecord = true;
    if (bytesPrPixel == 0 || width < 0 || height < 0 || chunkSize < 0) return;
    uint64_t n = static_cast<uint64_t>(chunkSize);
    // The offset is tested first so that the subtraction cannot wrap, and n is compared with what
    // remains because offset + n could overflow.
    if (offset > file->length() || n > file->length() - offset || file->bytes() == nullptr) return;
    uint64_t expected = static_cast<uint64_t>(bLineWidth) * static_cast<uint64_t>(height);
    // For example, 10 compressed bytes allow at most 10 * 1032 + 64 = 10384 bytes, so a 100 x 100
    // image of format 0, needing 40000, is refused.
    if (expected > n * kMaxInflateRatio + 64 || expected >= 0xFFFFFFFFu) return;

    // The record gives the exact size: a stream that gives less or more is
    // refused. One spare byte after the rows, as every pixel buffer has.
    libdeflate_decompressor* d = decompressor();
    if (d == nullptr) return;
    auto buf = std::make_unique_for_overwrite<uint8_t[]>(expected + 1);
    // The null last argument asks for an exact fit: libdeflate then reports a short output as an
    // error instead of answering its length.
    if (libdeflate_zlib_decompress(d, file->bytes() + offset, static_cast<size_t>(n), buf.get(),
                                   static_cast<size_t>(expected), nullptr) != LIBDEFLATE_SUCCESS)
        return;
    buf[expected] = 0;
    data = std::move(buf);
    dataLength = expected;
    badRecord = false;
}

// Costs nothing while the pixels are present, and leaves images without a file alone.
void CImage::reload() {
    if (data != nullptr || file == nullptr) return;
    inflatePixels();
    bCanRelease = true;
    hasMipMaps = false;
    resample = false;
    if (data != nullptr) replaceColors();
}

void CImage::calculateTextureSize() {
    // GLES2 guarantees repeat wrapping and mipmaps just for power-of-two sizes. A width of 100
    // gives 128 and a width of 5 gives the minimum, 8. The limit of 1 << 30 keeps the shift from
    // overflowing.
    int tw = 8, th = 8;
    while (tw < width && tw < (1 << 30)) tw <<= 1;
    while (th < height && th < (1 << 30)) th <<= 1;
    textureWidth = tw;
    textureHeight = th;
}

// Works on the texture currently bound, so the caller binds first.
int CImage::texImage() {
    textureUploads++;
    int bpp = bytesPrPixel > 0 ? bytesPrPixel : 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Checking dataLength against the current size keeps the copies below inside the buffer if
    // width or height changed without new pixels.
    bool complete = data != nullptr && width > 0 && height > 0 &&
                    dataLength >= static_cast<uint64_t>(bLineWidth) * static_cast<uint64_t>(height);
    if (!complete || textureWidth > maxSize || textureHeight > maxSize) {
        // No pixels (or more than GL takes): one transparent texel, never a
        // padded buffer of the whole texture size.
        static const uint8_t transparent[8] = {};
        glTexImage2D(GL_TEXTURE_2D, 0, openGLmode, 1, 1, 0, openGLmode, openGLformat, transparent);
        return bpp;
    }
    if (textureWidth == width && textureHeight == height && bLineWidth == width * bpp) {
        glTexImage2D(GL_TEXTURE_2D, 0, openGLmode, textureWidth, textureHeight, 0, openGLmode, openGLformat,
                     data.get());
        return textureWidth * textureHeight * bpp;
    }
    // A texture width is a multiple of 8, so rows packed this way already meet the alignment of 4.
    // A format-3 image 5 pixels wide copies 15 bytes into each 24-byte row; the rest stays zero.
    size_t dstPitch = static_cast<size_t>(textureWidth) * static_cast<size_t>(bpp);
    std::vector<uint8_t> padded(dstPitch * static_cast<size_t>(textureHeight), 0);
    // An image grown past its texture since the size was computed shows its top-left part.
    size_t rowBytes = std::min(static_cast<size_t>(lineWidth), dstPitch);
    int rows = std::min(height, textureHeight);
    for (int y = 0; y < rows; y++)
        std::memcpy(padded.data() + static_cast<size_t>(y) * dstPitch,
                    data.get() + static_cast<size_t>(y) * static_cast<size_t>(bLineWidth), rowBytes);
    glTexImage2D(GL_TEXTURE_2D, 0, openGLmode, textureWidth, textureHeight, 0, openGLmode, openGLformat, padded.data());
    return textureWidth * textureHeight * bpp;
}

int CImage::uploadTexture() {
    // Answers 0 bytes when a texture exists or an upload is under way, so calling it before every
    // draw is cheap.
    if (textureId != kNoTexture || isUploading) return 0;
    isUploading = true;
    reload();
    switch (format) {
        case 1:
            openGLmode = GL_RGBA;
            openGLformat = GL_UNSIGNED_SHORT_4_4_4_4;
            break;
        case 2:
            openGLmode = GL_RGBA;
            openGLformat = GL_UNSIGNED_SHORT_5_5_5_1;
            break;
        case 3:
            openGLmode = GL_RGB;
            openGLformat = GL_UNSIGNED_BYTE;
            break;
        case 4:
            openGLmode = GL_RGB;
            openGLformat = GL_UNSIGNED_SHORT_5_6_5;
            break;
        default:
            openGLmode = GL_RGBA;
            openGLformat = GL_UNSIGNED_BYTE;
            break;
    }
    calculateTextureSize();
    GLuint id = 0;
    glGenTextures(1, &id);
    textureId = static_cast<int32_t>(id);
    bindTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    updateFilter();
    int bytes = texImage();
    // Must follow texImage, which reads the buffer.
    cleanPixelBuffer();
    isUploading = false;
    updateTextureMatrix();
    return bytes;
}

void CImage::reUploadTexture() {
    if (textureId == kNoTexture || isUploading) {
        uploadTexture();
        return;
    }
    // Set before reload because replaceColors may ask for another upload of this texture; that
    // nested call then returns at once.
    isUploading = true;
    reload();
    glActiveTexture(GL_TEXTURE0);
    bindTexture();
    updateFilter();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    // Unlike the first upload, this keeps the pixel buffer; cleanMemory can drop it later.
    texImage();
    isUploading = false;
}

int CImage::deleteTexture() {
    if (textureId == kNoTexture) return 0;
    // The renderer is told before and after the GL deletion, both times with the old id, so
    // textureId is cleared last.
    renderer_texture_deleting(textureId);
    GLuint id = static_cast<GLuint>(textureId);
    glDeleteTextures(1, &id);
    renderer_texture_deleted(textureId);
    textureId = kNoTexture;
    return 0;
}

int CImage::generateMipMaps() {
    if (hasMipMaps || textureId == kNoTexture) return 0;
    bindTexture();
    glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
    glGenerateMipmap(GL_TEXTURE_2D);
    hasMipMaps = true;
    updateFilter();
    return 0;
}

int CImage::expectTilableImage() {
    // An existing texture already fixed these sizes; without one they are still needed for the
    // comparison below.
    if (textureId == kNoTexture) calculateTextureSize();
    if (wrapS != GL_REPEAT || wrapT != GL_REPEAT) {
        wrapS = GL_REPEAT;
        wrapT = GL_REPEAT;
        if (textureId != kNoTexture) {
            bindTexture();
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
    }
    // Repeating a padded texture would show the padding between tiles, so the picture is stretched
    // to fill it: 100 x 60 becomes 128 x 64, while 64 x 64 stays as it is.
    if (width != textureWidth || height != textureHeight) resampleToTextureSize();
    return 0;
}

void CImage::resampleToTextureSize() {
    reload();
    int oldW = width, oldH = height, oldPitch = bLineWidth;
    bool havePixels = data != nullptr && oldW > 0 && oldH > 0 && bytesPrPixel > 0;
    // Without pixels there is nothing to stretch: it stays transparent.
    if (!havePixels) return;
    // The old buffer and pitch are set aside because setLineWidths and the new allocation replace
    // them while the old pixels are still being read.
    std::unique_ptr<uint8_t[]> old = std::move(data);
    // originalWidth and originalHeight are left alone and keep the size before stretching.
    width = textureWidth;
    height = textureHeight;
    setLineWidths();
    dataLength = static_cast<uint64_t>(bLineWidth) * static_cast<uint64_t>(height);
    data = std::make_unique<uint8_t[]>(dataLength + 4);
    auto at = [&](int x, int y) {
        return readPixel(old.get() + static_cast<size_t>(y) * oldPitch + static_cast<size_t>(x) * bytesPrPixel, format);
    };
    for (int i = 0; i < height; i++) {
        // Stretching 100 rows to 128, row 1 maps to 0.78 and blends rows 0 and 1 with weight 0.78
        // on the second. Row 127 maps to 99.22 and blends row 99 with row 0.
        float fy = static_cast<float>(i) * oldH / height;
        int y0 = static_cast<int>(fy), y1 = static_cast<int>(std::fmod(fy + 1, static_cast<float>(oldH)));
        for (int j = 0; j < width; j++) {
            float fx = static_cast<float>(j) * oldW / width;
            int x0 = static_cast<int>(fx), x1 = static_cast<int>(std::fmod(fx + 1, static_cast<float>(oldW)));
            // Neighbours of the last column and row wrap to the first: the image tiles.
            RGBA top = lerp(at(x0, y0), at(x1, y0), fx - std::floor(fx));
            RGBA bottom = lerp(at(x0, y1), at(x1, y1), fx - std::floor(fx));
            writePixel(data.get() + static_cast<size_t>(i) * bLineWidth + static_cast<size_t>(j) * bytesPrPixel, format,
                       lerp(top, bottom, fy - std::floor(fy)));
        }
    }
    // The resampled pixels no longer match the data file: keep them.
    bCanRelease = false;
    updateTextureMatrix();
    // Without a texture this makes the first upload, and the cleared bCanRelease carries the
    // stretched pixels through it.
    reUploadTexture();
}

// The texture survives, so the image can still be drawn without reading the file.
int CImage::cleanMemory() {
    releaseMasks();
    cleanPixelBuffer();
    return 0;
}

void CImage::cleanPixelBuffer() {
    if (!bCanRelease) return;
    data.reset();
    dataLength = 0;
    // Kept pixels keep their replacements; dropped ones get them again.
    for (auto& c : replacedColors) c.applied = false;
}

std::string CImage::description() const {
    // Three ints of at most 11 characters and the fixed text come to 42, so the buffer cannot
    // truncate them.
    char buf[64];
    std::snprintf(buf, sizeof buf, "Tex[%i,%i] h:%i", width, height, handle);
    return buf;
}
