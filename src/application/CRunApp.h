#pragma once
// The application object: one per running application (a sub-application
// has its own). It owns the data file's reader and the application model
// read from it.
//
// load() refuses a file that is not a data file of this version, and a
// damaged one (truncated, sizes past its end, frames without their header):
// it answers false and the application must not be started.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/CSaveGlobal.h"
#include "events/CValue.h"
#include "platform/CTouch.h"
#include "services/CFile.h"
#include "services/CGGeometry.h"

class CEmbeddedFile;
class CExtLoader;
class CSoundPlayer;
class COIList;
class CImageBank;
class CFontBank;
class CSoundBank;
class CTransitionManager;
class CALPlayer;
class CRunView;
class CRenderer;
class CRun;
class CRunFrame;
class CEventProgram;
class CSysEvent;
class CExtension;
class CMask;
class CPXE;
class CJoystick;
class CJoystickAcc;
class CJoystickGamepad;
class CRenderToTexture;
class CObject;
class CIAdViewController;
struct CControlView;
class Clock;
class MainView;
class MainViewController;
class RuntimeIPhoneAppDelegate;

struct CScreenRect {
    double x = 0, y = 0, width = 0, height = 0;
};

class TextReceiver;

class CRunApp {
public:
    CRunApp();
    ~CRunApp();
    CRunApp(const CRunApp&) = delete;
    CRunApp& operator=(const CRunApp&) = delete;

    // The current application.
    static CRunApp* getRunApp();
    static void setRunApp(CRunApp* app);

    // The screen's size in pixels and its scale, as the host reports them
    // (a fixed size without a display; tests set their own).
    static void setScreenSizePixels(int width, int height, double scale = 1.0);
    static void getScreenSizePixels(int& width, int& height, double& scale);
    static constexpr int kFallbackScreenWidth = 1280;
    static constexpr int kFallbackScreenHeight = 720;
    int screenWidth() const;
    int screenHeight() const;
    // The screen's size in points.
    int windowWidth() const;
    int windowHeight() const;
    // The screen's size in points and in pixels, turned to the interface's
    // orientation: the longer side first in the landscape codes 1, 2 and 4.
    CGSize windowSize() const;
    CGSize screenSize() const;
    // True when a rectangle of the run view's points that is not empty lies
    // wholly outside the run view.
    bool frameIsOutsideVisibleArea(const CGRect& rect) const;
    // Places a control over the object's scaled rectangle, shifted by the
    // sub-application offsets and the frame's scroll. A hidden control, or
    // one off screen before and after, is left alone.
    void positionUIElement(CControlView* view, CObject* object) const;
    // The point plus the scroll of this application and of its ancestors.
    CGPoint adjustPoint(CGPoint point) const;

    // Opens the data file, mapped into memory. The file is read by load().
    void initWithPath(const std::string& path);
    // Reads through a reader that the caller keeps alive.
    void initWithFile(CFile* reader);
    // A sub-application: reads through its parent's reader.
    void initAsSubApp(CRunApp* parent);
    void clear();

    bool load();
    // Why load() refused the file, when it knows better than "damaged".
    std::string loadProblem;
    // The largest window a file may ask for, a side: the drawable and the
    // render targets are sized from it, so a few header bytes cannot make
    // the player take gigabytes.
    static constexpr int kMaxWindowSide = 4096;
    // Makes the OpenAL player on the audio output chosen now (a
    // sub-application's on its parent's device); the old player closes its
    // device first. load() makes it; a program that chooses its output only
    // after loading makes it again then.
    // Keeps the current player once sounds or a frame are loaded: they point at it.
    void createALPlayer();
    // Fits the window to the screen by the view mode and sets screenRect.
    // load() does it; a caller that learns the screen only after loading
    // sets the screen to 0 x 0 before load() and fits here afterwards.
    void fitToScreen();
    void loadAppHeader();
    void loadAppHeader2();
    // False when the count is more than the chunk can hold.
    bool loadGlobalValues();
    bool loadGlobalStrings();
    void loadFrameHandles(int32_t size);
    int HCellToNCell(int handle) const;

    void setView(CRunView* view);
    // setMainViewController: keeps the controller and its main view.
    void setMainViewController(MainViewController* controller);
    MainViewController* mainViewController = nullptr;  // not owned
    MainView* mainView = nullptr;                      // not owned
    // The delegate that launched the application; not owned.
    RuntimeIPhoneAppDelegate* appDelegate = nullptr;

    // The interface orientations (1 portrait, 2 upside down, 3 landscape
    // right, 4 landscape left) the header's orientation code allows; a code
    // outside 1 to 5 allows portrait alone.
    bool supportsOrientation(int interfaceOrientation) const;
    // Their mask: 1 << orientation for each.
    int supportedOrientations() const;
    void setParentView(CRunView* view, int frame, int options, int width, int height);

    // Paths of the authoring machine made relative; see the files service.
    std::u16string getRelativePath(const std::u16string& name) const;
    static std::u16string getParent(const std::u16string& path);

    // The path of the data file (empty for a sub-application or a reader).
    std::string dataFilePath;

    // The reader: owned by a top-level application, borrowed otherwise.
    std::unique_ptr<CFile> ownedFile;
    CFile* file = nullptr;
    bool bUnicode = false;

    // Application header.
    int16_t gaFlags = 0;
    int16_t gaNewFlags = 0;
    int16_t gaMode = 0;
    int16_t gaOtherFlags = 0;
    int gaCxWin = 0;
    int gaCyWin = 0;
    int32_t gaScoreInit = 0;
    int32_t gaLivesInit = 0;
    int32_t gaBorderColour = 0;
    int32_t gaNbFrames = 0;
    int32_t gaFrameRate = 0;

    // Application header 2.
    int32_t hdr2Options = 0;
    int orientation = 0;
    int actualOrientation = 0;
    int viewMode = 0;
    bool bStatusBar = false;

    // Initial globals.
    std::vector<int32_t> globalValuesInit;
    std::vector<uint8_t> globalValuesInitTypes;
    int nGlobalValuesInit = 0;
    std::vector<std::u16string> globalStringsInit;
    int nGlobalStringsInit = 0;

    // Frames.
    std::vector<uint64_t> frameOffsets;
    std::vector<std::u16string> framePasswords;
    int frameMaxIndex = 0;
    std::vector<int16_t> frameHandleToIndex;
    int16_t frameMaxHandle = 0;
    bool bHeaderLoaded = false;

    std::optional<std::u16string> appName;
    std::optional<std::u16string> appEditorPathname;
    std::optional<std::u16string> appTargetPathname;
    int32_t codePage = 0;

    std::unique_ptr<COIList> OIList;
    std::unique_ptr<CImageBank> imageBank;
    std::unique_ptr<CFontBank> fontBank;
    std::unique_ptr<CSoundBank> soundBank;
    std::unique_ptr<CSoundPlayer> soundPlayer;
    std::unique_ptr<CALPlayer> ALPlayer;
    bool enable_ext_sounds = false;
    std::unique_ptr<CExtLoader> extLoader;
    std::vector<std::unique_ptr<CEmbeddedFile>> embeddedFiles;
    CScreenRect screenRect;

    // Sub-application set-up.
    CRunApp* parentApp = nullptr;
    int parentOptions = 0;
    int parentWidth = 0;
    int parentHeight = 0;
    int startFrame = 0;

    // Made on first request; makes no transition.
    CTransitionManager* getTransitionManager();
    std::unique_ptr<CTransitionManager> transitionManager;

    CRunView* runView = nullptr;
    // The ad banner's controller, when the file asks for a banner; not owned.
    CIAdViewController* iAdViewController = nullptr;
    CRenderer* renderer = nullptr;

    // Run state that loading sets to its initial value.
    bool quit = false;
    int appRunFlags = 0;
    int displayType = 0;
    double scScale = 1.0, scScaleX = 1.0, scScaleY = 1.0;
    int scXSpot = 0, scYSpot = 0, scXDest = 0, scYDest = 0;

    // ---- Application globals (CRunAppGlobals.cpp) ----
    // Global values and strings are indexed 0 to 1000; other indexes read as
    // tempGValue or "" and are never written. A sub-application shares its
    // parent's globals, lives or scores by its parentOptions (0x1, 0x2, 0x4).
    void initGlobal();
    std::array<int32_t, 4>& getLives();
    std::array<int32_t, 4>& getScores();
    // Nil only before initGlobal.
    std::vector<std::unique_ptr<CValue>>* getGlobalValues();
    std::vector<std::u16string>* getGlobalStrings();
    int getNGlobalValues() const;
    int getNGlobalStrings() const;
    std::vector<std::unique_ptr<CValue>>* checkGlobalValue(int index);
    // The stored value itself: changing it changes the global.
    CValue* getGlobalValueAt(int index);
    void setGlobalValueAt(int index, const CValue& value);
    std::vector<std::u16string>* checkGlobalString(int index);
    std::u16string getGlobalStringAt(int index);
    void setGlobalStringAt(int index, const std::u16string& string);

    // ---- Clipboard (CRunAppClipboard.cpp): the system clipboard's text ----
    // True when it holds a text longer than 0.
    bool cndClipboard();
    // The empty string when it holds none.
    std::u16string getClipboard();
    void setClipboard(const std::u16string& string);

    std::array<int32_t, 4> lives{};
    std::array<int32_t, 4> scores{};
    std::array<std::u16string, 4> playerNames;
    bool bLivesExternal = false;
    bool bScoresExternal = false;
    std::unique_ptr<std::vector<std::unique_ptr<CValue>>> gValues;
    std::unique_ptr<std::vector<std::u16string>> gStrings;
    std::unique_ptr<CValue> tempGValue;

    // ---- Application files and paths (CRunAppFiles.cpp) ----
    // File names come from games: after getRelativePath, a name that is
    // absolute, empty, holds a NUL or climbs out of its folder with ".." is
    // refused (an empty path, nullopt or false).
    // The path in the documents folder, its folders created; empty if refused.
    std::string getPathForWriting(const std::u16string& name);
    // From documents, caches, the bundle, then the embedded files.
    std::optional<CData> loadResourceData(const std::u16string& name);
    bool resourceFileExists(const std::u16string& name);
    // UTF-8, else the Windows code pages in order; carriage returns removed.
    static std::optional<std::u16string> stringGuessingEncoding(const CData& data);
    // The folders; a sub-application uses its parent's unless set. Defaults:
    // $XDG_DATA_HOME (~/.local/share) and $XDG_CACHE_HOME (~/.cache), each
    // with a folder named after the application.
    void setDocumentsFolder(const std::string& path) { documentsFolder = path; }
    void setCachesFolder(const std::string& path) { cachesFolder = path; }
    std::string getDocumentsFolder() const;
    std::string getCachesFolder() const;
    // The data file's folder, then the program's assets/ folder.
    std::vector<std::string> getBundleFolders() const;
    // The relative name as a path below a folder, or nullopt when unsafe.
    static std::optional<std::string> safeRelativePath(const std::u16string& relative);

    std::string documentsFolder;
    std::string cachesFolder;

    // ---- Play (CRunAppPlay.cpp) ----
    // The seven play states walked by playApplication(): one call per tick
    // runs one frame loop, and the call in which a frame ends also starts the
    // next frame and runs its first loop. A frame that cannot be loaded ends
    // the application.
    enum : int {
        SL_RESTART = 0,
        SL_STARTFRAME = 1,
        SL_FRAMEFADEINLOOP = 2,
        SL_FRAMELOOP = 3,
        SL_FRAMEFADEOUTLOOP = 4,
        SL_ENDFRAME = 5,
        SL_QUIT = 6,
    };
    bool startApplication();
    void createDisplay();
    // False once the application has ended.
    bool playApplication(bool bOnlyRestartApp);
    bool startTheFrame();
    bool loopFrame();
    void endFrame();
    bool startFrameFadeIn();
    bool loopFrameFadeIn();
    bool loopFrameFadeOut();
    bool endFrameFadeIn();
    bool endFrameFadeOut();
    bool startFrameFadeOut();
    // Drops the data that global objects carry between frames.
    void killGlobalData();
    void endApplication();
    int newGetCptVBL() const { return VBLCount; }
    void setFrameRate(int rate);
    void updateWindowPos();
    void changeWindowDimensions(int width, int height);
    void cleanMemory();
    // The on-screen and accelerometer joysticks, made and released per frame.
    void createJoystick(bool create, int flags);
    void createJoystickAcc(bool create);
    // The clock of the frames: set by the host (a hand-driven clock in tests);
    // a sub-application uses its parent's; the monotonic clock otherwise.
    void setClock(Clock* c) { clock = c; }
    Clock* getClock() const;

    // ---- Touches (CRunAppTouches.cpp) ----
    // The touches of one phase, replayed by the run view at a tick (or passed
    // on by a parent application). Each touch is offered to the on-screen
    // joystick, then to the multiple-touch receiver; the first touch that
    // begins while none is current drives the emulated mouse until it ends,
    // and a touch the joystick does not take presses the button and clicks.
    void touchesBegan(const CTouchSet& set);
    void touchesMoved(const CTouchSet& set);
    void touchesEnded(const CTouchSet& set);
    void touchesCancelled(const CTouchSet& set);
    // Forgets the mouse's touch and releases the button.
    void resetTouches();
    // The mouse position in the application, less the sub-application's
    // offset; copied into the frame runtime when there is one.
    void mouseMoved(int x, int y);
    void mouseDown(bool down);
    // Runs the click at once when the frame runtime has its event program,
    // else queues it for the end of the next frame loop; without a frame
    // runtime only the count is kept.
    void mouseClicked(int count);

    // The touches the joystick took; the eleventh at once is not kept.
    std::array<CTouchRef, 10> cancelledTouches{};
    CTouchRef currentTouch;
    // The frame's multiple-touch receiver, set by that object; not owned.
    ITouches* touches = nullptr;
    // The text field that has the keyboard; not owned (TextFocus.h).
    TextReceiver* textReceiver = nullptr;

    int appRunningState = SL_RESTART;
    int nextFrame = 0;
    int currentFrame = -2;
    std::unique_ptr<CRunFrame> frame;
    std::unique_ptr<CRun> run;
    std::unique_ptr<CEventProgram> events;
    std::vector<std::unique_ptr<CSysEvent>> sysEvents;
    int VBLCount = 0;
    // Frames read from the file so far; a held frame played again is not.
    int frameLoads = 0;
    // The code (low 16 bits) with which the last frame ended; 0 before.
    int lastQuitCode = 0;
    int parentX = 0;
    int parentY = 0;
    int mouseClick = 0;
    CExtension* iOSObject = nullptr;
    // The picture of the last frame that ended (a transition's start).
    std::unique_ptr<CRenderToTexture> oldFrameImage;
    CMask* firstMask = nullptr;
    CMask* secondMask = nullptr;
    int sxView = 0;
    int syView = 0;
    int xOffset = 0;
    int yOffset = 0;
    int mouseX = 0;
    int mouseY = 0;
    bool bMouseDown = false;
    // The modal sub-application object playing in this application's frame.
    CPXE* modalSubapp = nullptr;
    // The sub-application object that plays this application (a child).
    CPXE* subApp = nullptr;
    // Scroll requests counted since the sub-applications last placed their
    // windows.
    int nWindowUpdate = 0;
    std::unique_ptr<CJoystick> joystick;
    std::unique_ptr<CJoystickAcc> joystickAcc;
    std::unique_ptr<CJoystickGamepad> joystickGamepad;
    Clock* clock = nullptr;
    // What global objects carry to the next frame; null until a frame saves.
    std::unique_ptr<CSaveGlobalList> adGO;

private:
    bool loadChunks();
    bool loadChunk(const CChunk& chunk, uint64_t dataStart);
    bool loadFrameChunk(uint64_t dataStart, int32_t size);
    bool loadEmbeddedFiles();
    void fitWindowToScreen();
    void resolveOrientation();
    std::u16string readAuthoringPath();
    // ---- Sub-applications (CRunAppSubApps.cpp) ----
    // True when the point lies in a visible sub-application of the frame.
    bool subAppContains(double x, double y) const;
    // Calls the child application of every sub-application of the frame.
    void passToSubApps(const std::function<void(CRunApp*)>& call);
};
