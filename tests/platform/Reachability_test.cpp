/*
 * Checks how connection flags become a status and how changes are announced. A fake service takes
 * the place of the platform's and hands out fake handles, whose flags the tests set before asking
 * the Reachability object that owns them. For notifications, a change on the handle runs the
 * registered callback, which posts the object to the notification center. The service is global,
 * so tests that replace it hold an InstalledService for their whole length.
 */
#include "platform/Reachability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "services/NotificationCenter.h"

namespace platform_Reachability_test {

namespace {

// A handle whose flags and callback the test moves by hand.
struct FakeHandle : ReachabilityHandle {
    bool readable = true;
    uint32_t flags = 0;
    bool acceptsCallback = true;
    Callback callback = nullptr;
    void* info = nullptr;
    bool scheduled = false;
    // When the flags cannot be read, *out is left as it was, so a caller must look at the result
    // first.
    bool getFlags(uint32_t* out) override {
        if (readable) *out = flags;
        return readable;
    }
    // A refusal keeps whatever callback was set before.
    bool setCallback(Callback c, void* i) override {
        if (!acceptsCallback) return false;
        callback = c;
        info = i;
        return true;
    }
    bool scheduleWithRunLoop() override { return scheduled = true; }
    void unscheduleFromRunLoop() override { scheduled = false; }
    // Plays the part of the system reporting new flags. The callback must have been set, so
    // startNotifier has to succeed first.
    void change(uint32_t f) {
        flags = f;
        callback(this, f, info);
    }
};

// Notes each request before it may refuse it, so refused requests are counted too.
struct FakeService : ReachabilityService {
    bool refuses = false;
    std::vector<std::string> names;
    std::vector<ReachabilityAddress> addresses;
    std::unique_ptr<ReachabilityHandle> createWithName(const std::string& name) override {
        names.push_back(name);
        if (refuses) return nullptr;
        return std::make_unique<FakeHandle>();
    }
    std::unique_ptr<ReachabilityHandle> createWithAddress(const ReachabilityAddress& a) override {
        addresses.push_back(a);
        if (refuses) return nullptr;
        return std::make_unique<FakeHandle>();
    }
};

// Declare this first in a test: objects made later are then destroyed before the service goes. Its
// destructor passes null, which brings back the platform's own service for the tests that follow.
struct InstalledService {
    FakeService service;
    InstalledService() { setReachabilityService(&service); }
    ~InstalledService() { setReachabilityService(nullptr); }
};

// The cast holds only for objects made while the fake service was installed, and only when they
// have a handle.
FakeHandle& handleOf(Reachability& r) { return static_cast<FakeHandle&>(*r.reachabilityRef); }

}  // namespace

TEST(Reachability, NetworkStatusForFlags) {
    struct Case {
        uint32_t flags;
        int status;
    };
    // Reachable (0x2) comes first: without it the status is 0 whatever else is set. If a
    // connection is needed (0x4), it has to come up by itself, on demand (0x20) or on traffic
    // (0x8), without the user (0x10). Cellular (0x40000) overrides this, so 0x2 | 0x4 | 0x10 |
    // 0x40000 still gives 1.
    const Case cases[] = {
        {0x0, 0},                      // nothing
        {0x4, 0},                      // a connection needed, nothing reachable
        {0x40000, 0},                  // cellular but not reachable
        {0x2, 1},                      // reachable
        {0x2 | 0x4, 0},                // needs a connection
        {0x2 | 0x4 | 0x20, 1},         // on demand
        {0x2 | 0x4 | 0x8, 1},          // on traffic
        {0x2 | 0x4 | 0x20 | 0x10, 0},  // on demand, but the user must act
        {0x2 | 0x4 | 0x8 | 0x10, 0},   // on traffic, but the user must act
        {0x2 | 0x4 | 0x40000, 1},      // cellular
        {0x2 | 0x4 | 0x10 | 0x40000, 1},
        {0x2 | 0x10, 1},  // intervention only matters when a connection is needed
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reachability::networkStatusForFlags(c.flags), c.status) << "flags 0x" << std::hex << c.flags;
}

TEST(Reachability, LocalWiFiStatusForFlags) {
    struct Case {
        uint32_t flags;
        int status;
    };
    // The local rule wants both reachable (0x2) and direct (0x20000), and unlike the general rule
    // it ignores whether a connection is needed.
    const Case cases[] = {{0x2 | 0x20000, 1}, {0x2, 0}, {0x20000, 0}, {0x2 | 0x4 | 0x20000, 1}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Reachability::localWiFiStatusForFlags(c.flags), c.status) << "flags 0x" << std::hex << c.flags;
}

TEST(Reachability, FactoriesAskTheServiceForTheirAddresses) {
    InstalledService installed;
    FakeService& s = installed.service;
    auto host = Reachability::reachabilityWithHostName("example.org");
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->localWiFiRef);
    ASSERT_EQ(s.names.size(), 1u);
    EXPECT_EQ(s.names[0], "example.org");

    auto internet = Reachability::reachabilityForInternetConnection();
    auto wifi = Reachability::reachabilityForLocalWiFi();
    ASSERT_NE(internet, nullptr);
    ASSERT_NE(wifi, nullptr);
    EXPECT_FALSE(internet->localWiFiRef);
    EXPECT_TRUE(wifi->localWiFiRef);
    ASSERT_EQ(s.addresses.size(), 2u);
    for (const ReachabilityAddress& a : s.addresses) {
        // 16 is the full size of an IPv4 socket address and 2 is AF_INET. The struct itself holds
        // just the first 8 bytes, as the assertion on its size below shows.
        EXPECT_EQ(a.length, 16);
        EXPECT_EQ(a.family, 2);
        EXPECT_EQ(a.port, 0);
    }
    const uint8_t zero[4] = {0, 0, 0, 0}, linkLocal[4] = {169, 254, 0, 0};
    // The addresses were noted in the order of the calls, so the internet object's comes first and
    // the local one's second.
    EXPECT_TRUE(std::equal(zero, zero + 4, s.addresses[0].address));
    EXPECT_TRUE(std::equal(linkLocal, linkLocal + 4, s.addresses[1].address));
    static_assert(sizeof(ReachabilityAddress) == 8, "length, family, port, address");

    // When no handle can be made, the factories return null instead of an object without a handle.
    s.refuses = true;
    EXPECT_EQ(Reachability::reachabilityWithHostName("refused.example"), nullptr);
    EXPECT_EQ(Reachability::reachabilityForLocalWiFi(), nullptr);
}

TEST(Reachability, StatusFollowsTheRuleOfTheObject) {
    InstalledService installed;
    auto internet = Reachability::reachabilityForInternetConnection();
    auto wifi = Reachability::reachabilityForLocalWiFi();
    // Both objects get the same flags, so the different answers come from the rule each one
    // applies.
    handleOf(*internet).flags = 0x2;
    handleOf(*wifi).flags = 0x2;
    EXPECT_EQ(internet->currentReachabilityStatus(), 1);
    EXPECT_EQ(wifi->currentReachabilityStatus(), 0) << "the local rule wants a direct link";
    handleOf(*wifi).flags = 0x2 | 0x20000;
    EXPECT_EQ(wifi->currentReachabilityStatus(), 1);

    handleOf(*internet).flags = 0x2 | 0x4;
    EXPECT_TRUE(internet->connectionRequired());
    EXPECT_EQ(internet->currentReachabilityStatus(), 0);
    // The flags still say that a connection is needed, but an unreadable handle must answer as if
    // none were set.
    handleOf(*internet).readable = false;
    EXPECT_FALSE(internet->connectionRequired()) << "unreadable flags need no connection";
    EXPECT_EQ(internet->currentReachabilityStatus(), 0);
}

TEST(Reachability, NotifierPostsTheChangeWithTheObject) {
    InstalledService installed;
    auto r = Reachability::reachabilityWithHostName("example.org");
    std::vector<const void*> seen;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The observer holds a reference to the local `seen` while the center outlives the test, so it
    // has to be removed before the end.
    int token = center.addObserver("kNetworkReachabilityChangedNotification",
                                   [&](const std::string&, const void* object) { seen.push_back(object); });
    ASSERT_TRUE(r->startNotifier());
    FakeHandle& h = handleOf(*r);
    EXPECT_TRUE(h.scheduled);
    // The object passes its own address as the context, and the callback later posts this pointer
    // to the observers.
    EXPECT_EQ(h.info, r.get());
    h.change(0x2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], r.get());
    r->stopNotifier();
    EXPECT_FALSE(h.scheduled);
    center.removeObserver(token);

    // A handle that takes no callback makes the start fail.
    h.acceptsCallback = false;
    EXPECT_FALSE(r->startNotifier());
}

TEST(Reachability, CallbackRefusesAnythingButALiveObject) {
    InstalledService installed;
    auto r = Reachability::reachabilityWithHostName("example.org");
    // The context arrives as an untyped pointer, so the callback has to recognise for itself that
    // this one is not a Reachability.
    int notAReachability = 0;
    // A plain try block is used because the message is checked as well as the type; the failure
    // line runs only if nothing was thrown.
    try {
        ReachabilityCallback(nullptr, 0, nullptr);
        ADD_FAILURE() << "no context passed";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "info was NULL in ReachabilityCallback");
    }
    try {
        ReachabilityCallback(nullptr, 0, &notAReachability);
        ADD_FAILURE() << "a context of another kind passed";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "info was wrong class in ReachabilityCallback");
    }
    // Only the context is checked: a null handle and empty flags are accepted.
    EXPECT_NO_THROW(ReachabilityCallback(nullptr, 0, r.get()));
}

TEST(Reachability, WithoutAHandleAsksAreProgrammingErrors) {
    Reachability r(nullptr);
    EXPECT_THROW(r.connectionRequired(), std::logic_error);
    EXPECT_THROW(r.currentReachabilityStatus(), std::logic_error);
    // Starting the notifier without a handle answers false, while the questions above throw.
    EXPECT_FALSE(r.startNotifier());
}

TEST(Reachability, LinuxServiceReportsNothing) {
    // No fake is installed here, so this asks the platform's own service.
    auto internet = Reachability::reachabilityForInternetConnection();
    ASSERT_NE(internet, nullptr) << "the handle is made; it never reads flags";
    EXPECT_EQ(internet->currentReachabilityStatus(), 0);
    EXPECT_FALSE(internet->connectionRequired());
    EXPECT_FALSE(internet->startNotifier());
}

}  // namespace platform_Reachability_test
