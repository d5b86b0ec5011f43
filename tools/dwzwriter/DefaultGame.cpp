#include "dwzwriter/DefaultGame.h"

#include <cmath>

#include "dwzwriter/Banks.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/Images.h"
#include "dwzwriter/ObjectInfos.h"

namespace dwzw {

namespace {

// A filled disc with a darker rim, hot spot in its centre.
ImageRecord ball(int16_t handle, int size, uint32_t rgb) {
    ImageRecord img;
    img.handle = handle;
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

ObjectInfo active(int16_t handle, const std::string& name, int16_t image) {
    ObjectInfo oi;
    oi.handle = handle;
    oi.type = 2;
    oi.name = name;
    ObjectCommonDef oc;
    oc.oeFlags = 0x10 | 0x20 | 0x100 | 0x200;  // movement, animations, values, display
    oc.flags2 = 0x8;                           // visible at start
    AnimDirDef dir;
    dir.frames = {image};
    AnimDef anim;
    anim.dirs[0] = dir;
    oc.animations = AnimHeaderDef{{anim}};
    oc.values = std::vector<int32_t>{0};
    oi.common = oc;
    return oi;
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

    app.trailingChunks.push_back(
        imageBank({imageRecordBytes(ball(0, 48, 0xE04040)), imageRecordBytes(ball(1, 32, 0x40C040)),
                   imageRecordBytes(ball(2, 24, 0x4060E0))}));
    app.chunks.push_back(
        objectInfoBank({active(0, "Red ball", 0), active(1, "Green ball", 1), active(2, "Blue ball", 2)}, app.unicode));

    Frame title;
    title.name = "Title";
    title.background = 0x402010;  // a dark blue (the data file's colour order)
    title.layers = {Layer{}, Layer{}};
    title.objects = {levelObject(0, 0, 320, 240, 1), levelObject(1, 1, 160, 120, 0), levelObject(2, 2, 480, 360, 0)};
    app.frames.push_back(title.build(app.unicode));
    return app;
}

}  // namespace dwzw
