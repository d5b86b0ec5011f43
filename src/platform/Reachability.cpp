/*
 * Turns a service handle's flags into a 0 or 1 status, and its change callbacks into
 * notifications. The factories build an object only around a handle the service really made.
 * Constructor and destructor keep a shared list of live objects, which the callback consults
 * before it posts. That list has no lock, so creation, destruction and callbacks must not overlap
 * on different threads.
 */
#include "platform/Reachability.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "services/NotificationCenter.h"

namespace {

// The objects alive, so that the callback can tell one from any other
// pointer without reading through it.
std::vector<const Reachability*>& liveObjects() {
    // Built on first use, so an object constructed during static initialisation already finds the
    // list.
    static std::vector<const Reachability*> objects;
    return objects;
}

std::unique_ptr<Reachability> make(std::unique_ptr<ReachabilityHandle> handle) {
    if (!handle) return nullptr;
    return std::make_unique<Reachability>(std::move(handle));
}

}  // namespace

Reachability::Reachability(std::unique_ptr<ReachabilityHandle> handle) : reachabilityRef(std::move(handle)) {
    liveObjects().push_back(this);
}

Reachability::~Reachability() {
    // Unscheduling comes before leaving the list: a callback arriving between the two steps in the
    // other order would find its object missing and throw.
    stopNotifier();
    auto& live = liveObjects();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::unique_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& hostName) {
    return make(reachabilityService().createWithName(hostName));
}

std::unique_ptr<Reachability> Reachability::reachabilityWithAddress(const ReachabilityAddress& address) {
    return make(reachabilityService().createWithAddress(address));
}

std::unique_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return reachabilityWithAddress(ReachabilityAddress{});
}

std::unique_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
    ReachabilityAddress linkLocal;
    linkLocal.address[0] = 169;
    linkLocal.address[1] = 254;
    auto r = reachabilityWithAddress(linkLocal);
    // The flag makes currentReachabilityStatus() use the local rule; it must be set here because
    // the address alone does not select it.
    if (r) r->localWiFiRef = true;
    return r;
}

bool Reachability::startNotifier() {
    // The service is given the bare address of this object, which is what the callback later looks
    // up in the live list. The callback is registered before scheduling, so no change arrives
    // without a receiver.
    if (!reachabilityRef || !reachabilityRef->setCallback(ReachabilityCallback, this)) return false;
    return reachabilityRef->scheduleWithRunLoop();
}

void Reachability::stopNotifier() {
    if (reachabilityRef) reachabilityRef->unscheduleFromRunLoop();
}

bool Reachability::connectionRequired() {
    if (!reachabilityRef) throw std::logic_error("connectionRequired called with NULL reachabilityRef");
    uint32_t flags = 0;
    return reachabilityRef->getFlags(&flags) && (flags & kConnectionRequired) != 0;
}

int Reachability::currentReachabilityStatus() {
    if (!reachabilityRef) throw std::logic_error("currentNetworkStatus called with NULL reachabilityRef");
    uint32_t flags = 0;
    if (!reachabilityRef->getFlags(&flags)) return NotReachable;
    return localWiFiRef ? localWiFiStatusForFlags(flags) : networkStatusForFlags(flags);
}

int Reachability::localWiFiStatusForFlags(uint32_t flags) {
    // Both bits are needed: 0x20002 gives 1, while 0x2 alone gives 0.
    return (flags & kReachable) != 0 && (flags & kIsDirect) != 0 ? ReachableVia : NotReachable;
}

int Reachability::networkStatusForFlags(uint32_t flags) {
    if ((flags & kReachable) == 0) return NotReachable;
    if ((flags & kConnectionRequired) == 0) return ReachableVia;
    // A connection still to be made counts as reachable if it can start by itself. 0x26
    // (reachable, required, on demand) gives 1; adding 0x10 for intervention makes 0x36, which
    // falls through to the next test.
    if ((flags & (kConnectionOnDemand | kConnectionOnTraffic)) != 0 && (flags & kInterventionRequired) == 0)
        return ReachableVia;
    // The WWAN bit overrides a required connection, even one needing intervention: 0x40036 gives
    // 1, 0x36 gives 0.
    if ((flags & kIsWWAN) != 0) return ReachableVia;
    return NotReachable;
}

void ReachabilityCallback(ReachabilityHandle*, uint32_t, void* info) {
    if (info == nullptr) throw std::logic_error("info was NULL in ReachabilityCallback");
    const auto& live = liveObjects();
    // Only addresses are compared, so a stale pointer is rejected without being dereferenced. The
    // flags argument is ignored; observers ask the posted object for its status.
    if (std::find(live.begin(), live.end(), info) == live.end())
        throw std::logic_error("info was wrong class in ReachabilityCallback");
    NotificationCenter::defaultCenter().postNotificationName(Reachability::kNetworkReachabilityChangedNotification,
                                                             info);
}
