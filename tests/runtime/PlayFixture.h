#pragma once
// An application built by the data-file writer, loaded from memory and
// played on a clock moved by hand: one tick() is one call of the frame clock.
#include <memory>
#include <optional>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "events/CEventProgram.h"
#include "host/Clock.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

struct PlayedApp {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    ManualClock clock{100.0};
    CRunApp app;
    bool loaded = false;

    explicit PlayedApp(const dwzw::Application& a) : bytes(a.write()) {
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        app.initWithFile(reader.get());
        loaded = app.load();
        app.setClock(&clock);
        if (loaded) app.startApplication();
    }
    ~PlayedApp() {
        if (loaded) app.endApplication();
    }

    // One tick of 1/60 s; false once the application has ended.
    bool tick() {
        clock.advance(1.0 / 60.0);
        return app.playApplication(false);
    }
    // The quit code the events would ask for during the next loop.
    void requestQuit(int code, int param = 0) {
        app.run->rhQuit = static_cast<int16_t>(code);
        app.run->rhQuitParam = param;
    }
};

// An application of n plain frames.
inline dwzw::Application plainFrames(int n) {
    dwzw::Application a;
    for (int i = 0; i < n; i++) {
        dwzw::Frame f;
        a.frames.push_back(f);
    }
    return a;
}

// An application of one frame holding these object infos and level objects.
inline dwzw::Application objectApp(const std::vector<dwzw::ObjectInfo>& ois, const dwzw::Frame& frame) {
    dwzw::Application a;
    a.objectInfos = ois;
    a.frames.push_back(frame);
    return a;
}

// Records the events the frame runtime raises.
class RecordingEvents : public CEventProgram {
public:
    using CEventProgram::CEventProgram;
    void handle_GlobalEvents(int32_t code) override { global.push_back({code, rhCurParam}); }
    bool handle_Event(CObject* object, int32_t code) override {
        objectEvents.push_back({object->hoNumber, code});
        params.push_back(rhCurParam);
        return false;
    }
    std::vector<std::pair<int32_t, int32_t>> global;
    std::vector<std::pair<int, int32_t>> objectEvents;
    std::vector<int32_t> params;  // rhCurParam during each object event
};
