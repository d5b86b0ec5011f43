// CImage: pixel reads and writes, collision masks, colour replacement and
// conversions to and from pictures.
#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "application/CRunApp.h"
#include "graphics/CBitmap.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"

namespace {

// At this cap getMask() overwrites an entry instead of growing the list, so an object that turns
// through many angles holds at most this many masks per image.
constexpr size_t kMaxRotatedMasks = 10;
constexpr int16_t kReplacedColorFlag = 0x1000;

// Reads low byte first, one byte at a time, so the pointer needs no 2-byte alignment and the
// result does not depend on the byte order of the processor.
inline uint16_t load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

struct Channels {
    unsigned r = 0, g = 0, b = 0, a = 0;
};

// One pixel widened to 8 bits a channel, straight alpha.
Channels widen(const uint8_t* p, int format) {
    switch (format) {
        case 0:
            return {p[0], p[1], p[2], p[3]};
        case 1: {
            unsigned v = load16(p);
            // Multiplying a 4-bit value by 17 repeats the nibble, so both ends are exact: 0 stays
            // 0, 8 gives 136 and 15 gives 255.
            return {(v >> 12) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17};
        }
        case 2: {
            unsigned v = load16(p);
            // Five colour bits are scaled with a truncating division, so 16 gives 16 * 255 / 31 =
            // 131 and 31 gives 255. The single alpha bit becomes 0 or 255, with nothing between.
            return {(v >> 11) * 255 / 31, ((v >> 6) & 31) * 255 / 31, ((v >> 1) & 31) * 255 / 31, (v & 1) ? 255u : 0u};
        }
        case 3:
            return {p[0], p[1], p[2], 255};
        case 4: {
            unsigned v = load16(p);
            return {(v >> 11) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31, 255};
        }
        default:
            return {};
    }
}

// A float angle as whole degrees, truncated; angles no int holds never match.
int wholeDegrees(float angle) {
    // The test is written as a negation so that NaN, which fails both comparisons, is caught as
    // well. INT_MAX rounds up to 2^31 as a float, so the strict comparison keeps the cast below in
    // range.
    if (!(angle > static_cast<float>(INT_MIN) && angle < static_cast<float>(INT_MAX))) return INT_MIN;
    return static_cast<int>(angle);
}

}  // namespace

// Bytes from one row to the next, or 0 when the buffer cannot be walked: no data, an empty size,
// an unknown format, rows shorter than their pixels, or fewer bytes than all rows need. Callers
// treat 0 as "no pixels" and index only after this check. Format 0 rows have no padding, so
// bLineWidth is ignored for them.
size_t CImage::pixelPitch() const {
    if (data == nullptr || width <= 0 || height <= 0 || format < 0 || format > 4) return 0;
    size_t pitch = format == 0 ? static_cast<size_t>(width) * 4 : static_cast<size_t>(bLineWidth);
    if (pitch < static_cast<size_t>(width) * static_cast<size_t>(getFormatByteSize(format))) return 0;
    if (dataLength < pitch * static_cast<size_t>(height)) return 0;
    return pitch;
}

// Masks -----------------------------------------------------------------

void CImage::markMask(CMask* m) {
    // The two marks form a short queue: the newest mask goes first and the previous one moves to
    // second, so the two sides of a collision test stay marked together. They are plain pointers,
    // and ownership stays with the image that holds the mask. Without an application nothing is
    // marked.
    if (app == nullptr) return;
    app->secondMask = app->firstMask;
    app->firstMask = m;
}

// Frees the masks of this image except those carrying one of the two marks, as a collision test
// may still be using them. Without an application the marks cannot be read, so nothing is freed.
void CImage::releaseMasks() {
    if (app == nullptr) return;
    auto held = [&](const std::shared_ptr<CMask>& m) {
        return m != nullptr && (m.get() == app->firstMask || m.get() == app->secondMask);
    };
    if (!held(mask)) mask.reset();
    if (!held(maskPlatform)) maskPlatform.reset();
    std::erase_if(maskRotation, [&](const RotatedMaskEntry& e) { return !held(e.mask); });
}

// Bit 0 of flags picks the platform mask, otherwise the full one. The mask is built on first use
// and kept in its slot. It is not marked here, so that getMask() can build a full mask as the
// source of a rotated one without pushing out a mark.
std::shared_ptr<CMask>& CImage::builtMask(int flags) {
    std::shared_ptr<CMask>& slot = (flags & 1) ? maskPlatform : mask;
    if (slot == nullptr) {
        // The pixels may have been released, and createMask() reads them directly from the image,
        // so they are brought back first.
        reload();
        auto m = std::make_shared<CMask>();
        m->createMask(*this, flags);
        // The hot spot is copied once, at build time, and createRotatedMask() later turns it from
        // this copy.
        m->xSpot = xSpot;
        m->ySpot = ySpot;
        slot = std::move(m);
    }
    return slot;
}

std::shared_ptr<CMask> CImage::getMask(int flags) {
    std::shared_ptr<CMask>& slot = builtMask(flags);
    markMask(slot.get());
    return slot;
}

// Answers a mask for the given turn and scale, from the cache when it can. A platform request
// ignores angle and scale and gets the plain platform mask.
std::shared_ptr<CMask> CImage::getMask(int flags, float angle, double scaleX, double scaleY) {
    if (flags & 1) return getMask(flags);
    // Only the mask answered is marked: the other mask of the test keeps its mark.
    std::shared_ptr<CMask> full = builtMask(0);
    if (angle == 0 && scaleX == 1 && scaleY == 1) {
        markMask(full.get());
        return full;
    }
    for (const auto& e : maskRotation) {
        if (static_cast<float>(e.angle) == angle && e.scaleX == scaleX && e.scaleY == scaleY) {
            markMask(e.mask.get());
            return e.mask;
        }
    }
    RotatedMaskEntry entry;
    entry.mask = std::make_shared<CMask>();
    // When the requested size is refused, the new mask stays empty. It is cached and answered like
    // the others, so callers get a non-null pointer that collides with nothing.
    entry.mask->createRotatedMask(*full, angle, static_cast<float>(scaleX), static_cast<float>(scaleY));
    entry.angle = wholeDegrees(angle);
    entry.scaleX = scaleX;
    entry.scaleY = scaleY;
    // The stamp is set when the mask is built and not renewed when it is found again. The entry
    // replaced at the cap is therefore the one built longest ago, not the one unused for longest.
    entry.stamp = ++maskStamp;
    // Taken before entry is moved into the list, because the move leaves entry.mask null.
    std::shared_ptr<CMask> answer = entry.mask;
    if (maskRotation.size() < kMaxRotatedMasks) {
        maskRotation.push_back(std::move(entry));
    } else {
        auto oldest = std::min_element(maskRotation.begin(), maskRotation.end(),
                                       [](const auto& a, const auto& b) { return a.stamp < b.stamp; });
        *oldest = std::move(entry);
    }
    markMask(answer.get());
    return answer;
}

// Pixel reads and writes --------------------------------------------------

uint32_t CImage::getPixel(int x, int y) {
    // Answers alpha in the top byte and red in the lowest, with the colour premultiplied by alpha.
    // Outside the image, or without pixels, the answer is 0. In format 0, the pixel (200, 100, 50,
    // 128) becomes (100, 50, 25, 128), packed as 0x80193264.
    reload();
    size_t pitch = pixelPitch();
    if (pitch == 0 || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = data.get() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytesPrPixel;
    Channels c = widen(p, format);
    if (format != 3 && format != 4) {
        c.r = c.r * c.a / 255;
        c.g = c.g * c.a / 255;
        c.b = c.b * c.a / 255;
    }
    return c.a << 24 | c.b << 16 | c.g << 8 | c.r;
}

// Floating-point counterpart of getPixel() with straight alpha. A point outside the image reads as
// opaque black here, not as transparent 0.
ColorRGBA CImage::getPixelRGBA(int x, int y) {
    reload();
    size_t pitch = pixelPitch();
    if (pitch == 0 || x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 1};
    const uint8_t* p = data.get() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytesPrPixel;
    switch (format) {
        case 0:
            return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
        case 1: {
            unsigned v = load16(p);
            // Dividing the raw nibbles by 15 avoids a detour through 8 bits.
            return {(v >> 12) / 15.f, ((v >> 8) & 15) / 15.f, ((v >> 4) & 15) / 15.f, (v & 15) / 15.f};
        }
        case 2: {
            Channels c = widen(p, format);
            // A pixel whose alpha bit is clear reads as opaque black: its colour is multiplied by
            // 0 while the alpha returned stays 1.
            float on = (load16(p) & 1) ? 1.f : 0.f;
            return {c.r / 255.f * on, c.g / 255.f * on, c.b / 255.f * on, 1.f};
        }
        default: {
            Channels c = widen(p, format);
            return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
        }
    }
}

ColorRGBA CImage::getPixelF(float x, float y) {
    reload();
    // Checked before the remainders below, since fmod by a zero size gives NaN.
    if (width <= 0 || height <= 0) return {0, 0, 0, 1};
    // The right and lower neighbours wrap to the opposite edge. In an image 10 wide, x = 9.25
    // gives fmod(10.25, 10) = 0.25, so column 9 is blended with column 0.
    float xr = std::fmod(x + 1, static_cast<float>(width));
    float yr = std::fmod(y + 1, static_cast<float>(height));
    // Out-of-range and non-finite coordinates read as outside the image.
    auto px = [](float v) { return v > -2e9f && v < 2e9f ? static_cast<int>(v) : -1; };
    GradientColors corners = gradient_colors_make(getPixelRGBA(px(x), px(y)), getPixelRGBA(px(xr), px(y)),
                                                  getPixelRGBA(px(x), px(yr)), getPixelRGBA(px(xr), px(yr)));
    // The fractional parts of x and y say how far the point lies between the four corner pixels.
    // With x = 9.25 the horizontal part is 0.25.
    return gradient_colors_interpolate(corners, std::fmod(x, 1.f), std::fmod(y, 1.f));
}

// Packs 8-bit channels into the pixel layout of the format, clamping them to 0..255 first. The
// alpha bits come out as 0, so writers that use this value must keep the alpha already in the
// pixel. An unknown format gives 0.
uint32_t CImage::getReducedColorFromRed(int red, int green, int blue, int format) {
    // Scales to the channel's range and rounds to nearest, an exact half going down because the
    // addend is just under 0.5. For 128 in five bits: 128 * 31 / 255 = 15.56, which becomes 16.
    auto bits = [](int c, int max) { return static_cast<uint32_t>(c * static_cast<double>(max) / 255 + 0.49999); };
    red = std::clamp(red, 0, 255), green = std::clamp(green, 0, 255), blue = std::clamp(blue, 0, 255);
    switch (format) {
        case 0:
        case 3:
            // Red sits in the lowest byte here, matching the order in which storePixel() writes
            // the bytes. In the 16-bit formats red takes the highest bits.
            return static_cast<uint32_t>(red | green << 8 | blue << 16);
        case 1:
            return bits(red, 15) << 12 | bits(green, 15) << 8 | bits(blue, 15) << 4;
        case 2:
            return bits(red, 31) << 11 | bits(green, 31) << 6 | bits(blue, 31) << 1;
        case 4:
            return bits(red, 31) << 11 | bits(green, 63) << 5 | bits(blue, 31);
        default:
            return 0;
    }
}

namespace {
// Writes a packed pixel of the format; alpha kept where keepAlpha says.
void storePixel(uint8_t* p, int format, uint32_t v, bool keepAlpha) {
    // Formats 3 and 4 have no alpha, so keepAlpha makes no difference to them. An unknown format
    // writes nothing.
    switch (format) {
        case 0:
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
            if (!keepAlpha) p[3] = static_cast<uint8_t>(v >> 24);
            break;
        case 1:
            // The low nibble is alpha. Keeping it merges it from the pixel in memory: writing
            // 0xF800 over 0x1235 stores 0xF805.
            store16(p, keepAlpha ? (v & 0xFFF0u) | (load16(p) & 0xFu) : v);
            break;
        case 2:
            store16(p, keepAlpha ? (v & 0xFFFEu) | (load16(p) & 1u) : v);
            break;
        case 3:
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
            break;
        case 4:
            store16(p, v);
            break;
        default:
            break;
    }
}
}  // namespace

// Takes the colour as 0xRRGGBB, the opposite channel order to what getPixel() answers, and leaves
// the pixel's alpha as it was. Only the bytes in memory change, with no texture upload here.
// Points outside the image are ignored.
void CImage::setPixel(int color, int x, int y) {
    setLineWidths();
    size_t pitch = pixelPitch();
    if (pitch == 0 || x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t v = getReducedColorFromRed((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, format);
    storePixel(data.get() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytesPrPixel, format, v, true);
}

// Unlike setPixel(), this writes alpha too, which is why storePixel() is told not to keep the old
// one.
void CImage::setPixelF(ColorRGBA color, int x, int y) {
    setLineWidths();
    size_t pitch = pixelPitch();
    if (pitch == 0 || x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t v = static_cast<uint32_t>(colorrgba_to_pixel(color, format));
    // The packing gives no alpha for the 16-bit formats: take it from the colour.
    float a = std::clamp(color.a, 0.f, 1.f);
    // Alpha is rounded to the nearest of 16 levels, so 0.5 becomes 7.5 and then 8. The one-bit
    // format below turns opaque from 0.5 up.
    if (format == 1) v = (v & 0xFFF0u) | static_cast<uint32_t>(std::lround(a * 15));
    if (format == 2) v = (v & 0xFFFEu) | (a >= 0.5f ? 1u : 0u);
    storePixel(data.get() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytesPrPixel, format, v, false);
}

// Colour replacement ------------------------------------------------------

bool CImage::isReplacedColorFlag() const { return (flags & kReplacedColorFlag) != 0; }

void CImage::setReplacedColorFlag(bool flag) {
    flags = static_cast<int16_t>(flag ? (flags | kReplacedColorFlag) : (flags & ~kReplacedColorFlag));
}

namespace {
// The old and the new colour of a replacement, reduced to the format.
CImage::Recolour reduced(const ReplacedColor& c, int format) {
    // Both colours are compared in the precision of the image, so colours that differ only in lost
    // bits count as the same. In format 4 a red of 252 and a red of 255 both reduce to 31.
    return {CImage::getReducedColorFromRed(c.oldRed, c.oldGreen, c.oldBlue, format),
            CImage::getReducedColorFromRed(c.newRed, c.newGreen, c.newBlue, format)};
}
}  // namespace

// Recolours the pixels in one pass and tells whether any pixel matched. Each pixel is looked up
// once by the colour it had on entry, so pairs do not chain: with A to B and B to C, a pixel of A
// ends as B. Alpha is untouched, and uploading is left to the caller.
bool CImage::recolourPixels(std::vector<Recolour> pairs) {
    setLineWidths();
    const size_t pitch = pixelPitch();
    if (pitch == 0) return false;
    // The binary search below needs the pairs in order of their old colour. A stable sort followed
    // by unique() means that, of several pairs with the same old colour, the one given first wins.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Recolour& a, const Recolour& b) { return a.from < b.from; });
    pairs.erase(
        std::unique(pairs.begin(), pairs.end(), [](const Recolour& a, const Recolour& b) { return a.from == b.from; }),
        pairs.end());
    // The bits of a pixel that hold its colour, alpha left out.
    const uint32_t colourBits = format == 1 ? 0xFFF0u : format == 2 ? 0xFFFEu : 0xFFFFFFu;
    bool changed = false;
    for (int y = 0; y < height; y++) {
        uint8_t* p = data.get() + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; x++, p += bytesPrPixel) {
            uint32_t v =
                (format == 0 || format == 3) ? static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) : load16(p);
            // Without this a pixel that is not fully transparent would never match, because the
            // old colours are packed with zero alpha bits.
            v &= colourBits;
            auto it = std::lower_bound(pairs.begin(), pairs.end(), v,
                                       [](const Recolour& r, uint32_t c) { return r.from < c; });
            if (it == pairs.end() || it->from != v) continue;
            storePixel(p, format, it->to, true);
            changed = true;
        }
    }
    return changed;
}

// The records not yet applied are applied together: a pixel takes the new
// colour of the record that names its colour, whatever the others do.
void CImage::replaceColors() {
    // Comes before the colours are reduced, so that they are packed for the format of the pixels
    // that will be walked.
    reload();
    std::vector<Recolour> pairs;
    for (auto& c : replacedColors) {
        if (c.applied) continue;
        // Marked so that a later call does not apply the record again to the same pixels. Two
        // records that swap a pair of colours would otherwise swap them back.
        c.applied = true;
        pairs.push_back(reduced(c, format));
    }
    // An image without a texture gets the new pixels at its first upload;
    // uploading here would drop the pixels a caller is about to read.
    if (!pairs.empty() && recolourPixels(std::move(pairs)) && textureId != -1) reUploadTexture();
}

// Adds a replacement on top of the earlier ones. The list is kept so that one pass over the
// original pixels gives the same result as all the replacements made one after another.
void CImage::addReplacedColor(const ReplacedColor& color) {
    // The pixels first carry every earlier replacement (reloaded if need be).
    replaceColors();
    const Recolour step = reduced(color, format);
    // The two colours are equal in this format, so neither the pixels nor the list would change.
    if (step.from == step.to) return;
    const bool hasPixels = data != nullptr;
    // Composed with the list: the colours that had become the old colour
    // become the new one; the old colour, when no record names it, gets a
    // record of its own; a record that now gives a colour back to itself
    // drops out.
    bool named = false;
    // With red to green listed, adding green to blue turns that record into red to blue and adds
    // green to blue. Adding green to red instead turns it into red to red, which is erased below,
    // and adds green to red.
    for (ReplacedColor& r : replacedColors) {
        const Recolour was = reduced(r, format);
        if (was.to == step.from) {
            r.newRed = color.newRed;
            r.newGreen = color.newGreen;
            r.newBlue = color.newBlue;
        }
        // If a record already starts from this colour, its original pixels have moved on to
        // another colour. A second record for it would compete with the first when the list is
        // applied in one pass.
        if (was.from == step.from) named = true;
    }
    // The last field is the applied flag. With pixels in memory the step is painted at the end of
    // this method. Without them the record stays pending for replaceColors().
    if (!named)
        replacedColors.push_back(
            {color.oldRed, color.oldGreen, color.oldBlue, color.newRed, color.newGreen, color.newBlue, hasPixels});
    std::erase_if(replacedColors, [this](const ReplacedColor& r) {
        const Recolour now = reduced(r, format);
        return now.from == now.to;
    });
    // Only the new step is painted, because the pixels already carry the earlier records.
    if (hasPixels && recolourPixels({step}) && textureId != -1) reUploadTexture();
}

// Applies one record directly, without composing it with the list. True means that there were
// pixels to walk, even if none had the old colour. The texture is not refreshed here.
bool CImage::replaceColor(ReplacedColor& c) {
    c.applied = true;
    setLineWidths();
    if (pixelPitch() == 0) return false;
    recolourPixels({reduced(c, format)});
    return true;
}

// Divides the colour by alpha to turn premultiplied pixels into straight ones. It must run once
// per set of pixels: a value of 100 at alpha 128 becomes 199, and a second run would push it to
// 255. Formats other than 0 and 1 are left alone.
void CImage::unpremultiply() {
    reload();
    size_t pitch = pixelPitch();
    if (pitch == 0 || (format != 0 && format != 1)) return;
    for (int y = 0; y < height; y++) {
        uint8_t* p = data.get() + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; x++, p += bytesPrPixel) {
            if (format == 0) {
                // A transparent pixel has no colour to recover.
                unsigned a = p[3];
                if (a == 0) continue;
                // The cap handles a colour larger than its alpha, whose quotient would pass 255
                // and wrap when stored in a byte.
                for (int i = 0; i < 3; i++) p[i] = static_cast<uint8_t>(std::min(255u, p[i] * 255u / a));
            } else {
                unsigned v = load16(p), a = v & 15;
                if (a == 0) continue;
                auto channel = [&](int shift) {
                    double c = static_cast<double>((v >> shift) & 15) / a;
                    // Same rounding as in getReducedColorFromRed(): 4 at alpha 8 gives 7.5, which
                    // is stored as 7. The cap keeps a channel from spilling into the nibble above
                    // it.
                    return std::min(15u, static_cast<unsigned>(c * 15 + 0.49999)) << shift;
                };
                store16(p, channel(12) | channel(8) | channel(4) | a);
            }
        }
    }
}

// Conversions ---------------------------------------------------------------

std::unique_ptr<CImage> CImage::loadUIImage(const PngPixels& picture) {
    // The copy below trusts the size of the byte vector, so it must be exactly width * height * 4.
    // Anything else gives null.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
        return nullptr;
    auto img = std::make_unique<CImage>();
    img->width = img->originalWidth = picture.width;
    img->height = img->originalHeight = picture.height;
    img->format = 0;
    img->bytesPrPixel = 4;
    img->setLineWidths();
    img->dataLength = picture.rgba.size();
    // The buffer has one byte more than dataLength says, so even an empty picture gets a real
    // allocation.
    img->data = std::make_unique<uint8_t[]>(img->dataLength + 1);
    // The decoder gives straight alpha already: no unpremultiplying.
    std::memcpy(img->data.get(), picture.rgba.data(), picture.rgba.size());
    img->useCount = 1;
    img->resample = true;
    img->bCanRelease = false;
    img->calculateTextureSize();
    img->updateTextureMatrix();
    return img;
}

// Answers null both when no picture can be decoded and when loadUIImage() refuses the decoded one.
std::unique_ptr<CImage> CImage::loadPngData(const uint8_t* bytes, size_t length) {
    std::optional<PngPixels> picture = readPngData(bytes, length);
    return picture ? loadUIImage(*picture) : nullptr;
}

// Expands the pixels to 8-bit RGBA with straight alpha, row by row without padding. When there are
// no pixels the picture is returned as constructed, and getPngData() relies on its width to notice
// that.
PngPixels CImage::getUIImage() {
    reload();
    PngPixels out;
    size_t pitch = pixelPitch();
    if (pitch == 0) return out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* o = out.rgba.data();
    for (int y = 0; y < height; y++) {
        const uint8_t* p = data.get() + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; x++, p += bytesPrPixel) {
            Channels c = widen(p, format);
            *o++ = static_cast<uint8_t>(c.r);
            *o++ = static_cast<uint8_t>(c.g);
            *o++ = static_cast<uint8_t>(c.b);
            *o++ = static_cast<uint8_t>(c.a);
        }
    }
    return out;
}

std::vector<uint8_t> CImage::getPngData() {
    PngPixels picture = getUIImage();
    if (picture.width <= 0) return {};
    return writePngData(picture.width, picture.height, picture.rgba);
}

// Builds the copy through getPixel(), so the result holds colour premultiplied by alpha, whatever
// the format of the source.
std::unique_ptr<CImage> CImage::createFullColorImage(CImage& source) {
    auto img = initWithWidth(source.width, source.height);
    uint8_t* o = img->data.get();
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++) {
            // getPixel() puts red in the lowest byte, so writing the low byte first gives the R,
            // G, B, A order of format 0. The output pointer runs on across rows because that
            // format has no row padding.
            uint32_t v = source.getPixel(x, y);
            *o++ = static_cast<uint8_t>(v);
            *o++ = static_cast<uint8_t>(v >> 8);
            *o++ = static_cast<uint8_t>(v >> 16);
            *o++ = static_cast<uint8_t>(v >> 24);
        }
    return img;
}

// Called when the picture is replaced. The cached masks describe the old pixels, and builtMask()
// makes new ones at the next request.
void CImage::dropMasks() {
    mask.reset();
    maskPlatform.reset();
    maskRotation.clear();
}

// The copy owns its own pixel bytes. Its texture, masks and replaced-colour records are not taken
// over, nor are xSpot, ySpot, xAP and yAP.
std::unique_ptr<CImage> CImage::copy() {
    reload();
    auto img = std::make_unique<CImage>();
    img->width = width;
    img->height = height;
    img->originalWidth = originalWidth;
    img->originalHeight = originalHeight;
    img->textureWidth = textureWidth;
    img->textureHeight = textureHeight;
    img->format = format;
    img->bytesPrPixel = bytesPrPixel;
    img->flags = flags;
    img->lineWidth = lineWidth;
    img->bLineWidth = bLineWidth;
    img->wrapS = wrapS;
    img->wrapT = wrapT;
    img->resample = resample;
    if (data != nullptr) {
        img->data = std::make_unique<uint8_t[]>(dataLength + 1);
        std::memcpy(img->data.get(), data.get(), dataLength);
        img->dataLength = dataLength;
    }
    return img;
}

// Turns this image into a copy of other, spots included. The own pixels are freed before those of
// other are read, so other must be a different image.
void CImage::copyImage(CImage& other) {
    other.reload();
    // The old picture's texture and masks would show and collide as before.
    deleteTexture();
    dropMasks();
    data.reset();
    dataLength = 0;
    width = other.width;
    height = other.height;
    xSpot = other.xSpot;
    ySpot = other.ySpot;
    xAP = other.xAP;
    yAP = other.yAP;
    originalWidth = other.originalWidth;
    originalHeight = other.originalHeight;
    bytesPrPixel = other.bytesPrPixel;
    format = other.format;
    setLineWidths();
    // No record holds these pixels: they are kept.
    bCanRelease = false;
    size_t from = other.pixelPitch();
    // A source without pixels still passes on its size and format, and this image is left with no
    // data.
    if (from == 0) return;
    size_t to = format == 0 ? static_cast<size_t>(width) * 4 : static_cast<size_t>(bLineWidth);
    dataLength = to * static_cast<size_t>(height);
    data = std::make_unique<uint8_t[]>(dataLength + 1);
    // Rows are copied one by one because the two images may have different row lengths. The
    // smaller length bounds the copy on both sides.
    for (int y = 0; y < height; y++)
        std::memcpy(data.get() + static_cast<size_t>(y) * to, other.data.get() + static_cast<size_t>(y) * from,
                    std::min(to, from));
}

namespace {
void copyBitmapPixels(uint8_t* dest, const CBitmap& bitmap) {
    std::memcpy(dest, bitmap.data.data(), bitmap.data.size() * 4);
}
}  // namespace

std::unique_ptr<CImage> CImage::initWithBitmap(const CBitmap& bitmap) {
    auto img = initWithWidth(bitmap.width, bitmap.height);
    // On a size mismatch nothing is copied, since the copy takes its length from the bitmap and
    // could run past the image.
    if (bitmap.data.size() == static_cast<size_t>(img->width) * static_cast<size_t>(img->height))
        copyBitmapPixels(img->data.get(), bitmap);
    img->coordsAreSwapped = true;
    img->updateTextureMatrix();
    return img;
}

// Reloads this image from a bitmap and sends it to the texture. A bitmap whose data does not match
// its size is refused before anything is changed.
void CImage::loadBitmap(const CBitmap& bitmap) {
    int w = std::max(bitmap.width, 0), h = std::max(bitmap.height, 0);
    if (bitmap.data.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    dropMasks();
    // A bitmap of the same size in format 0 reuses the buffer and the texture, which saves
    // reallocating both when the picture is updated often. Otherwise both are made anew.
    if (data == nullptr || width != w || height != h || format != 0) {
        deleteTexture();
        width = w;
        height = h;
        format = 0;
        bytesPrPixel = 4;
        flags = 0;
        dataLength = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4;
        data = std::make_unique<uint8_t[]>(dataLength + 1);
        calculateTextureSize();
    }
    copyBitmapPixels(data.get(), bitmap);
    bCanRelease = false;
    coordsAreSwapped = true;
    hasMipMaps = false;
    resample = false;
    setLineWidths();
    wrapS = GL_CLAMP_TO_EDGE;
    wrapT = GL_CLAMP_TO_EDGE;
    updateTextureMatrix();
    // An id of -1 means that there is no texture yet, so one is created. Otherwise the existing
    // texture is refilled with the new pixels.
    if (textureId == -1)
        uploadTexture();
    else
        reUploadTexture();
}

// Gives the image a new blank buffer of the given size. The old picture is discarded, not scaled,
// and negative sizes count as 0.
void CImage::resizeWithWidth(int w, int h) {
    dropMasks();
    width = originalWidth = std::max(w, 0);
    height = originalHeight = std::max(h, 0);
    format = 0;
    bytesPrPixel = 4;
    setLineWidths();
    // Uses bLineWidth, so setLineWidths() has to run first, after the new width and format are in
    // place.
    dataLength = static_cast<uint64_t>(bLineWidth) * static_cast<uint64_t>(height);
    // make_unique zeroes the array, so every pixel starts as transparent black.
    data = std::make_unique<uint8_t[]>(dataLength + 1);
    bCanRelease = false;
    hasMipMaps = false;
    resample = false;
    if (textureWidth == 0 || textureHeight == 0) calculateTextureSize();
    updateTextureMatrix();
}
