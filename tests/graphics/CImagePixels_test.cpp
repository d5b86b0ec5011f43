/*
 * Checks what an image does with its pixels in memory: reading and writing them in five formats,
 * replacing colours, building masks, going to and from PNG, copying, and taking over bitmaps. A
 * helper wraps given pixels in a data file record and loads it, so an image whose pixels were
 * dropped by cleanMemory can fetch them again from that file. Images made with initWithWidth have
 * no such file and keep theirs. In the colour and mask tests the order of calls matters, since a
 * step starts from the lists and caches left by the one before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Images.h"
#include "graphics/CBitmap.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"
#include "graphics/MaskTestSupport.h"
#include "graphics/PngFile.h"
#include "host/GLTestContext.h"
#include "services/CFile.h"

namespace graphics_CImagePixels_test {

namespace {

// A bank image read from a data file, its pixels given as raw bytes of the
// format (rows padded to 4 bytes by the caller) or as RGBA.
struct BankImage {
    // Members are destroyed in reverse order, so the image goes before the file it reloads from,
    // and the file before the bytes it was made from.
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> file;
    std::unique_ptr<CImage> img;

    BankImage(int format, int w, int h, const std::vector<uint8_t>& pixels, bool raw, CRunApp* app = nullptr) {
        dwzw::ImageRecord r;
        r.format = static_cast<int16_t>(format);
        r.width = static_cast<int16_t>(w);
        r.height = static_cast<int16_t>(h);
        // The mask and copy tests look for these two values, which differ so that a swap would
        // show.
        r.xSpot = 2;
        r.ySpot = 1;
        if (raw)
            r.rawPixels = pixels;
        else
            r.rgba = pixels;
        bytes = dwzw::imageRecordBytes(r);
        file = CFile::initWithBytes(bytes.data(), bytes.size());
        img = CImage::initWithApp(app);
        img->load(*file);
    }
};

// Splits each value low byte first, the way the 16-bit formats store it: 0xF00F becomes 0F F0.
// Callers add a 0 value where a row of one or three pixels must be padded to a multiple of 4
// bytes.
std::vector<uint8_t> le16(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> out(values.size() * 2);
    size_t i = 0;
    for (uint16_t v : values) {
        out[i++] = static_cast<uint8_t>(v);
        out[i++] = static_cast<uint8_t>(v >> 8);
    }
    return out;
}

TEST(CImagePixels, GetPixelWidensEveryFormat) {
    struct Case {
        const char* name;
        int format;
        std::vector<uint8_t> pixel;  // one pixel, row padded to 4 bytes
        // Alpha in the top byte, then blue, green and red, the colour multiplied by alpha. For
        // 0x8421 in format 1 each 4-bit channel widens by 17 to 136, 68, 34 and alpha 17; red then
        // becomes 136 * 17 / 255 = 9, rounded down, and the result is 0x11020409.
        uint32_t packed;
        // Channels as fractions of 1, the colour not multiplied by alpha. A format 2 pixel with
        // its alpha bit clear answers black at alpha 1 here, while getPixel answers 0 for it.
        ColorRGBA rgba;
    };
    // The last case shows how 5 and 6 bits widen: 0x8410 holds red 16 of 31 and green 32 of 63,
    // which give 16 * 255 / 31 = 131 and 32 * 255 / 63 = 129, both rounded down.
    const Case cases[] = {
        {"8888 half alpha", 0, {255, 0, 0, 128}, 0x80000080, {1, 0, 0, 128 / 255.f}},
        {"4444 red opaque", 1, le16({0xF00F, 0}), 0xFF0000FF, {1, 0, 0, 1}},
        {"4444 faint", 1, le16({0x8421, 0}), 0x11020409, {8 / 15.f, 4 / 15.f, 2 / 15.f, 1 / 15.f}},
        {"5551 magenta", 2, le16({0xF83F, 0}), 0xFFFF00FF, {1, 0, 1, 1}},
        {"5551 transparent", 2, le16({0xF83E, 0}), 0x00000000, {0, 0, 0, 1}},
        {"888", 3, {1, 2, 3, 0}, 0xFF030201, {1 / 255.f, 2 / 255.f, 3 / 255.f, 1}},
        {"565 green", 4, le16({0x07E0, 0}), 0xFF00FF00, {0, 1, 0, 1}},
        {"565 mid", 4, le16({0x8410, 0}), 0xFF838183, {131 / 255.f, 129 / 255.f, 131 / 255.f, 1}},
    };
    for (const auto& c : cases) {
        BankImage b(c.format, 1, 1, c.pixel, true);
        ASSERT_NE(b.img->data, nullptr) << c.name;
        EXPECT_EQ(b.img->getPixel(0, 0), c.packed) << c.name << ": getPixel(0, 0)";
        ColorRGBA got = b.img->getPixelRGBA(0, 0);
        EXPECT_NEAR(got.r, c.rgba.r, 1e-6) << c.name;
        EXPECT_NEAR(got.g, c.rgba.g, 1e-6) << c.name;
        EXPECT_NEAR(got.b, c.rgba.b, 1e-6) << c.name;
        EXPECT_NEAR(got.a, c.rgba.a, 1e-6) << c.name;
        // One step off each side of the 1 x 1 image. Outside, getPixel answers 0, but getPixelRGBA
        // answers black at alpha 1.
        for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
            EXPECT_EQ(b.img->getPixel(x, y), 0u) << c.name << ": getPixel(" << x << ", " << y << ") outside";
            ColorRGBA out = b.img->getPixelRGBA(x, y);
            EXPECT_EQ(std::vector<float>({out.r, out.g, out.b, out.a}), std::vector<float>({0, 0, 0, 1})) << c.name;
        }
    }
}

TEST(CImagePixels, ReadsReloadDroppedPixels) {
    BankImage b(0, 2, 1, {0, 0, 0, 0, 10, 20, 30, 255}, true);
    b.img->cleanMemory();
    ASSERT_EQ(b.img->data, nullptr);
    // The read must reload first, as data is null at this point. Pixel 1 is 10, 20, 30 and opaque,
    // hence 0xFF1E140A; pixel 0 is clear, so a read of the wrong column would show.
    EXPECT_EQ(b.img->getPixel(1, 0), 0xFF1E140Au);
}

TEST(CImagePixels, BilinearReadsWrapAtTheLastColumnAndRow) {
    auto img = CImage::initWithWidth(2, 2);
    // Red and green in row 0, blue and a white of alpha 0 in row 1.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    std::memcpy(img->data.get(), px, 16);
    struct Case {
        float x, y;
        ColorRGBA expected;
    };
    // At 0.5, 0.5 each of the four pixels weighs a quarter: red is (1 + 0 + 0 + 1) / 4 = 0.5 and
    // alpha (1 + 1 + 1 + 0) / 4 = 0.75. The white pixel counts in full for colour although its
    // alpha is 0, so the blend does not weigh colour by alpha.
    const Case cases[] = {
        {0, 0, {1, 0, 0, 1}},
        {0.5f, 0, {0.5f, 0.5f, 0, 1}},
        {0.5f, 0.5f, {0.5f, 0.5f, 0.5f, 0.75f}},
        {1.5f, 0, {0.5f, 0.5f, 0, 1}},     // column 1 blends with column 0
        {1, 1.5f, {0.5f, 1, 0.5f, 0.5f}},  // row 1 blends with row 0
    };
    for (const auto& c : cases) {
        ColorRGBA got = img->getPixelF(c.x, c.y);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6) << "getPixelF(" << c.x << ", " << c.y << ")";
        EXPECT_NEAR(got.g, c.expected.g, 1e-6) << "getPixelF(" << c.x << ", " << c.y << ")";
        EXPECT_NEAR(got.b, c.expected.b, 1e-6) << "getPixelF(" << c.x << ", " << c.y << ")";
        EXPECT_NEAR(got.a, c.expected.a, 1e-6) << "getPixelF(" << c.x << ", " << c.y << ")";
    }
}

TEST(CImagePixels, ReducedColoursAndWritesKeepAlpha) {
    struct Case {
        int format;
        std::vector<uint8_t> before;
        // The colour in the layout of the format, alpha bits left at 0. Formats 0 and 3 swap red
        // and blue, giving 0x0080FF. Format 4 keeps the top 5 bits of red and 6 of green: 31 << 11
        // | 32 << 5 = 0xFC00.
        uint32_t reducedOrange;  // 0xFF8000
        // The bytes after the write, alpha taken from before. Format 1 keeps the low digit of
        // 0x1235 and gives 0xF805; format 2 keeps the lowest bit and gives 0xFC01.
        std::vector<uint8_t> after;
    };
    const Case cases[] = {
        {0, {1, 2, 3, 77}, 0x0080FF, {255, 128, 0, 77}},   {1, le16({0x1235, 0}), 0xF800, le16({0xF805, 0})},
        {2, le16({0x0001, 0}), 0xFC00, le16({0xFC01, 0})}, {3, {9, 9, 9, 0}, 0x0080FF, {255, 128, 0, 0}},
        {4, le16({0x1234, 0}), 0xFC00, le16({0xFC00, 0})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CImage::getReducedColorFromRed(255, 128, 0, c.format), c.reducedOrange) << "format " << c.format;
        BankImage b(c.format, 1, 1, c.before, true);
        b.img->setPixel(0xFF8000, 0, 0);
        std::vector<uint8_t> got(b.img->data.get(), b.img->data.get() + c.after.size());
        EXPECT_EQ(got, c.after) << "setPixel(0xFF8000) on format " << c.format;
        b.img->setPixel(0x00FF00, 5, 5);  // outside: ignored
    }
    // 7 lies outside formats 0 to 4 and answers 0, even for full red.
    EXPECT_EQ(CImage::getReducedColorFromRed(255, 0, 0, 7), 0u);
    // The float write packs alpha as well.
    auto img = CImage::initWithWidth(1, 1);
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    img->setPixelF({1, 0.5f, 0, 1}, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(img->data.get(), img->data.get() + 4), std::vector<uint8_t>({255, 127, 0, 255}));
    img->setPixelF({0, 0, 0, 0}, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(img->data.get(), img->data.get() + 4), std::vector<uint8_t>({0, 0, 0, 0}));
}

TEST(CImagePixels, ColourReplacementTouchesOnlyExactPixelsAndSurvivesReloads) {
    // Format 4: red 0xF800, a near red 0xF801, blue 0x001F.
    BankImage b(4, 3, 1, le16({0xF800, 0xF801, 0x001F, 0}), true);
    // Reads the three pixels straight from data, low byte first. Unlike getPixel this does not
    // reload, so data must not be null when it is called.
    auto words = [&] {
        std::vector<uint16_t> w;
        for (int i = 0; i < 3; i++)
            w.push_back(static_cast<uint16_t>(b.img->data[i * 2] | b.img->data[i * 2 + 1] << 8));
        return w;
    };
    // The old red, green and blue come first, then the new ones, then the applied mark. 0xF801
    // differs from red in one bit and must be left alone.
    b.img->addReplacedColor({255, 0, 0, 0, 0, 255, false});
    EXPECT_EQ(words(), std::vector<uint16_t>({0x001F, 0xF801, 0x001F}));
    // A replacement takes what earlier ones made: blue then goes green, the
    // old red with it.
    b.img->addReplacedColor({0, 0, 255, 0, 255, 0, false});
    EXPECT_EQ(words(), std::vector<uint16_t>({0x07E0, 0xF801, 0x07E0}));
    b.img->cleanMemory();
    ASSERT_EQ(b.img->data, nullptr);
    ASSERT_EQ(b.img->replacedColors.size(), 2u) << "red and blue are the colours changed";
    // Dropping the pixels has to clear the marks. Otherwise the reload would take the list as done
    // and show the file's colours.
    EXPECT_FALSE(b.img->replacedColors[0].applied);
    EXPECT_EQ(b.img->getPixel(0, 0), 0xFF00FF00u) << "the reload applies the list again";
    EXPECT_EQ(words(), std::vector<uint16_t>({0x07E0, 0xF801, 0x07E0}));
    EXPECT_TRUE(b.img->replacedColors[1].applied);
    // The list's records apply together: each names a colour of the file's
    // pixels and the colour it has now.
    b.img->cleanMemory();
    b.img->replacedColors = {{0, 0, 255, 255, 0, 0, false}, {255, 0, 0, 0, 0, 255, false}};
    // Data is null here, so the call has to load the pixels as well. Applied one after the other,
    // the records would first turn blue to red and then each red to blue, leaving 0x001F at both
    // ends instead of a swap.
    b.img->replaceColors();
    EXPECT_EQ(words(), std::vector<uint16_t>({0x001F, 0xF801, 0xF800})) << "red and blue swapped";

    // Format 0 keeps alpha; an image without pixels answers false, entry applied.
    auto img = CImage::initWithWidth(2, 1);
    const uint8_t px[8] = {255, 0, 0, 10, 255, 0, 0, 200};
    std::memcpy(img->data.get(), px, 8);
    ReplacedColor toBlue{255, 0, 0, 0, 0, 255, false};
    EXPECT_TRUE(img->replaceColor(toBlue));
    EXPECT_EQ(std::vector<uint8_t>(img->data.get(), img->data.get() + 8),
              std::vector<uint8_t>({0, 0, 255, 10, 0, 0, 255, 200}));
    CImage none;
    ReplacedColor entry{1, 2, 3, 4, 5, 6, false};
    EXPECT_FALSE(none.replaceColor(entry));
    EXPECT_TRUE(entry.applied);
    // Pixels that are kept keep their replacements: nothing runs twice.
    img->replacedColors.push_back({0, 0, 255, 255, 0, 0, true});
    // This image has no file to reload from, so its pixels stay and the applied mark must stay
    // with them. A cleared mark would let the next call turn the blue into red.
    img->cleanMemory();
    img->replaceColors();
    // Blue 255 at alpha 10 packs to 255 * 10 / 255 = 10, so both the alpha and the blue byte are
    // 0x0A.
    EXPECT_EQ(img->getPixel(0, 0), 0x0A0A0000u) << "blue at alpha 10 stays blue";
    img->setReplacedColorFlag(true);
    EXPECT_TRUE(img->isReplacedColorFlag());
    // The flag is bit 0x1000 of flags. No other bit was set on this image, which is why the whole
    // field can be compared.
    EXPECT_EQ(img->flags, 0x1000);
    img->setReplacedColorFlag(false);
    EXPECT_FALSE(img->isReplacedColorFlag());
}

TEST(CImagePixels, MasksAreBuiltOnceAndMarked) {
    CRunApp app;
    // Eight rows, two more than the platform mask covers, so row 7 tells the two masks apart.
    BankImage b(0, 4, 8, dwzw::solidRGBA(4, 8, 0xFF0000FF), false, &app);
    // The first argument picks the full mask with 0 and the platform mask with 1; an angle and two
    // scales may follow.
    auto full = b.img->getMask(0);
    auto platform = b.img->getMask(1);
    ASSERT_EQ(full->height, 8);
    EXPECT_EQ(full->xSpot, 2);
    EXPECT_EQ(full->ySpot, 1);
    EXPECT_TRUE(maskBit(*full, 3, 7));
    EXPECT_FALSE(maskBit(*platform, 3, 7)) << "the platform mask is 6 rows deep";
    EXPECT_EQ(b.img->getMask(0), full);
    EXPECT_EQ(b.img->getMask(1, 30, 2, 2), platform) << "platform masks are never turned";
    // The app marks the last two masks asked for: the platform mask from the call just made, and
    // the full mask from the call before it.
    EXPECT_EQ(app.firstMask, platform.get());
    EXPECT_EQ(app.secondMask, full.get());
    // Memory cleaning keeps the two masks a test may hold and drops the rest.
    std::weak_ptr<CMask> turned = b.img->getMask(0, 90, 1, 1);
    // Asking for the platform mask again puts it first and the turned mask second, which pushes
    // the full mask out of the marks.
    b.img->getMask(1);
    EXPECT_EQ(app.secondMask, turned.lock().get());
    std::weak_ptr<CMask> fullWeak = full;
    // The test's own references have to go first, or the full mask would live on whatever
    // cleanMemory did.
    full.reset();
    platform.reset();
    b.img->cleanMemory();
    EXPECT_TRUE(fullWeak.expired()) << "unmarked full mask released";
    EXPECT_NE(b.img->maskPlatform, nullptr);
    EXPECT_FALSE(turned.expired());
}

TEST(CImagePixels, RotatedMaskCacheKeepsTenAndReplacesTheOldest) {
    BankImage b(0, 10, 6, dwzw::solidRGBA(10, 6, 0xFF0000FF), false);
    std::weak_ptr<CMask> first = b.img->getMask(0, 10, 1, 1);
    EXPECT_EQ(b.img->getMask(0, 10, 1, 1), first.lock()) << "10 degrees found in the cache";
    // Angles 11 to 19 join the 10 degrees already there and fill the cache to its ten entries.
    for (int i = 1; i <= 9; i++) b.img->getMask(0, static_cast<float>(10 + i), 1, 1);
    EXPECT_EQ(b.img->maskRotation.size(), 10u);
    EXPECT_FALSE(first.expired());
    b.img->getMask(0, 20, 1, 1);  // the eleventh
    EXPECT_EQ(b.img->maskRotation.size(), 10u);
    EXPECT_TRUE(first.expired()) << "the eleventh rotation replaced the first";
    // The rebuilt mask takes the place of another entry, so the size stays at ten.
    auto again = b.img->getMask(0, 10, 1, 1);
    EXPECT_EQ(b.img->maskRotation.size(), 10u);
    EXPECT_EQ(b.img->getMask(0, 10, 1, 1), again) << "10 degrees built anew and cached again";
    // A fractional angle is built anew each time.
    auto f1 = b.img->getMask(0, 45.5f, 1, 1);
    auto f2 = b.img->getMask(0, 45.5f, 1, 1);
    EXPECT_NE(f1, f2);
    auto w1 = b.img->getMask(0, 45, 1, 1);
    EXPECT_EQ(b.img->getMask(0, 45, 1, 1), w1);
    // The scales take part in the match.
    EXPECT_NE(b.img->getMask(0, 45, 2, 1), w1);
    // Angle 0 at scale 1 is the full mask.
    EXPECT_EQ(b.img->getMask(0, 0, 1, 1), b.img->getMask(0));
}

TEST(CImagePixels, AMaskHeldByATestOutlivesItsCacheEntry) {
    BankImage b(0, 20, 20, dwzw::solidRGBA(20, 20, 0xFF0000FF), false);
    auto held = b.img->getMask(0, 30, 1, 1);
    // A copy of the bits, to show later that the held mask was not reused or overwritten when its
    // cache entry went.
    const std::vector<uint16_t> bits = held->mask;
    // Twelve new angles are more than the ten entries, so the one for 30 degrees must be replaced.
    for (int i = 0; i < 12; i++) b.img->getMask(0, static_cast<float>(100 + i), 1, 1);
    for (const auto& e : b.img->maskRotation) ASSERT_NE(e.mask, held) << "the entry was replaced";
    b.img->cleanMemory();
    EXPECT_EQ(held->mask, bits);
    // The picture is solid, so a 2 x 2 probe at the centre of the turned mask has to hit it.
    CMask probe = makeFull(2, 2);
    EXPECT_TRUE(held->testMask(0, 0, 0, probe, 0, held->width / 2, held->height / 2));
}

TEST(CImagePixels, PngRoundTripKeepsStraightAlpha) {
    // The faint pixels matter here: 40, 50, 60 at alpha 1 would come back as 0, 0, 0 if the colour
    // were multiplied by alpha on the way.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 10, 200, 30, 128, 0, 0, 0, 0, 40, 50, 60, 1, 9, 8, 7, 6, 1, 2, 3, 255};
    std::vector<uint8_t> png = writePngData(3, 2, rgba);
    ASSERT_FALSE(png.empty());
    auto img = CImage::loadPngData(png.data(), png.size());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->format, 0);
    EXPECT_EQ(img->handle, -1);
    EXPECT_EQ(img->useCount, 1);
    EXPECT_TRUE(img->resample);
    // These pixels have no data file behind them, so they must not be released to be read again
    // later.
    EXPECT_FALSE(img->bCanRelease);
    EXPECT_EQ(std::vector<uint8_t>(img->data.get(), img->data.get() + rgba.size()), rgba);
    std::vector<uint8_t> out = img->getPngData();
    auto back = readPngData(out.data(), out.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgba, rgba);
    EXPECT_EQ(CImage::loadPngData(rgba.data(), rgba.size()), nullptr) << "not a PNG";
    // 2 x 2 pixels need 16 bytes and three are given.
    EXPECT_EQ(CImage::loadUIImage(PngPixels{2, 2, {1, 2, 3}}), nullptr) << "pixels short of the size";

    // Other formats export widened, colour not multiplied; the full-colour
    // copy multiplies it.
    BankImage b(1, 1, 1, le16({0x8421, 0}), true);
    EXPECT_EQ(b.img->getUIImage().rgba, std::vector<uint8_t>({136, 68, 34, 17}));
    // The export above keeps 136, 68, 34 as widened from 4 bits. The copy multiplies by alpha 17:
    // 136 * 17 / 255 = 9, 68 gives 4 and 34 gives 2, rounded down.
    auto full = CImage::createFullColorImage(*b.img);
    EXPECT_EQ(full->format, 0);
    EXPECT_EQ(std::vector<uint8_t>(full->data.get(), full->data.get() + 4), std::vector<uint8_t>({9, 4, 2, 17}));
}

TEST(CImagePixels, UnpremultiplyDividesByAlpha) {
    auto img = CImage::initWithWidth(3, 1);
    const uint8_t px[12] = {128, 64, 0, 128, 0, 0, 0, 0, 50, 60, 70, 0};
    std::memcpy(img->data.get(), px, 12);
    // 128 * 255 / 128 = 255, and 64 * 255 / 128 = 127.5 is cut to 127. Alpha 0 must be skipped, as
    // it would mean dividing by zero.
    img->unpremultiply();
    EXPECT_EQ(std::vector<uint8_t>(img->data.get(), img->data.get() + 12),
              std::vector<uint8_t>({255, 127, 0, 128, 0, 0, 0, 0, 50, 60, 70, 0}))
        << "transparent pixels are left as they are";
    // The 4-bit channels are divided on their own scale of 15: 4 / 8 * 15 = 7.5 ends as 7 in each
    // colour, and alpha stays 8.
    BankImage b(1, 1, 1, le16({0x4448, 0}), true);
    b.img->unpremultiply();
    EXPECT_EQ(b.img->data[0] | b.img->data[1] << 8, 0x7778) << "4/8 of 15, rounded down by 0.49999";
}

TEST(CImagePixels, CopiesKeepPixelsAndDropTheOldPicture) {
    // Format 3, 5 wide: rows of 16 bytes, padding included.
    std::vector<uint8_t> rgba;
    // Red rises by 20 a pixel, so it tells which pixel was read: pixel 9, at 4, 1, has 180 = 0xB4,
    // and pixel 1 has 20 = 0x14.
    for (int i = 0; i < 10; i++) rgba.insert(rgba.end(), {static_cast<uint8_t>(i * 20), 7, 9, 255});
    BankImage b(3, 5, 2, rgba, false);
    // With the pixels dropped, both copy and copyImage below depend on the source loading them
    // again.
    b.img->cleanMemory();
    auto dup = b.img->copy();
    EXPECT_EQ(dup->format, 3);
    EXPECT_EQ(dup->bLineWidth, 16);
    EXPECT_EQ(dup->textureId, -1);
    EXPECT_EQ(dup->xSpot, 0);
    // The copy has no file to read from, so it needs pixels of its own.
    EXPECT_EQ(dup->file, nullptr);
    EXPECT_EQ(dup->getPixel(4, 1), 0xFF0907B4u);

    auto target = CImage::initWithWidth(3, 3);
    // Makes one pixel solid and builds a mask 3 wide. If copyImage kept that cached mask, the
    // width check at the end would find 3 instead of 5.
    target->data[3] = 255;
    auto oldMask = target->getMask(0);
    ASSERT_TRUE(maskBit(*oldMask, 0, 0));
    target->copyImage(*b.img);
    EXPECT_EQ(target->width, 5);
    // copyImage takes over the spot of the source, whereas copy above leaves it at 0.
    EXPECT_EQ(target->xSpot, 2);
    EXPECT_EQ(target->format, 3);
    EXPECT_EQ(target->getPixel(1, 0), 0xFF090714u);
    EXPECT_EQ(target->getMask(0)->width, 5) << "the mask of the new picture, not the old one";
}

TEST(CImagePixels, BitmapsBecomeImagesWithSwappedRows) {
    // loadBitmap below creates textures, which needs a GL context.
    ASSERT_TRUE(GLTestContext::get()) << GLTestContext::error();
    auto bmp = CBitmap::initWithoutContext(3, 2);
    bmp->row(0)[0] = 0xFF0000FFu;  // top-left, red opaque
    auto img = CImage::initWithBitmap(*bmp);
    EXPECT_TRUE(img->coordsAreSwapped);
    // The image holds the bitmap's rows in reverse: with 2 rows, row 0 of the bitmap is found at y
    // 1.
    EXPECT_EQ(img->getPixel(0, 1), 0xFF0000FFu) << "stored bottom row first";

    auto surface = CImage::initWithWidth(3, 2);
    surface->loadBitmap(*bmp);
    ASSERT_NE(surface->textureId, -1);
    ASSERT_NE(surface->data, nullptr) << "a run-time image keeps its pixels";
    EXPECT_EQ(surface->getPixel(0, 1), 0xFF0000FFu);
    int texture = surface->textureId;
    bmp->row(0)[1] = 0xFF00FF00u;
    surface->loadBitmap(*bmp);
    EXPECT_EQ(surface->textureId, texture) << "same size: the texture is refilled";
    auto bigger = CBitmap::initWithoutContext(20, 4);
    // 20 columns do not fit the texture made for 3, so its width goes up to 32, the next power of
    // two. originalWidth keeps the first width.
    surface->loadBitmap(*bigger);
    EXPECT_EQ(surface->width, 20);
    EXPECT_EQ(surface->textureWidth, 32);
    EXPECT_EQ(surface->originalWidth, 3);
    surface->deleteTexture();

    // Unlike loadBitmap, a resize sets originalWidth too. The far corner must read as 0, which
    // shows that the new area is cleared.
    surface->resizeWithWidth(6, 5);
    EXPECT_EQ(surface->originalWidth, 6);
    EXPECT_EQ(surface->dataLength, 6u * 5 * 4);
    EXPECT_EQ(surface->getPixel(5, 4), 0u);
}

}  // namespace

}  // namespace graphics_CImagePixels_test
