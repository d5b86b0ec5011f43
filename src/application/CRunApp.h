#pragma once
// The application object: one per running application (a sub-application
// has its own). It owns the data file's reader and the application model
// read from it.
//
// load() refuses a file that is not a data file of this version, and a
// damaged one (truncated, sizes past its end, frames without their header):
// it answers false and the application must not be started.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/CFile.h"

class CEmbeddedFile;
class CExtLoader;
class CSoundPlayer;
class CSoundBank;
class CTransitionManager;
class CALPlayer;
class CRunView;
class CRenderer;

struct CScreenRect {
    double x = 0, y = 0, width = 0, height = 0;
};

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
    int screenWidth() const;
    int screenHeight() const;
    // The screen's size in points.
    int windowWidth() const;
    int windowHeight() const;

    // Opens the data file, mapped into memory. The file is read by load().
    void initWithPath(const std::string& path);
    // Reads through a reader that the caller keeps alive.
    void initWithFile(CFile* reader);
    // A sub-application: reads through its parent's reader.
    void initAsSubApp(CRunApp* parent);
    void clear();

    bool load();
    void loadAppHeader();
    void loadAppHeader2();
    void loadGlobalValues();
    void loadGlobalStrings();
    void loadFrameHandles(int32_t size);
    int HCellToNCell(int handle) const;

    void setView(CRunView* view);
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
    CRenderer* renderer = nullptr;

    // Run state that loading sets to its initial value.
    bool quit = false;
    int appRunFlags = 0;
    int displayType = 0;
    double scScale = 1.0, scScaleX = 1.0, scScaleY = 1.0;
    int scXSpot = 0, scYSpot = 0, scXDest = 0, scYDest = 0;

private:
    bool loadChunks();
    bool loadFrameChunk(uint64_t dataStart, int32_t size);
    void fitWindowToScreen();
    void resolveOrientation();
    std::u16string readAuthoringPath();
};
