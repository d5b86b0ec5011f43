#include "host/GLTestContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The leak check runs while the GL driver is still loaded: once the display
// ends, the driver's thread-local blocks are gone and the checker that runs at
// exit would walk stale ones. The display is ended so that the driver's
// worker threads end before the process does.
class ReleaseGLAtTheEnd : public ::testing::Environment {
public:
    void TearDown() override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();
#endif
        GLTestContext::release();
    }
};

const auto* const kRelease = ::testing::AddGlobalTestEnvironment(new ReleaseGLAtTheEnd);

}  // namespace
