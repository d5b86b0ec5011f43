/*
 * Reads an application's data file into the tables and banks the player works from, and derives
 * the window's size from the header and the screen. One of the init methods chooses the reader
 * after calling clear(), then load() checks the signature and version, creates the banks and walks
 * the chunks. loadChunk() sends each chunk to its reader, and the walk then seeks to the chunk's
 * end whatever that reader consumed. The sound players and the fitting to the screen follow only
 * once the window's size is accepted. The screen's size and the current application are shared by
 * all instances, and a sub-application also shares its parent's reader and so its position.
 */
#include "application/CRunApp.h"

#include <algorithm>
#include <cstdio>

#include "application/CEmbeddedFile.h"
#include "application/CFontBank.h"
#include "application/CImageBank.h"
#include "application/COIList.h"
#include "application/CRunFrame.h"
#include "application/CSoundBank.h"
#include "application/DataFileProblem.h"
#include "events/CEventProgram.h"
#include "extensions/CExtLoader.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CTransitionManager.h"
#include "platform/CALPlayer.h"
#include "platform/CJoystick.h"
#include "platform/CSoundPlayer.h"
#include "platform/CSysEvent.h"
#include "runtime/CRun.h"
#include "services/Log.h"
#include "services/Strings.h"

namespace {
// Not owned; the destructor clears it when it points at the object being destroyed.
CRunApp* gCurrentApp = nullptr;
int gScreenWidth = CRunApp::kFallbackScreenWidth;
int gScreenHeight = CRunApp::kFallbackScreenHeight;
double gScreenScale = 1.0;

constexpr int16_t CHUNK_APPHEADER = 0x2223;
constexpr int16_t CHUNK_APPNAME = 0x2224;
constexpr int16_t CHUNK_OIBANK = 0x2229;
constexpr int16_t CHUNK_OIBANK2 = 0x223F;
constexpr int16_t CHUNK_FRAMEHANDLES = 0x222B;
constexpr int16_t CHUNK_EDITORPATH = 0x222E;
constexpr int16_t CHUNK_TARGETPATH = 0x222F;
constexpr int16_t CHUNK_GLOBALVALUES = 0x2232;
constexpr int16_t CHUNK_GLOBALSTRINGS = 0x2233;
constexpr int16_t CHUNK_EXTENSIONS = 0x2234;
constexpr int16_t CHUNK_EMBEDDEDFILES = 0x2238;
constexpr int16_t CHUNK_APPHEADER2 = 0x2245;
constexpr int16_t CHUNK_CODEPAGE = 0x2246;
constexpr int16_t CHUNK_FRAME = 0x3333;
constexpr int16_t CHUNK_FRAMEPASSWORD = 0x3336;
constexpr int16_t CHUNK_IMAGES = 0x6666;
constexpr int16_t CHUNK_FONTS = 0x6667;
constexpr int16_t CHUNK_SOUNDS = 0x6668;
}  // namespace

CRunApp::CRunApp() { clear(); }

CRunApp::~CRunApp() {
    // Only the current application clears the pointer, so destroying a sub-application leaves
    // another current application in place.
    if (gCurrentApp == this) gCurrentApp = nullptr;
    // The sounds leave the mixer's channels and the OpenAL player's sources
    // while both still exist.
    soundBank.reset();
}

CRunApp* CRunApp::getRunApp() { return gCurrentApp; }
void CRunApp::setRunApp(CRunApp* app) { gCurrentApp = app; }

void CRunApp::setScreenSizePixels(int width, int height, double scale) {
    gScreenWidth = width;
    gScreenHeight = height;
    // The sizes in points are divided by the scale, so zero or less becomes 1.0.
    gScreenScale = scale > 0 ? scale : 1.0;
}

void CRunApp::getScreenSizePixels(int& width, int& height, double& scale) {
    width = gScreenWidth;
    height = gScreenHeight;
    scale = gScreenScale;
}

namespace {
bool landscape(int actualOrientation) {
    return actualOrientation == 1 || actualOrientation == 2 || actualOrientation == 4;
}
}  // namespace

int CRunApp::screenWidth() const {
    // The order in which the host gives the sides does not matter: 720 x 1280 and 1280 x 720 both
    // give a width of 1280 in landscape and 720 otherwise.
    int lo = std::min(gScreenWidth, gScreenHeight), hi = std::max(gScreenWidth, gScreenHeight);
    return landscape(actualOrientation) ? hi : lo;
}

int CRunApp::screenHeight() const {
    int lo = std::min(gScreenWidth, gScreenHeight), hi = std::max(gScreenWidth, gScreenHeight);
    return landscape(actualOrientation) ? lo : hi;
}

// Truncates to whole points: 1125 pixels at scale 2 give 562, where windowSize() keeps 562.5.
int CRunApp::windowWidth() const { return static_cast<int>(screenWidth() / gScreenScale); }
int CRunApp::windowHeight() const { return static_cast<int>(screenHeight() / gScreenScale); }

CGSize CRunApp::windowSize() const {
    double w = gScreenWidth / gScreenScale, h = gScreenHeight / gScreenScale;
    double longer = std::max(w, h), shorter = std::min(w, h);
    return landscape(actualOrientation) ? CGSize{longer, shorter} : CGSize{shorter, longer};
}

CGSize CRunApp::screenSize() const {
    CGSize points = windowSize();
    // The platform hands the scale over in single precision.
    double scale = static_cast<float>(gScreenScale);
    return {points.width * scale, points.height * scale};
}

// Returns the object to its state before loading. The frame, the run, the events, the global
// values and the documents and caches folders are not touched here.
void CRunApp::clear() {
    ownedFile.reset();
    file = nullptr;
    dataFilePath.clear();
    bUnicode = false;
    gaFlags = gaNewFlags = gaMode = gaOtherFlags = 0;
    gaCxWin = gaCyWin = 0;
    gaScoreInit = gaLivesInit = gaBorderColour = gaNbFrames = gaFrameRate = 0;
    hdr2Options = 0;
    orientation = actualOrientation = viewMode = 0;
    bStatusBar = false;
    globalValuesInit.clear();
    globalValuesInitTypes.clear();
    globalStringsInit.clear();
    nGlobalValuesInit = nGlobalStringsInit = 0;
    frameOffsets.clear();
    framePasswords.clear();
    frameMaxIndex = 0;
    frameHandleToIndex.clear();
    frameMaxHandle = 0;
    bHeaderLoaded = false;
    appName.reset();
    appEditorPathname.reset();
    appTargetPathname.reset();
    codePage = 0;
    // The sound bank goes before the two players further down, for the same reason as in the
    // destructor.
    soundBank.reset();
    fontBank.reset();
    imageBank.reset();
    OIList.reset();
    transitionManager.reset();
    soundPlayer.reset();
    ALPlayer.reset();
    enable_ext_sounds = false;
    extLoader.reset();
    embeddedFiles.clear();
    screenRect = CScreenRect{};
    parentApp = nullptr;
    parentOptions = parentWidth = parentHeight = startFrame = 0;
    runView = nullptr;
    renderer = nullptr;
    quit = false;
    appRunFlags = displayType = 0;
    scScale = scScaleX = scScaleY = 1.0;
    scXSpot = scYSpot = scXDest = scYDest = 0;
}

void CRunApp::initWithPath(const std::string& path) {
    clear();
    dataFilePath = path;
    ownedFile = CFile::initWithMemoryMappedFile(path);
    file = ownedFile.get();
}

void CRunApp::initWithFile(CFile* reader) {
    clear();
    // ownedFile stays null, so the reader must outlive this object and load() does not look for a
    // reason why a path failed to open.
    file = reader;
    file->seek(0);
}

void CRunApp::initAsSubApp(CRunApp* parent) {
    // Has to come first, since it also resets parentApp and dataFilePath, which are set below.
    clear();
    file = parent->file;
    // Parent and child use one reader, so this moves the parent's position as well.
    file->seek(0);
    parentApp = parent;
    dataFilePath = parent->dataFilePath;
}

namespace {
constexpr int DATA_FILE_VERSION = 0x0302;
constexpr const char* INVALID_FORMAT = "Invalid DWZ file format";
}  // namespace

bool CRunApp::load() {
    loadProblem.clear();
    if (file == nullptr) return false;
    CFile& f = *file;
    // A file that could not be opened reads as no bytes: say why, rather
    // than call it a file of the wrong format.
    if (ownedFile != nullptr && f.length() == 0 && !dataFilePath.empty()) {
        loadProblem = fileOpenProblem(dataFilePath);
        if (!loadProblem.empty()) return false;
    }
    // The loader's one log line for a damaged file, and why in words.
    const auto refuse = [&](const char* why) {
        Log("%s", INVALID_FORMAT);
        loadProblem.assign(INVALID_FORMAT).append(" (").append(why).append(")");
        return false;
    };
    if (f.length() == 0) return refuse("the file is empty");
    f.clearOverrun();
    f.seek(0);
    uint8_t magic[4];
    f.readACharBuffer(magic, 4);
    if (magic[0] != 'V' || magic[1] != 'O' || magic[2] != 'K' || (magic[3] != 'E' && magic[3] != 'U'))
        return refuse("it does not start with \"VOKE\" or \"VOKU\"");
    // Set on the reader before any string is read; loadGlobalStrings() also takes the size of a
    // terminator from it.
    bUnicode = magic[3] == 'U';
    f.setUnicode(bUnicode);
    const auto cutShort = [&] { return refuse("cut short in its header"); };
    // The short is signed: without the mask a version of 0x8302 would be -31998 and print with
    // extra leading digits.
    int version = f.readAShort() & 0xFFFF;
    if (f.isOverrun()) return cutShort();
    if (version != DATA_FILE_VERSION) {
        char text[96];
        std::snprintf(text, sizeof text, "a data file of another version (0x%04X; this player reads 0x%04X)", version,
                      DATA_FILE_VERSION);
        loadProblem = text;
        return false;
    }
    f.readAShort();
    f.readAInt();
    f.skipBytes(4);
    // The last step is a skip, not a read, so the position is compared with the length as well as
    // testing the mark.
    if (f.isOverrun() || f.getFilePointer() > f.length()) return cutShort();

    // The object-info list and the banks are created here as their classes land.
    OIList = std::make_unique<COIList>();
    // The banks must exist before loadChunks(), which calls their preLoad() without testing for
    // null.
    imageBank = std::make_unique<CImageBank>(this);
    fontBank = std::make_unique<CFontBank>(this);
    soundBank = std::make_unique<CSoundBank>(this);
    enable_ext_sounds = false;  // no optional sound extension class exists

    if (!loadChunks()) return refuse("its chunks are damaged");
    // Tests the size the file asks for, before fitToScreen() changes it. If no application header
    // chunk was read, the size is still the 0 x 0 left by clear() and is refused here.
    if (gaCxWin > kMaxWindowSide || gaCyWin > kMaxWindowSide || gaCxWin < 1 || gaCyWin < 1) {
        loadProblem =
            "its window of " + std::to_string(gaCxWin) + " x " + std::to_string(gaCyWin) + " pixels is " +
            (gaCxWin < 1 || gaCyWin < 1 ? "smaller than 1" : "larger than " + std::to_string(kMaxWindowSide)) +
            " a side";
        return false;
    }
    // The sound mixer and the OpenAL player (which opens the audio device)
    // come once the file is accepted, so that a refused file says only why.
    // Nothing read above plays or loads a sound.
    if (parentApp != nullptr && parentApp->soundPlayer)
        soundPlayer = std::make_unique<CSoundPlayer>(this, parentApp->soundPlayer.get());
    else
        soundPlayer = std::make_unique<CSoundPlayer>(this);
    createALPlayer();
    soundPlayer->setMultipleSounds((gaFlags & 0x400) != 0);
    fitToScreen();
    return true;
}

void CRunApp::createALPlayer() {
    // Loaded sounds and the players of sub-applications playing in the frame
    // keep plain pointers to the player.
    if (ALPlayer && ((soundBank && soundBank->nSounds > 0) || frame)) return;
    // A device may take one client at a time: the old one closes first.
    ALPlayer.reset();
    if (parentApp != nullptr && parentApp->soundPlayer)
        ALPlayer = std::make_unique<CALPlayer>(parentApp->ALPlayer.get());
    else
        ALPlayer = std::make_unique<CALPlayer>();
    ALPlayer->setAllowOtherAppSounds(enable_ext_sounds);
}

void CRunApp::fitToScreen() {
    fitWindowToScreen();
    // The rectangle is in points, while fitWindowToScreen() works in pixels: a 1280 x 720
    // landscape screen at scale 2 gives 640 x 360.
    screenRect = CScreenRect{0, 0, static_cast<double>(windowWidth()), static_cast<double>(windowHeight())};
}

// The top-level chunk loop. False for a damaged file: a chunk or a read that
// runs past the end, no end chunk, a count its chunk cannot hold. Each chunk
// is read bounded to itself.
bool CRunApp::loadChunks() {
    CFile& f = *file;
    CChunk chk;
    while (true) {
        CChunk::Step step = chk.next(f);
        if (step != CChunk::Step::Data) return step == CChunk::Step::End;
        uint64_t p = f.getFilePointer();
        if (!loadChunk(chk, p)) return false;
        // Starts the next chunk at the right place even if the reader stopped early, ignored the
        // chunk or moved about inside it.
        f.seek(p + static_cast<uint64_t>(chk.chSize));
        if (chk.chID == CChunk::END) return true;
    }
}

bool CRunApp::loadChunk(const CChunk& chk, uint64_t p) {
    CFile& f = *file;
    // The bound lasts until this method returns, so the caller's seek to the next chunk happens
    // without it.
    CFile::Bound bound(f, p + static_cast<uint64_t>(chk.chSize));
    switch (chk.chID) {
        case CHUNK_APPHEADER:
            loadAppHeader();
            break;
        case CHUNK_APPNAME:
            appName = f.readAString();
            break;
        case CHUNK_FRAMEHANDLES:
            loadFrameHandles(chk.chSize);
            break;
        case CHUNK_EDITORPATH:
            appEditorPathname = readAuthoringPath();
            break;
        case CHUNK_TARGETPATH:
            appTargetPathname = readAuthoringPath();
            break;
        case CHUNK_GLOBALVALUES:
            if (!loadGlobalValues()) return false;
            break;
        case CHUNK_GLOBALSTRINGS:
            if (!loadGlobalStrings()) return false;
            break;
        case CHUNK_EXTENSIONS:
            extLoader = std::make_unique<CExtLoader>(this);
            extLoader->loadList();
            break;
        case CHUNK_EMBEDDEDFILES:
            if (!loadEmbeddedFiles()) return false;
            break;
        case CHUNK_APPHEADER2:
            loadAppHeader2();
            break;
        case CHUNK_CODEPAGE:
            codePage = f.readAInt();
            break;
        case CHUNK_FRAME:
            if (!loadFrameChunk(p, chk.chSize)) return false;
            break;
        case CHUNK_OIBANK:
        case CHUNK_OIBANK2:
            if (!OIList->preLoad(f, chk.chSize)) return false;
            break;
        case CHUNK_IMAGES:
            if (!imageBank->preLoad(chk.chSize)) return false;
            break;
        case CHUNK_FONTS:
            if (!fontBank->preLoad(chk.chSize)) return false;
            break;
        case CHUNK_SOUNDS:
            if (!soundBank->preLoad(chk.chSize)) return false;
            break;
        // Unknown chunks are accepted, and loadChunks() steps over their data.
        default:
            break;
    }
    // Several readers above return nothing, so a chunk that ended too soon shows only in the
    // overrun mark.
    return !f.isOverrun();
}

void CRunApp::loadAppHeader() {
    CFile& f = *file;
    f.skipBytes(4);
    gaFlags = f.readAShort();
    gaNewFlags = f.readAShort();
    gaMode = f.readAShort();
    gaOtherFlags = f.readAShort();
    gaCxWin = f.readAShort();
    gaCyWin = f.readAShort();
    gaScoreInit = f.readAInt();
    gaLivesInit = f.readAInt();
    f.skipBytes(8 + 64);
    gaBorderColour = f.readAColor();
    gaNbFrames = f.readAInt();
    gaFrameRate = f.readAInt();
    f.skipBytes(4);
    // Each frame takes at least a chunk header: more frames than that cannot
    // be in the file, and a negative count holds none.
    uint64_t most = f.length() / 8;
    int32_t n = gaNbFrames < 0 ? 0 : gaNbFrames;
    if (static_cast<uint64_t>(n) > most) n = static_cast<int32_t>(most);
    // gaNbFrames keeps the number as read; only the tables are capped. An 800-byte file that
    // announces 5000 frames gets 100 slots.
    frameOffsets.assign(static_cast<size_t>(n), 0);
    framePasswords.assign(static_cast<size_t>(n), std::u16string());
    // Lets loadFrameChunk() fill the tables; frames met earlier are skipped.
    bHeaderLoaded = true;
}

void CRunApp::loadAppHeader2() {
    CFile& f = *file;
    hdr2Options = f.readAInt();
    f.skipBytes(10);
    orientation = f.readAShort();
    viewMode = f.readAShort();
    // Needs the orientation code read just above. fitToScreen() later depends on the result to
    // tell width from height.
    resolveOrientation();
    if (hdr2Options & 0x40) bStatusBar = true;
}

// There is no device orientation here: the status bar counts as upright.
void CRunApp::resolveOrientation() {
    // With this fixed value, code 5 becomes 0 and code 4 becomes 2; other codes pass unchanged.
    const int deviceOrientation = 1;
    if (orientation == 5) {
        actualOrientation = deviceOrientation == 2 ? 6 : 0;
    } else if (orientation == 4) {
        actualOrientation = deviceOrientation == 4 ? 1 : 2;
    } else {
        actualOrientation = orientation;
    }
}

bool CRunApp::loadGlobalValues() {
    CFile& f = *file;
    // A negative count is taken as none. Ten values need 50 bytes left, or the chunk is refused
    // before anything is resized.
    int16_t n = f.readAShort();
    int count = n > 0 ? n : 0;
    // An int and a type byte each.
    if (static_cast<uint64_t>(count) * 5 > f.remaining()) return false;
    globalValuesInit.resize(static_cast<size_t>(count));
    // The values are stored first and all the type bytes after them, so the two loops cannot be
    // merged. Entry i of one table belongs to entry i of the other.
    for (auto& v : globalValuesInit) v = f.readAInt();
    globalValuesInitTypes.resize(static_cast<size_t>(count));
    for (auto& t : globalValuesInitTypes) t = f.readAByte();
    nGlobalValuesInit = count;
    return true;
}

bool CRunApp::loadGlobalStrings() {
    CFile& f = *file;
    int32_t n = std::max(f.readAInt(), 0);
    // Emptied before the check, so a refused count leaves no strings from an earlier chunk.
    globalStringsInit.clear();
    nGlobalStringsInit = 0;
    // Each string takes at least its terminator.
    uint64_t terminator = f.isUnicode() ? 2 : 1;
    // Checked before reserve() so that a false count cannot claim a huge block: 1000 Unicode
    // strings need at least 2000 bytes. The 64-bit product cannot overflow.
    if (static_cast<uint64_t>(n) * terminator > f.remaining()) return false;
    globalStringsInit.reserve(static_cast<size_t>(n));
    // The check above covers only the shortest possible strings; longer ones can still run out of
    // data, which ends the loop.
    for (int32_t i = 0; i < n && !f.isOverrun(); i++) globalStringsInit.push_back(f.readAString());
    nGlobalStringsInit = static_cast<int>(globalStringsInit.size());
    return !f.isOverrun();
}

bool CRunApp::loadEmbeddedFiles() {
    CFile& f = *file;
    int32_t n = std::max(f.readAInt(), 0);
    // A record holds at least its name length and its data length.
    constexpr uint64_t smallest = 2 + 4;
    if (static_cast<uint64_t>(n) * smallest > f.remaining()) return false;
    embeddedFiles.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
        auto e = std::make_unique<CEmbeddedFile>(this);
        // Each record is read in turn from the shared reader, so one failure makes the position of
        // the next unknown and ends the list. Records already added stay.
        if (!e->preLoad()) return false;
        embeddedFiles.push_back(std::move(e));
    }
    return true;
}

void CRunApp::loadFrameHandles(int32_t size) {
    // Two bytes for each handle: a chunk of 10 bytes gives handles 0 to 4, and an odd last byte is
    // ignored. The cap keeps the number within the 16 bits of frameMaxHandle.
    int32_t n = size / 2;
    if (n > 0x7FFF) n = 0x7FFF;
    frameMaxHandle = static_cast<int16_t>(n);
    frameHandleToIndex.resize(static_cast<size_t>(n));
    for (auto& h : frameHandleToIndex) h = file->readAShort();
}

// Turns a frame handle into the frame's index, or -1 for a handle outside the table. The entry is
// returned as the file gave it.
int CRunApp::HCellToNCell(int handle) const {
    if (handle < 0 || handle >= frameMaxHandle || frameHandleToIndex.empty()) return -1;
    return frameHandleToIndex[static_cast<size_t>(handle)];
}

bool CRunApp::loadFrameChunk(uint64_t dataStart, int32_t size) {
    // A frame before the header, or beyond the frames it announced, has no
    // place in the frame tables: it is skipped.
    if (!bHeaderLoaded || frameMaxIndex >= static_cast<int>(frameOffsets.size())) return true;
    CFile& f = *file;
    auto index = static_cast<size_t>(frameMaxIndex);
    // The position of the frame's first sub-chunk, just past the frame's own chunk header.
    frameOffsets[index] = dataStart;
    uint64_t end = dataStart + static_cast<uint64_t>(size);
    CChunk chk;
    while (true) {
        // The frame's end limits the walk, so a sub-chunk cannot reach into the next top-level
        // chunk.
        CChunk::Step step = chk.next(f, end);
        if (step == CChunk::Step::Damaged) return false;
        if (step == CChunk::Step::End) break;
        uint64_t p = f.getFilePointer();
        // Only the password is taken at this stage; the other sub-chunks are stepped over.
        if (chk.chID == CHUNK_FRAMEPASSWORD) framePasswords[index] = f.readAString();
        f.seek(p + static_cast<uint64_t>(chk.chSize));
        if (chk.chID == CChunk::END) break;
    }
    // Advanced only after a complete walk. Frames are numbered in file order, and a skipped one
    // uses up no number.
    frameMaxIndex++;
    return true;
}

// Gives the folder of an authoring path in the form getRelativePath() compares with: forward
// slashes, upper case, no slash at the end. "C:\Games\Demo" becomes "C:/GAMES".
std::u16string CRunApp::readAuthoringPath() {
    std::u16string s = file->readAString();
    for (auto& c : s)
        if (c == u'\\') c = u'/';
    return getParent(toUpper(s));
}

void CRunApp::fitWindowToScreen() {
    int w = screenWidth(), h = screenHeight();
    // Avoids dividing by zero, and leaves the window as the file gave it while the screen is still
    // set to 0 x 0.
    if (w <= 0 || h <= 0 || gaCxWin <= 0 || gaCyWin <= 0) return;
    float a = static_cast<float>(w) / static_cast<float>(h);
    float r = static_cast<float>(static_cast<double>(gaCxWin) / static_cast<double>(gaCyWin));
    double ad = a;
    switch (viewMode) {
        case 1:
            gaCxWin = w;
            gaCyWin = h;
            break;
        // Mode 3 gives the window the screen's proportions by enlarging one side. On a 1280 x 720
        // landscape screen, a 1000 x 700 window has r = 1.43 below a = 1.78, so its width becomes
        // 1244.
        case 3:
            if (r < a)
                gaCxWin = static_cast<int>(gaCyWin * ad);
            else
                gaCyWin = static_cast<int>(gaCxWin / ad);
            break;
        // Mode 4 reaches the same proportions by reducing one side: the same 1000 x 700 window
        // keeps its width and its height becomes 562.
        case 4:
            if (r < a)
                gaCyWin = static_cast<int>(gaCxWin / ad);
            else
                gaCxWin = static_cast<int>(gaCyWin * ad);
            break;
        default:
            break;
    }
}

CTransitionManager* CRunApp::getTransitionManager() {
    if (!transitionManager) transitionManager = CTransitionManager::initWithApp(this);
    return transitionManager.get();
}

void CRunApp::setView(CRunView* view) { runView = view; }

void CRunApp::setParentView(CRunView* view, int frame, int options, int width, int height) {
    parentOptions = options;
    startFrame = frame;
    setView(view);
    if (parentApp != nullptr) {
        // The child draws with its parent's renderer.
        renderer = parentApp->renderer;
        // Replaces the size read from the child's own file, limited to the parent's window. It
        // must precede the choice below, which may copy it.
        gaCxWin = std::min(width, parentApp->gaCxWin);
        gaCyWin = std::min(height, parentApp->gaCyWin);
        // For a 400 x 300 child in a 640 x 480 parent, parentWidth and parentHeight become 400 x
        // 300 with this bit and 640 x 480 without it.
        if (options & 0x10000) {
            parentWidth = gaCxWin;
            parentHeight = gaCyWin;
        } else {
            parentWidth = parentApp->gaCxWin;
            parentHeight = parentApp->gaCyWin;
        }
    }
}

// Drops the last separator along with the name; a path without one comes back whole.
std::u16string CRunApp::getParent(const std::u16string& path) {
    size_t slash = path.rfind(u'/');
    return slash == std::u16string::npos ? path : path.substr(0, slash);
}

std::u16string CRunApp::getRelativePath(const std::u16string& name) const {
    std::u16string r = name;
    for (auto& c : r)
        if (c == u'\\') c = u'/';
    // Only a drive letter form such as "C:" or a leading "//" counts as an authoring path. Other
    // names are returned with nothing but their slashes changed.
    if (name.size() < 2 || (r[1] != u':' && r.rfind(u"//", 0) != 0)) return r;
    // The upper-case copy serves for comparing only; the result is cut from r and keeps the name's
    // own case.
    std::u16string u = toUpper(r);
    for (const auto* prefix : {&appEditorPathname, &appTargetPathname}) {
        // The prefix is a folder: it must end at a separator.
        const size_t len = *prefix ? (*prefix)->size() : 0;
        // With the prefix "C:/GAMES", "c:\games\gfx\a.png" gives "gfx/a.png". "C:/GAMES2/a.png"
        // does not match, because a "2" stands where the separator must be.
        if (*prefix && u.size() > len && u[len] == u'/' && u.rfind(**prefix, 0) == 0) return r.substr(len + 1);
    }
    // Under neither folder, only the file name is kept: "D:/other/b.png" gives "b.png".
    size_t slash = r.rfind(u'/');
    return slash == std::u16string::npos ? r : r.substr(slash + 1);
}
