/*
 * Follows an image bank from the marking of handles to the release of images. withImages turns
 * records into a chunk, LoadedApp reads it, setToLoad counts the uses of a handle, and load then
 * inflates the marked images, keeps those already there and drops the unmarked. Run-time additions
 * take handles after the file's own and last until the next load. Separate tests cover the
 * geometry of rotated and scaled images, a record too large for its chunk, and inflating on one
 * thread against eight.
 */
#include "application/CImageBank.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

#include "application/LoadedApp.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/Images.h"
#include "graphics/CImage.h"
#include "host/GLTestContext.h"

namespace application_CImageBank_test {

namespace {
dwzw::ImageRecord record(int16_t handle, int16_t w = 4, int16_t h = 4, uint32_t colour = 0xFF0000FF) {
    dwzw::ImageRecord r;
    r.handle = handle;
    r.width = w;
    r.height = h;
    r.rgba = dwzw::solidRGBA(w, h, colour);
    return r;
}

// n is passed on as the bank's handle count: with 10, handles 0 to 9 belong to the file and the
// first run-time image gets 10, even if the highest record is 7.
dwzw::Application withImages(const std::vector<dwzw::ImageRecord>& recs, int16_t n = -1) {
    dwzw::Application a;
    std::vector<std::vector<uint8_t>> bytes;
    for (const auto& r : recs) bytes.push_back(dwzw::imageRecordBytes(r));
    a.trailingChunks.push_back(dwzw::imageBank(bytes, n));
    return a;
}
}  // namespace

class CImageBankGL : public GLTest {};

TEST_F(CImageBankGL, LoadsMarkedImagesKeepsSharedOnesAndDeletesTextures) {
    LoadedApp l(withImages({record(2), record(7, 8, 2), record(9)}, 10));
    ASSERT_TRUE(l.ok);
    CImageBank& bank = *l.app.imageBank;
    EXPECT_EQ(bank.nHandlesReel, 10);
    bank.setToLoad(4);  // no record
    bank.setToLoad(7);
    bank.setToLoad(7);
    bank.setToLoad(2);
    bank.load();
    EXPECT_EQ(bank.nImages, 2);
    CImage* two = bank.getImageFromHandle(2);
    CImage* seven = bank.getImageFromHandle(7);
    ASSERT_TRUE(two && seven);
    // Index order follows the handles, not the marking: 7 was marked first, yet 2 is at index 0.
    EXPECT_EQ(bank.getImageFromIndex(0), two);
    // Two marks of 7 make one image with two uses.
    EXPECT_EQ(seven->useCount, 2);
    EXPECT_EQ(seven->width, 8);
    EXPECT_NE(seven->data, nullptr);  // inflated at the load
    EXPECT_EQ(bank.getImageFromHandle(4), nullptr);

    two->uploadTexture();
    GLuint texture = static_cast<GLuint>(two->textureId);
    ASSERT_TRUE(glIsTexture(texture));

    // The next frame needs 7 and 9: 7 is the same object, 2 goes with its texture.
    bank.setToLoad(7);
    bank.setToLoad(9);
    bank.load();
    EXPECT_EQ(bank.getImageFromHandle(7), seven);
    // Use counts start afresh at a load: one mark this time gives 1, not 3.
    EXPECT_EQ(seven->useCount, 1);
    EXPECT_EQ(bank.getImageFromHandle(2), nullptr);
    EXPECT_NE(bank.getImageFromHandle(9), nullptr);
    EXPECT_FALSE(glIsTexture(texture));
    for (int h : {-1, 10, 30000}) EXPECT_EQ(bank.getImageFromHandle(h), nullptr) << h;
}

TEST(CImageBank, ImageInfoRotatedAndScaled) {
    LoadedApp l(withImages({[] {
        auto r = record(0, 32, 16);
        return r;
    }()}));
    ASSERT_TRUE(l.ok);
    CImageBank& bank = *l.app.imageBank;
    bank.setToLoad(0);
    bank.load();
    CImage* image = bank.getImageFromHandle(0);
    ASSERT_NE(image, nullptr);
    // Angles turn counter-clockwise with y pointing down, and spots are measured inside the turned
    // bounding box. For 32 by 16 at 45 degrees each side is (32 + 16) * 0.7071 = 33.9, rounded to
    // 34; the top-left corner ends up 32 * 0.7071 = 22.6 below the top of the box, so ySpot is 23.
    struct Case {
        int16_t xSpot, ySpot;
        float angle, sx, sy;
        ImageInfo want;
    } cases[] = {
        {0, 0, 90, 1, 1, {true, 16, 32, 0, 32, 0, 32}},    {16, 8, 0, 0.5f, 1, {true, 16, 16, 8, 8, 0, 0}},
        {16, 8, 180, 1, 1, {true, 32, 16, 16, 8, 32, 16}}, {0, 0, 270, 1, 1, {true, 16, 32, 16, 0, 16, 0}},
        {0, 0, 45, 1, 1, {true, 34, 34, 0, 23, 0, 23}},
    };
    for (const auto& c : cases) {
        image->xSpot = c.xSpot;
        image->ySpot = c.ySpot;
        ImageInfo i = bank.getImageInfoEx(0, c.angle, c.sx, c.sy);
        EXPECT_TRUE(i.found);
        EXPECT_EQ(i.width, c.want.width) << c.angle;
        EXPECT_EQ(i.height, c.want.height) << c.angle;
        EXPECT_EQ(i.xSpot, c.want.xSpot) << c.angle;
        EXPECT_EQ(i.ySpot, c.want.ySpot) << c.angle;
        EXPECT_EQ(i.xAP, c.want.xAP) << c.angle;
        EXPECT_EQ(i.yAP, c.want.yAP) << c.angle;
    }
    ImageInfo none = bank.getImageInfoEx(5, 90, 1, 1);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.width, 0);
}

TEST(CImageBank, RunTimeAdditionsAndImageLists) {
    LoadedApp l(withImages({record(2, 4, 4, 0xFF0000FF), record(7, 4, 4, 0x00FF00FF)}, 10));
    ASSERT_TRUE(l.ok);
    CImageBank& bank = *l.app.imageBank;
    // Negative, out-of-range and record-less handles are passed over.
    int16_t list[] = {-1, 2, 50, 5, 7, 2};
    bank.loadImageList(list, 6);
    CImage* two = bank.getImageFromHandle(2);
    ASSERT_NE(two, nullptr);
    // 2 is listed twice, so it has two uses.
    EXPECT_EQ(two->useCount, 2);
    EXPECT_NE(two->data, nullptr);  // read whole

    // The arguments after the source are xSpot, ySpot, xAP, yAP and the starting use count. That
    // count of 1, raised to 2 by the match below, is why two delImage calls are needed to free the
    // handle.
    int16_t a = bank.addImage(two, 1, 2, 3, 4, 1);
    EXPECT_EQ(a, 10);
    ASSERT_NE(bank.getImageFromHandle(a), nullptr);
    EXPECT_EQ(bank.getImageFromHandle(a)->xSpot, 1);
    EXPECT_EQ(bank.getImageFromHandle(a)->yAP, 4);
    // Same pixels and spots: the same handle; other spots or pixels: a new one.
    EXPECT_EQ(bank.addImageCompare(two, 1, 2, 3, 4), a);
    EXPECT_EQ(bank.getImageFromHandle(a)->useCount, 2);
    int16_t b = bank.addImageCompare(two, 0, 0, 0, 0);
    EXPECT_EQ(b, 2);  // image 2 itself has those spots
    int16_t c = bank.addImageCompare(bank.getImageFromHandle(7), 1, 2, 3, 4);
    // Image 7 has other pixels, so equal spots are not enough for a match and the next handle is
    // taken.
    EXPECT_EQ(c, 11);

    bank.delImage(a);
    EXPECT_NE(bank.getImageFromHandle(a), nullptr);
    bank.delImage(a);
    EXPECT_EQ(bank.getImageFromHandle(a), nullptr);
    EXPECT_EQ(bank.addImage(two, 0, 0, 0, 0, 1), a);  // the freed handle is taken again

    // A frame load drops every run-time addition.
    bank.setToLoad(7);
    bank.load();
    EXPECT_EQ(bank.getImageFromHandle(a), nullptr);
    EXPECT_EQ(bank.getImageFromHandle(c), nullptr);
    EXPECT_EQ(bank.nImages, 1);
}

TEST(CImageBank, RecordsBeyondTheChunkRefuseTheFile) {
    auto a = withImages({record(0)});
    auto& data = a.trailingChunks[0].data;
    // 0x10 in the top byte of the little-endian size makes it at least 0x10000000 bytes, far past
    // the end of the chunk.
    data[4 + 2 + 16 + 3] = 0x10;  // the record's data size
    EXPECT_FALSE(LoadedApp(a).ok);
}

// The pixels inflated at a frame's load on many threads are those one thread
// gives, image by image.
TEST(CImageBank, ImagesInflatedOnManyThreadsMatchOneThread) {
    std::vector<dwzw::ImageRecord> recs;
    for (int16_t h = 0; h < 40; h++) {
        // Sizes run from 3 by 2 up to 19 by 12 and the pixel bytes depend on h, so an image
        // inflated into another one's place would show up.
        dwzw::ImageRecord r = record(h, static_cast<int16_t>(3 + h % 17), static_cast<int16_t>(2 + h % 11));
        for (size_t i = 0; i < r.rgba.size(); i++) r.rgba[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(h));
        recs.push_back(r);
    }
    dwzw::Application a = withImages(recs, 40);
    auto load = [&](unsigned threads) {
        // The thread count is static and so shared by all banks. It goes back to 0 after the load,
        // or later tests would run with this setting.
        CImageBank::decodeThreadCount = threads;
        auto l = std::make_unique<LoadedApp>(a);
        for (int h = 0; h < 40; h++) l->app.imageBank->setToLoad(h);
        l->app.imageBank->load();
        CImageBank::decodeThreadCount = 0;
        return l;
    };
    auto one = load(1);
    auto many = load(8);
    ASSERT_TRUE(one->ok && many->ok);
    ASSERT_EQ(one->app.imageBank->nImages, 40);
    ASSERT_EQ(many->app.imageBank->nImages, 40);
    for (int i = 0; i < 40; i++) {
        CImage* x = one->app.imageBank->getImageFromIndex(i);
        CImage* y = many->app.imageBank->getImageFromIndex(i);
        ASSERT_NE(x->data, nullptr) << i;
        // Equal lengths are asserted first, since memcmp reads dataLength bytes from both buffers.
        ASSERT_EQ(x->dataLength, y->dataLength) << i;
        ASSERT_NE(y->data, nullptr) << i;
        EXPECT_EQ(0, std::memcmp(x->data.get(), y->data.get(), x->dataLength)) << i;
        EXPECT_EQ(x->width, y->width);
        EXPECT_EQ(x->height, y->height);
    }
}

}  // namespace application_CImageBank_test
