/*
 * Follows an image from its record in a data file to a texture: the header and compressed pixels
 * are read, malformed records are refused, and uploads are read back from GL and compared. The
 * files are built in memory from records whose gradient pixels can be traced to their position. An
 * image from a file may drop its pixels, because it can read them again at its stored offset; a
 * run-time or resampled image must keep them. The CImageGL tests work on textures, the ones before
 * them on memory alone.
 */
#include "graphics/CImage.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "dwzwriter/Images.h"
#include "host/GLTestContext.h"
#include "services/CFile.h"

namespace graphics_CImage_test {

namespace {

// An RGBA picture whose pixels all differ: red from x, green from y.
std::vector<uint8_t> gradient(int w, int h) {
    std::vector<uint8_t> out;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The divisor is at least 1, so a picture one pixel wide or high does not divide by
            // zero. At width 3, red runs 0, 127, 255.
            out.push_back(static_cast<uint8_t>(x * 255 / std::max(w - 1, 1)));
            out.push_back(static_cast<uint8_t>(y * 255 / std::max(h - 1, 1)));
            out.push_back(static_cast<uint8_t>(128));
            // Alpha alternates like a chessboard, so a shift by one pixel would show.
            out.push_back(static_cast<uint8_t>((x + y) % 2 ? 255 : 200));
        }
    return out;
}

dwzw::ImageRecord record(int format, int w, int h) {
    dwzw::ImageRecord r;
    // The values differ from one another and ySpot is negative, so swapped fields or a lost sign
    // would be noticed.
    r.handle = 7;
    r.format = static_cast<int16_t>(format);
    r.flags = 0x10;
    r.width = static_cast<int16_t>(w);
    r.height = static_cast<int16_t>(h);
    r.xSpot = 3;
    r.ySpot = -4;
    r.xAP = 5;
    r.yAP = 6;
    r.rgba = gradient(w, h);
    return r;
}

// A data file holding some bytes, then the records; answers the offsets.
struct DataFile {
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> starts;
    std::unique_ptr<CFile> file;

    explicit DataFile(const std::vector<dwzw::ImageRecord>& records, size_t cut = 0) {
        dwzw::ByteWriter w;
        // Puts the first record at offset 4. An image that went back to the start of the file
        // instead of to its own offset would read the wrong bytes.
        w.raw("HEAD", 4);
        for (const auto& r : records) {
            starts.push_back(w.size());
            dwzw::writeImageRecord(w, r);
        }
        bytes = w.bytes();
        // Takes bytes off the end of the file, and so off the last record.
        if (cut != 0) bytes.resize(bytes.size() - cut);
        file = CFile::initWithBytes(bytes.data(), bytes.size());
    }
    // Hands out the one shared reader, moved to the record. Each load has to start from here,
    // because earlier loads leave the position elsewhere.
    CFile& at(size_t i) {
        file->seek(starts[i]);
        return *file;
    }
};

struct FormatCase {
    int format;
    int width;
    // Bytes of a row rounded up to a multiple of 4: 3 pixels of 2 bytes are 6 and become 8, 5 of 3
    // bytes are 15 and become 16.
    int rowBytes;
};

// The widths are odd so that formats 1 to 4 need padding; with 4 bytes a pixel, format 0 needs
// none.
const FormatCase kFormats[] = {
    {0, 3, 12}, {1, 3, 8}, {2, 5, 12}, {3, 5, 16}, {4, 7, 16},
};

TEST(CImage, LoadInflatesEveryFormatWithItsRowPadding) {
    for (const auto& c : kFormats) {
        auto r = record(c.format, c.width, 4);
        DataFile df({r});
        auto img = CImage::initWithApp(nullptr);
        img->load(df.at(0));
        SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << c.width);
        EXPECT_EQ(img->handle, 7);
        EXPECT_EQ(img->format, c.format);
        EXPECT_EQ(img->flags, 0x10);
        EXPECT_EQ(img->xSpot, 3);
        EXPECT_EQ(img->ySpot, -4);
        EXPECT_EQ(img->xAP, 5);
        EXPECT_EQ(img->yAP, 6);
        EXPECT_EQ(img->originalWidth, c.width);
        EXPECT_EQ(img->bytesPrPixel, CImage::getFormatByteSize(c.format));
        EXPECT_EQ(img->bLineWidth, c.rowBytes);
        EXPECT_TRUE(img->bCanRelease);
        // The position stays at the compressed data.
        EXPECT_EQ(df.file->getFilePointer(), df.starts[0] + 22);
        // This is where reload returns to, so it has to lie behind the 22 bytes of the header.
        EXPECT_EQ(img->offset, df.starts[0] + 22);
        auto expected = dwzw::encodeImagePixels(r.rgba, c.width, 4, c.format);
        ASSERT_EQ(img->dataLength, expected.size());
        ASSERT_NE(img->data, nullptr);
        EXPECT_EQ(std::memcmp(img->data.get(), expected.data(), expected.size()), 0);
    }
    EXPECT_EQ(CImage::getFormatByteSize(5), 0);
    EXPECT_EQ(CImage::getFormatByteSize(-1), 0);
}

TEST(CImage, PreloadReadsTheHeaderAndReloadThePixels) {
    auto r = record(3, 5, 3);
    // The second record is there for the end of the test, where the position must arrive at its
    // start.
    DataFile df({r, record(0, 2, 2)});
    auto img = CImage::initWithApp(nullptr);
    img->preload(df.at(0));
    EXPECT_EQ(img->data, nullptr);
    EXPECT_EQ(img->dataLength, 0u);
    EXPECT_EQ(img->width, 5);
    df.file->seek(0);  // others moved the shared reader
    img->reload();
    ASSERT_NE(img->data, nullptr);
    // Rows of 5 * 3 = 15 bytes are padded to 16, and three of them make 48.
    EXPECT_EQ(img->dataLength, 48u);
    img->cleanMemory();
    EXPECT_EQ(img->data, nullptr);
    img->reload();
    EXPECT_NE(img->data, nullptr);

    auto h = CImage::initWithApp(nullptr);
    h->loadHandle(df.at(0));
    EXPECT_EQ(h->handle, 7);
    // load stays at the compressed data, but loadHandle has to skip it and stop at the next
    // record.
    EXPECT_EQ(df.file->getFilePointer(), df.starts[1]);
}

TEST(CImage, MalformedRecordsLeaveTheImageEmpty) {
    struct Case {
        const char* name;
        dwzw::ImageRecord rec;
        size_t cut;
    };
    std::vector<Case> cases;
    auto base = record(0, 4, 4);
    {
        auto r = base;
        // One byte less than the 64 that 4 x 4 pixels of 4 bytes need. The next case has one more,
        // so the inflated size has to match exactly.
        r.rawPixels = std::vector<uint8_t>(4 * 4 * 4 - 1, 9);
        cases.push_back({"inflates short", r, 0});
    }
    {
        auto r = base;
        r.rawPixels = std::vector<uint8_t>(4 * 4 * 4 + 1, 9);
        cases.push_back({"inflates long", r, 0});
    }
    {
        auto r = base;
        r.format = 5;
        cases.push_back({"format outside 0-4", r, 0});
    }
    {
        auto r = base;
        r.format = -1;
        cases.push_back({"negative format", r, 0});
    }
    cases.push_back({"data past the end", base, 3});
    {
        auto r = base;
        // The size field claims a gigabyte that the file does not hold, so it has to be checked
        // against the bytes that are left.
        r.sizeField = 1 << 30;
        cases.push_back({"size field past the end", r, 0});
    }
    {
        auto r = base;
        r.sizeField = -8;
        cases.push_back({"negative size", r, 0});
    }
    {
        auto r = base;
        r.compressed = std::vector<uint8_t>{0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x00};
        cases.push_back({"broken stream", r, 0});
    }
    {
        auto r = base;
        // Both sides fit their 16-bit fields, but at 4 bytes a pixel the picture takes 3.6 billion
        // bytes, more than a signed 32-bit number can hold.
        r.width = 30000;
        r.height = 30000;
        r.rawPixels = std::vector<uint8_t>(64, 0);
        cases.push_back({"huge size from a tiny stream", r, 0});
    }
    {
        auto r = base;
        // The 64 bytes would fit a width of 4, so the sign alone makes this record wrong.
        r.width = -4;
        r.rawPixels = std::vector<uint8_t>(64, 0);
        cases.push_back({"negative width", r, 0});
    }
    for (const auto& c : cases) {
        DataFile df({c.rec}, c.cut);
        auto img = CImage::initWithApp(nullptr);
        img->load(df.at(0));
        EXPECT_EQ(img->data, nullptr) << c.name;
        EXPECT_EQ(img->dataLength, 0u) << c.name;
        // The header was kept, so a later reload meets the same bad record and has to refuse it
        // again.
        img->reload();
        EXPECT_EQ(img->data, nullptr) << c.name;
    }
    // A header cut short reads zeros: an empty image.
    std::vector<uint8_t> stub = {1, 0, 0};
    auto f = CFile::initWithBytes(stub.data(), stub.size());
    auto img = CImage::initWithApp(nullptr);
    img->load(*f);
    EXPECT_TRUE(f->isOverrun());
    EXPECT_EQ(img->dataLength, 0u);
}

TEST(CImage, TextureSizesArePowersOfTwoFromEight) {
    // Each side is rounded up by itself: 100 x 30 gives 128 x 32 and 8 x 9 gives 8 x 16. No side
    // goes below 8, not even for an empty image.
    struct Case {
        int w, h, tw, th;
    } cases[] = {{100, 30, 128, 32}, {5, 5, 8, 8}, {8, 9, 8, 16}, {1, 256, 8, 256}, {0, 0, 8, 8}};
    for (const auto& c : cases) {
        auto img = CImage::initWithWidth(c.w, c.h);
        EXPECT_EQ(img->textureWidth, c.tw) << c.w;
        EXPECT_EQ(img->textureHeight, c.th) << c.h;
    }
    auto img = CImage::initWithWidth(3, 2);
    EXPECT_FALSE(img->bCanRelease);
    EXPECT_EQ(img->dataLength, 24u);
    EXPECT_EQ(img->description(), "Tex[3,2] h:-1");
}

// Reads a texture back through a framebuffer: rows bottom-first as GL stores
// them, which is the order the image rows were uploaded in.
std::vector<uint8_t> readTexture(const CImage& img) {
    // The binding found here is put back at the end, so reading a texture does not change where
    // later drawing goes.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(img.textureId), 0);
    std::vector<uint8_t> out;
    // An incomplete framebuffer leaves the result empty, so callers check the size before they
    // index into it.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // The read asks for RGBA, so each texel takes 4 bytes here whatever format was uploaded.
        out.resize(static_cast<size_t>(img.textureWidth) * img.textureHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, img.textureWidth, img.textureHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    return out;
}

class CImageGL : public GLTest {};

TEST_F(CImageGL, UploadOfEveryFormatShowsThePixelsInTheTopLeftCorner) {
    // Tolerance by format: the reduced channels lose their low bits.
    const int tolerance[5] = {0, 17, 9, 0, 9};
    for (const auto& c : kFormats) {
        auto r = record(c.format, c.width, 5);
        DataFile df({r});
        auto img = CImage::initWithApp(nullptr);
        img->load(df.at(0));
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        int bytes = img->uploadTexture();
        ASSERT_NE(img->textureId, -1);
        // Widths 3 to 7 and 5 rows round up to an 8 x 8 texture in each case. The answer counts
        // the bytes of the image's own format, padding included.
        EXPECT_EQ(bytes, 8 * 8 * CImage::getFormatByteSize(c.format));
        EXPECT_EQ(img->data, nullptr) << "a bank image drops its pixels after the upload";
        auto pixels = readTexture(*img);
        ASSERT_EQ(pixels.size(), 8u * 8 * 4) << "texture not readable";
        bool hasAlpha = c.format <= 2;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const uint8_t* p = &pixels[(y * 8 + x) * 4];
                if (x >= c.width || y >= 5) {
                    EXPECT_EQ(p[0] + p[1] + p[2], 0) << "padding " << x << "," << y;
                    if (hasAlpha) {
                        EXPECT_EQ(p[3], 0) << "padding " << x << "," << y;
                    }
                    continue;
                }
                const uint8_t* e = &r.rgba[(y * c.width + x) * 4];
                for (int k = 0; k < 3; k++)
                    EXPECT_LE(std::abs(p[k] - e[k]), tolerance[c.format]) << x << "," << y << " channel " << k;
                // Format 2 is left out, as its single alpha bit cannot hold the gradient's 200.
                if (c.format == 0 || c.format == 1) {
                    EXPECT_LE(std::abs(p[3] - e[3]), tolerance[c.format]);
                }
                // Formats 3 and 4 store no alpha, and GL reads such textures as opaque.
                if (c.format >= 3) {
                    EXPECT_EQ(p[3], 255);
                }
            }
        EXPECT_EQ(img->uploadTexture(), 0) << "a second upload does nothing";
    }
}

TEST_F(CImageGL, BankImagesReloadTheirPixelsAfterTheUpload) {
    auto r = record(0, 100, 30);
    DataFile df({r});
    auto img = CImage::initWithApp(nullptr);
    // Just the header is read here, so uploadTexture has to fetch the pixels itself.
    img->preload(df.at(0));
    EXPECT_EQ(img->uploadTexture(), 128 * 32 * 4);
    EXPECT_EQ(img->textureWidth, 128);
    EXPECT_EQ(img->textureHeight, 32);
    // The matrix scales texture coordinates to the used part, 100 of 128 columns and 30 of 32
    // rows, and so leaves out the padding.
    EXPECT_FLOAT_EQ(img->textureMatrix.a, 100.f / 128.f);
    EXPECT_FLOAT_EQ(img->textureMatrix.e, 30.f / 32.f);
    EXPECT_EQ(img->data, nullptr);
    img->reload();
    ASSERT_NE(img->data, nullptr);
    // Row 29, column 99; the second byte is green, which is 29 * 255 / 29 = 255 in the last row.
    EXPECT_EQ(img->data[(29 * 100 + 99) * 4 + 1], 255) << "last pixel read again from the file";
    img->deleteTexture();
    EXPECT_EQ(img->textureId, -1);
    EXPECT_GT(img->uploadTexture(), 0) << "uploads again after a delete";
}

TEST_F(CImageGL, RefusedRecordsUploadAsTransparent) {
    auto r = record(0, 4, 4);
    // Ten bytes where 64 are needed. They are 0xFF, so any that reached the texture would show in
    // the check for zeros.
    r.rawPixels = std::vector<uint8_t>(10, 0xFF);
    DataFile df({r});
    auto img = CImage::initWithApp(nullptr);
    img->load(df.at(0));
    img->uploadTexture();
    auto pixels = readTexture(*img);
    // Without this check an empty read would let the loop below pass without testing a byte.
    ASSERT_FALSE(pixels.empty());
    for (uint8_t b : pixels) ASSERT_EQ(b, 0);
}

TEST_F(CImageGL, ImagesWithoutPixelsAllocateNoTexturePadding) {
    // 30000 x 30000 from 64 bytes: refused, so the texture would be 32768
    // squared; it must be one transparent texel, not a 4 GB zeroed buffer.
    auto r = record(0, 4, 4);
    r.width = 30000;
    r.height = 30000;
    r.rawPixels = std::vector<uint8_t>(64, 0);
    DataFile df({r});
    auto img = CImage::initWithApp(nullptr);
    img->load(df.at(0));
    ASSERT_EQ(img->data, nullptr);
    int bytes = img->uploadTexture();
    EXPECT_NE(img->textureId, -1);
    // 4 bytes are one RGBA texel.
    EXPECT_LE(bytes, 4) << "uploadTexture() answered the bytes of a padded texture";
    img->expectTilableImage();
    EXPECT_EQ(img->data, nullptr) << "a tiled image without pixels was stretched";
    EXPECT_EQ(img->width, 30000);
}

TEST_F(CImageGL, ReUploadReplacesThePixelsOfTheTexture) {
    // 8 x 8 needs no padding, so the first pixel of data is also the first texel read back.
    auto img = CImage::initWithWidth(8, 8);
    img->uploadTexture();
    ASSERT_NE(img->data, nullptr) << "run-time images keep their pixels";
    img->data[0] = 200;
    img->data[3] = 255;
    // A change to data does not reach the texture by itself, and uploadTexture does nothing while
    // a texture exists, so this call is needed.
    img->reUploadTexture();
    auto pixels = readTexture(*img);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 200);
    EXPECT_EQ(pixels[3], 255);
}

TEST_F(CImageGL, TilableImagesRepeatAndResampleToTheirTextureSize) {
    // Both sides are powers of two already, so the wrap modes change but the size and pixels do
    // not. OpenGL ES 2 repeats a texture only if its sides are powers of two.
    auto pot = CImage::initWithWidth(8, 16);
    pot->data[0] = 1;
    pot->expectTilableImage();
    EXPECT_EQ(pot->wrapS, static_cast<uint32_t>(GL_REPEAT));
    EXPECT_EQ(pot->wrapT, static_cast<uint32_t>(GL_REPEAT));
    EXPECT_EQ(pot->width, 8);
    EXPECT_EQ(pot->data[0], 1);

    auto r = record(0, 6, 6);
    // With a single colour, stretching must give the same value in each pixel, so the check does
    // not depend on the filter.
    r.rgba = dwzw::solidRGBA(6, 6, 0x336699FF);
    DataFile df({r});
    auto img = CImage::initWithApp(nullptr);
    img->load(df.at(0));
    // The 6 x 6 picture is stretched to fill its 8 x 8 texture, since padding would show as gaps
    // between the tiles. originalWidth still tells the size in the file.
    img->expectTilableImage();
    EXPECT_EQ(img->width, 8);
    EXPECT_EQ(img->height, 8);
    EXPECT_EQ(img->originalWidth, 6);
    ASSERT_NE(img->textureId, -1);
    img->cleanMemory();
    ASSERT_NE(img->data, nullptr) << "resampled pixels are not in the file: kept";
    auto pixels = readTexture(*img);
    ASSERT_FALSE(pixels.empty());
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 0x33);
        ASSERT_EQ(pixels[i + 1], 0x66);
        ASSERT_EQ(pixels[i + 2], 0x99);
        ASSERT_EQ(pixels[i + 3], 0xFF);
    }
}

}  // namespace

}  // namespace graphics_CImage_test
