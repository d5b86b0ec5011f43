/*
 * Keeps the one reachability service of the process: reachabilityService() gives the installed one
 * or, with none set, a built-in one whose handles refuse everything.
 */
#include "host/NetworkReachability.h"

namespace {

// A handle of a service that is not there: no flags, no callbacks.
class NoReachabilityHandle : public ReachabilityHandle {
public:
    // The flags are left unwritten, so a caller has to test the answer before it reads them.
    bool getFlags(uint32_t*) override { return false; }
    bool setCallback(Callback, void*) override { return false; }
    bool scheduleWithRunLoop() override { return false; }
    void unscheduleFromRunLoop() override {}
};

class NoReachabilityService : public ReachabilityService {
public:
    std::unique_ptr<ReachabilityHandle> createWithName(const std::string&) override {
        return std::make_unique<NoReachabilityHandle>();
    }
    std::unique_ptr<ReachabilityHandle> createWithAddress(const ReachabilityAddress&) override {
        return std::make_unique<NoReachabilityHandle>();
    }
};

NoReachabilityService gNoService;
// Not owned; null selects gNoService.
ReachabilityService* gService = nullptr;

}  // namespace

ReachabilityService& reachabilityService() { return gService != nullptr ? *gService : gNoService; }

void setReachabilityService(ReachabilityService* service) { gService = service; }
