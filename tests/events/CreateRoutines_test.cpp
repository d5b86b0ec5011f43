// The create actions called on a running frame.
#include <gtest/gtest.h>

#include "application/COIList.h"
#include "application/CRunApp.h"
#include "dwzwriter/Routines.h"
#include "events/ObjectGame.h"
#include "runtime/CObject.h"

namespace events_CreateRoutines_test {

namespace {

using namespace dwzw;

// A backdrop named "Rock" comes before the active "rock" among the object
// infos. A damaged file can mark the backdrop's object info as one the frame
// uses outside its backdrops (a level object of another type naming it);
// creation by name still makes the active.
TEST(CreateRoutines, ByNameNeverMakesABackdrop) {
    Application a;
    const int16_t grey = a.addImage(solidImage(10, 10, 0x808080FF));
    const int16_t backdrop = a.add(Backdrop{.name = "Rock", .image = grey});
    const int16_t rock = a.add(Active{.name = "rock",
                                      .images = {grey},
                                      .oeFlags = oe::movements | oe::animations | oe::sprite | oe::notCreatedAtStart});
    Frame f{.layers = {Layer{.nBkdLOs = 1}},
            .objects = {{.oi = backdrop, .x = 200, .y = 0}, {.oi = rock, .x = 0, .y = 0}}};
    ObjectGame g(
        a, f, {{action(act::createObjectByName, 0, {expression({str("ROCK")}, 0, 45), positionParam(-1, 0, 60, 70)})}});
    ASSERT_NE(g.run(), nullptr);
    g.played->app.OIList->setOICurrent(backdrop);
    ASSERT_EQ(g.run()->rhNObjects, 0);
    g.act(0);
    ASSERT_EQ(g.run()->rhNObjects, 1);
    CObject* made = nullptr;
    g.run()->forEachObject([&](CObject* o) { made = o; });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->hoOi, rock);
    EXPECT_EQ(made->hoX, 60);
    EXPECT_EQ(made->hoY, 70);
}

}  // namespace

}  // namespace events_CreateRoutines_test
