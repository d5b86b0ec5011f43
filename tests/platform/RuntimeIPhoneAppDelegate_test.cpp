#include "platform/RuntimeIPhoneAppDelegate.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "application/IniPlaces.h"
#include "dwzwriter/DwzWriter.h"
#include "host/Clock.h"
#include "platform/CRunView.h"
#include "runtime/CRun.h"
#include "runtime/PlayFixture.h"
#include "services/CIni.h"

namespace platform_RuntimeIPhoneAppDelegate_test {

namespace fs = std::filesystem;

namespace {

// Counts what it is told.
struct CountingSubscriber : IOSEventSubscriber {
    void applicationWillResignActive() override { log += "R"; }
    void applicationDidEnterBackground() override { log += "B"; }
    void applicationWillEnterForeground() override { log += "F"; }
    void applicationDidBecomeActive() override { log += "A"; }
    void applicationDidReceiveMemoryWarning() override { log += "M"; }
    void applicationWillTerminate() override { log += "T"; }
    std::string log;
};

// An application written by the data-file writer, launched by the delegate
// without a drawing surface, on a clock moved by hand, with its documents in
// a temporary folder.
struct Launched {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    ManualClock clock{100.0};
    fs::path docs;
    RuntimeIPhoneAppDelegate delegate;
    CRunApp* app = nullptr;

    explicit Launched(const dwzw::Application& a) : bytes(a.write()) {
        std::string tmpl = (fs::temp_directory_path() / "dwzdelegateXXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) docs = tmpl;
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        auto loaded = std::make_unique<CRunApp>();
        loaded->initWithFile(reader.get());
        if (!loaded->load()) return;
        loaded->setClock(&clock);
        loaded->setDocumentsFolder(docs.string());
        app = loaded.get();
        delegate.didFinishLaunching(std::move(loaded), nullptr, 640, 480);
    }
    ~Launched() {
        CIni::clearRegistryForTests();
        std::error_code ec;
        if (!docs.empty()) fs::remove_all(docs, ec);
    }
    CRunView& view() { return *delegate.runView(); }
    // One call of the frame clock, when it runs.
    bool tick() {
        clock.advance(1.0 / 60.0);
        return !view().bTimer || view().timerEntry();
    }
    // An INI file of the game with a change not yet written.
    std::shared_ptr<CIni> changedIni() {
        auto ini = CIni::getINIforFile(u"save.ini", iniPlacesOf(app));
        ini->writeValueToGroup(u"g", u"k", u"v");
        return ini;
    }
    bool iniWritten() const { return fs::exists(docs / "save.ini"); }
};

TEST(AppDelegate, LaunchStartsTheApplicationWithTheClockStopped) {
    Launched l(plainFrames(1));
    ASSERT_NE(l.app, nullptr);
    EXPECT_EQ(CRunApp::getRunApp(), l.app);
    EXPECT_EQ(l.app->appDelegate, &l.delegate);
    EXPECT_EQ(l.app->runView, l.delegate.runView());
    EXPECT_EQ(l.app->mainView, l.delegate.mainView());
    EXPECT_NE(l.app->run, nullptr) << "not started";
    EXPECT_FALSE(l.view().bTimer) << "the clock runs before the application is active";
    l.delegate.applicationDidBecomeActive();
    EXPECT_TRUE(l.view().bTimer);
    EXPECT_TRUE(l.app->run->appActive);
}

// Before a frame runs there is no object table: the files are saved and the
// clock stops, but no frame loop runs and nothing is paused.
TEST(AppDelegate, ResignBeforeAFrameRuns) {
    Launched l(plainFrames(1));
    ASSERT_NE(l.app, nullptr);
    CountingSubscriber s;
    l.delegate.registerForEvents(&s);
    l.delegate.applicationDidBecomeActive();
    auto ini = l.changedIni();
    l.delegate.applicationWillResignActive();
    EXPECT_TRUE(l.iniWritten());
    EXPECT_EQ(s.log, "AR");
    EXPECT_FALSE(l.view().bTimer);
    EXPECT_EQ(l.app->VBLCount, 0) << "a frame loop ran";
    EXPECT_EQ(l.app->run->rh2PauseCompteur, 0);
}

// While a frame runs: one more loop, the frame paused and inactive, the
// clock stopped; become-active undoes it, and pairs cancel out.
TEST(AppDelegate, ResignAndBecomeActiveWhileAFrameRuns) {
    Launched l(plainFrames(1));
    ASSERT_NE(l.app, nullptr);
    l.delegate.applicationDidBecomeActive();
    for (int i = 0; i < 3; i++) ASSERT_TRUE(l.tick());
    const int loops = l.app->run->rhLoopCount;
    l.delegate.applicationWillResignActive();
    EXPECT_EQ(l.app->run->rhLoopCount, loops + 1) << "one more frame loop";
    EXPECT_EQ(l.app->run->rh2PauseCompteur, 1);
    EXPECT_FALSE(l.app->run->appActive);
    EXPECT_FALSE(l.view().bTimer);
    // Ticks do not come while the clock is stopped.
    const int vbl = l.app->VBLCount;
    for (int i = 0; i < 5; i++) ASSERT_TRUE(l.tick());
    EXPECT_EQ(l.app->VBLCount, vbl);
    l.delegate.applicationWillResignActive();
    EXPECT_EQ(l.app->run->rh2PauseCompteur, 2) << "each resign is a pause level";
    l.delegate.applicationDidBecomeActive();
    l.delegate.applicationDidBecomeActive();
    EXPECT_EQ(l.app->run->rh2PauseCompteur, 0);
    EXPECT_TRUE(l.app->run->appActive);
    EXPECT_TRUE(l.view().bTimer);
    ASSERT_TRUE(l.tick());
    EXPECT_EQ(l.app->VBLCount, vbl + 1);
}

TEST(AppDelegate, BackgroundForegroundAndMemoryWarning) {
    Launched l(plainFrames(1));
    ASSERT_NE(l.app, nullptr);
    CountingSubscriber s, other;
    l.delegate.registerForEvents(&s);
    l.delegate.registerForEvents(&other);
    l.delegate.unregisterForEvents(&other);
    auto ini = l.changedIni();
    l.delegate.applicationDidEnterBackground();
    EXPECT_TRUE(l.iniWritten()) << "entering the background saves the files";
    l.delegate.applicationWillEnterForeground();
    l.delegate.applicationDidReceiveMemoryWarning();
    EXPECT_EQ(s.log, "BFM");
    EXPECT_EQ(other.log, "") << "an unregistered subscriber was told";
}

// Termination saves the files, ends and releases the application; later
// callbacks find nothing to do.
TEST(AppDelegate, TerminateReleasesTheApplication) {
    Launched l(plainFrames(1));
    ASSERT_NE(l.app, nullptr);
    CountingSubscriber s;
    l.delegate.registerForEvents(&s);
    l.delegate.applicationDidBecomeActive();
    ASSERT_TRUE(l.tick());
    auto ini = l.changedIni();
    l.delegate.applicationWillTerminate();
    EXPECT_TRUE(l.iniWritten());
    EXPECT_EQ(l.delegate.runApp, nullptr);
    EXPECT_EQ(l.delegate.application(), nullptr);
    EXPECT_EQ(CRunApp::getRunApp(), nullptr);
    EXPECT_EQ(l.view().app, nullptr);
    EXPECT_FALSE(l.view().bTimer);
    l.delegate.applicationWillResignActive();
    l.delegate.applicationDidBecomeActive();
    l.delegate.applicationDidReceiveMemoryWarning();
    l.delegate.applicationWillTerminate();
    EXPECT_EQ(s.log, "AT") << "callbacks after termination reached the subscribers";
    EXPECT_FALSE(l.view().bTimer);
}

// An application that ends inside a tick stays with the delegate (the run
// view does not own it) and no later callback reaches it.
TEST(AppDelegate, AnApplicationThatEndsItselfIsNotReachedAgain) {
    Launched l(plainFrames(1));
    ASSERT_NE(l.app, nullptr);
    l.delegate.applicationDidBecomeActive();
    ASSERT_TRUE(l.tick());
    l.app->run->rhQuit = -2;
    EXPECT_FALSE(l.view().timerEntry());
    EXPECT_EQ(l.delegate.application(), nullptr);
    EXPECT_NE(l.delegate.runApp, nullptr) << "released by the run view";
    EXPECT_EQ(CRunApp::getRunApp(), nullptr);
    // None of these may touch the ended application.
    l.delegate.applicationWillResignActive();
    l.delegate.applicationDidBecomeActive();
    l.delegate.applicationDidReceiveMemoryWarning();
    l.delegate.applicationWillTerminate();
    EXPECT_FALSE(l.view().bTimer) << "become-active restarted the clock of an ended application";
}

TEST(AppDelegateDeathTest, AnUncaughtExceptionIsLoggedWithItsStack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            installUncaughtExceptionHandler();
            try {
                throw std::runtime_error("boom");
            } catch (...) {
                std::terminate();
            }
        },
        "CRASH: boom\n(.|\n)*Stack Trace: .+");
}

}  // namespace

}  // namespace platform_RuntimeIPhoneAppDelegate_test
