#include "host/GLTestContext.h"

// The leak checker's entry, when the player's sanitizer runtime is linked
// in (this file itself is compiled alike in every build).
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

// The leak check runs while the GL driver is still loaded: once the display
// ends, the driver's thread-local blocks are gone and the checker that runs at
// exit would walk stale ones. The display is ended so that the driver's
// worker threads end before the process does.
class ReleaseGLAtTheEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (__lsan_do_leak_check != nullptr) __lsan_do_leak_check();
        GLTestContext::release();
    }
};

const auto* const kRelease = ::testing::AddGlobalTestEnvironment(new ReleaseGLAtTheEnd);

}  // namespace
