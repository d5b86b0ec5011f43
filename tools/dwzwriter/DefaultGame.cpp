#include "dwzwriter/DefaultGame.h"

#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "dwzwriter/DefaultGameActions.h"
#include "dwzwriter/DefaultGameFrames.h"
#include "dwzwriter/DefaultGameObjects.h"
#include "dwzwriter/DefaultGameSounds.h"
#include "dwzwriter/Events.h"

namespace dwzw {

namespace {

// Writes one pixel of an RGBA image, colour as 0xRRGGBBAA.
void putPixel(ImageRecord& img, int x, int y, uint32_t rrggbbaa) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    img.rgba[i] = static_cast<uint8_t>(rrggbbaa >> 24);
    img.rgba[i + 1] = static_cast<uint8_t>(rrggbbaa >> 16);
    img.rgba[i + 2] = static_cast<uint8_t>(rrggbbaa >> 8);
    img.rgba[i + 3] = static_cast<uint8_t>(rrggbbaa);
}

// A filled disc with a darker rim, hot spot in its centre.
ImageRecord ball(int size, uint32_t rgb) {
    ImageRecord img;
    img.handle = -1;
    img.width = img.height = static_cast<int16_t>(size);
    img.xSpot = img.ySpot = static_cast<int16_t>(size / 2);
    img.rgba.resize(static_cast<size_t>(size * size * 4));
    const double r = size / 2.0;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            if (d > r) continue;
            double shade = d > r - 2 ? 0.6 : 1.0;
            auto channel = [&](int shift) { return static_cast<uint32_t>(((rgb >> shift) & 0xFF) * shade); };
            putPixel(img, x, y, channel(16) << 24 | channel(8) << 16 | channel(0) << 8 | 0xFF);
        }
    }
    return img;
}

// A brick of the given size: a warm red with darker mortar lines.
ImageRecord brick(int size) {
    ImageRecord img = solidImage(size, size, 0xB04830FF);
    img.handle = -1;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            bool mortar = y % (size / 2) == 0 || (x + (y < size / 2 ? 0 : size / 2)) % size == 0;
            if (mortar) putPixel(img, x, y, 0x603028FF);
        }
    }
    return img;
}

// A small four-pointed star on a transparent square.
ImageRecord star(int size) {
    ImageRecord img = solidImage(size, size, 0x00000000);
    img.handle = -1;
    const int c = size / 2;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            int d = std::abs(x - c) + std::abs(y - c);
            if (d > c / 2 && x != c && y != c) continue;
            if (d > c) continue;
            putPixel(img, x, y, 0xFFF0A0FF);
        }
    }
    return img;
}

// The hero: a small figure standing on its hot spot (bottom centre),
// facing right or, mirrored, left.
ImageRecord figure(bool facingLeft) {
    constexpr int W = 20, H = 32;
    ImageRecord img = solidImage(W, H, 0x00000000);
    img.handle = -1;
    img.xSpot = W / 2;
    img.ySpot = H;
    auto put = [&](int x, int y, uint32_t rgba) { putPixel(img, facingLeft ? W - 1 - x : x, y, rgba); };
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            if (y < 10 && std::hypot(x - 10.5, y - 5.0) < 5.0) put(x, y, 0xF0C090FF);                   // head
            if (y >= 3 && y < 5 && x >= 12 && x < 14) put(x, y, 0x202020FF);                            // eye
            if (y >= 10 && y < 22 && x >= 5 && x < 16) put(x, y, 0x3060D0FF);                           // shirt
            if (y >= 22 && y < H && ((x >= 6 && x < 9) || (x >= 12 && x < 15))) put(x, y, 0x303040FF);  // legs
        }
    }
    return img;
}

// A ladder: two rails and a rung every 12 pixels.
ImageRecord ladder(int width, int height) {
    ImageRecord img = solidImage(width, height, 0x00000000);
    img.handle = -1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            bool rail = x < 3 || x >= width - 3;
            bool rung = y % 12 >= 4 && y % 12 < 7;
            if (rail || rung) putPixel(img, x, y, 0xC09050FF);
        }
    }
    return img;
}

// The patrolling creature: a purple dome with two eyes, standing on its hot
// spot.
ImageRecord critter(int size) {
    ImageRecord img = solidImage(size, size, 0x00000000);
    img.handle = -1;
    img.xSpot = static_cast<int16_t>(size / 2);
    img.ySpot = static_cast<int16_t>(size);
    const double r = size / 2.0;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            if (std::hypot(x + 0.5 - r, y + 0.5 - size) > size - 2) continue;
            bool eye =
                y >= size / 2 - 2 && y < size / 2 + 2 && (std::abs(x - size / 3) < 2 || std::abs(x - 2 * size / 3) < 2);
            putPixel(img, x, y, eye ? 0xFFFFFFFF : 0xA040C0FF);
        }
    }
    return img;
}

}  // namespace

Application defaultGame() {
    Application app;
    app.name = "DWZ Player";
    app.header.gaCxWin = 640;
    app.header.gaCyWin = 480;
    app.header.frameRate = 60;
    // Several sounds at once: with it off every play would take channel 0
    // and the first jump would silence the looping tune for good.
    app.header.gaFlags = 0x400;
    app.header.borderColour = 0x000000;
    app.header2 = AppHeader2{};
    // Global value 1 and player 1's score: a point a second; 2: the bonus that the
    // group switched on after three seconds adds; 3: the gems collected.
    app.globalValues = {0, 0, 0};

    constexpr int W = 640, H = 480, kGround = 448;
    int16_t brickImage = app.addImage(brick(32));
    int16_t starImage = app.addImage(star(9));
    int16_t ladderImage = app.addImage(ladder(24, 148));
    int16_t ballImage = app.addImage(ball(24, 0xE04040));
    int16_t heroRight = app.addImage(figure(false));
    int16_t heroLeft = app.addImage(figure(true));
    int16_t critterImage = app.addImage(critter(24));
    std::vector<int16_t> gemPulse;
    for (int sixteenths : {16, 15, 14, 13, 14, 15})
        gemPulse.push_back(app.addImage(ball((16 * sixteenths / 16) & ~1, 0x40C0E0)));

    // Backdrops: a sky with stars, brick ground and walls (obstacles), wooden
    // ledges (platforms), a ladder.
    int16_t sky = app.add(QuickBackdrop{.name = "Sky",
                                        .width = W,
                                        .height = kGround,
                                        .fillType = 2,
                                        .color1 = rgb(0x10, 0x20, 0x40),
                                        .color2 = rgb(0x40, 0x60, 0xA0),
                                        .gradientFlags = 1});
    int16_t starOi = app.add(Backdrop{.name = "Star", .image = starImage});
    auto bricks = [&](const char* name, int width, int height) {
        return app.add(QuickBackdrop{.name = name,
                                     .width = width,
                                     .height = height,
                                     .fillType = 3,
                                     .image = brickImage,
                                     .obstacle = 1,
                                     .colMode = 1});
    };
    int16_t ground = bricks("Ground", W, H - kGround);
    int16_t sideWall = bricks("Side wall", 16, kGround);
    int16_t shelf = bricks("Shelf", 128, 16);
    int16_t roomTop = bricks("Room top", 200, 16);
    int16_t roomWall = bricks("Room wall", 16, kGround - 136);
    int16_t ledge = app.add(QuickBackdrop{.name = "Ledge",
                                          .width = 100,
                                          .height = 10,
                                          .fillType = 2,
                                          .color1 = rgb(0xB0, 0x80, 0x40),
                                          .color2 = rgb(0x70, 0x48, 0x20),
                                          .gradientFlags = 1,
                                          .obstacle = 2,
                                          .colMode = 1});
    int16_t walkway = app.add(QuickBackdrop{.name = "Walkway",
                                            .width = 156,
                                            .height = 10,
                                            .fillType = 2,
                                            .color1 = rgb(0xB0, 0x80, 0x40),
                                            .color2 = rgb(0x70, 0x48, 0x20),
                                            .gradientFlags = 1,
                                            .obstacle = 2,
                                            .colMode = 1});
    int16_t ladderOi = app.add(Backdrop{.name = "Ladder", .image = ladderImage, .obstacle = 3});

    // The player's hero walks, jumps (fire 1) and climbs.
    int16_t hero = app.add(Active{
        .name = "Hero",
        .animations = {AnimFrames{.anim = 0, .dir = 0, .images = {heroRight}},
                       AnimFrames{.anim = 0, .dir = 16, .images = {heroLeft}},
                       AnimFrames{.anim = 1, .dir = 0, .images = {heroRight}},
                       AnimFrames{.anim = 1, .dir = 16, .images = {heroLeft}}},
        .movements = {Platform{.speed = 30, .acc = 60, .dec = 70, .jumpControl = 2, .gravity = 20, .jump = 55}}});
    // A ball bouncing in the walled room; it starts when the group below
    // is switched on.
    int16_t ballOi = app.add(Active{.name = "Ball",
                                    .images = {ballImage},
                                    .movements = {Ball{.speed = 40,
                                                       .bounce = 8,
                                                       .angles = 2,
                                                       .security = 50,
                                                       .start = MoveStart{.dirs = 1 << 4, .moving = false}}}});
    // A creature walking to and fro on the walkway, from when the group
    // below is switched on.
    int16_t critterOi = app.add(Active{
        .name = "Patrol",
        .images = {critterImage},
        .movements = {Path{.loop = true,
                           .steps = {PathStepDef{.speed = 15, .dir = 0, .dx = 110, .cosinus = 16384, .length = 110},
                                     PathStepDef{.speed = 15, .dir = 16, .dx = -110, .cosinus = -16384, .length = 110}},
                           .start = MoveStart{.moving = false}}}});
    int16_t gem =
        app.add(Active{.name = "Gem", .animations = {AnimFrames{.images = gemPulse, .minSpeed = 16, .maxSpeed = 16}}});

    // The top bar: player 1's lives as small balls on the left, the title in
    // the middle, player 1's score on the right.
    FontRecord titleFont;
    titleFont.lfHeight = -22;
    titleFont.lfWeight = 700;
    titleFont.faceName = "DejaVu Sans";
    FontRecord scoreFont;
    scoreFont.lfHeight = -18;
    scoreFont.faceName = "DejaVu Sans";
    int16_t titleFace = app.addFont(titleFont);
    int16_t scoreFace = app.addFont(scoreFont);
    ImageRecord lifeBall = ball(14, 0xE04040);
    lifeBall.xSpot = lifeBall.ySpot = 0;
    int16_t lifeImage = app.addImage(lifeBall);
    int16_t title = app.add(Text{.name = "Title",
                                 .text = "DWZ Player",
                                 .font = titleFace,
                                 .color = rgb(0xFF, 0xE0, 0x80),
                                 .flags = 0x1,
                                 .width = 240,
                                 .height = 30});
    int16_t scoreOi = app.add(Score{
        .name = "Score",
        .player = 1,
        .look = {
            .display = display::text, .font = scoreFace, .color = rgb(0xFF, 0xFF, 0xFF), .width = 120, .height = 24}});
    int16_t livesOi =
        app.add(Lives{.name = "Lives",
                      .player = 1,
                      .look = {.display = display::animation, .images = {lifeImage}, .width = 100, .height = 14}});

    Frame frame{.width = W, .height = H, .background = rgb(0x10, 0x20, 0x40), .name = "Playground"};
    frame.objects = {{.oi = sky, .x = 0, .y = 0}};
    for (auto [x, y] : {std::pair{40, 40}, {150, 90}, {230, 30}, {330, 70}, {470, 50}, {560, 90}, {600, 30}})
        frame.objects.push_back({.oi = starOi, .x = x, .y = y});
    frame.objects.insert(frame.objects.end(), {{.oi = ground, .x = 0, .y = kGround},
                                               {.oi = sideWall, .x = 0, .y = 0},
                                               {.oi = shelf, .x = 16, .y = 320},
                                               {.oi = ledge, .x = 120, .y = 390},
                                               {.oi = walkway, .x = 240, .y = 300},
                                               {.oi = ladderOi, .x = 240, .y = 300},
                                               {.oi = roomTop, .x = 420, .y = 120},
                                               {.oi = roomWall, .x = 420, .y = 136},
                                               {.oi = roomWall, .x = 604, .y = 136}});
    frame.layers = {Layer{.nBkdLOs = static_cast<int32_t>(frame.objects.size())}};
    frame.objects.insert(frame.objects.end(), {{.oi = hero, .x = 80, .y = kGround},
                                               {.oi = ballOi, .x = 512, .y = 300},
                                               {.oi = critterOi, .x = 262, .y = 300},
                                               {.oi = gem, .x = 70, .y = 300},
                                               {.oi = livesOi, .x = 28, .y = 12},
                                               {.oi = title, .x = 200, .y = 4},
                                               {.oi = scoreOi, .x = 624, .y = 32}});
    // Coins to collect and a sign that flashes when touched.
    const FlashingAndCoins extras = addFlashingAndCoins(app, frame, kGround);
    const DefaultGameSounds sounds = addDefaultGameSounds(app);

    // The events. A block switched off at start comes on once the score
    // reaches 4, three seconds in: it starts the ball and the patrol and adds a bonus every second.
    auto groups = [&](int32_t toBlock) {
        // Polled conditions are asked every loop.
        auto polled = [](Event e) {
            e.flags = 0x20;
            return e;
        };
        auto globalAdd = [](int global, int amount) {
            return action(-1, 5, 0, {expression({num(global)}, 0, 59), expression({num(amount)})});
        };
        auto blockRef = [](int32_t d) {
            return rawParam(39, {static_cast<uint8_t>(d), static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d >> 16),
                                 static_cast<uint8_t>(d >> 24)});
        };
        std::vector<Group> all{
            {.conditions = {condition(2, -13, hero)}, .actions = {action(2, 4, hero)}},
            {.conditions = {condition(2, -13, ballOi)}, .actions = {action(2, 9, ballOi)}},
            {.conditions = {polled(condition(-1, -4, 0, {timeParam(1000)}))},
             .actions = {globalAdd(1, 1), action(-7, 4, 0, {expression({num(1)})})}},
            {.conditions = {polled(condition(-1, -8, 0, {expression({num(1)}, 0, 52), expression({num(4)}, 0)}))},
             .actions = {action(-1, 6, 0, {blockRef(toBlock)})}},
            {.conditions = {blockOpen(1)}},
            {.conditions = {polled(condition(-1, -1))}, .actions = {action(2, 5, ballOi), action(2, 5, critterOi)}},
            {.conditions = {polled(condition(-1, -4, 0, {timeParam(1000)}))}, .actions = {globalAdd(2, 5)}},
            {.conditions = {blockClose()}},
        };
        // Appended after the block so that its place does not move.
        for (Group& g : flashingAndCoinsGroups(extras, hero)) all.push_back(std::move(g));
        addDefaultGameActions(all, {.hero = hero, .gem = gem, .startX = 80, .startY = kGround, .playAreaHeight = H});
        for (Group& g : defaultGameSoundGroups(sounds)) all.push_back(std::move(g));
        return all;
    };
    constexpr size_t kActivating = 3, kBlock = 4;
    EventProgram draft;
    draft.nConditions.fill(40);
    draft.groups = groups(0);
    EventLayout layout = eventLayout(draft, app.unicode);
    // The reference counts from the parameter (14 bytes into the action) to
    // the block's opening group.
    uint32_t from = layout.events[kActivating][1] + 14;
    EventProgram program = draft;
    program.groups = groups(static_cast<int32_t>(layout.groups[kBlock]) - static_cast<int32_t>(from));
    // The door at the left wall (or a score of 30) leads to a second frame,
    // where the tune starts again (a frame's end stops every sound).
    app.frames.push_back(frame);
    addFrameChanges(app, program,
                    {.sky = sky,
                     .ground = ground,
                     .sideWall = sideWall,
                     .hero = hero,
                     .patrol = critterOi,
                     .lives = livesOi,
                     .score = scoreOi,
                     .title = title},
                    {defaultGameTuneGroup(sounds)});
    app.frames.front().events = eventChunk(program, app.unicode);
    return app;
}

}  // namespace dwzw
