#pragma once
// The network-reachability service: a handle watches a host name or an IPv4
// address and reads the platform's reachability flags. Linux offers no such
// service here: the handles it makes never read flags (so they count as not
// reachable) and take no change callback. Tests install a service of their
// own.
#include <cstdint>
#include <memory>
#include <string>

class ReachabilityHandle {
public:
    virtual ~ReachabilityHandle() = default;
    // False when the flags cannot be read.
    virtual bool getFlags(uint32_t* flags) = 0;
    // Called when the flags change, with the info given here.
    using Callback = void (*)(ReachabilityHandle* handle, uint32_t flags, void* info);
    // False when the callback cannot be registered.
    virtual bool setCallback(Callback callback, void* info) = 0;
    // Delivery of the callback on the current run loop; false when refused.
    virtual bool scheduleWithRunLoop() = 0;
    virtual void unscheduleFromRunLoop() = 0;
};

// A 16-byte IPv4 socket address as the service takes it.
struct ReachabilityAddress {
    uint8_t length = 16;
    uint8_t family = 2;
    uint16_t port = 0;
    uint8_t address[4] = {0, 0, 0, 0};
};

class ReachabilityService {
public:
    virtual ~ReachabilityService() = default;
    // Null when the service cannot make the handle.
    virtual std::unique_ptr<ReachabilityHandle> createWithName(const std::string& hostNameUtf8) = 0;
    virtual std::unique_ptr<ReachabilityHandle> createWithAddress(const ReachabilityAddress& address) = 0;
};

// The service in use: the installed one, else the one that reports nothing.
ReachabilityService& reachabilityService();
// Installs a service that outlives its use; null goes back to the default.
void setReachabilityService(ReachabilityService* service);
