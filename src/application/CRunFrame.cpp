#include "application/CRunFrame.h"

#include <algorithm>

#include "application/CFontBank.h"
#include "application/CImageBank.h"
#include "application/COIList.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "application/CSoundBank.h"
#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "graphics/CTransitionManager.h"
#include "runtime/CLayer.h"
#include "services/CFile.h"

namespace {
constexpr int16_t CHUNK_FRAMEHEADER = 0x3334;
constexpr int16_t CHUNK_FRAMENAME = 0x3335;
constexpr int16_t CHUNK_FRAMEITEMINSTANCES = 0x3338;
constexpr int16_t CHUNK_FRAMEFADEIN = 0x333B;
constexpr int16_t CHUNK_FRAMEFADEOUT = 0x333C;
constexpr int16_t CHUNK_FRAMEEVENTS = 0x333D;
constexpr int16_t CHUNK_FRAMELAYERS = 0x3341;
constexpr int16_t CHUNK_FRAMEVIRTUALRECT = 0x3342;
constexpr int16_t CHUNK_FRAMERANDOMSEED = 0x3344;
constexpr int16_t CHUNK_MVTTIMERBASE = 0x3347;
constexpr int16_t CHUNK_FRAMEJOYSTICK = 0x334A;
// The highest frame rate a game sets.
constexpr int32_t MAX_MVT_TIMER_BASE = 1000;

constexpr int LEFLAG_RESIZEATSTART = 0x100;

// Sizes and edges from the file stay within half the int range, so that the
// sums and differences the runtime makes of them (edges, margins) cannot
// overflow.
constexpr int64_t MAX_FRAME_COORD = 0x3FFFFFFF;
int clampCoord(int64_t v) { return static_cast<int>(std::clamp(v, -MAX_FRAME_COORD, MAX_FRAME_COORD)); }
}  // namespace

CRunFrame::CRunFrame(CRunApp* app) : app(app) {}

CRunFrame::~CRunFrame() = default;

std::u16string CRunFrame::description() const { return frameName ? *frameName : std::u16string(); }

void CRunFrame::loadHeader() {
    CFile& f = *app->file;
    leWidth = clampCoord(f.readAInt());
    leHeight = clampCoord(f.readAInt());
    leBackground = f.readAColor();
    leFlags = f.readAInt();
}

bool CRunFrame::loadLayers(int32_t size) {
    CFile& f = *app->file;
    layers.clear();
    nLayers = 0;
    uint64_t end = f.getFilePointer() + static_cast<uint64_t>(std::max(size, 0));
    int32_t n = f.readAInt();
    // A record holds at least its five numbers and the name's terminator.
    constexpr int32_t smallest = 5 * 4 + 1;
    if (size < 4 || n < 0 || n > (size - 4) / smallest) return false;
    layers.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
        auto layer = std::make_unique<CLayer>(this);
        // A name running past the chunk would read the next chunk as layers.
        if (!layer->load(f) || f.getFilePointer() > end) {
            layers.clear();
            return false;
        }
        layers.push_back(std::move(layer));
    }
    nLayers = n;
    return true;
}

bool CRunFrame::loadFullFrame(int index) {
    if (app == nullptr || app->file == nullptr || index < 0 || index >= app->frameMaxIndex ||
        static_cast<size_t>(index) >= app->frameOffsets.size())
        return false;
    CFile& f = *app->file;
    f.clearOverrun();
    f.seek(app->frameOffsets[static_cast<size_t>(index)]);
    LOList = std::make_unique<CLOList>(app);
    m_wRandomSeed = -1;
    if (!app->events) app->events = std::make_unique<CEventProgram>(app);
    hasEvents = false;
    if (!readSubChunks()) return false;
    // The layers and the level objects come in chunks of either order.
    for (auto& layer : layers) layer->fitLevelObjectRange(LOList->nIndex);
    // A frame without events runs none: the previous frame's program would
    // name object infos of another frame.
    if (!hasEvents) app->events = std::make_unique<CEventProgram>(app);

    COIList* ois = app->OIList.get();
    CImageBank* images = app->imageBank.get();
    CFontBank* fonts = app->fontBank.get();
    if (ois) {
        ois->resetToLoad();
        for (int i = 0; i < LOList->nIndex; i++) ois->setToLoad(LOList->getLOFromIndex(i)->loOiHandle);
    }
    if (images) images->resetToLoad();
    if (fonts) fonts->resetToLoad();
    if (ois) {
        ois->load(f);
        ois->enumElements(images, fonts);
    }
    if (images) images->load();
    if (fonts) fonts->load();
    // The sounds the frame's events mark are loaded with those marked since
    // the previous frame (sounds kept playing across the change).
    if (app->soundBank) {
        app->events->enumSounds(app->soundBank.get());
        app->soundBank->load();
    }
    if (ois) {
        ois->resetOICurrent();
        for (int i = 0; i < LOList->nIndex; i++) {
            CLO* lo = LOList->getLOFromIndex(i);
            if (lo->loType >= OBJ_ACTIVE) ois->setOICurrent(lo->loOiHandle);
        }
    }
    return true;
}

// The frame's sub-chunks, until the end chunk. False for a damaged frame.
bool CRunFrame::readSubChunks() {
    CFile& f = *app->file;
    CChunk chk;
    while (true) {
        CChunk::Step step = chk.next(f);
        if (step != CChunk::Step::Data) return step == CChunk::Step::End;
        uint64_t p = f.getFilePointer();
        uint64_t end = p + static_cast<uint64_t>(chk.chSize);
        switch (chk.chID) {
            case CHUNK_FRAMEHEADER:
                loadHeader();
                setUpWindow();
                break;
            case CHUNK_FRAMENAME:
                frameName = f.readAString();
                break;
            case CHUNK_FRAMEITEMINSTANCES:
                if (!LOList->load(f, chk.chSize, [this](int16_t h) {
                        COI* oi = app->OIList ? app->OIList->getOIFromHandle(h) : nullptr;
                        return oi ? int{oi->oiType} : -1;
                    }))
                    return false;
                break;
            case CHUNK_FRAMEFADEIN:
                fadeIn = std::make_unique<CTransitionData>();
                fadeIn->load(f);
                break;
            case CHUNK_FRAMEFADEOUT:
                fadeOut = std::make_unique<CTransitionData>();
                fadeOut->load(f);
                break;
            case CHUNK_FRAMELAYERS:
                if (!loadLayers(chk.chSize)) return false;
                break;
            case CHUNK_FRAMEEVENTS:
                hasEvents = true;
                // A damaged program runs nothing; the frame still plays.
                if (!app->events->load(end)) app->events = std::make_unique<CEventProgram>(app);
                f.clearOverrun();
                maxObjects = app->events->maxObjects;
                break;
            case CHUNK_FRAMEVIRTUALRECT:
                leVirtualRect = crect_read(f);
                for (int* edge : {&leVirtualRect.left, &leVirtualRect.top, &leVirtualRect.right, &leVirtualRect.bottom})
                    *edge = clampCoord(*edge);
                adjustVirtualRect();
                break;
            case CHUNK_FRAMERANDOMSEED:
                m_wRandomSeed = f.readAShort();
                break;
            case CHUNK_MVTTIMERBASE:
                // A frame rate: a damaged one beyond the highest would make
                // one loop's timer-based moves and animations take millions
                // of steps.
                m_dwMvtTimerBase = std::clamp(f.readAInt(), 0, MAX_MVT_TIMER_BASE);
                break;
            case CHUNK_FRAMEJOYSTICK:
                joystick = f.readAShort();
                iPhoneOptions = f.readAShort();
                break;
            default:
                break;
        }
        if (f.isOverrun()) return false;
        f.seek(end);
        if (chk.chID == CChunk::END) return true;
    }
}

// The run view fills the application's window: its size is the window's.
void CRunFrame::setUpWindow() {
    headerWidth = leWidth;
    headerHeight = leHeight;
    if (leFlags & LEFLAG_RESIZEATSTART) {
        leWidth = static_cast<int>(app->screenRect.width);
        leHeight = static_cast<int>(app->screenRect.height);
        leVirtualRect = crect_make(0, 0, leWidth, leHeight);
        leEditWinWidth = leWidth;
        leEditWinHeight = leHeight;
    } else {
        leEditWinWidth = std::min(app->gaCxWin, leWidth);
        leEditWinHeight = std::min(app->gaCyWin, leHeight);
    }
    originalWinWidth = leEditWinWidth;
    originalWinHeight = leEditWinHeight;
}

void CRunFrame::adjustVirtualRect() {
    if (!(leFlags & LEFLAG_RESIZEATSTART)) return;
    int64_t w = int64_t{leVirtualRect.right} - leVirtualRect.left;
    int64_t h = int64_t{leVirtualRect.bottom} - leVirtualRect.top;
    if (w == headerWidth || w < leWidth) leVirtualRect.right = clampCoord(int64_t{leVirtualRect.left} + leWidth);
    if (h == headerHeight || h < leHeight) leVirtualRect.bottom = clampCoord(int64_t{leVirtualRect.top} + leHeight);
}

int CRunFrame::getMaskBits() const {
    int bits = 0;
    if (!LOList || !app->OIList) return 0;
    for (int i = 0; i < LOList->nIndex; i++) {
        CLO* lo = LOList->getLOFromIndex(i);
        if (lo->loLayer > 0) break;
        COI* oi = app->OIList->getOIFromHandle(lo->loOiHandle);
        if (oi == nullptr || !oi->oiOC) continue;
        int obstacle = -1;
        if (oi->oiType <= OBJ_BACKDROP) {
            obstacle = oi->oiOC->ocObstacleType;
        } else if (auto* oc = dynamic_cast<CObjectCommon*>(oi->oiOC.get()); oc && (oc->ocOEFlags & OEF_BACKGROUND)) {
            obstacle = (oc->ocFlags2 & OCF2_OBSTACLEMASK) >> OCF2_OBSTACLESHIFT;
        }
        if (obstacle == 1) bits |= 1;
        if (obstacle == 2) bits |= 2;
    }
    return bits;
}
