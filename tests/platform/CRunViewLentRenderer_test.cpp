// A renderer lent to one view after another draws each application as a
// renderer of its own would.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "graphics/CRenderer.h"
#include "host/Clock.h"
#include "host/GLTestContext.h"
#include "platform/CRunView.h"
#include "services/CFile.h"

namespace platform_CRunViewLentRenderer_test {

namespace {

using namespace dwzw;

// Builds an application of one frame with a single 10 x 8 hero at (x, y). The background is given
// as RRGGBB, the hero's colour as RRGGBBAA.
Application game(int w, int h, uint32_t background, uint32_t colour, int x, int y) {
    Application a;
    a.header.gaCxWin = static_cast<int16_t>(w);
    a.header.gaCyWin = static_cast<int16_t>(h);
    int16_t img = a.addImage(solidImage(10, 8, colour));
    int16_t hero = a.add(Active{.name = "Hero", .images = {img}});
    a.frames.push_back({.width = w, .height = h, .background = background, .objects = {{.oi = hero, .x = x, .y = y}}});
    return a;
}

// Plays two ticks and reads the screen back (RGBA rows from the bottom).
std::vector<uint8_t> play(const Application& a, GLContext* gl, CRenderer* lent) {
    std::vector<uint8_t> bytes = a.write();
    auto reader = CFile::initWithBytes(bytes.data(), bytes.size());
    CRunApp app;
    app.initWithFile(reader.get());
    EXPECT_TRUE(app.load());
    // A clock moved by hand gives each run the same times, so two runs can be compared byte by
    // byte.
    ManualClock clock(1.0);
    app.setClock(&clock);
    std::vector<uint8_t> pixels;
    {
        // Without a lent renderer the view makes its own from the context. The inner block ends
        // the view before the application it points to.
        auto view = lent != nullptr ? std::make_unique<CRunView>(&app, gl, lent) : std::make_unique<CRunView>(&app, gl);
        view->initApplication();
        for (int t = 0; t < 2; t++) {
            clock.advance(1.0 / 60);
            view->timerEntry();
        }
        CRenderer* r = view->drawing();
        EXPECT_EQ(r != nullptr && r == lent, lent != nullptr) << "the view draws with the renderer it was lent";
        const int w = gl->drawableWidth(), h = gl->drawableHeight();
        EXPECT_EQ(w, a.header.gaCxWin);
        // Binds the renderer's own screen framebuffer first, so the read does not depend on which
        // one drawing left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, r->screenFramebuffer);
        pixels.resize(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Comes after the pixels are read, while the view and its renderer still exist.
        app.endApplication();
    }
    return pixels;
}

TEST(CRunViewLentRenderer, EachApplicationLooksAsWithItsOwnRenderer) {
    GLContext* gl = GLTestContext::get();
    ASSERT_NE(gl, nullptr) << GLTestContext::error();
    // The games differ in size, background and colour, and the second hero is half transparent, so
    // a size, clear colour or blend state left over from the game before would show in the pixels.
    const Application games[] = {game(64, 48, 0x204080, 0xFF0000FF, 10, 12), game(40, 30, 0xFFFFFF, 0x00FF0080, 30, 20),
                                 game(64, 48, 0x000000, 0x0000FFFF, 0, 0)};
    std::vector<std::vector<uint8_t>> own;
    for (const Application& a : games) own.push_back(play(a, gl, nullptr));
    // Starts at 16 x 16, smaller than each of the games, so it has to take on every game's size.
    auto lent = renderer_construct(gl, 16, 16);
    // The second round also plays the first game after the third, with textures and state of all
    // three behind it.
    for (int round = 0; round < 2; round++)
        for (size_t i = 0; i < std::size(games); i++) {
            std::vector<uint8_t> got = play(games[i], gl, lent.get());
            // Must hold before the loop below, which indexes both buffers with one counter.
            ASSERT_EQ(got.size(), own[i].size()) << "game " << i << ", round " << round;
            size_t differing = 0;
            for (size_t b = 0; b < got.size(); b++)
                if (got[b] != own[i][b]) differing++;
            EXPECT_EQ(differing, 0u) << "game " << i << ", round " << round << ": bytes unlike its own renderer's";
        }
    // The games do draw: the hero's red over the blue-grey background.
    const std::vector<uint8_t>& first = own[0];
    // The rows come from the bottom, so y 14 from the top is row 48 - 1 - 14 = 33. The point (12,
    // 14) lies inside the hero, which starts at (10, 12), and its bytes begin at (33 * 64 + 12) *
    // 4 = 8496.
    const size_t at = (static_cast<size_t>(48 - 1 - 14) * 64 + 12) * 4;
    EXPECT_EQ(first[at], 0xFF);
    EXPECT_EQ(first[at + 1], 0x00);
    EXPECT_EQ(first[at + 3], 0xFF) << "alpha";
}

}  // namespace

}  // namespace platform_CRunViewLentRenderer_test
