// dwzrun: plays a data file headless for a number of ticks on a clock moved
// by hand, applies an input script and writes a JSON Lines trace (test
// support).
//
//   dwzrun FILE --ticks N [--input SCRIPT] [--trace OUT.jsonl] [--png OUT.png] [--wav OUT.wav] [--documents DIR]
//
// Exit status: 0 when it ran, 1 when the file could not be loaded, 2 for a
// bad command line or input script, 3 when an output could not be written.
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "InputScript.h"
#include "SoundRecording.h"
#include "Trace.h"
#include "application/CRunApp.h"
#include "application/DataFileProblem.h"
#include "graphics/PngFile.h"
#include "host/Accelerometer.h"
#include "host/AudioDevice.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "host/GameControllers.h"
#include "platform/CALPlayer.h"
#include "platform/CAlertView.h"
#include "platform/CJoystick.h"
#include "platform/CRunView.h"
#include "platform/ModalInput.h"
#include "platform/RuntimeIPhoneAppDelegate.h"
#include "platform/TextInputRouter.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

namespace {
constexpr int EXIT_NOT_LOADED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_OUTPUT = 3;

constexpr const char* USAGE =
    "usage: dwzrun FILE --ticks N [--input SCRIPT] [--trace OUT.jsonl] [--png OUT.png] [--wav OUT.wav]\n"
    "              [--documents DIR]\n";
constexpr const char* HELP =
    "Plays the game data file FILE headless for N ticks of its frame rate on a\n"
    "clock moved by hand; its sound is heard only through --wav.\n"
    "  --input SCRIPT     input events, one a line: TICK KIND ARGS...\n"
    "                     (touch-began ID X Y [TAPS] (TAPS 2: a double tap's second),\n"
    "                     touch-moved|touch-ended|touch-cancelled ID X Y,\n"
    "                     joystick BITS (the keyboard's), accelerometer X Y Z (in g),\n"
    "                     controller-added ID LAYOUT (0 none, 1 standard, 2 extended),\n"
    "                     controller-removed ID, controller-button ID BUTTON DOWN\n"
    "                     (BUTTON 6: start, the pause button),\n"
    "                     controller-axis ID AXIS VALUE (-1 to 1; SDL's numbering),\n"
    "                     quit CODE PARAM, scroll X Y: centre the\n"
    "                     display on the frame point X Y, answer N: the N-th button\n"
    "                     of the question shown, 0 cancels, stall MS: the clock\n"
    "                     moves MS more milliseconds in that tick, text \"STRING\":\n"
    "                     typed into the alert's text field, else the game's edit\n"
    "                     box that has the keyboard (\\t next field, \\b\n"
    "                     delete, \\n return, \\e escape, \\\" and \\\\), modal-input\n"
    "                     STYLE N: ask for a text (0), a number (1) or a name and\n"
    "                     password (2); OK copies the text to global string N;\n"
    "                     resign-active, become-active: the application's activity\n"
    "                     (inactive, the clock stops and ticks play nothing),\n"
    "                     terminate: the application ends and the run stops);\n"
    "                     '#' starts a comment\n"
    "  --trace OUT.jsonl  one JSON object per tick: state, frame, quit code, globals, objects,\n"
    "                     window (its place in the frame), modalInput (the input\n"
    "                     alert's answer: button, text, password masked)\n"
    "  --png OUT.png      the last picture drawn\n"
    "  --wav OUT.wav      everything the run played: 16-bit stereo at 44100 Hz,\n"
    "                     one frame period rendered after each tick\n"
    "  --documents DIR    the game's documents folder\n"
    "Exit status: 0 it ran, 1 the file cannot be played, 2 bad command line or\n"
    "input script, 3 an output cannot be written.\n";

// The input alert the script asked for (test support: nothing in the
// player asks yet) and what it answered. Its OK button copies the text to a
// global string; the trace shows the answer with the password masked.
struct ScriptedInput : CAlertViewDelegate {
    CRunApp* app = nullptr;
    // Owned here; a new request replaces the alert and destroys the one before.
    std::unique_ptr<ModalInput> alert;
    int globalString = 0;
    nlohmann::json answer;  // null until answered

    // Style 1 asks for a number, 2 for a name and password, and the rest falls to plain text; the
    // parser lets only 0 to 2 through. This object is the alert's delegate, so the click comes
    // back to it. The last answer is kept while the new alert is open.
    void ask(int style, int global) {
        globalString = global;
        const std::u16string cancel = u"Cancel", ok = u"OK";
        alert = style == 1   ? ModalInput::initNumberWithTitle(u"Enter a number", u"", this, cancel, ok)
                : style == 2 ? ModalInput::initNamePasswordWithTitle(u"Log in", u"", this, cancel, ok)
                             : ModalInput::initStringWithTitle(u"Enter a text", u"", this, cancel, ok);
        if (alert) alert->show();
    }
    void alertViewClickedButtonAtIndex(CAlertView* a, int index) override {
        // A click of an alert other than the one held is ignored, as its text is not the one read
        // below.
        if (a != alert.get()) return;
        // Whatever is not the cancel button accepts. The global string changes only then, but the
        // answer is recorded in both cases.
        bool accepted = index != alert->cancelButtonIndex;
        if (accepted && app != nullptr) app->setGlobalStringAt(globalString, alert->text());
        // The JSON library makes an object of a list of pairs that begin with a string. The mask
        // has eight stars whatever the password's length, so it tells only whether there was one.
        answer = {{"button", index},
                  {"text", toUtf8(alert->text())},
                  {"password", alert->password().empty() ? "" : "********"}};
    }
    ~ScriptedInput() override {
        // The alert outlives this body, as members are destroyed after it; unhooked, it cannot
        // call back into an object that is going away.
        if (alert) alert->delegate = nullptr;
    }
};

int usage(const std::string& problem) {
    std::fprintf(stderr, "dwzrun: %s\n%s", problem.c_str(), USAGE);
    return EXIT_USAGE;
}

// The scripted input devices: an accelerometer that reads what the script
// says, and game controllers made through SDL's virtual joysticks (SDL's
// controller layer starts with the first one).
struct ScriptedDevices {
    ScriptedAccelerometer accelerometer;
    std::unique_ptr<SDLGameControllers> controllers;
    std::map<int, std::unique_ptr<VirtualGamepad>> pads;
    // What is registered is a pointer to this object's own member, which is why the object must
    // outlive its users and cannot be copied.
    ScriptedDevices() { setSystemAccelerometer(&accelerometer); }
    ~ScriptedDevices() {
        // Both registrations go before the objects they point to, so that nobody can look up a
        // device that is already destroyed.
        setSystemAccelerometer(nullptr);
        setSystemGameControllers(nullptr);
        pads.clear();
    }
    ScriptedDevices(const ScriptedDevices&) = delete;
    ScriptedDevices& operator=(const ScriptedDevices&) = delete;
};

// The parser has checked the numbers, so the casts lose nothing. What cannot be done is told on
// stderr with its tick and the run goes on, with the exit status unchanged.
void applyController(const InputEvent& e, ScriptedDevices& devices) {
    const std::string& k = e.kind;
    int id = static_cast<int>(e.args[0]);
    auto pad = devices.pads.find(id);
    if (k == "controller-added") {
        if (pad != devices.pads.end()) {
            std::fprintf(stderr, "dwzrun: tick %d: controller %d is already connected\n", e.tick, id);
            return;
        }
        // Made on first use and kept for the run, also when the last pad is removed; registered
        // before the pad is attached.
        if (!devices.controllers) {
            devices.controllers = std::make_unique<SDLGameControllers>(true);
            setSystemGameControllers(devices.controllers.get());
        }
        std::string error;
        auto made = VirtualGamepad::attach(static_cast<GamepadProfile>(static_cast<int>(e.args[1])), &error);
        if (!made)
            std::fprintf(stderr, "dwzrun: tick %d: cannot make controller %d: %s\n", e.tick, id, error.c_str());
        else
            devices.pads[id] = std::move(made);
        return;
    }
    // The remaining kinds need a connected pad; a removed number counts as unknown until it is
    // added again.
    if (pad == devices.pads.end()) {
        std::fprintf(stderr, "dwzrun: tick %d: no controller %d is connected\n", e.tick, id);
        return;
    }
    // Stays true for a removal, which has no second argument: the message below reads args[1].
    // After the erase `pad` must not be used.
    bool ok = true;
    if (k == "controller-removed")
        devices.pads.erase(pad);
    else if (k == "controller-button")
        ok = pad->second->setButton(static_cast<int>(e.args[1]), e.args[2] != 0);
    else if (k == "controller-axis")
        ok = pad->second->setAxis(static_cast<int>(e.args[1]), e.args[2]);
    if (!ok)
        std::fprintf(stderr, "dwzrun: tick %d: controller %d has no %s %d\n", e.tick, id,
                     k == "controller-button" ? "button" : "axis", static_cast<int>(e.args[1]));
}

// Carries out one event by handing it to the device, view or application it concerns; the argument
// counts and ranges were settled by the parser, so required arguments are indexed without tests.
// The three activity kinds match no branch here: applyActivity takes them in a second pass over
// the tick, so they come after the tick's other events whatever the order of the lines.
void apply(const InputEvent& e, CRunApp& app, CRunView& view, ManualClock& clock, ScriptedDevices& devices,
           ScriptedInput& scripted) {
    const std::string& k = e.kind;
    if (k.rfind("controller-", 0) == 0) {
        applyController(e, devices);
    } else if (k == "accelerometer") {
        devices.accelerometer.setSample({e.args[0], e.args[1], e.args[2]});
    } else if (k == "stall") {
        // The script counts in milliseconds and the clock in seconds: 250 moves it 0.25. This
        // comes on top of the tick's own step.
        clock.advance(e.args[0] / 1000.0);
    } else if (k == "joystick") {
        // The value replaces all bits, so what is to stay pressed must be given again; 0 releases
        // everything.
        if (app.joystickGamepad) app.joystickGamepad->bits = static_cast<int>(e.args[0]);
    } else if (k.rfind("touch-", 0) == 0) {
        // The view replays the touch at the tick, as the platform's would be.
        using P = CRunView::TouchPhase;
        P phase = k == "touch-began"   ? P::Began
                  : k == "touch-moved" ? P::Moved
                  : k == "touch-ended" ? P::Ended
                                       : P::Cancelled;
        const int taps = e.args.size() > 3 ? static_cast<int>(e.args[3]) : 1;
        view.fingerTouch(phase, static_cast<int>(e.args[0]), e.args[1], e.args[2], taps);
    } else if (k == "quit") {
        if (app.run) {
            app.run->rhQuit = static_cast<int16_t>(e.args[0]);
            app.run->rhQuitParam = static_cast<int32_t>(e.args[1]);
        }
    } else if (k == "scroll") {
        if (app.run) app.run->setDisplay(static_cast<int>(e.args[0]), static_cast<int>(e.args[1]), -1, 3);
    } else if (k == "answer") {
        if (!CAlertView::answerFrontmost(static_cast<int>(e.args[0])))
            std::fprintf(stderr, "dwzrun: tick %d: no question or alert takes answer %d\n", e.tick,
                         static_cast<int>(e.args[0]));
    } else if (k == "text") {
        // As the window types: into the alert in front, else the game's text
        // field that has the keyboard. Not echoed: it may be a password.
        TextInputRouter typing([&app] { return &app; });
        // Asked first so that text nobody takes is reported with its tick and not lost in silence.
        if (typing.takesText())
            typing.typeString(e.text);
        else
            std::fprintf(stderr, "dwzrun: tick %d: no text field takes the text\n", e.tick);
    } else if (k == "modal-input") {
        // Set before the question is asked, as the click handler stores the text through it.
        scripted.app = &app;
        scripted.ask(static_cast<int>(e.args[0]), static_cast<int>(e.args[1]));
    }
    // The script refuses the kinds the player does not act on.
}

// The activity kinds of a tick, in their lines' order, through the same
// delegate calls the window makes; true once the application terminated (the
// run stops there: there is no application left to play or trace).
bool applyActivity(const std::vector<InputEvent>& input, int tick, RuntimeIPhoneAppDelegate& delegate) {
    // Walks the whole list each tick, apart from the main loop's position in it, which has already
    // moved past these events. A `terminate` returns at once, so later lines of its tick do
    // nothing.
    for (const InputEvent& e : input) {
        if (e.tick != tick) continue;
        if (e.kind == "resign-active") delegate.applicationWillResignActive();
        if (e.kind == "become-active") delegate.applicationDidBecomeActive();
        if (e.kind == "terminate") {
            delegate.applicationWillTerminate();
            return true;
        }
    }
    return false;
}

// Why a file cannot be written at that path, found before playing; empty
// when it can be tried.
std::string outputProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "it is a folder";
    fs::path folder = fs::path(path).parent_path();
    // A bare file name such as `out.png` has an empty parent, which stands for the current folder.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return "no folder " + folder.string();
    if (access(folder.c_str(), W_OK) != 0) return "folder " + folder.string() + ": " + std::strerror(errno);
    return std::string();
}

// The picture drawn last, from the renderer's screen framebuffer, rows
// top-down; false with *error set when none can be read.
bool readPicture(CRunView& view, GLContext& gl, int* width, int* height, std::vector<uint8_t>* rows,
                 std::string* error) {
    if (!view.renderer || !gl.makeCurrent()) {
        *error = "no renderer to read the picture from";
        return false;
    }
    // The read takes from the framebuffer bound here, and an incomplete one would give an error
    // and no pixels.
    renderer_bind_main_framebuffer(view.renderer.get());
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char text[64];
        std::snprintf(text, sizeof text, "the picture's framebuffer is incomplete (0x%04X)", status);
        *error = text;
        return false;
    }
    int w = gl.drawableWidth(), h = gl.drawableHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        char text[64];
        std::snprintf(text, sizeof text, "reading the picture failed (GL error 0x%04X)", e);
        *error = text;
        return false;
    }
    // GL rows run bottom-up.
    rows->assign(pixels.size(), 0);
    // Bytes of one row. With 3 rows, output row 0 comes from GL row 3 - 1 - 0 = 2, row 1 from 1
    // and row 2 from 0.
    size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; y++)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * stride), stride,
                    rows->begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride));
    *width = w;
    *height = h;
    return true;
}

// The trace file, written line by line; the first failure says why.
class TraceFile {
public:
    bool open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "w");
        if (file_ == nullptr) error_ = std::strerror(errno);
        return file_ != nullptr;
    }
    bool isOpen() const { return file_ != nullptr; }
    // Needs an open file. errno is cleared first because a stdio failure need not set it, and
    // failed() must not report an older error.
    bool write(const std::string& line) {
        errno = 0;
        if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) return failed();
        return true;
    }
    // Buffered lines may fail only when they are flushed, so the flush is tested by itself and the
    // file is closed in either case. A file never opened, or already closed, counts as good.
    bool close() {
        if (file_ == nullptr) return true;
        errno = 0;
        bool ok = std::fflush(file_) == 0;
        if (!ok) failed();
        int closed = std::fclose(file_);
        file_ = nullptr;
        if (ok && closed != 0) return failed();
        return ok;
    }
    ~TraceFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    const std::string& error() const { return error_; }

private:
    bool failed() {
        if (error_.empty()) error_ = errno != 0 ? std::strerror(errno) : "write error";
        return false;
    }
    std::FILE* file_ = nullptr;
    std::string error_;
};
}  // namespace

int main(int argc, char** argv) {
    std::string file, inputPath, tracePath, pngPath, wavPath, documents;
    // -1 stands for not given; 0 is a valid count, which loads the file and plays nothing.
    long ticks = -1;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            std::fputs(HELP, stdout);
            return 0;
        }
        // Where the option's value goes. `--ticks` is null here though it takes a value, since it
        // is a number and parsed below.
        std::string* value = a == "--ticks"       ? nullptr
                             : a == "--input"     ? &inputPath
                             : a == "--trace"     ? &tracePath
                             : a == "--png"       ? &pngPath
                             : a == "--wav"       ? &wavPath
                             : a == "--documents" ? &documents
                                                  : nullptr;
        bool takesValue = value != nullptr || a == "--ticks";
        if (takesValue) {
            if (i + 1 >= argc) return usage(a + " needs a value");
            std::string v = argv[++i];
            if (value != nullptr) {
                *value = v;
                continue;
            }
            char* end = nullptr;
            ticks = std::strtol(v.c_str(), &end, 10);
            // An empty string leaves `end` at a zero byte and would pass as 0, hence its own test.
            // The upper bound refuses overflow, and lets the count fit the loop's int.
            if (v.empty() || *end != '\0' || ticks < 0 || ticks > 100000000L)
                return usage("--ticks takes a number from 0 to 100000000, not '" + v + "'");
        } else if (file.empty() && a.rfind("-", 0) != 0) {
            file = a;
        } else if (a.rfind("-", 0) == 0) {
            return usage("unknown option " + a);
        } else {
            return usage("one data file only ('" + file + "', then '" + a + "')");
        }
    }
    if (file.empty()) return usage("no data file given");
    if (ticks < 0) return usage("no --ticks given");

    std::vector<InputEvent> input;
    if (!inputPath.empty()) {
        std::error_code ec;
        // A folder can open as a stream on Linux and then read as empty, which would pass for a
        // script without events.
        if (std::filesystem::is_directory(inputPath, ec)) {
            std::fprintf(stderr, "dwzrun: cannot read input script %s: it is a folder\n", inputPath.c_str());
            return EXIT_USAGE;
        }
        std::ifstream in(inputPath);
        if (!in) {
            std::fprintf(stderr, "dwzrun: cannot read input script %s: %s\n", inputPath.c_str(), std::strerror(errno));
            return EXIT_USAGE;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!parseInputScript(text.str(), &input, &error)) {
            std::fprintf(stderr, "dwzrun: %s: %s\n", inputPath.c_str(), error.c_str());
            return EXIT_USAGE;
        }
    }
    // Picture and sound are only checked here and written after the run; the trace is opened
    // before it because it grows tick by tick.
    if (!pngPath.empty()) {
        std::string problem = outputProblem(pngPath);
        if (!problem.empty()) {
            std::fprintf(stderr, "dwzrun: cannot write picture %s: %s\n", pngPath.c_str(), problem.c_str());
            return EXIT_OUTPUT;
        }
    }
    if (!wavPath.empty()) {
        std::string problem = outputProblem(wavPath);
        if (!problem.empty()) {
            std::fprintf(stderr, "dwzrun: cannot write sound %s: %s\n", wavPath.c_str(), problem.c_str());
            return EXIT_OUTPUT;
        }
    }
    TraceFile trace;
    if (!tracePath.empty() && !trace.open(tracePath)) {
        std::fprintf(stderr, "dwzrun: cannot write trace %s: %s\n", tracePath.c_str(), trace.error().c_str());
        return EXIT_OUTPUT;
    }

    // Before the application: its devices find these when they are made.
    ScriptedDevices devices;
    // The sound is rendered by hand only when it is asked for.
    setAudioOutput(wavPath.empty() ? AudioOutput::Silent : AudioOutput::Loopback);
    auto loaded = std::make_unique<CRunApp>();
    CRunApp* app = loaded.get();
    app->initWithPath(file);
    CRunApp::setRunApp(app);
    if (!documents.empty()) app->setDocumentsFolder(documents);
    // On failure the global pointer is cleared before `loaded` destroys the application at the
    // return, or it would point to a dead object.
    if (std::string problem = loadDataFile(*app); !problem.empty()) {
        CRunApp::setRunApp(nullptr);
        std::fprintf(stderr, "dwzrun: cannot play %s: %s\n", file.c_str(), problem.c_str());
        return EXIT_NOT_LOADED;
    }
    std::string glError;
    std::unique_ptr<GLContext> gl =
        createHeadlessGLContext(std::max(1, app->gaCxWin), std::max(1, app->gaCyWin), &glError);
    // Drawing is optional: without a context the run goes on with a null one, unless a picture was
    // asked for. The readPicture call at the end relies on this, since it dereferences `gl`.
    if (!gl) {
        if (!pngPath.empty()) {
            // Without a context there is no picture to write: say so now.
            std::fprintf(stderr, "dwzrun: cannot write picture %s: no headless GL context (%s)\n", pngPath.c_str(),
                         glError.c_str());
            loaded.reset();
            CRunApp::setRunApp(nullptr);
            return EXIT_OUTPUT;
        }
        std::fprintf(stderr, "dwzrun: no headless GL context (%s); playing without drawing\n", glError.c_str());
    }
    // Declared before the delegate, as the devices and `gl` are, because locals are destroyed in
    // reverse order: the delegate, which takes the application, goes while the clock, context and
    // devices still exist.
    ManualClock clock(1.0);
    app->setClock(&clock);
    // Launched as the player is, then active: the clock runs.
    RuntimeIPhoneAppDelegate delegate;
    delegate.didFinishLaunching(std::move(loaded), gl.get(), app->gaCxWin, app->gaCyWin);
    CRunView& view = *delegate.runView();
    delegate.applicationDidBecomeActive();

    SoundRecording recording(app->ALPlayer ? app->ALPlayer->mDevice : nullptr);
    ScriptedInput scripted;
    int status = 0;
    // First event not yet applied; the list is sorted, so it only moves forward.
    size_t nextInput = 0;
    // False once timerEntry returns false. Later ticks then apply no input and play nothing, but
    // are still traced and recorded, so the outputs keep the length asked for.
    bool running = true;
    // Order within a tick: clock, input, activity, one frame of play, sound, trace. So a tick's
    // events are in place before its frame is played, and its trace line shows the state after
    // both.
    for (int tick = 1; tick <= ticks; tick++) {
        // One frame period, 1/60 s at 60 ticks a second; the rate is read anew each time, so a
        // change counts from the next tick.
        clock.advance(1.0 / view.frameRate());
        // Events are passed over even when play has ended. Those beyond the last tick are never
        // reached.
        for (; nextInput < input.size() && input[nextInput].tick == tick; nextInput++)
            if (running) apply(input[nextInput], *app, view, clock, devices, scripted);
        // Ends the loop before this tick's sound and trace line; the picture and the sound so far
        // are still written below.
        if (running && applyActivity(input, tick, delegate)) break;
        // While inactive the clock is stopped: the tick plays nothing.
        if (running && view.bTimer) running = view.timerEntry();
        if (!wavPath.empty()) recording.renderTick(view.frameRate());
        nlohmann::json line;
        if (trace.isOpen()) {
            line = traceLine(tick, *app);
            if (!scripted.answer.is_null()) line["modalInput"] = scripted.answer;
        }
        // A failed write ends the run, and the non-zero status then keeps the picture and sound
        // from being written.
        if (trace.isOpen() && !trace.write(line.dump())) {
            std::fprintf(stderr, "dwzrun: stopped at tick %d: cannot write trace %s: %s\n", tick, tracePath.c_str(),
                         trace.error().c_str());
            status = EXIT_OUTPUT;
            break;
        }
    }

    if (!pngPath.empty() && status == 0) {
        int w = 0, h = 0;
        std::vector<uint8_t> rows;
        std::string error;
        errno = 0;
        // `error` alone tells the outcome: readPicture fills it when it returns false, and a
        // failed write fills it here. errno was cleared so that a stale value is not reported.
        if (readPicture(view, *gl, &w, &h, &rows, &error) && !writePngFile(pngPath, w, h, rows))
            error = errno != 0 ? std::strerror(errno) : "the PNG could not be written";
        if (!error.empty()) {
            std::fprintf(stderr, "dwzrun: cannot write picture %s: %s\n", pngPath.c_str(), error.c_str());
            status = EXIT_OUTPUT;
        }
    }
    if (!wavPath.empty() && status == 0) {
        errno = 0;
        if (!recording.write(wavPath)) {
            std::fprintf(stderr, "dwzrun: cannot write sound %s: %s\n", wavPath.c_str(),
                         errno != 0 ? std::strerror(errno) : "write error");
            status = EXIT_OUTPUT;
        }
    }
    // close() comes first in the test so that it runs whatever the status; its failure is reported
    // only if nothing failed before.
    if (!trace.close() && status == 0) {
        std::fprintf(stderr, "dwzrun: cannot write trace %s: %s\n", tracePath.c_str(), trace.error().c_str());
        status = EXIT_OUTPUT;
    }
    return status;
}
