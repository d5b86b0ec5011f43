// Boxes at the ends of int: a text counter placed at y = INT_MIN, or a
// sprite spanning the whole range, are measured without overflowing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CFontFace.h"
#include "graphics/CServices.h"
#include "graphics/CSprite.h"

namespace graphics_CServicesExtremes_test {

namespace {

class CServicesExtremes : public ::testing::Test {
protected:
    void SetUp() override {
        font = CFont::createDefaultFont();
        font->lfFaceName = u"Helvetica";
        font->lfHeight = 16;
        CFontFace* face = font->createFont();
        ASSERT_NE(face, nullptr) << "no system font";
        line = face->lineHeight();
        ASSERT_GT(line, 1);
    }
    std::unique_ptr<CFont> font;
    int line = 0;
};

TEST_F(CServicesExtremes, TextAtTheEndsOfIntAnswersItsBottom) {
    struct {
        const char* name;
        int16_t flags;
        CRect rect;
        long long expected;  // y + t, reckoned wide; beyond int it stops at int's end
        bool shows;          // whether the line meets a bitmap at the origin
    } cases[] = {
        // (INT_MIN + INT_MIN + 10) / 2 = INT_MIN + 5; less half a line, toward zero.
        {"centred at the top of int", DT_VCENTER, crect_make(0, INT_MIN, 300, INT_MIN + 10),
         static_cast<long long>(std::trunc(static_cast<double>(INT_MIN + 5LL) - line / 2.0)) + line, false},
        {"centred over the whole range", DT_VCENTER, crect_make(0, INT_MIN, 300, INT_MAX),
         static_cast<long long>(std::trunc(0.0 - line / 2.0)) + line, true},
        {"bottom at the least int", DT_BOTTOM, crect_make(0, INT_MIN, 300, INT_MIN + 3), INT_MIN + 3LL, false},
        {"top at the greatest int", 0, crect_make(0, INT_MAX, 300, INT_MAX), INT_MAX, false},
        {"centred at the greatest int", DT_VCENTER, crect_make(0, INT_MAX - 2, 300, INT_MAX),
         std::min<long long>(INT_MAX, static_cast<long long>(std::trunc(INT_MAX - 1.0 - line / 2.0)) + line), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CServices::drawText(nullptr, u"One line", c.flags, c.rect, 0, font.get(), 0, 0), c.expected)
            << c.name << ": line height " << line;
        auto bitmap = CBitmap::initWithWidth(40, 20);
        CServices::drawText(bitmap.get(), u"One line", c.flags, c.rect, 0xFFFFFF, font.get(), 0, 0);
        bool ink = false;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 40; x++) ink = ink || bitmap->pixel(x, y) != 0;
        EXPECT_EQ(ink, c.shows) << c.name;
    }
}

TEST(CServicesExtremesSprite, RectangleOfASpriteOverTheWholeRange) {
    CSprite s(nullptr);
    s.sprX1 = INT_MIN;
    s.sprY1 = INT_MIN;
    s.sprX2 = INT_MAX;
    s.sprY2 = 0;
    CGRect r = CServices::CGRectFromSprite(&s);
    EXPECT_EQ(r.width, 4294967295.0);
    EXPECT_EQ(r.height, 2147483648.0);
}

}  // namespace

}  // namespace graphics_CServicesExtremes_test
