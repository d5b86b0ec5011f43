#pragma once
// Watches whether a host, an address, the internet or the local link
// network can be reached, answers the status from the service's flags and
// posts "kNetworkReachabilityChangedNotification" (with the object) when the
// flags change. On Linux the service reports nothing: every status is 0.
// Nothing in the player uses it.
#include <cstdint>
#include <memory>
#include <string>

#include "host/NetworkReachability.h"

class Reachability {
public:
    // Status values.
    static constexpr int NotReachable = 0;
    static constexpr int ReachableVia = 1;

    // Flags of the service.
    static constexpr uint32_t kReachable = 0x2;
    static constexpr uint32_t kConnectionRequired = 0x4;
    static constexpr uint32_t kConnectionOnTraffic = 0x8;
    static constexpr uint32_t kInterventionRequired = 0x10;
    static constexpr uint32_t kConnectionOnDemand = 0x20;
    static constexpr uint32_t kIsDirect = 0x20000;
    static constexpr uint32_t kIsWWAN = 0x40000;

    static constexpr const char* kNetworkReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

    // Null when the service cannot make the handle.
    static std::unique_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);
    static std::unique_ptr<Reachability> reachabilityWithAddress(const ReachabilityAddress& address);
    // The zero address 0.0.0.0.
    static std::unique_ptr<Reachability> reachabilityForInternetConnection();
    // The link-local network 169.254.0.0, answered by the local rule.
    static std::unique_ptr<Reachability> reachabilityForLocalWiFi();

    explicit Reachability(std::unique_ptr<ReachabilityHandle> handle);
    // Stops the notifier first.
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // False when the callback cannot be registered or scheduled.
    bool startNotifier();
    void stopNotifier();
    // Flags that cannot be read need no connection. Throws std::logic_error
    // without a handle.
    bool connectionRequired();
    // 0 when the flags cannot be read. Throws std::logic_error without a
    // handle.
    int currentReachabilityStatus();

    static int localWiFiStatusForFlags(uint32_t flags);
    static int networkStatusForFlags(uint32_t flags);

    bool localWiFiRef = false;
    std::unique_ptr<ReachabilityHandle> reachabilityRef;
};

// The service's change callback. info must be a live Reachability: anything
// else is a programming error (std::logic_error).
void ReachabilityCallback(ReachabilityHandle* handle, uint32_t flags, void* info);
