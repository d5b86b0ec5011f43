// Feeds arbitrary bytes to the application loader.
#include <cstddef>
#include <cstdint>

#include "application/CRunApp.h"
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
    app.load();
    return 0;
}
