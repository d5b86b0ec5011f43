// The stencil mask, read back from the headless framebuffer: what is drawn
// after a mask lands inside or outside its opaque pixels, the end mode
// clears; the image table and its count.
#include "extensions/CRunStencilMask.h"

#include <memory>
#include <vector>

#include "application/CImageBank.h"
#include "application/CObjectCommon.h"
#include "dwzwriter/ExtensionObjects.h"
#include "dwzwriter/Routines.h"
#include "events/LoadedProgram.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "graphics/CImage.h"
#include "graphics/PngFile.h"
#include "graphics/RendererTestSupport.h"

namespace extensions_CRunStencilMask_test {

namespace {

using namespace dwzw;

constexpr int16_t TYPE_MASK = 32;

// Low byte first, so a handle of -1 becomes FF FF.
void put16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, int32_t v) {
    // The cast to unsigned comes before the shift so that negative values keep their bit pattern:
    // -3 is written as FD FF FF FF.
    for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The definition's data: size, mode, count and handles.
std::vector<uint8_t> maskData(int w, int h, int32_t mode, int32_t count, const std::vector<int16_t>& handles) {
    // The count is written as given and not taken from the handles, so a test can pass one that
    // does not match, such as -3 with no handles. The fixed part is 12 bytes, then two for each
    // handle.
    std::vector<uint8_t> b;
    put16(b, w);
    put16(b, h);
    put32(b, mode);
    put32(b, count);
    for (int16_t handle : handles) put16(b, handle);
    return b;
}

Param n(int32_t v) { return expression({num(v)}); }

// Ties a loaded program to the headless renderer. SetUp() lends it the renderer and an image bank
// with one test image, make() builds mask objects on it, and pixels are read back after drawing.
struct StencilTest : RendererTest {
    // Actions 0: choose image 5; 1: choose -4.
    LoadedProgram p{{{.conditions = {condition(cnd::always)},
                      .actions = {extensionAction(TYPE_MASK, 0, stencil::setImage, {n(5)}),
                                  extensionAction(TYPE_MASK, 0, stencil::setImage, {n(-4)})}}}};
    std::vector<std::unique_ptr<CObjectCommon>> commons;
    std::vector<std::unique_ptr<CExtension>> hosts;
    std::unique_ptr<TestTexture> white;
    int16_t halfOpaque = -1;

    void SetUp() override {
        RendererTest::SetUp();
        // A fatal failure in the base only returns from its own SetUp(), so without this check the
        // code below would go on with a renderer that may not exist.
        if (HasFatalFailure()) return;
        p.app.renderer = renderer.get();
        p.app.imageBank = std::make_unique<CImageBank>(&p.app);
        // 8 x 8: the left half opaque, the right half at alpha 0x40.
        PngPixels px{8, 8, {}};
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                for (int v : {255, 0, 0, x < 4 ? 255 : 0x40}) px.rgba.push_back(static_cast<uint8_t>(v));
        std::unique_ptr<CImage> image = CImage::loadUIImage(px);
        ASSERT_NE(image, nullptr);
        halfOpaque = p.app.imageBank->addImage(image.get(), 0, 0, 0, 0, 1);
        ASSERT_GE(halfOpaque, 0);
        white = TestTexture::filled(kWidth, kHeight, {255, 255, 255, 255});
    }
    void TearDown() override {
        // The order matters: the objects go first, then the image bank, and the base's renderer
        // last. As p is a member, its bank would otherwise live on until after the base has torn
        // down.
        for (auto& h : hosts) h->ext->destroyRunObject(false);
        hosts.clear();
        p.app.imageBank.reset();
        RendererTest::TearDown();
    }
    // A mask object at (x, y) of the definition's size.
    CRunStencilMask* make(const std::vector<uint8_t>& data, int x, int y) {
        auto oc = std::make_unique<CObjectCommon>();
        oc->ocExtension = data;
        auto h = std::make_unique<CExtension>();
        h->ext = std::make_unique<CRunStencilMask>();
        h->hoAdRunHeader = &p.run;
        h->hoType = TYPE_MASK;
        h->hoX = x;
        h->hoY = y;
        // The size comes from the data, but the position, the type and the run header have to be
        // on the host before this call.
        h->initObject(oc.get(), nullptr);
        auto* m = static_cast<CRunStencilMask*>(h->ext.get());
        commons.push_back(std::move(oc));
        hosts.push_back(std::move(h));
        return m;
    }
    void act(CRunStencilMask* m, size_t k) {
        CActExtension a;
        a.initialize(p.event(0, k + 1));
        // The action is setImage in both cases, and k only selects the parameter: event 1 carries
        // 5 and event 2 carries -4, as event 0 is the condition.
        m->action(stencil::setImage, &a);
    }
    // White over the whole target, through the stencil state in force.
    void paintWhite() {
        renderer_render_image(renderer.get(), white.get(), 0, 0, kWidth, kHeight, 0, 0);
        // Drawing is batched, so without the flush the white could still be waiting when the
        // pixels are read.
        renderer_flush_batch(renderer.get());
    }
};

TEST_F(StencilTest, TheTargetHasEightStencilBits) {
    // In OpenGL the stencil test passes everywhere when there is no stencil buffer, so the masking
    // tests depend on this.
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8);
}

TEST_F(StencilTest, LaterDrawingLandsInsideOrOutsideTheOpaquePixelsUntilTheEnd) {
    const Rgba black = {0, 0, 0, 255}, whiteOpaque = {255, 255, 255, 255};
    struct Case {
        int32_t mode;
        Rgba inside, outsideHalf, away;  // opaque half, faint half, beyond the mask
        int32_t endMode;                 // of the object that ends the masking
    } cases[] = {
        {0, whiteOpaque, black, black, 2}, {1, black, whiteOpaque, whiteOpaque, -1},  // a negative mode ends it too
    };
    EXPECT_EQ(make(maskData(1, 1, 2, 0, {}), 0, 0)->shader, nullptr) << "the end mode makes no shader";
    for (const Case& c : cases) {
        CRunStencilMask* end = make(maskData(1, 1, c.endMode, 0, {}), 0, 0);
        // The image is drawn at the object's size: 16 x 16 at (8, 8).
        CRunStencilMask* m = make(maskData(16, 16, c.mode, 1, {halfOpaque}), 8, 8);
        ASSERT_NE(m->shader, nullptr);
        clear({0, 0, 0, 255});
        // Left in the batch on purpose. The mask must flush it before changing the stencil state,
        // or in mode 0 this square, which lies outside the mask, would be cut away.
        renderer_render_image(renderer.get(), white.get(), 0, 0, 4, 4, 0, 0);  // pending before the mask
        m->displayRunObject(renderer.get());
        EXPECT_TRUE(near(pixel(1, 1), whiteOpaque, 2, true)) << "mode " << c.mode << ": drawn before the mask";
        // Back to black, so that white found further on can only come from paintWhite().
        clear({0, 0, 0, 255});
        EXPECT_TRUE(near(pixel(10, 10), black, 0, true)) << "the mask itself leaves no colour";
        paintWhite();
        EXPECT_TRUE(near(pixel(10, 12), c.inside, 2, true)) << "mode " << c.mode;
        EXPECT_TRUE(near(pixel(23, 12), c.outsideHalf, 2, true)) << "mode " << c.mode << ": alpha 0x40 is not masked";
        EXPECT_TRUE(near(pixel(40, 40), c.away, 2, true)) << "mode " << c.mode;
        end->displayRunObject(renderer.get());
        clear({0, 0, 0, 255});
        paintWhite();
        // The same three points as before, now all white, whichever side of the mask they were on.
        for (auto [x, y] : {std::pair{10, 12}, {23, 12}, {40, 40}})
            EXPECT_TRUE(near(pixel(x, y), whiteOpaque, 2, true))
                << "after the end in mode " << c.endMode << ": " << x << "," << y;
        // Starts at 1 so that a query that writes nothing cannot pass for a disabled test. The
        // next case needs it off, because it begins by drawing unmasked.
        GLint test = 1;
        glGetIntegerv(GL_STENCIL_TEST, &test);
        EXPECT_EQ(test, 0);
    }
}

TEST_F(StencilTest, ImageChoiceIsClampedToTheTable) {
    CRunStencilMask* three = make(maskData(8, 8, 0, 3, {halfOpaque, halfOpaque, halfOpaque}), 0, 0);
    // With three images the valid choices are 0 to 2, so 5 becomes 2 and -4, below, becomes 0.
    act(three, 0);
    EXPECT_EQ(three->currentImage, 2);
    EXPECT_EQ(three->expression(stencil::currentImage)->getInt(), 2);
    act(three, 1);
    EXPECT_EQ(three->currentImage, 0);
    EXPECT_EQ(three->expression(stencil::imageCount)->getInt(), 3);
    EXPECT_EQ(three->expression(7)->getInt(), 0);
    EXPECT_EQ(three->getNumberOfConditions(), 0);
}

TEST_F(StencilTest, CountsBeyondTheTableAndNoImagesAreSafeDeparture) {
    // The handles really are there, so the count of 70 is cut down by the table's size and not by
    // the length of the data. Choice 5 still lies within the table and is kept.
    std::vector<int16_t> many(70, halfOpaque);
    CRunStencilMask* big = make(maskData(8, 8, 0, 70, many), 0, 0);
    EXPECT_EQ(big->numImages, CRunStencilMask::kMaxImages) << "kept to the table";
    act(big, 0);
    EXPECT_EQ(big->currentImage, 5);
    CRunStencilMask* negative = make(maskData(8, 8, 0, -3, {}), 0, 0);
    EXPECT_EQ(negative->numImages, 0);

    // With a count of 0 the last valid index would be -1, so clamping 5 has to stop at 0. Mode 1
    // keeps drawing out of opaque pixels only, and with none the point (10, 12) must turn white.
    CRunStencilMask* none = make(maskData(16, 16, 1, 0, {}), 8, 8);
    act(none, 0);
    EXPECT_EQ(none->currentImage, 0) << "no image: the choice stays on the first entry, never before it";
    clear({0, 0, 0, 255});
    none->displayRunObject(renderer.get());
    paintWhite();
    EXPECT_TRUE(near(pixel(10, 12), {255, 255, 255, 255}, 2, true)) << "an empty mask keeps nothing out";
    // Ends the masking, so the test does not leave the stencil state switched on.
    make(maskData(1, 1, 2, 0, {}), 0, 0)->displayRunObject(renderer.get());
}

}  // namespace

}  // namespace extensions_CRunStencilMask_test
