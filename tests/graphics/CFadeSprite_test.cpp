/*
 * Checks that drawing a fade sprite runs its transition for one step, with the renderer's origin
 * moved to the sprite's place during that step. A recording transition stands in for a real one
 * and notes the flag and the origin inside stepDraw, because the origin is back at 0 by the time
 * spriteDraw returns.
 */
#include "graphics/CFadeSprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTrans.h"
#include "runtime/CObject.h"

namespace graphics_CFadeSprite_test {

namespace {

// Records each step with the renderer's origin at that moment.
class RecordingTrans : public CTrans {
public:
    explicit RecordingTrans(CRenderer* r) : renderer(r) {}
    CRenderToTexture* stepDraw(int flag) override {
        steps.push_back({flag, renderer->originX, renderer->originY});
        return nullptr;
    }
    struct Step {
        int flag, x, y;
    };
    CRenderer* renderer;
    std::vector<Step> steps;
};

TEST(CFadeSprite, DrawsOneStepAtTheSpritesPlace) {
    struct Case {
        const char* what;
        int16_t hoFlags;
        // Flag passed to stepDraw: 2 for HOF_FADEOUT, 1 otherwise, so an object with neither bit
        // draws as if fading in.
        int flag;
    } cases[] = {
        {"fading in", HOF_FADEIN, 1},
        {"fading out", HOF_FADEOUT, 2},
        {"neither", 0, 1},
    };
    for (const auto& c : cases) {
        CRenderer renderer;
        RecordingTrans trans(&renderer);
        CObject object;
        object.hoFlags = c.hoFlags;
        CFadeSprite fade(&trans, &object);
        fade.spriteDraw(&renderer, nullptr, nullptr, 30, -7);
        // A wrong count ends the test here, since steps[0] below might not exist.
        ASSERT_EQ(trans.steps.size(), 1u) << c.what;
        EXPECT_EQ(trans.steps[0].flag, c.flag) << c.what;
        EXPECT_EQ(trans.steps[0].x, 30) << c.what << ": origin during the step";
        EXPECT_EQ(trans.steps[0].y, -7) << c.what;
        EXPECT_EQ(renderer.originX, 0) << c.what << ": origin after the step";
        EXPECT_EQ(renderer.originY, 0) << c.what;
        EXPECT_EQ(fade.spriteGetMask(), nullptr);
        fade.spriteKill(nullptr);
        EXPECT_EQ(fade.description(), "FadeSprite: Transition");
    }
}

}  // namespace

}  // namespace graphics_CFadeSprite_test
