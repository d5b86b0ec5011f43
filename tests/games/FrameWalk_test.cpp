// Three frames walked through by quit codes: next, a jump back by index, a
// restart in place, previous, and the end of the application.
#include <gtest/gtest.h>

#include "dwzwriter/Frames.h"
#include "games/GameCase.h"

namespace {

dwzw::Application threeFrames() {
    dwzw::Application a;
    for (int i = 0; i < 3; i++) {
        dwzw::Frame f;
        f.name = "Frame " + std::to_string(i + 1);
        // The second frame fades in and out: transitions pass at once.
        if (i == 1) {
            f.fadeIn = dwzw::Transition{};
            f.fadeIn->flags = 1;
            f.fadeOut = dwzw::Transition{};
        }
        a.frames.push_back(f.build(false));
    }
    return a;
}

TEST(FrameWalk, QuitCodesMoveFromFrameToFrame) {
    GameCase c;
    GameRun r = c.play(threeFrames(), 12,
                       "# tick kind code parameter\n"
                       "2 quit 1 0\n"
                       "4 quit 1 0\n"
                       "6 quit 3 32768\n"
                       "8 quit 101 0\n"
                       "9 quit 1 0\n"
                       "10 quit 2 0\n"
                       "11 quit -2 0\n");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.trace.size(), 12u);
    struct Seen {
        int tick, frame, state, quit;
    };
    for (Seen s : {Seen{1, 0, 3, 0}, Seen{2, 1, 3, 1}, Seen{3, 1, 3, 1}, Seen{4, 2, 3, 1}, Seen{6, 0, 3, 3},
                   Seen{8, 0, 3, 3}, Seen{9, 1, 3, 1}, Seen{10, 0, 3, 2}, Seen{11, -1, 6, -2}, Seen{12, -1, 6, -2}}) {
        const auto& line = r.trace[static_cast<size_t>(s.tick - 1)];
        EXPECT_EQ(line["tick"], s.tick);
        EXPECT_EQ(line["frame"], s.frame) << "tick " << s.tick;
        EXPECT_EQ(line["state"], s.state) << "tick " << s.tick;
        EXPECT_EQ(line["quit"], s.quit) << "tick " << s.tick;
    }
}

TEST(FrameWalk, RunnerRefusesWhatItCannotPlay) {
    GameCase c;
    std::string missing = (c.dir / "missing.dwz").string();
    EXPECT_EQ(c.playFile(missing, 1).status, 1);
    EXPECT_EQ(c.play(threeFrames(), 1, "1 bogus\n").status, 2);
    EXPECT_EQ(c.play(threeFrames(), 1, "1 touch-began 1 1e300 5\n").status, 2);
    EXPECT_EQ(c.play(threeFrames(), 1, "0 quit 1 0\n").status, 2);
    GameRun r = c.play(threeFrames(), 2, "", "--png '" + (c.dir / "last.png").string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::exists(c.dir / "last.png"));
}

}  // namespace
