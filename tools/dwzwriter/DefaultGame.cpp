#include "dwzwriter/DefaultGame.h"

#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace dwzw {

namespace {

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
            size_t i = static_cast<size_t>((y * size + x) * 4);
            if (d > r) continue;
            double shade = d > r - 2 ? 0.6 : 1.0;
            img.rgba[i] = static_cast<uint8_t>(((rgb >> 16) & 0xFF) * shade);
            img.rgba[i + 1] = static_cast<uint8_t>(((rgb >> 8) & 0xFF) * shade);
            img.rgba[i + 2] = static_cast<uint8_t>((rgb & 0xFF) * shade);
            img.rgba[i + 3] = 255;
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
            if (!mortar) continue;
            size_t i = static_cast<size_t>((y * size + x) * 4);
            img.rgba[i] = 0x60;
            img.rgba[i + 1] = 0x30;
            img.rgba[i + 2] = 0x28;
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
            size_t i = static_cast<size_t>((y * size + x) * 4);
            img.rgba[i] = 0xFF;
            img.rgba[i + 1] = 0xF0;
            img.rgba[i + 2] = 0xA0;
            img.rgba[i + 3] = 0xFF;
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
    app.header.borderColour = 0x000000;
    app.header2 = AppHeader2{};
    app.globalValues = {0};

    for (const auto& [name, size, colour] :
         {std::tuple{"Red ball", 48, 0xE04040}, std::tuple{"Green ball", 32, 0x40C040},
          std::tuple{"Blue ball", 24, 0x4060E0}}) {
        // A pulse: the ball shrinks a little and grows back, about every
        // six loops a frame.
        std::vector<int16_t> pulse;
        for (int sixteenths : {16, 15, 14, 13, 14, 15})
            pulse.push_back(app.addImage(ball((size * sixteenths / 16) & ~1, colour)));
        app.add(Active{
            .name = name, .animations = {AnimFrames{.images = pulse, .minSpeed = 16, .maxSpeed = 16}}, .values = {0}});
    }

    // The background of a frame wider than the window: a sky, stars, a
    // platform ground, brick walls that are obstacles and a wall of tiles.
    constexpr int kFrameWidth = 1600, kGround = 420;
    int16_t brickImage = app.addImage(brick(32));
    int16_t starImage = app.addImage(star(9));
    int16_t sky = app.add(QuickBackdrop{.name = "Sky",
                                        .width = kFrameWidth,
                                        .height = kGround,
                                        .fillType = 2,
                                        .color1 = rgb(0x10, 0x20, 0x40),
                                        .color2 = rgb(0x40, 0x60, 0xA0),
                                        .gradientFlags = 1});
    int16_t ground = app.add(QuickBackdrop{.name = "Ground",
                                           .width = kFrameWidth,
                                           .height = 480 - kGround,
                                           .fillType = 2,
                                           .color1 = rgb(0x30, 0x90, 0x30),
                                           .color2 = rgb(0x10, 0x40, 0x10),
                                           .gradientFlags = 1,
                                           .obstacle = 2,
                                           .colMode = 1});
    int16_t wall = app.add(Backdrop{.name = "Brick", .image = brickImage, .obstacle = 1});
    int16_t tiles = app.add(QuickBackdrop{
        .name = "Tiles", .width = 160, .height = 96, .fillType = 3, .image = brickImage, .obstacle = 1, .colMode = 1});
    int16_t starOi = app.add(Backdrop{.name = "Star", .image = starImage});

    Frame frame{.width = kFrameWidth, .background = rgb(0x10, 0x20, 0x40), .name = "Title"};
    frame.objects = {{.oi = sky, .x = 0, .y = 0}, {.oi = ground, .x = 0, .y = kGround}};
    for (auto [x, y] : {std::pair{40, 40},
                        {230, 90},
                        {400, 30},
                        {590, 70},
                        {760, 50},
                        {930, 110},
                        {1120, 40},
                        {1300, 80},
                        {1480, 30}})
        frame.objects.push_back({.oi = starOi, .x = x, .y = y});
    for (int x : {64, 96, 720, 1040, 1072, 1400}) frame.objects.push_back({.oi = wall, .x = x, .y = kGround - 32});
    frame.objects.push_back({.oi = wall, .x = 1056, .y = kGround - 64});
    frame.objects.push_back({.oi = tiles, .x = 1200, .y = kGround - 96});
    // Layer 0 holds the backdrops, the objects come after them.
    frame.layers = {Layer{.nBkdLOs = static_cast<int32_t>(frame.objects.size())}, Layer{}};
    // The red ball above the others.
    frame.objects.insert(
        frame.objects.end(),
        {{.oi = 0, .x = 320, .y = 240, .layer = 1}, {.oi = 1, .x = 160, .y = 120}, {.oi = 2, .x = 480, .y = 360}});
    app.frames.push_back(frame);
    return app;
}

}  // namespace dwzw
