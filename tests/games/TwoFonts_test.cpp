// Two fonts added to a game without handles: each text object draws in its
// own face, a 28-pixel bold title above the same words in 12-pixel regular.
#include "games/GameCase.h"

namespace games_TwoFonts_test {

namespace {

dwzw::Application twoFontsGame() {
    using namespace dwzw;
    Application a;
    a.header.gaCxWin = 160;
    a.header.gaCyWin = 80;
    int16_t title = a.addFont(FontRecord{.lfHeight = -28, .lfWeight = 700, .faceName = "DejaVu Sans"});
    int16_t body = a.addFont(FontRecord{.lfHeight = -12, .faceName = "DejaVu Sans"});
    int16_t big =
        a.add(Text{.name = "Title", .text = "Two", .font = title, .color = 0x000000, .width = 150, .height = 36});
    int16_t small =
        a.add(Text{.name = "Body", .text = "Two", .font = body, .color = 0x800000, .width = 150, .height = 36});
    Frame f{.width = 160, .height = 80, .background = 0xFFFFFF};
    f.objects = {{.oi = big, .x = 5, .y = 2}, {.oi = small, .x = 5, .y = 42}};
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "TwoFontsEachInItsFace",
     .game = twoFontsGame,
     .ticks = 2,
     .expect = {{2, "objects.size", 2}, {2, "objects[0].name", "Title"}, {2, "objects[1].name", "Body"}},
     .pictureTolerance = 8},
};

INSTANTIATE_TEST_SUITE_P(TwoFonts, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_TwoFonts_test
