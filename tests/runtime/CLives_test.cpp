/*
 * Tests how life images are sized and placed, and which player's numbers the score and lives
 * displays show. The image tests pass plain numbers to livesImageBox and livesForEachImage, the
 * latter reporting positions through a callback. The player test runs the application from
 * playersApp, changes the scores and lives between two ticks and reads what the objects then hold.
 */
#include "runtime/CLives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "runtime/CScore.h"
#include "runtime/PlayFixture.h"

namespace runtime_CLives_test {

namespace {

struct BoxCase {
    int32_t lives;
    int w, h;
    int32_t boxCx;
    int width, height;
};

TEST(CLives, ImagesFillRowsOfTheBoxWidth) {
    // A box of 50 holds two images of 20 a row, so seven need four rows, 80 high. A single short
    // row narrows the box to 40. The height for the largest count would overflow and is held at
    // the largest int.
    const BoxCase cases[] = {
        {7, 20, 20, 50, 50, 80},  // two a row for the box: four rows
        {2, 20, 20, 50, 40, 20},
        {1, 20, 10, 50, 20, 10},
        {0, 20, 20, 50, 1, 1},
        {3, 0, 20, 50, 1, 1},     // no image
        {5, 30, 10, 20, 20, 50},  // wider than the box: one a row
        {std::numeric_limits<int32_t>::max(), 20, 20, 50, 50, std::numeric_limits<int32_t>::max()},
    };
    for (const BoxCase& c : cases) {
        LivesBox b = livesImageBox(c.lives, c.w, c.h, c.boxCx);
        EXPECT_EQ(std::make_pair(b.width, b.height), std::make_pair(c.width, c.height))
            << "livesImageBox(" << c.lives << ", " << c.w << ", " << c.h << ", " << c.boxCx << ")";
    }
}

TEST(CLives, DrawingPutsAsManyInARowAsStartLeftOfTheRightEdge) {
    std::vector<std::pair<int, int>> at;
    // Drawing fits three a row where the box counted two, since the third starts at 40, left of
    // 50.
    livesForEachImage(7, 20, 20, 50, 80, [&](int x, int y) { at.emplace_back(x, y); });
    EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{0, 0}, {20, 0}, {40, 0}, {0, 20}, {20, 20}, {40, 20}, {0, 40}}));

    at.clear();
    livesForEachImage(std::numeric_limits<int32_t>::max(), 10, 10, 20, 30,
                      [&](int x, int y) { at.emplace_back(x, y); });
    EXPECT_EQ(at.size(), 6u) << "drawing stops at the box's bottom edge";
}

// Scores and lives of players 0, 2 and 5 in one frame.
dwzw::Application playersApp() {
    dwzw::Application a;
    dwzw::Frame f;
    int16_t player = 0;
    for (int16_t p : {0, 2, 5}) {
        int16_t score = a.add(dwzw::Score{.name = "S", .player = p, .look = {.display = dwzw::display::digits}});
        int16_t lives = a.add(dwzw::Lives{.name = "L", .player = p, .look = {.display = dwzw::display::digits}});
        f.objects.push_back({.oi = score, .x = 10 * ++player, .y = 10});
        f.objects.push_back({.oi = lives, .x = 10 * player, .y = 40});
    }
    a.frames.push_back(f);
    return a;
}

TEST(CPlayerDisplay, FollowsItsPlayerAndNoneOutsideOneToFour) {
    PlayedApp p(playersApp());
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    // Set after the first tick, so that the objects exist and the next tick brings them the new
    // values. Player 2 reads the second entry, 11; players 0 and 5 have none and show 0.
    p.app.getScores() = {1, 11, 21, 31};
    p.app.getLives() = {2, 12, 22, 32};
    ASSERT_TRUE(p.tick());
    std::vector<std::pair<int, int32_t>> got;  // (player, value) per object, scores then lives
    for (int16_t type : {OBJ_SCORE, OBJ_LIVES})
        p.app.run->forEachObject([&](CObject* o) {
            if (o->hoType != type) return;
            auto* d = static_cast<CPlayerDisplay*>(o);
            got.emplace_back(d->rsPlayer, d->rsValue.getInt());
        });
    // Each group is sorted by itself, so the result does not depend on the order objects are
    // visited.
    std::sort(got.begin(), got.begin() + 3);
    std::sort(got.begin() + 3, got.end());
    EXPECT_EQ(got, (std::vector<std::pair<int, int32_t>>{{0, 0}, {2, 11}, {5, 0}, {0, 0}, {2, 12}, {5, 0}}))
        << "(player, value) of scores, then lives";
}

}  // namespace

}  // namespace runtime_CLives_test
