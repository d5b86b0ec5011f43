#include "dwzwriter/DefaultGame.h"

#include <cmath>
#include <tuple>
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
    // A dark blue (the data file's colour order), the red ball above the others.
    app.frames.push_back(
        {.background = rgb(0x10, 0x20, 0x40),
         .name = "Title",
         .layers = {Layer{}, Layer{}},
         .objects = {
             {.oi = 0, .x = 320, .y = 240, .layer = 1}, {.oi = 1, .x = 160, .y = 120}, {.oi = 2, .x = 480, .y = 360}}});
    return app;
}

}  // namespace dwzw
