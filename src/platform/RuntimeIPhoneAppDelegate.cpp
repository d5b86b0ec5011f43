/*
 * Drives the application through its life in the window, from launch through pauses and
 * resumptions to its end, and logs a report if the process dies of an uncaught exception. Launch
 * links the application, its controllers and the views by raw pointers, so creation and teardown
 * follow a strict order. Later callbacks first ask application(), which is null once the
 * application has ended, and then pass the event to the runtime, the sound player, the clock and
 * the subscribers in an order that differs from event to event.
 */
#include "platform/RuntimeIPhoneAppDelegate.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "extensions/CExtension.h"
#include "platform/CALPlayer.h"
#include "runtime/CRun.h"
#include "services/CIni.h"
#include "services/Log.h"

std::string callStackSymbols() {
    // Deeper stacks are cut at 64 frames.
    void* frames[64];
    int n = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, n);
    std::string text;
    for (int i = 0; i < n; i++) {
        text += symbols != nullptr ? symbols[i] : "?";
        text += '\n';
    }
    // backtrace_symbols returns one allocated block that holds the strings too, so a single free
    // releases everything. It may be null, in which case each frame was written as "?" and the
    // free does nothing.
    std::free(symbols);
    return text;
}

void handleUncaughtException() {
    std::string description = "unknown exception";
    // Inside a terminate handler the pending exception can be read only by throwing it again and
    // catching it by type. The pointer is null when std::terminate was reached with no exception
    // in flight.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            description = x.what();
        } catch (...) {
            description = "non-standard exception";
        }
    } else {
        description = "terminate called without an exception";
    }
    Log("CRASH: %s", description.c_str());
    Log("Stack Trace: %s", callStackSymbols().c_str());
    // A terminate handler must not return.
    std::abort();
}

void installUncaughtExceptionHandler() { std::set_terminate(handleUncaughtException); }

RuntimeIPhoneAppDelegate::~RuntimeIPhoneAppDelegate() {
    // The views go before the application they show.
    if (runApp && !appEnded) runApp->endApplication();
    // The application's pointer to the ad controller is cleared before that controller is
    // destroyed. The application itself goes last because the view controllers were built over its
    // raw pointer.
    if (runApp) runApp->iAdViewController = nullptr;
    adController.reset();
    runViewController.reset();
    mainViewController.reset();
    runApp.reset();
}

template <typename Call>
void RuntimeIPhoneAppDelegate::forward(Call call) {
    // The count is taken once, so a subscriber added during a call waits for the next event. The
    // second bound covers removals, and indexing stays valid if the vector reallocates, which
    // iterators would not.
    size_t n = eventSubscribers.size();
    for (size_t i = 0; i < n && i < eventSubscribers.size(); i++) call(*eventSubscribers[i]);
}

void RuntimeIPhoneAppDelegate::registerForEvents(IOSEventSubscriber* subscriber) {
    // The pointer is not owned: a subscriber must unregister before it is destroyed. Registering
    // twice delivers each event twice, and each unregistration removes one entry.
    eventSubscribers.push_back(subscriber);
}

void RuntimeIPhoneAppDelegate::unregisterForEvents(IOSEventSubscriber* subscriber) {
    auto it = std::find(eventSubscribers.begin(), eventSubscribers.end(), subscriber);
    if (it != eventSubscribers.end()) eventSubscribers.erase(it);
}

bool RuntimeIPhoneAppDelegate::didFinishLaunching(std::unique_ptr<CRunApp> app, GLContext* surface, double windowWidth,
                                                  double windowHeight) {
    installUncaughtExceptionHandler();
    // Ownership moves in before anything else is built, since both controllers take their pointer
    // from runApp.
    runApp = std::move(app);
    appEnded = false;
    CRunApp::setRunApp(runApp.get());
    runApp->appDelegate = this;
    mainViewController = std::make_unique<MainViewController>(runApp.get());
    runViewController = std::make_unique<CRunViewController>(runApp.get());
    MainView* main = mainViewController->loadView();
    // On the desktop the main view is the window, whatever the screen.
    main->screenRect = CScreenRect{0, 0, windowWidth, windowHeight};
    CRunView* view = runViewController->loadView(surface);
    main->addSubview(view);
    runApp->setMainViewController(mainViewController.get());
    adController = makeAdBannerController(runApp.get());
    runApp->iAdViewController = adController.get();
    // The run view tells of an end inside a tick: later callbacks must not
    // reach the ended application.
    view->applicationEnded = [this](CRunApp*) { appEnded = true; };
    // Started only after applicationEnded is set, so an end reported during start-up is recorded
    // too.
    view->initApplication();
    main->layoutSubviews();
    return true;
}

void RuntimeIPhoneAppDelegate::applicationWillResignActive() {
    CRunApp* app = application();
    if (app == nullptr || !app->run) return;
    CIni::saveAllOpenINIfiles();
    forward([](IOSEventSubscriber& s) { s.applicationWillResignActive(); });
    CRun* run = app->run.get();
    // With no objects in the frame there is nothing to pause, but the timer below is still
    // stopped.
    if (!run->rhObjectList.empty()) {
        if (app->iOSObject != nullptr) run->callEventExtension(app->iOSObject, 2, 0);
        // One more pass runs after event 2 is raised and before pause2(), so the frame can react
        // while still active; the draw then shows that last state.
        run->doRunLoop();
        if (CRunView* view = runView()) view->drawNoUpdate();
        run->appActive = false;
        run->pause2();
        if (app->ALPlayer) app->ALPlayer->beginInterruption();
    }
    if (CRunView* view = runView()) view->pauseTimer();
}

void RuntimeIPhoneAppDelegate::applicationDidEnterBackground() {
    CRunApp* app = application();
    if (app == nullptr || !app->run) return;
    CIni::saveAllOpenINIfiles();
    forward([](IOSEventSubscriber& s) { s.applicationDidEnterBackground(); });
}

void RuntimeIPhoneAppDelegate::applicationWillEnterForeground() {
    CRunApp* app = application();
    if (app == nullptr || !app->run) return;
    forward([](IOSEventSubscriber& s) { s.applicationWillEnterForeground(); });
}

void RuntimeIPhoneAppDelegate::applicationDidBecomeActive() {
    CRunApp* app = application();
    if (app == nullptr) return;
    // This also runs on the first activation after launch, and after a resign that skipped
    // pause2() because the object list was empty, so a resume need not follow a pause. Sound is
    // restored before the runtime continues, and event 1 is raised once the frame is active again.
    if (app->run) {
        if (app->ALPlayer) {
            app->ALPlayer->endInterruption();
            app->ALPlayer->resetSources();
        }
        app->run->resume2();
        app->run->appActive = true;
        if (app->iOSObject != nullptr) app->run->callEventExtension(app->iOSObject, 1, 0);
    }
    // Outside the test above: the clock restarts even when no frame runtime exists.
    if (CRunView* view = runView()) view->resumeTimer();
    forward([](IOSEventSubscriber& s) { s.applicationDidBecomeActive(); });
}

void RuntimeIPhoneAppDelegate::applicationDidReceiveMemoryWarning() {
    CRunApp* app = application();
    if (app == nullptr || !app->run) return;
    forward([](IOSEventSubscriber& s) { s.applicationDidReceiveMemoryWarning(); });
    if (app->iOSObject != nullptr) app->run->callEventExtension(app->iOSObject, 3, 0);
    // Caches are cleaned after subscribers and event 3 have had their turn to let go of things.
    app->cleanMemory();
}

void RuntimeIPhoneAppDelegate::applicationWillTerminate() {
    CRunApp* app = application();
    if (app == nullptr) return;
    CIni::saveAllOpenINIfiles();
    forward([](IOSEventSubscriber& s) { s.applicationWillTerminate(); });
    // The running frame is ended before the application that holds it.
    if (app->run && !app->run->rhObjectList.empty()) app->run->killRunLoop(0, false);
    app->endApplication();
    appEnded = true;
    // The views keep no pointer to the application once it is released.
    if (CRunView* view = runView()) view->forgetApplication();
    runApp.reset();
}

int RuntimeIPhoneAppDelegate::supportedInterfaceOrientationsForWindow() const {
    int mask = runApp ? runApp->supportedOrientations() : 0;
    // Bit 1 has the value 2: a mask of 24 becomes 26, and without an application the answer is 2.
    return mask | (1 << 1);
}
