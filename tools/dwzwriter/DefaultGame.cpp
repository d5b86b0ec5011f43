#include "dwzwriter/DefaultGame.h"

namespace dwzw {

Application defaultGame() {
    Application app;
    app.name = "DWZ Player";
    app.header.gaCxWin = 640;
    app.header.gaCyWin = 480;
    app.header.frameRate = 60;
    app.header2 = AppHeader2{};
    app.frames.push_back(FrameChunk{});
    return app;
}

}  // namespace dwzw
