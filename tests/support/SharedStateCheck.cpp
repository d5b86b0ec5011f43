// Every test leaves the process as it found it: the clipboard, the devices
// and services installed, the audio output, the current application, the
// screen's size, the array bound, the shaders' folder, the environment, the working folder and
// the umask. A test that changes one of them and does not put it back fails
// here, whatever order the tests run in, and the state is put back so that
// the tests after it start from the same process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "extensions/QxArrayData.h"
#include "graphics/CShader.h"
#include "host/Accelerometer.h"
#include "host/AudioDevice.h"
#include "host/Clipboard.h"
#include "host/Display.h"
#include "host/GameControllers.h"
#include "host/NetworkReachability.h"
#include "services/Log.h"

extern char** environ;

namespace support_SharedStateCheck {

namespace {

std::vector<std::string> environment() {
    std::vector<std::string> vars;
    for (char** e = environ; e != nullptr && *e != nullptr; e++) vars.emplace_back(*e);
    std::sort(vars.begin(), vars.end());
    return vars;
}

void setEnvironment(const std::vector<std::string>& vars) {
    for (const std::string& v : environment()) unsetenv(v.substr(0, v.find('=')).c_str());
    for (const std::string& v : vars) {
        size_t eq = v.find('=');
        setenv(v.substr(0, eq).c_str(), eq == std::string::npos ? "" : v.substr(eq + 1).c_str(), 1);
    }
}

mode_t currentUmask() {
    mode_t m = umask(0);
    umask(m);
    return m;
}

bool logSinkInstalled() {
    LogSink sink = setLogSink(nullptr);
    bool installed = static_cast<bool>(sink);
    setLogSink(std::move(sink));
    return installed;
}

std::string quoted(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "nothing"; }

struct State {
    std::optional<std::string> clipboardText;
    const Clipboard* clipboard = nullptr;
    const GameControllers* controllers = nullptr;
    const Accelerometer* accelerometer = nullptr;
    const ReachabilityService* reachability = nullptr;
    AudioOutput audio = AudioOutput::Silent;
    const CRunApp* runApp = nullptr;
    int screenWidth = 0, screenHeight = 0;
    double screenScale = 0;
    bool idleTimerDisabled = false;
    uint64_t arrayLimit = 0;
    std::string shaderFolder;
    bool logSink = false;
    std::vector<std::string> environment;
    std::string folder;
    mode_t umask = 0;

    static State now() {
        State s;
        s.clipboardText = memoryClipboard().text();
        s.clipboard = &systemClipboard();
        s.controllers = &systemGameControllers();
        s.accelerometer = &systemAccelerometer();
        s.reachability = &reachabilityService();
        s.audio = audioOutput();
        s.runApp = CRunApp::getRunApp();
        CRunApp::getScreenSizePixels(s.screenWidth, s.screenHeight, s.screenScale);
        s.idleTimerDisabled = idleTimer().disabled();
        s.arrayLimit = QxArrayData::memoryLimit();
        s.shaderFolder = CShader::bundlePath();
        s.logSink = logSinkInstalled();
        s.environment = support_SharedStateCheck::environment();
        std::error_code ec;
        s.folder = std::filesystem::current_path(ec).string();
        s.umask = currentUmask();
        return s;
    }

    std::string screenText() const {
        std::ostringstream s;
        s << screenWidth << " x " << screenHeight << " pixels at scale " << screenScale;
        return s.str();
    }

    // What differs from `before`, one line each.
    std::vector<std::string> changesFrom(const State& before) const {
        std::vector<std::string> d;
        if (clipboardText != before.clipboardText)
            d.push_back("the in-memory clipboard holds " + quoted(clipboardText) + " (it held " +
                        quoted(before.clipboardText) + ")");
        if (clipboard != before.clipboard) d.push_back("another clipboard is installed");
        if (controllers != before.controllers) d.push_back("other game controllers are installed");
        if (accelerometer != before.accelerometer) d.push_back("another accelerometer is installed");
        if (reachability != before.reachability) d.push_back("another reachability service is installed");
        if (audio != before.audio) d.push_back("the audio output was changed");
        if (runApp != before.runApp) d.push_back("the current application was changed");
        if (screenWidth != before.screenWidth || screenHeight != before.screenHeight ||
            screenScale != before.screenScale)
            d.push_back("the screen is " + screenText() + " (it was " + before.screenText() + ")");
        if (idleTimerDisabled != before.idleTimerDisabled) d.push_back("the idle timer was changed");
        if (arrayLimit != before.arrayLimit) d.push_back("the arrays' memory bound was changed");
        if (shaderFolder != before.shaderFolder)
            d.push_back("the shaders' folder is " + shaderFolder + " (it was " + before.shaderFolder + ")");
        if (logSink != before.logSink) d.push_back("a log sink was left installed or removed");
        if (environment != before.environment) {
            for (const std::string& v : environment)
                if (!std::binary_search(before.environment.begin(), before.environment.end(), v))
                    d.push_back("the environment holds " + v);
            for (const std::string& v : before.environment)
                if (!std::binary_search(environment.begin(), environment.end(), v))
                    d.push_back("the environment lost " + v);
        }
        if (folder != before.folder) d.push_back("the working folder is " + folder + " (it was " + before.folder + ")");
        if (umask != before.umask) d.push_back("the umask was changed");
        return d;
    }

    // Puts back what can be put back from here.
    void restore() const {
        if (clipboardText)
            memoryClipboard().setText(*clipboardText);
        else
            memoryClipboard().clear();
        setAudioOutput(audio);
        CRunApp::setScreenSizePixels(screenWidth, screenHeight, screenScale);
        idleTimer().setDisabled(idleTimerDisabled);
        setEnvironment(environment);
        std::error_code ec;
        std::filesystem::current_path(folder, ec);
        ::umask(umask);
    }
};

class SharedStateCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { before_ = State::now(); }
    void OnTestEnd(const testing::TestInfo&) override {
        const std::vector<std::string> changes = State::now().changesFrom(before_);
        if (changes.empty()) return;
        std::string text = "the test left the process changed:";
        for (const std::string& c : changes) text += "\n  " + c;
        ADD_FAILURE() << text;
        before_.restore();
    }
    State before_;
};

// GoogleTest tells its listeners of a test's end in the reverse order of
// their appending. The check is appended after every printer, once the flags
// have chosen them (an environment is set up then), so that a change it finds
// fails the test before a printer reports the test's result.
class InstallSharedStateCheck : public testing::Environment {
    void SetUp() override {
        if (installed_) return;
        installed_ = true;
        testing::UnitTest::GetInstance()->listeners().Append(new SharedStateCheck);
    }
    bool installed_ = false;
};

[[maybe_unused]] testing::Environment* const installer = testing::AddGlobalTestEnvironment(new InstallSharedStateCheck);

}  // namespace

}  // namespace support_SharedStateCheck
