#include "runtime/CRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "application/COI.h"
#include "application/COIList.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CLoop.h"
#include "events/CPosOnLoop.h"
#include "events/ObjectSelection.h"
#include "extensions/CExtStorage.h"
#include "extensions/CExtension.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "host/Clock.h"
#include "host/Display.h"
#include "platform/CIAdViewController.h"
#include "platform/CJoystick.h"
#include "platform/CRunView.h"
#include "platform/CSoundPlayer.h"
#include "platform/CSysEvent.h"
#include "runtime/CCounter.h"
#include "runtime/CCreateObjectInfo.h"
#include "runtime/CLayer.h"
#include "runtime/CLives.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CPXE.h"
#include "runtime/CQuestion.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRVal.h"
#include "runtime/CScore.h"
#include "runtime/CText.h"
#include "runtime/QuitCodes.h"
#include "runtime/movements/CMoveBullet.h"
#include "services/IntRange.h"
#include "services/Strings.h"

namespace {
constexpr int32_t POSITION_FROM_LO = static_cast<int32_t>(0x80000000);
constexpr int LEVEL_UNBOUNDED = 0x7FFFF000;

// Edges plus margins, held within the int range: sizes come from the file
// and from the events.
int sumClamped(int64_t a, int64_t b, int64_t c = 0) { return clampToInt(a + b + c); }
constexpr int32_t PHYSICS_BASE_ID = 0x42324547;  // "GE2B"
constexpr int32_t CODE_ENDOFFRAME = static_cast<int32_t>(0xFFFEFFFD);
constexpr int32_t CODE_ENDOFAPPLICATION = static_cast<int32_t>(0xFFFCFFFD);
constexpr int32_t CODE_JOYPRESSED = static_cast<int32_t>(0xFFFCFFF9);
constexpr uint32_t CODE_LASTOBJECT = 0xFFDF0000;

int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// The longest loop counted: longer than the tick of the slowest frame rate
// (one frame a second) with room to spare, so that normal play never meets
// it.
constexpr double MAX_LOOP_MS = 5000;

CObjectCommon* definitionOf(const COI* oi) { return oi ? dynamic_cast<CObjectCommon*>(oi->oiOC.get()) : nullptr; }
}  // namespace

CRun::CRun(CRunApp* app) : rhApp(app), rh4Results(NRESULTS) {}

CRun::~CRun() { rhObjectGrid.clear(); }

// ---- Lookups ----

CObject* CRun::objectAt(int number) const {
    if (number < 0 || number >= static_cast<int>(rhObjectList.size())) return nullptr;
    return rhObjectList[static_cast<size_t>(number)].get();
}

CObject* CRun::getObjectFromFixed(int32_t fixed) const {
    CObject* o = objectAt(fixed & 0xFFFF);
    if (o == nullptr) return nullptr;
    // Creation ids above 32767 are negative in their 16 bits: compare the bits.
    if (static_cast<uint16_t>(o->hoCreationId) != static_cast<uint16_t>(static_cast<uint32_t>(fixed) >> 16))
        return nullptr;
    return o;
}

CLayer* CRun::layerAt(int index) const {
    if (rhFrame == nullptr || index < 0 || index >= rhFrame->nLayers) return nullptr;
    if (static_cast<size_t>(index) >= rhFrame->layers.size()) return nullptr;
    return rhFrame->layers[static_cast<size_t>(index)].get();
}

LayerPlacement CRun::layerPlacement(int index) const {
    CLayer* layer = layerAt(index);
    if (layer == nullptr) return LayerPlacement{};
    return LayerPlacement{layer->xCoef, layer->yCoef, layer->x, layer->y};
}

bool CRun::objectEventsHeld() const {
    return rh2PauseCompteur != 0 || (rhFrame != nullptr && rhFrame->pTrans != nullptr);
}

// ---- Run header ----

int CRun::allocRunHeader() {
    rhFrame = rhApp->frame.get();
    rhMaxObjects = std::max<int>(0, rhFrame->maxObjects);
    rhObjectGrid.clear();
    rhObjectList.clear();
    rhObjectList.resize(static_cast<size_t>(rhMaxObjects));

    objectSelection = std::make_unique<ObjectSelection>(rhApp, this);
    rhEvtProg = rhApp->events.get();
    rhEvtProg->setCRun(this);

    rhMaxOI = 0;
    if (rhApp->OIList) {
        for (COI* oi = rhApp->OIList->getFirstOI(); oi != nullptr; oi = rhApp->OIList->getNextOI())
            if (oi->oiType >= OBJ_ACTIVE) rhMaxOI++;
    }
    rhOiList.clear();
    rhOiList.resize(static_cast<size_t>(rhMaxOI));

    if (rhFrame->m_wRandomSeed == -1) {
        double t = rhApp->getClock()->now();
        rh3Graine = static_cast<uint16_t>((t - std::floor(t)) * 65535.0);
    } else {
        rh3Graine = static_cast<uint16_t>(rhFrame->m_wRandomSeed);
    }

    rhDestroyList.assign(static_cast<size_t>(rhMaxObjects / 32 + 1), 0);

    rhNPlayers = rhEvtProg->nPlayers;
    rhWindowX = rhFrame->leX;
    rhWindowY = rhFrame->leY;
    rhLevelSx = rhFrame->leVirtualRect.right == -1 ? LEVEL_UNBOUNDED : rhFrame->leVirtualRect.right;
    rhLevelSy = rhFrame->leVirtualRect.bottom == -1 ? LEVEL_UNBOUNDED : rhFrame->leVirtualRect.bottom;

    rhNObjects = 0;
    rhQuit = rhQuitBis = 0;
    rhGameFlags = GAMEFLAGS_LIMITEDSCROLL;
    rh4FirstQuickDisplay = rh4LastQuickDisplay = NONE;
    rh4MouseXCenter = rhFrame->leEditWinWidth / 2;
    rh4MouseYCenter = rhFrame->leEditWinHeight / 2;
    rh4FrameRatePos = 0;
    rh4SaveFrameCount = -2;
    rhEvtProg->rh2CurrentClick = -1;
    rhFrame->rhOK = true;
    rhTempValues.clear();
    rhCurTempValue = rhMaxTempValues = rhBaseTempValues = 0;
    nSubApps = 0;
    subApps.fill(nullptr);
    rhJoystickMask = 255;
    rh4MvtTimerCoef = 0;
    evaTmp = std::make_unique<CValue>();
    rh4FastLoops.clear();
    rh4CurrentFastLoop = nullptr;
    rh4LoopNameCache.clear();
    rh4LoopNesting = 0;
    runtimeIsReady = false;

    rhApp->updateWindowPos();
    return 0;
}

void CRun::freeRunHeader() {
    if (rhFrame != nullptr) rhFrame->rhOK = false;
    rhObjectGrid.clear();
    rhObjectList.clear();
    rhObjectList.shrink_to_fit();
    rhMaxObjects = 0;
    rhNObjects = 0;
    rhWaitingBullets = 0;
    rhOiList.clear();
    rhMaxOI = 0;
    rhDestroyList.clear();
    rhTempValues.clear();
    rhCurTempValue = rhMaxTempValues = rhBaseTempValues = 0;
    objectSelection.reset();
    evaTmp.reset();
    rh4FastLoops.clear();
    rh4CurrentFastLoop = nullptr;
    rh4LoopNameCache.clear();
    // The prune list does not own its images: the image bank may drop them
    // before the next frame starts.
    renderer_clear_prune_list(rhApp->renderer);
}

void CRun::initAsmLoop() {
    // From here on the sprite tests compare masks.
    if (rhApp != nullptr) getSpriteGen()->winSetColMode(1);
    f_ObjMem_Init();
}

void CRun::f_ObjMem_Init() {
    for (auto& slot : rhObjectList) slot.reset();
}

void CRun::y_InitLevel() { resetFrameLayers(-1, false); }

void CRun::y_KillLevel(bool keepSounds) {
    resetFrameLayers(-1, false);
    if (keepSounds || !rhApp->soundPlayer) return;
    if (rhApp->gaNewFlags & 0x1)
        rhApp->soundPlayer->keepCurrentSounds();
    else
        rhApp->soundPlayer->stopAllSounds();
}

int CRun::prepareFrame() {
    rhGameFlags |= GAMEFLAGS_INITIALISING;
    rh2CreationCount = 0;
    rhOiList.clear();
    rhOiList.resize(static_cast<size_t>(rhMaxOI));
    int n = 0;
    COIList* list = rhApp->OIList.get();
    for (COI* oi = list ? list->getFirstOI() : nullptr; oi != nullptr && n < rhMaxOI; oi = list->getNextOI()) {
        if (oi->oiType < OBJ_ACTIVE) continue;
        auto oil = std::make_unique<CObjInfo>();
        oil->copyData(oi);
        oil->oilHFII = -1;
        if (oi->oiType == OBJ_TEXT || oi->oiType == OBJ_QUESTION) {
            CLOList* los = rhFrame->LOList.get();
            for (CLO* lo = los ? los->first_LevObj() : nullptr; lo != nullptr; lo = los->next_LevObj()) {
                if (lo->loOiHandle == oi->oiHandle) {
                    oil->oilHFII = lo->loHandle;
                    break;
                }
            }
        }
        CObjectCommon* oc = definitionOf(oi);
        if (oc != nullptr && (oc->ocOEFlags & OEF_MOVEMENTS) && oc->ocMovements) {
            for (const auto& mv : oc->ocMovements->moveList)
                if (mv && mv->mvType == 1) rhMouseUsed = 1;
        }
        rhOiList[static_cast<size_t>(n++)] = std::move(oil);
    }
    for (int i = 0; i < rhFrame->nLayers && static_cast<size_t>(i) < rhFrame->layers.size(); i++) {
        CLayer* layer = rhFrame->layers[static_cast<size_t>(i)].get();
        layer->nZOrderMax = 1;
        layer->dx = layer->dy = layer->xOff = layer->yOff = 0;
    }
    appActive = false;
    return 0;
}

int CRun::createFrameObjects(bool fade) {
    CLOList* los = rhFrame->LOList.get();
    COIList* ois = rhApp->OIList.get();
    if (los != nullptr && ois != nullptr) {
        for (CLO* lo = los->first_LevObj(); lo != nullptr; lo = los->next_LevObj()) {
            if (lo->loParentType != 0) continue;
            COI* oi = ois->getOIFromHandle(lo->loOiHandle);
            CObjectCommon* oc = definitionOf(oi);
            if (oc == nullptr) continue;
            int flags = COF_CREATEDATSTART;
            if (oi->oiType == OBJ_TEXT) flags |= COF_FIRSTTEXT;
            if ((oc->ocFlags2 & OCF2_VISIBLEATSTART) == 0) {
                if (oi->oiType == OBJ_QUESTION) continue;
                flags |= COF_HIDDEN;
            }
            bool create = (oc->ocOEFlags & OEF_NOTCREATEDATSTART) == 0;
            if (create && fade) create = (oc->ocOEFlags & OEF_CREATEBEFOREFADEIN) != 0 || oi->oiType < OBJ_EXTENSION;
            if (!create) continue;
            f_CreateObject(lo->loHandle, lo->loOiHandle, POSITION_FROM_LO, POSITION_FROM_LO, -1, flags, -1, -1);
        }
    }
    rhGameFlags &= static_cast<uint16_t>(~GAMEFLAGS_INITIALISING);
    return 0;
}

void CRun::createRemainingFrameObjects() {
    rhGameFlags &= static_cast<uint16_t>(~GAMEFLAGS_FIRSTLOOPFADEIN);
    redrawLevel(0x102);
    CLOList* los = rhFrame ? rhFrame->LOList.get() : nullptr;
    COIList* ois = rhApp->OIList.get();
    if (los != nullptr && ois != nullptr) {
        for (CLO* lo = los->first_LevObj(); lo != nullptr; lo = los->next_LevObj()) {
            COI* oi = ois->getOIFromHandle(lo->loOiHandle);
            CObjectCommon* oc = definitionOf(oi);
            if (oc == nullptr || oi->oiType < OBJ_EXTENSION || lo->loParentType != 0) continue;
            if ((oc->ocOEFlags & (OEF_CREATEBEFOREFADEIN | OEF_NOTCREATEDATSTART)) != 0 ||
                (oc->ocFlags2 & OCF2_VISIBLEATSTART) == 0)
                continue;
            f_CreateObject(lo->loHandle, lo->loOiHandle, POSITION_FROM_LO, POSITION_FROM_LO, -1, COF_CREATEDATSTART, -1,
                           -1);
        }
    }
    if (rhEvtProg) rhEvtProg->assemblePrograms();
    if (rhFrame) {
        rhTimerOld = getAbsoluteTime() - rhFrame->fadeTimerDelta;
        rhVBLOld = rhApp->newGetCptVBL() - rhFrame->fadeVblDelta;
    }
}

bool CRun::isPhysicsBase(const CObject* o) const {
    return o->hoType >= OBJ_EXTENSION && o->hoCommon != nullptr && o->hoCommon->ocIdentifier == PHYSICS_BASE_ID;
}

void CRun::killFrameObjects() {
    for (int pass = 0; pass < 2; pass++) {
        for (int n = 0; n < rhMaxObjects && rhNObjects != 0; n++) {
            CObject* o = objectAt(n);
            if (o == nullptr || (pass == 0 && isPhysicsBase(o))) continue;
            f_KillObject(n, true);
        }
    }
    rh4FirstQuickDisplay = rh4LastQuickDisplay = NONE;
}

void CRun::resetFrameLayers(int index, bool) {
    if (rhFrame == nullptr) return;
    int first = index, last = index;
    if (index == -1) {
        first = 0;
        last = rhFrame->nLayers - 1;
    }
    for (int i = first; i <= last; i++) {
        CLayer* layer = layerAt(i);
        if (layer == nullptr) continue;
        CLOList* los = rhFrame->LOList.get();
        // The range comes from the file: only indexes inside the list count.
        auto [firstLO, endLO] = los != nullptr ? layer->levelObjectRange(los->nIndex) : std::pair<int, int>{0, 0};
        for (int j = firstLO; j < endLO; j++) {
            CLO* lo = los->getLOFromIndex(j);
            if (lo == nullptr) continue;
            for (auto& spr : lo->loSpr) {
                if (spr != nullptr && spriteGen) spriteGen->delSpriteFast(spr);
                spr = nullptr;
            }
        }
        for (auto& bkd : layer->pBkd2)
            for (auto& spr : bkd->pSpr) {
                if (spr != nullptr && spriteGen) spriteGen->delSpriteFast(spr);
                spr = nullptr;
            }
        layer->pBkd2.clear();
        layer->dwOptions = layer->backUp_dwOptions;
        layer->xCoef = layer->backUp_xCoef;
        layer->yCoef = layer->backUp_yCoef;
        layer->nBkdLOs = layer->backUp_nBkdLOs;
        layer->nFirstLOIndex = layer->backUp_nFirstLOIndex;
        layer->dx = layer->dy = layer->x = layer->y = 0;
        layer->pLadders.clear();
    }
    // The quick backdrops' drawables go once no sprite, even one waiting for
    // the next clear pass, still draws with them.
    if (index == -1 && !bkdDrawables.empty()) {
        if (spriteGen) {
            CSprite* next = nullptr;
            for (CSprite* s = spriteGen->firstSprite; s != nullptr; s = next) {
                next = s->objNext;
                for (const auto& d : bkdDrawables)
                    if (s->sprRout == d.second.get()) {
                        spriteGen->delSpriteFast(s);
                        break;
                    }
            }
        }
        bkdDrawables.clear();
    }
}

void CRun::triggerRuntimeReadyCalls() {
    forEachObject([](CObject* o) { o->runtimeIsReady(); });
}

void CRun::updateFrameDimensions(int w, int h) {
    if (w > 0) {
        rhLevelSx = rh3WindowSx = w;
        rh3XMaximumKill = sumClamped(w, 480);
        rh3XMaximum = sumClamped(rhWindowX, w, 64);
        if (rh3XMaximum > rhLevelSx) rh3XMaximum = rh3XMaximumKill;
    }
    if (h > 0) {
        rhLevelSy = rh3WindowSy = h;
        rh3YMaximumKill = sumClamped(h, 300);
        rh3YMaximum = sumClamped(rhWindowY, h, 16);
        if (rh3YMaximum > rhLevelSy) rh3YMaximum = rh3YMaximumKill;
    }
}

void CRun::cleanMemory() { cleanTempValues(); }

void CRun::F_ReInitObjects() {
    forEachObject([](CObject* o) {
        if (o->ros) o->ros->reInit_Spr(false);
    });
}

void CRun::f_RemoveObjects() {
    forEachObject([this](CObject* o) {
        if (o->ros && o->roc && o->roc->rcSprite != nullptr) {
            o->ros->rsZOrder = o->roc->rcSprite->sprZOrder;
            getSpriteGen()->delSpriteFast(o->roc->rcSprite);
            o->roc->rcSprite = nullptr;
        }
        if (o->hoOEFlags & OEF_QUICKDISPLAY) remove_QuickDisplay(o);
    });
}

std::string CRun::description() const {
    if (rhFrame == nullptr || !rhFrame->frameName) return std::string();
    return toUtf8(*rhFrame->frameName);
}

// ---- Frame set-up, step and tear-down ----

int CRun::initRunLoop(bool fade) { return startRunLoop(fade, 0x102); }

int CRun::startRunLoop(bool fade, int redrawFlags) {
    int r = allocRunHeader();
    if (r != 0) return r;
    if (fade) rhGameFlags |= GAMEFLAGS_FIRSTLOOPFADEIN;
    initAsmLoop();
    y_InitLevel();
    prepareFrame();
    f_InitLoop_part1();
    createFrameObjects(fade);
    redrawLevel(redrawFlags);
    loadGlobalObjectsData();
    rhEvtProg->prepareProgram();
    rhEvtProg->assemblePrograms();
    rhQuitParam = 0;
    f_InitLoop_part2();
    runtimeIsReady = true;
    triggerRuntimeReadyCalls();
    return 0;
}

int CRun::doRunLoop() {
    int r = f_GameLoop();

    // System events may queue others while they run.
    for (size_t i = 0; i < rhApp->sysEvents.size(); i++) rhApp->sysEvents[i]->execute(this);
    rhApp->sysEvents.clear();

    if (rhGameFlags & GAMEFLAGS_FIRSTLOOPFADEIN) {
        rhFrame->fadeTimerDelta = static_cast<int>(getAbsoluteTime() - rhTimerOld);
        rhFrame->fadeVblDelta = rhApp->newGetCptVBL() - rhVBLOld;
        y_KillLevel(true);
        rhEvtProg->unBranchPrograms();
    }

    switch (r) {
        case LOOPEXIT_PAUSEGAME:
            rhQuit = 0;
            pause();
            return 0;
        case LOOPEXIT_ENDGAME:
            rhEvtProg->handle_GlobalEvents(CODE_ENDOFAPPLICATION);
            return r;
        case LOOPEXIT_RESTARTFRAME:
            // Restart of the frame in place; the global objects get back what
            // the previous end of a frame saved.
            if (rhApp->soundPlayer) rhApp->soundPlayer->stopAllSounds();
            killFrameObjects();
            y_KillLevel(false);
            rhEvtProg->unBranchPrograms();
            freeRunHeader();
            rhFrame->leLastScrlX = rhFrame->leX = rhFrame->leLastScrlY = rhFrame->leY = 0;
            startRunLoop(false, 10);
            return 0;
        default:
            return r;
    }
}

int32_t CRun::killRunLoop(int quit, bool keepSounds) {
    int32_t p = rhQuitParam;
    if (rhFrame != nullptr && rhFrame->rhOK) {
        saveGlobalObjectsData();
        killFrameObjects();
        y_KillLevel(keepSounds);
        if (rhEvtProg) rhEvtProg->unBranchPrograms();
        freeRunHeader();
    }
    if (quit > LOOPEXIT_LASTFRAMECODE) quit = LOOPEXIT_ENDGAME;
    return static_cast<int32_t>((static_cast<uint32_t>(p & 0xFFFF) << 16) | (static_cast<uint32_t>(quit) & 0xFFFF));
}

// ---- The frame loop ----

void CRun::f_InitLoop_part1() {
    rhLoopCount = 0;
    rhQuit = rhQuitBis = 0;
    rhDestroyPos = 0;
    std::fill(rhDestroyList.begin(), rhDestroyList.end(), 0);
    rh3WindowSx = rhFrame->leEditWinWidth;
    rh3WindowSy = rhFrame->leEditWinHeight;
    rh3XMinimumKill = -480;
    rh3YMinimumKill = -300;
    rh3XMaximumKill = sumClamped(rhLevelSx, 480);
    rh3YMaximumKill = sumClamped(rhLevelSy, 300);
    rh3DisplayX = rhWindowX;
    rh3DisplayY = rhWindowY;
    setHandlingArea();
    rh3Scrolling = 0;
    rh4EventCount = 0;
    rh4TimeOut = 0;
    rh2PauseCompteur = 0;
    rhPlayer = rh2OldPlayer = 0;
    rh2InputMask = 255;
    rh2MouseKeys = 0;
    rhEvtProg->rh2ActionEndRoutine = false;
    rhEvtProg->rh4CheckDoneInstart = false;
    rhEvtProg->bEndForEach = false;
    rh4ForEachs.clear();
    rh4CurrentForEach = rh4CurrentForEach2 = nullptr;
    rh4EndOfPause = rh4LoadCount = -1;
    rh4PauseKey = 0;
    bBodiesCreated = false;
    rh4Box2DBase = nullptr;
    rh4Box2DSearched = false;
    rh4FrameRateArray.fill(20);
    rh4FrameRatePos = 0;
}

void CRun::setHandlingArea() {
    rh3XMinimum = rhWindowX < 64 ? rh3XMinimumKill : rhWindowX - 64;
    rh3YMinimum = rhWindowY < 16 ? rh3YMinimumKill : rhWindowY - 16;
    rh3XMaximum = sumClamped(rhWindowX, rh3WindowSx, 64);
    if (rh3XMaximum > rhLevelSx) rh3XMaximum = rh3XMaximumKill;
    rh3YMaximum = sumClamped(rhWindowY, rh3WindowSy, 16);
    if (rh3YMaximum > rhLevelSy) rh3YMaximum = rh3YMaximumKill;
}

void CRun::f_InitLoop_part2() {
    if (rhApp->soundPlayer) rhApp->soundPlayer->reset();
    rhTimerOld = getAbsoluteTime();
    rhTimer = 0;
    if (rhApp->runView != nullptr) rhApp->runView->setMultiTouch((rhFrame->iPhoneOptions & 0x8) != 0);
    // The screen stays on with a built-in controller or when the frame asks.
    bool builtInController = rhApp->runView != nullptr && rhApp->runView->hasActiveGameControllerConnected();
    idleTimer().setDisabled(builtInController || (rhFrame->iPhoneOptions & 0x10) != 0);
    if (rhApp->parentApp == nullptr) {
        if (rhFrame->joystick == 3) {
            rhApp->createJoystick(false, 0);
            rhApp->createJoystickAcc(false);
        } else {
            int flags = (rhFrame->joystick == 1 ? 1 : 0) | ((rhFrame->iPhoneOptions & 7) << 1);
            if (flags & 7)
                rhApp->createJoystick(true, flags);
            else
                rhApp->createJoystick(false, 0);
            rhApp->createJoystickAcc(rhFrame->joystick == 2);
        }
    }
    if (rhApp->iAdViewController != nullptr)
        rhApp->iAdViewController->setAdAuthorised((rhFrame->iPhoneOptions & 0x20) != 0);
    rhTimerOld = getAbsoluteTime();
    rhTimer = 0;
}

double CRun::getAbsoluteTime() const { return rhApp->getClock()->now() * 1000.0; }

void CRun::getMouseCoords() {
    rh2MouseX = rhApp->mouseX;
    rh2MouseY = rhApp->mouseY;
}

int CRun::f_GameLoop() {
    if (rhFrame == nullptr) return 0;
    if (rhApp->modalSubapp != nullptr) {
        rhApp->modalSubapp->handle();
        screen_Update();
        return 0;
    }
    if (rh2PauseCompteur != 0) {
        screen_Update();
        return 0;
    }
    if (!bBodiesCreated) {
        bBodiesCreated = true;
        CreateBodies();
    }
    if (rhApp->soundPlayer) rhApp->soundPlayer->checkPlaying();

    // Clock. After a stall one loop catches up no more than MAX_LOOP_MS, so
    // that the movements, animations and timers of that loop do a bounded
    // amount of work; the frame's timer itself keeps the whole time.
    double t = getAbsoluteTime() - rhTimerOld;
    double d = t - rhTimer;
    d = d > 0 ? std::min(d, MAX_LOOP_MS) : 0.0;
    rhTimer = t;
    rhTimerDelta = roundHalfAway(d);
    rh4TimeOut = static_cast<int>(std::min(rh4TimeOut + d, static_cast<double>(INT32_MAX)));
    rhLoopCount++;
    rh4MvtTimerCoef = rhTimerDelta * 0.001 * rhFrame->m_dwMvtTimerBase;
    rhBaseTempValues = 0;
    rh4FrameRateArray[static_cast<size_t>(rh4FrameRatePos)] = static_cast<int>(d);
    rh4FrameRatePos = rh4FrameRatePos >= 9 ? 0 : rh4FrameRatePos + 1;

    // The players' input byte, from the devices of the top-level application.
    rh2OldPlayer = rhPlayer;
    CRunApp* top = rhApp;
    while (top->parentApp != nullptr) top = top->parentApp;
    int b = 0;
    if (top->joystickGamepad) b = top->joystickGamepad->getJoystick();
    if (top->joystick) b |= top->joystick->getJoystick();
    if (top->joystickAcc) b = (b & 0xF0) | top->joystickAcc->getJoystick();
    rhPlayer = static_cast<uint8_t>(b & rhJoystickMask & rh2InputMask);
    rh2NewPlayer = static_cast<uint8_t>(rhPlayer ^ rh2OldPlayer);
    if (rh2NewPlayer != 0) {
        if ((rhPlayer & rh2NewPlayer) < 0x10) {
            const uint32_t* list = rhEvtProg->systemEventList(-7, -4);
            if (list != nullptr) rhEvtProg->computeEventList(list, nullptr);
        } else {
            rhEvtProg->rhCurOi = 0;
            if (rh2NewPlayer & 0xF0) {
                rhEvtProg->rhCurParam = rh2NewPlayer;
                rhEvtProg->handle_GlobalEvents(CODE_JOYPRESSED);
            }
            if (rh2NewPlayer & 0x0F) {
                rhEvtProg->rhCurParam = rh2NewPlayer;
                rhEvtProg->handle_GlobalEvents(CODE_JOYPRESSED);
            }
        }
    }

    // The objects' pass: objects created behind the current one during its
    // handle are counted in, so the pass reaches them.
    if (rhNObjects != 0) {
        int n = rhNObjects;
        for (int slot = 0; slot < rhMaxObjects && n > 0; slot++) {
            CObject* o = rhObjectList[static_cast<size_t>(slot)].get();
            if (o == nullptr) continue;
            rh4ObjectAddCreate = 0;
            if (o->hoCallRoutine) {
                rh4ObjectCurCreate = slot;
                o->handle();
            }
            n = n + rh4ObjectAddCreate - 1;
        }
    }
    rh3CollisionCount++;
    rhBaseTempValues = 0;

    rhEvtProg->compute_TimerEvents();
    rhEvtProg->handle_TimerEvents();
    bool preRun = (rhGameFlags & GAMEFLAGS_FIRSTLOOPFADEIN) != 0;
    if (rhEvtProg->rhEventAlways != nullptr && !preRun) {
        rhBaseTempValues = 0;
        rhEvtProg->computeEventList(rhEvtProg->rhEventAlways, nullptr);
    }
    rhEvtProg->handle_PushedEvents();
    modif_ChangedObjects();
    destroy_List();
    rhEvtProg->rh2CurrentClick = -1;
    rh4EventCount++;

    if (!preRun && rhApp->parentApp == nullptr) screen_Update();

    switch (rhQuit) {
        case 0:
            return rhQuitBis;
        case LOOPEXIT_NEXTLEVEL:
        case LOOPEXIT_PREVLEVEL:
        case LOOPEXIT_GOTOLEVEL:
        case LOOPEXIT_NEWGAME:
        case LOOPEXIT_ENDGAME:
            if (rhApp->parentApp == nullptr) saveFrameImage();
            rhEvtProg->handle_GlobalEvents(CODE_ENDOFFRAME);
            return rhQuit;
        default:
            return rhQuit;
    }
}

void CRun::modif_ChangedObjects() {
    forEachObject([](CObject* o) {
        if ((o->hoOEFlags & OEF_HASCOMMON) && o->roc && o->roc->rcChanged) {
            o->modif();
            o->roc->rcChanged = false;
        }
    });
}

// ---- Objects ----

int CRun::f_CreateObject(int16_t hfii, int16_t oiHandle, int x, int y, int dir, int flags, int layer, int numCreation) {
    CLO* lo = nullptr;
    if (hfii != -1 && rhFrame != nullptr && rhFrame->LOList) lo = rhFrame->LOList->getLOFromHandle(hfii);
    COI* oi = rhApp->OIList ? rhApp->OIList->getOIFromHandle(oiHandle) : nullptr;
    CObjectCommon* oc = definitionOf(oi);
    if (oc == nullptr) return -1;
    if (rhNObjects >= rhMaxObjects) return -1;
    // An object info without a record in this frame has no chain to join.
    bool known = false;
    for (const auto& oil : rhOiList)
        if (oil && oil->oilOi == oiHandle) {
            known = true;
            break;
        }
    if (!known) return -1;

    std::unique_ptr<CObject> made;
    switch (oi->oiType) {
        case OBJ_ACTIVE:
            made = std::make_unique<CActive>();
            break;
        case OBJ_TEXT:
            made = std::make_unique<CText>();
            break;
        case OBJ_QUESTION:
            made = std::make_unique<CQuestion>();
            break;
        case OBJ_SCORE:
            made = std::make_unique<CScore>();
            break;
        case OBJ_LIVES:
            made = std::make_unique<CLives>();
            break;
        case OBJ_COUNTER:
            made = std::make_unique<CCounter>();
            break;
        case OBJ_SUBAPP:
            made = std::make_unique<CPXE>();
            break;
        default: {
            auto ext = std::make_unique<CExtension>();
            if (!ext->initWithType(oi->oiType, this)) return -1;
            made = std::move(ext);
            break;
        }
    }

    int slot = numCreation;
    if (slot < 0) {
        slot = 0;
        while (slot < rhMaxObjects && rhObjectList[static_cast<size_t>(slot)]) slot++;
    }
    // A given slot that is taken is refused, never overwritten.
    if (slot >= rhMaxObjects || rhObjectList[static_cast<size_t>(slot)]) return -1;

    CObject* o = made.get();
    rhObjectList[static_cast<size_t>(slot)] = std::move(made);
    rhNObjects++;
    if (slot > rh4ObjectCurCreate) rh4ObjectAddCreate++;

    o->hoIdentifier = oc->ocIdentifier;
    o->hoOEFlags = oc->ocOEFlags;
    o->hoNumber = static_cast<int16_t>(slot);
    rh2CreationCount = static_cast<uint16_t>(rh2CreationCount + 1);
    if (rh2CreationCount == 0) rh2CreationCount = 1;
    o->hoCreationId = static_cast<int16_t>(rh2CreationCount);
    o->hoOi = oiHandle;
    o->hoHFII = hfii;
    o->hoType = oi->oiType;
    oi_Insert(o);
    o->hoAdRunHeader = this;
    o->hoCallRoutine = true;
    if ((o->hoOEFlags & OEF_MANUALSLEEP) == 0) {
        o->hoOEFlags &= ~OEF_NEVERSLEEP;
        if ((o->hoLimitFlags & (0x0100 | 0x0400)) || ((o->hoLimitFlags & 0x0200) && (rhFrame->leFlags & 0x20)))
            o->hoOEFlags |= OEF_NEVERSLEEP;
    }
    // Platform controls over the object are placed with the scale of the one
    // view, the top-level application's.
    CRunApp* top = rhApp;
    while (top->parentApp != nullptr) top = top->parentApp;
    CRunView* view = top->runView;
    o->controlScaleX = view != nullptr ? view->viewScaleX : 1.0f;
    o->controlScaleY = view != nullptr ? view->viewScaleY : 1.0f;
    o->hoCommon = oc;

    CCreateObjectInfo cob;
    if (x == POSITION_FROM_LO) x = lo ? lo->loX : 0;
    if (y == POSITION_FROM_LO) y = lo ? lo->loY : 0;
    cob.cobX = x;
    cob.cobY = y;
    if (layer == -1 && lo != nullptr) layer = lo->loLayer;
    // A layer index that names no layer of the frame puts the object on the
    // first layer.
    if (layerAt(layer) == nullptr) layer = 0;
    cob.cobLayer = layer;
    o->hoLayer = layer;
    o->setPosition(x, y);
    if (CLayer* L = layerAt(layer)) cob.cobZOrder = ++L->nZOrderMax;
    cob.cobFlags = static_cast<int16_t>(flags | ((oc->ocFlags2 & OCF2_VISIBLEATSTART) ? 0 : COF_HIDDEN));
    cob.cobDir = dir;
    cob.cobLevObj = lo;

    if (o->hoOEFlags & OEF_HASCOMMON) {
        o->roc = std::make_unique<CRCom>();
        o->roc->init();
    }
    if (o->hoOEFlags & OEF_MOVEMENTS) {
        o->rom = std::make_unique<CRMvt>();
        o->rom->init();
        if ((cob.cobFlags & COF_NOMOVEMENT) == 0) o->rom->initMovement(0, o, oc, &cob, -1);
    }
    if (o->hoOEFlags & OEF_ANIMATIONS) {
        o->roa = std::make_unique<CRAni>();
        o->roa->initWithHO(o);
        o->roa->initRAni();
    }
    if (o->hoOEFlags & OEF_SPRITES) {
        o->ros = std::make_unique<CRSpr>();
        o->ros->initWithHO(o, oc, &cob);
    }
    if (o->hoOEFlags & OEF_VALUES) {
        o->rov = std::make_unique<CRVal>();
        o->rov->initWithHO(o, oc, &cob);
    }
    o->initObject(oc, &cob);
    if (o->hoOEFlags & OEF_SPRITES) o->ros->init2();
    return slot;
}

void CRun::f_KillObject(int number, bool fast) {
    CObject* o = objectAt(number);
    if (o == nullptr) return;
    if (!(fast && o->hoCreationId == 0)) {
        if (rhWaitingBullets > 0) killShootPtr(o);
        if (o->rom) o->rom->kill(fast);
        if (o->rov) o->rov->kill(fast);
        if (o->ros) o->ros->kill(true);
        if (o->roc) o->roc->kill(fast);
        if (o->roa) o->roa->kill(fast);
        o->kill(fast);
        oi_Delete(o);
        o->hoCreationId = 0;
        o->hoCallRoutine = false;
        if (o->hoOEFlags & OEF_QUICKDISPLAY) remove_QuickDisplay(o);
    }
    if (o->hoOEFlags & OEF_BACKGROUND) dropBackgroundSprites(o);
    rhObjectGrid.remove(o);
    rhObjectList[static_cast<size_t>(number)].reset();
    rhNObjects--;
}

void CRun::destroy_Add(int number) {
    if (number < 0 || number >= rhMaxObjects) return;
    uint32_t& word = rhDestroyList[static_cast<size_t>(number / 32)];
    uint32_t bit = 1u << (number & 31);
    // A slot marked twice is destroyed once and counted once.
    if (word & bit) return;
    word |= bit;
    rhDestroyPos++;
}

void CRun::destroy_List() {
    if (rhDestroyPos == 0) return;
    for (size_t w = 0; w < rhDestroyList.size() && rhDestroyPos > 0; w++) {
        // Marks made by the events raised here are taken up in the same word.
        while (rhDestroyList[w] != 0) {
            uint32_t word = rhDestroyList[w];
            int bit = __builtin_ctz(word);
            rhDestroyList[w] = word & (word - 1);
            int slot = static_cast<int>(w) * 32 + bit;
            CObject* o = objectAt(slot);
            if (o != nullptr) {
                if (o->hoOiList != nullptr && o->hoOiList->oilNObjects == 1 && rhEvtProg != nullptr)
                    rhEvtProg->handle_Event(o,
                                            static_cast<int32_t>(CODE_LASTOBJECT | static_cast<uint16_t>(o->hoType)));
                f_KillObject(slot, false);
            }
            rhDestroyPos--;
        }
    }
    if (rhDestroyPos < 0) rhDestroyPos = 0;
}

std::vector<int32_t>& CRun::noRepeatLists(CObject* o, const std::vector<int32_t>*& previous) {
    if (o->hoNoRepeatLoop != rhLoopCount) {
        // The base list becomes the previous one only when it is the last
        // loop's; older contacts are forgotten. The lists are emptied, not
        // freed: an object that met something once keeps its two.
        if (o->hoNoRepeatLoop == rhLoopCount - 1)
            std::swap(o->hoPrevNoRepeat, o->hoBaseNoRepeat);
        else if (o->hoPrevNoRepeat)
            o->hoPrevNoRepeat->clear();
        if (o->hoBaseNoRepeat) o->hoBaseNoRepeat->clear();
        o->hoNoRepeatLoop = rhLoopCount;
    }
    if (!o->hoBaseNoRepeat) o->hoBaseNoRepeat = std::make_unique<std::vector<int32_t>>();
    previous = o->hoPrevNoRepeat.get();
    return *o->hoBaseNoRepeat;
}

void CRun::killShootPtr(CObject* object) {
    // A waiting bullet starts before its shooter goes, so it never holds a
    // shooter that is gone.
    forEachObject([object](CObject* o) {
        if (!o->roc || o->roc->rcMovementType != 13 || !o->rom) return;
        auto* bullet = dynamic_cast<CMoveBullet*>(o->rom->rmMovement.get());
        if (bullet != nullptr && bullet->MBul_Wait && bullet->MBul_ShootObject == object) bullet->startBullet();
    });
}

void CRun::oi_Insert(CObject* o) {
    CObjInfo* oil = nullptr;
    int i = 0;
    for (; i < static_cast<int>(rhOiList.size()); i++) {
        if (rhOiList[static_cast<size_t>(i)] && rhOiList[static_cast<size_t>(i)]->oilOi == o->hoOi) {
            oil = rhOiList[static_cast<size_t>(i)].get();
            break;
        }
    }
    if (oil == nullptr) return;
    if (oil->oilObject < 0) {
        oil->oilObject = o->hoNumber;
        o->hoNumPrev = static_cast<int16_t>(i | 0x8000);
        o->hoNumNext = NONE;
    } else {
        CObject* f = objectAt(oil->oilObject);
        o->hoNumPrev = f->hoNumPrev;
        f->hoNumPrev = o->hoNumber;
        o->hoNumNext = f->hoNumber;
        oil->oilObject = o->hoNumber;
    }
    rhObjectGrid.insert(o, i);
    o->hoEvents =
        rhEvtProg && !rhEvtProg->listPointers.empty() ? rhEvtProg->listPointers.data() + oil->oilEvents : nullptr;
    o->hoOiList = oil;
    o->hoLimitFlags = oil->oilLimitFlags;
    if (o->hoHFII == -1)
        o->hoHFII = oil->oilHFII;
    else if (oil->oilHFII == -1)
        oil->oilHFII = o->hoHFII;
    oil->oilNObjects++;
}

void CRun::oi_Delete(CObject* o) {
    CObjInfo* oil = o->hoOiList;
    if (oil == nullptr) return;
    rhObjectGrid.remove(o);
    oil->oilNObjects--;
    if (o->hoNumPrev < 0) {
        if (o->hoNumNext < 0) {
            oil->oilObject = NONE;
        } else {
            CObject* next = objectAt(o->hoNumNext);
            next->hoNumPrev = o->hoNumPrev;
            oil->oilObject = o->hoNumNext;
        }
    } else {
        CObject* prev = objectAt(o->hoNumPrev);
        prev->hoNumNext = o->hoNumNext;
        if (o->hoNumNext >= 0) objectAt(o->hoNumNext)->hoNumPrev = o->hoNumPrev;
    }
}
