#include "graphics/CRenderer.h"

#include "graphics/RendererTestSupport.h"

namespace {

TEST_F(RendererTest, DrawsAnImage) {
    auto red = TestTexture::filled(8, 8, {255, 0, 0, 255});
    renderer_render_image(renderer.get(), red.get(), 10, 20, 8, 8, 0, -1);
    EXPECT_TRUE(near(pixel(12, 22), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(9, 22), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(12, 19), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(17, 27), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(18, 28), {0, 0, 0, 255}));
}

}  // namespace
