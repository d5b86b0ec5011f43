#pragma once
// The application delegate: launches the top-level application with its
// views, and carries the window's activity changes (resign active,
// background, foreground, active, memory warning, termination) to the frame
// runtime, the OpenAL player, the frame clock and the registered
// subscribers.
//
// The delegate owns the application. When the application ends by itself
// inside a tick, the delegate keeps the ended object (its owner may still
// read it) but every later callback finds no application and does nothing.
#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "platform/CIAdViewController.h"
#include "platform/CRunViewController.h"
#include "platform/MainViewController.h"

class GLContext;

// An object told of the platform's events; each call does nothing unless
// the subscriber overrides it.
class IOSEventSubscriber {
public:
    virtual ~IOSEventSubscriber() = default;
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationDidReceiveMemoryWarning() {}
    virtual void applicationWillTerminate() {}
};

// Logs "CRASH: %@" with the exception and "Stack Trace: %@" with the call
// stack, then ends the process.
[[noreturn]] void handleUncaughtException();
// Installs handleUncaughtException for exceptions nobody catches.
void installUncaughtExceptionHandler();
// The "Stack Trace: %@" text of the calling stack: one frame a line.
std::string callStackSymbols();

class RuntimeIPhoneAppDelegate {
public:
    RuntimeIPhoneAppDelegate() = default;
    ~RuntimeIPhoneAppDelegate();
    RuntimeIPhoneAppDelegate(const RuntimeIPhoneAppDelegate&) = delete;
    RuntimeIPhoneAppDelegate& operator=(const RuntimeIPhoneAppDelegate&) = delete;

    // application:didFinishLaunchingWithOptions: with an application the
    // host has already loaded (a file that does not load is refused before
    // any window opens). Makes it the current application, builds the main
    // view (windowWidth x windowHeight points) and the run view over the
    // surface (null: no drawing), and starts the application. The clock
    // stays stopped until applicationDidBecomeActive.
    bool didFinishLaunching(std::unique_ptr<CRunApp> app, GLContext* surface, double windowWidth, double windowHeight);
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationDidReceiveMemoryWarning();
    // Saves the INI files, ends the frame and the application, releases it.
    void applicationWillTerminate();
    // The application's mask with portrait always added.
    int supportedInterfaceOrientationsForWindow() const;

    // The application while it plays: null before launch, after it ended
    // and after termination.
    CRunApp* application() const { return appEnded ? nullptr : runApp.get(); }
    CRunView* runView() const { return runViewController ? runViewController->view() : nullptr; }
    MainView* mainView() const { return mainViewController ? mainViewController->view() : nullptr; }

    void registerForEvents(IOSEventSubscriber* subscriber);
    void unregisterForEvents(IOSEventSubscriber* subscriber);

    std::unique_ptr<CRunApp> runApp;
    // Set when the application ended inside a tick.
    bool appEnded = false;
    std::unique_ptr<MainViewController> mainViewController;
    std::unique_ptr<CRunViewController> runViewController;
    // The ad banner's controller, when the application asks for one.
    std::unique_ptr<CIAdViewController> adController;
    std::vector<IOSEventSubscriber*> eventSubscribers;

private:
    template <typename Call>
    void forward(Call call);
};
