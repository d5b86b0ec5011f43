// Feeds arbitrary bytes to the application loader, then loads every frame it
// found with the banks (no GL context: images keep their pixels).
#include <cstddef>
#include <cstdint>

#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "services/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    auto reader = CFile::initWithBytes(data, size);
    CRunApp app;
    app.initWithFile(reader.get());
    if (!app.load()) return 0;
    for (int i = 0; i < app.frameMaxIndex; i++) {
        // Each frame replaces the one before, as when the player changes frames.
        app.frame = std::make_unique<CRunFrame>(&app);
        // The frame's events are loaded with it; what loads is walked.
        if (app.frame->loadFullFrame(i) && app.events) {
            app.events->getCollisionFlags();
            app.events->prepareProgram();
            app.events->assemblePrograms();
        }
    }
    app.frame.reset();
    return 0;
}
