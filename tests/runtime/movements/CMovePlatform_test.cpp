#include "runtime/movements/CMovePlatform.h"

#include <gtest/gtest.h>

#include "dwzwriter/Events.h"
#include "platform/CJoystick.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/PlayFixture.h"

namespace {
using namespace dwzw;

constexpr int kFloorY = 200;
constexpr int kHeroH = 32;

// A floor, a ladder standing on it, and a 16 x 32 hero on the floor whose
// backdrop collisions stop it.
Application platformGame(Platform move) {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    int16_t body = a.addImage(solidImage(16, kHeroH, 0x4080FFFF));
    int16_t floor = a.add(QuickBackdrop{.name = "Floor", .width = 320, .height = 16, .obstacle = 1, .colMode = 1});
    int16_t ladder = a.add(QuickBackdrop{.name = "Ladder", .width = 16, .height = 80, .obstacle = 3});
    int16_t hero = a.add(Active{.name = "Hero", .images = {body}, .movements = {move}});
    EventProgram p;
    p.groups.push_back({.conditions = {condition(2, -13, hero)}, .actions = {action(2, 4, hero)}});
    Frame f{.width = 320, .height = 240, .layers = {Layer{.nBkdLOs = 2}}};
    f.objects = {{.oi = floor, .x = 0, .y = kFloorY},
                 {.oi = ladder, .x = 200, .y = kFloorY - 80},
                 {.oi = hero, .x = 100, .y = kFloorY - kHeroH}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

CObject* hero(PlayedApp& p) {
    CObject* found = nullptr;
    p.app.run->forEachObject([&](CObject* o) {
        if (o->rom) found = o;
    });
    return found;
}

TEST(CMovePlatformPlay, Probe) {
    PlayedApp p(platformGame(Platform{.speed = 50, .acc = 50, .dec = 50, .jumpControl = 2, .gravity = 20, .jump = 40}));
    ASSERT_TRUE(p.loaded);
    p.tick();
    CObject* o = hero(p);
    ASSERT_NE(o, nullptr);
    auto* m = dynamic_cast<CMovePlatform*>(o->rom->rmMovement.get());
    ASSERT_NE(m, nullptr);
    for (int t = 0; t < 40; t++) {
        p.app.joystickGamepad->bits = t == 2 ? 0x10 : 0;
        p.tick();
        printf("t %d x %d y %d type %d ys %d\n", t, o->hoX, o->hoY, m->MP_Type, m->MP_YSpeed);
    }
}

}  // namespace
