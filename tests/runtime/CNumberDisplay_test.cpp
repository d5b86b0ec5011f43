#include "runtime/CNumberDisplay.h"

#include <gtest/gtest.h>

#include "graphics/CBitmap.h"
#include "graphics/CFontInfo.h"
#include "graphics/CImage.h"
#include "graphics/CTextSurface.h"
#include "runtime/CCounter.h"
#include "runtime/PlayFixture.h"

namespace runtime_CNumberDisplay_test {

namespace {

// A counter shown as text in a 100 x 24 box.
dwzw::Application textCounter() {
    using namespace dwzw;
    Application a;
    int16_t font = a.addFont(FontRecord{.lfHeight = -16, .faceName = "DejaVu Sans"});
    Frame f;
    f.objects = {
        {.oi = a.add(Counter{.name = "Count",
                             .init = 7,
                             .look = CounterLook{.display = display::text, .font = font, .width = 100, .height = 24}}),
         .x = 120,
         .y = 30}};
    a.frames.push_back(f);
    return a;
}

// A new font with a box: the text is laid out in the new box and shown from
// an image of its size, not only drawn into a bitmap of that size.
TEST(CNumberDisplay, SetFontWithABoxResizesTheTextSurfaceWhole) {
    PlayedApp p(textCounter());
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    auto* counter = dynamic_cast<CCounter*>(p.app.run->objectAt(0));
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->textSurface, nullptr);
    CTextSurface& s = *counter->textSurface;
    ASSERT_EQ(s.width, 100);
    CFontInfo bigger;
    bigger.lfHeight = 30;
    counter->setFont(bigger, crect_make(0, 0, 160, 40));
    EXPECT_EQ(counter->rsBoxCx, 160);
    EXPECT_EQ(counter->rsBoxCy, 40);
    EXPECT_EQ(counter->hoImgWidth, 160);
    EXPECT_EQ(counter->hoImgHeight, 40);
    EXPECT_EQ(s.width, 160);
    EXPECT_EQ(s.height, 40);
    EXPECT_EQ(s.textBitmap->width, 160);
    EXPECT_EQ(s.rect.right, 160) << "the text is laid out in the new box";
    EXPECT_EQ(s.rect.bottom, 40);
    ASSERT_NE(s.textTexture, nullptr);
    EXPECT_EQ(s.textTexture->width, 160) << "the image drawn has the new size";
    EXPECT_EQ(s.textTexture->height, 40);
    // An empty rectangle keeps the box.
    counter->setFont(bigger, crect_make(0, 0, 0, 0));
    EXPECT_EQ(s.width, 160);
    EXPECT_EQ(s.rect.right, 160);
}

}  // namespace

}  // namespace runtime_CNumberDisplay_test
