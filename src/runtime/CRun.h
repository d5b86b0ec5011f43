#pragma once
// The frame runtime of one application: the run header that holds what a
// running frame needs (object table, object-info records, clock, input,
// handling area, quit code, pause state), the frame's set-up and tear-down,
// one frame loop, and the creation and destruction of objects.
//
// One CRun lives as long as its application; its per-frame state is
// allocated by initRunLoop() and freed by killRunLoop(). Slot numbers,
// creation numbers and layer indexes passed in are checked: a bad one makes a
// creation fail (-1) and a kill or a lookup do nothing (null).
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "events/CValue.h"
#include "events/TimerEvents.h"
#include "graphics/IDrawable.h"
#include "runtime/CLayer.h"
#include "runtime/ObjectGrid.h"
#include "services/CRect.h"

class CRunApp;
class CRunFrame;
class CEventProgram;
class CPosOnLoop;
class CLoop;
struct tagForEach;
class ObjectSelection;
class CObject;
class CMask;
class CObjInfo;
class CBkd2;
struct ScrollMove;
class COC;
class CMask;
class CColMask;
class CPXE;
class CSpriteGen;
class CSprite;
class SpriteLayers;
struct tagEXP;
struct eventParam;
class CRenderer;
class CExtStorage;
class CFontInfo;

// A layer's scroll coefficients and offset, as the objects' coordinates use
// them.
struct LayerPlacement {
    double xCoef = 1.0;
    double yCoef = 1.0;
    int x = 0;
    int y = 0;
};

// rhGameFlags bits.
enum : uint16_t {
    GAMEFLAGS_LIMITEDSCROLL = 0x0004,
    GAMEFLAGS_FIRSTLOOPFADEIN = 0x0010,
    GAMEFLAGS_INITIALISING = 0x0200,
};

class CRun {
public:
    static constexpr int NRESULTS = 160;
    static constexpr int16_t NONE = static_cast<int16_t>(0x8000);

    explicit CRun(CRunApp* app);
    ~CRun();
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    // Frame lifecycle.
    int initRunLoop(bool fade);
    int doRunLoop();
    int32_t killRunLoop(int quit, bool keepSounds);
    int allocRunHeader();
    void freeRunHeader();
    void initAsmLoop();
    void f_ObjMem_Init();
    void y_InitLevel();
    void y_KillLevel(bool keepSounds);
    int prepareFrame();
    int createFrameObjects(bool fade);
    void createRemainingFrameObjects();
    void killFrameObjects();
    void resetFrameLayers(int layer, bool flag);
    void triggerRuntimeReadyCalls();
    void updateFrameDimensions(int width, int height);
    void cleanMemory();
    void F_ReInitObjects();
    void f_RemoveObjects();
    std::string description() const;

    // The frame loop.
    void f_InitLoop_part1();
    void f_InitLoop_part2();
    int f_GameLoop();
    void modif_ChangedObjects();
    void getMouseCoords();
    // The objects under a point of the window (CRunMouse.cpp): the object
    // sprites hit there on any layer, back-most first, then the objects
    // without a sprite whose image box holds it; destroyed ones left out.
    void objectsUnderPoint(int x, int y, std::vector<CObject*>& found) const;
    bool spriteUnderPoint(const CSprite& sprite, int x, int y) const;
    // Keeps selected the objects of the list that are under the mouse (true
    // when one stays); negated, true when none of them is, selection kept.
    bool getMouseOnObjectsEDX(int16_t oiList, bool negation);
    double getAbsoluteTime() const;

    // Objects.
    int f_CreateObject(int16_t hfii, int16_t oi, int x, int y, int dir, int flags, int layer, int numCreation);
    void f_KillObject(int number, bool fast);
    void destroy_Add(int number);
    void destroy_List();
    void killShootPtr(CObject* object);
    void oi_Insert(CObject* object);
    void oi_Delete(CObject* object);
    // Collisions after a step; true when an action replaced the movement.
    bool newHandle_Collisions(CObject* object);
    // Side bits (1 left, 2 right, 4 top, 8 bottom) on which a box lies wholly
    // outside the play area, and on which it reaches out of it.
    int quadran_In(int x1, int y1, int x2, int y2) const;
    int quadran_Out(int x1, int y1, int x2, int y2) const;
    // Fills met with the objects that the object shown with that image at
    // (x, y) overlaps; true when there is one.
    bool objectAllCol_IXY(CObject* object, int16_t image, float angle, float scaleX, float scaleY, int x, int y,
                          const std::vector<int16_t>* colList, std::vector<CObject*>& met);
    // The background collision code of the object at (x, y), or 0.
    int colMask_TestObject_IXY(CObject* object, int16_t image, float angle, float scaleX, float scaleY, int x, int y,
                               int foot, int plane);
    std::shared_ptr<CMask> imageMask(int16_t image, float angle, float scaleX, float scaleY) const;
    // The object of a slot; null for a free or out-of-range slot.
    CObject* objectAt(int number) const;
    // Calls visit(CObject*) for each live object in slot order. The walk
    // ends once it has met as many objects as rhNObjects counts, so a visit
    // that kills objects shortens it.
    template <typename Visit>
    void forEachObject(Visit&& visit) const {
        int seen = 0;
        for (int n = 0; n < rhMaxObjects && seen < rhNObjects; n++) {
            CObject* o = objectAt(n);
            if (o == nullptr) continue;
            seen++;
            visit(o);
        }
    }
    // The live object named by a fixed value, or null.
    CObject* getObjectFromFixed(int32_t fixed) const;
    // The layer of an index, null when the frame has no such layer.
    CLayer* layerAt(int index) const;
    LayerPlacement layerPlacement(int index) const;
    // Objects raise no events while the frame is paused or has a transition.
    bool objectEventsHeld() const;
    // Takes the object's box and hot spot from its image at its angle and
    // scale.
    void takeImageInfo(CObject* object);

    // Expression evaluation (events/CExpression.cpp). getExpression
    // evaluates the stream at rh4ExpToken into the result stack and leaves
    // rh4ExpToken on the token that ended it. A stream that needs more than
    // the NRESULTS stack entries is refused: its value is integer 0.
    CValue& getExpression();
    CValue* get_EventExpressionAny(eventParam* param);
    CValue& get_EventExpressionAnyNoCopy(eventParam* param);
    int32_t get_EventExpressionInt(eventParam* param);
    double get_EventExpressionDouble(eventParam* param);
    const std::u16string& get_EventExpressionString(eventParam* param);
    const std::u16string& get_EventExpressionStringNoCopy(eventParam* param);
    CValue* get_ExpressionAny();
    CValue& get_ExpressionAnyNoCopy();
    int32_t get_ExpressionInt();
    double get_ExpressionDouble();
    const std::u16string& get_ExpressionString();
    const std::u16string& get_ExpressionStringNoCopy();

    // Temporary values: valid until the pool restarts at rhBaseTempValues.
    CValue* getTempValue(int32_t value);
    CValue* getTempDouble(double value);
    CValue* getTempString(const std::u16string& value);
    CValue* getTempCValue(const CValue& value);
    void ensureTempValueSpace();
    void cleanTempValues();

    // Pauses nest: the first pause and the last resume do the work (the
    // sub-applications, extensions and sounds are told; the clock skips the
    // pause; the last resume raises the end-of-pause event). pause/resume
    // pause the sounds in the frame's mode, pause2/resume2 in the
    // interruption mode, pausePlay/resumePlay leave them playing. A resume
    // without a pause does nothing. In a top-level application the first
    // pause and the last resume also forget the presses of the keyboard and
    // the controllers not yet read by a loop.
    void pause();
    void resume();
    void pause2();
    void resume2();
    void pausePlay();
    void resumePlay();
    bool isPaused() const;

    // Services of the run header that the frame calls; each does what its
    // subsystem needs of it.
    void screen_Update();
    void transitionDrawFrame();
    void redrawLevel(int flags);
    void ohRedrawLevel(bool flag);

    // Scrolling and the window.
    void scrollLevel();
    void updateScrollLevelPos();
    void modif_RedrawLevel(CObject* object);
    void f_UpdateWindowPos(int x, int y);
    void f_ShowAllObjects(int layer, bool show);
    void setDisplay(int x, int y, int layer, int flags);
    // What the layers read of the run header and the application.
    CLayerContext layerContext() const;

    // Backdrops: level objects drawn with the background, pasted backdrops,
    // ladders and the layers' collision zones.
    CObject* find_HeaderObject(int16_t handle) const;
    void activeToBackdrop(CObject* object, int obstacleType, bool flag);
    void addBackdrop2(std::unique_ptr<CBkd2> bkd);
    void displayBkd2Layer(CLayer* layer, int nLayer, int flags, int x, int y, bool maskClear);
    void deleteBackdrop2At(int layer, int x, int y, bool fine);
    void deleteAllBackdrop2(int layer);
    void y_Ladder_Reset(int layer);
    void y_Ladder_Add(int layer, int x1, int y1, int x2, int y2);
    void y_Ladder_Sub(int layer, int x1, int y1, int x2, int y2);
    CRect y_GetLadderAt(int layer, int x, int y) const;
    CRect y_GetLadderAt_Absolute(int layer, int x, int y) const { return y_GetLadderAt(layer, x, y); }
    const CLayer::ZoneGrid* getLayerZones(int layer);
    void loadGlobalObjectsData();
    void saveGlobalObjectsData();
    void CreateBodies();
    // Keeps a picture of the ending frame for a transition.
    void saveFrameImage();
    // The sprite manager of the frames, made on first use.
    CSpriteGen* getSpriteGen();

    // Run services of the objects, movements, events and extensions.
    // The next number of the frame's generator, below max (max up to 65536).
    uint32_t random(uint32_t max);
    // A random direction among those of a mask (bit n: direction n); any
    // direction for 0 or all bits.
    int get_Direction(int32_t mask);
    // The direction (0 to 31, 0 right, 8 up) of a slope; y grows downward.
    static int get_DirFromPente(int dx, int dy);
    int getDir(CObject* object) const;
    // The score (type 5) or lives (type 6) objects of the player take the
    // value; every object of the type redisplays, whatever its player.
    void update_PlayerObjects(int player, int type, int value);
    // The chain of objects that draw themselves; removing an object that is
    // not in it changes nothing.
    void add_QuickDisplay(CObject* object);
    void remove_QuickDisplay(CObject* object);
    void draw_QuickDisplay(CRenderer* renderer);
    // Plays the object's disappearing animation once, or destroys it.
    void init_Disappear(CObject* object);
    static void objectHide(CObject* object);
    static void objectShow(CObject* object);
    int getFrameRate() const;
    // The font and text colour of an object whatever its kind: texts,
    // scores, lives and counters answer for themselves; other kinds have
    // none (a default font, colour 0) and the setters leave them alone.
    // getObjectFont always answers a new font description.
    static std::unique_ptr<CFontInfo> getObjectFont(CObject* object);
    static void setObjectFont(CObject* object, const CFontInfo& info, const CRect& rect);
    static int getObjectTextColor(CObject* object);
    static void setObjectTextColor(CObject* object, int color);
    // Sets a player's lives; going to 0 from another count queues the
    // players' no-more-lives event. A player outside 0 to 3 is ignored.
    void actPla_FinishLives(int player, int lives);
    // Null when no storage has the identifier.
    CExtStorage* getStorage(int32_t id) const;
    // Keeps the storage unless one with the identifier is kept already.
    void addStorage(std::unique_ptr<CExtStorage> storage, int32_t id);
    void delStorage(int32_t id);
    // A sixth sub-application gets no slot.
    void addSubApp(CPXE* object);
    void removeSubApp(CPXE* object);
    void callEventExtension(CObject* object, int code, int param);
    // The fast loop of a name (compared without regard to case), created
    // when new; its number goes to indexPtr when given.
    CLoop* addFastLoop(const std::u16string& name, int* indexPtr = nullptr);

    // Links.
    CRunApp* rhApp;
    CRunFrame* rhFrame = nullptr;
    CEventProgram* rhEvtProg = nullptr;
    std::unique_ptr<ObjectSelection> objectSelection;
    std::unique_ptr<CValue> evaTmp;
    // The expression stacks, sharing the top index rh4PosPile.
    std::vector<CValue> rh4Results;
    std::array<int32_t, NRESULTS> rh4Operators{};
    int rh4PosPile = 0;
    tagEXP* rh4ExpToken = nullptr;
    // Nesting of getExpression, and whether the current stream was refused.
    int rh4ExpDepth = 0;
    bool rh4ExpRefused = false;
    std::vector<std::unique_ptr<CValue>> rhTempValues;
    int rhCurTempValue = 0;
    int rhMaxTempValues = 0;
    int rhBaseTempValues = 0;

    // Object table.
    std::vector<std::unique_ptr<CObject>> rhObjectList;
    int rhMaxObjects = 0;
    int rhNObjects = 0;
    std::vector<std::unique_ptr<CObjInfo>> rhOiList;
    int rhMaxOI = 0;
    std::vector<uint32_t> rhDestroyList;
    int16_t rhDestroyPos = 0;
    uint16_t rh2CreationCount = 0;
    int rh4ObjectCurCreate = 0;
    int rh4ObjectAddCreate = 0;
    uint8_t rhMouseUsed = 0;

    // Frame geometry.
    int rhLevelSx = 0;
    int rhLevelSy = 0;
    int rhWindowX = 0;
    int rhWindowY = 0;
    int rh3WindowSx = 0;
    int rh3WindowSy = 0;
    int rh3XMinimum = 0;
    int rh3YMinimum = 0;
    int rh3XMaximum = 0;
    int rh3YMaximum = 0;
    int rh3XMinimumKill = 0;
    int rh3YMinimumKill = 0;
    int rh3XMaximumKill = 0;
    int rh3YMaximumKill = 0;
    int rh3DisplayX = 0;
    int rh3DisplayY = 0;
    int rh3Scrolling = 0;
    int rh4WindowDeltaX = 0;
    int rh4WindowDeltaY = 0;
    int rh4MouseXCenter = 0;
    int rh4MouseYCenter = 0;

    // Quit state.
    int16_t rhQuit = 0;
    int16_t rhQuitBis = 0;
    int32_t rhQuitParam = 0;

    // Clock and input.
    double rhTimerOld = 0;
    double rhTimer = 0;
    int rhTimerDelta = 0;
    int rh4TimeOut = 0;
    int rhLoopCount = 0;
    // Bullets waiting for their shooter's animation: while there are none,
    // destroying an object need not look for the bullets it shot.
    int rhWaitingBullets = 0;
    // Named timer events, in scheduling order, and the name being raised.
    std::unique_ptr<tagTimerEvent> rh4TimerEvents;
    std::u16string timerEventName;
    std::array<int, 10> rh4FrameRateArray{};
    int rh4FrameRatePos = 0;
    double rh4MvtTimerCoef = 0;
    uint8_t rhPlayer = 0;
    uint8_t rh2OldPlayer = 0;
    uint8_t rh2NewPlayer = 0;
    uint8_t rh2InputMask = 255;
    uint8_t rhJoystickMask = 255;
    uint8_t rh2MouseKeys = 0;
    int rh2MouseX = 0;
    int rh2MouseY = 0;
    int16_t rhNPlayers = 0;
    int rh4EventCount = 0;
    int16_t rh3CollisionCount = 0;
    // The answer of the last collision handling.
    bool rh3CollisionAnswer = false;
    // Set by the movements that repeat moves while it stays 1.
    int rhVBLObjet = 0;
    std::deque<std::vector<CObject*>> rhColLists;
    // Where the objects are, for the object collision tests; off, the tests
    // walk every object of the tested object infos (the reference walk).
    ObjectGrid rhObjectGrid{this};
    bool rhUseObjectGrid = true;
    // The candidates the grid gives one test.
    std::vector<CObject*> rhGridCandidates;
    // An object's no-repeat lists as of this loop: the base list (made when
    // missing) holds this loop's contacts, the previous one (maybe null) the
    // last loop's. Lists are moved on here, when asked, rather than by a pass
    // over every object each loop; they are reused, so lasting contacts
    // allocate nothing.
    std::vector<int32_t>& noRepeatLists(CObject* o, const std::vector<int32_t>*& previous);
    // The objects under the mouse, kept to spare an allocation per test.
    std::vector<CObject*> mouseObjects;
    size_t rhColDepth = 0;

    // Pause.
    int rh2PauseCompteur = 0;
    double rh2PauseTimer = 0;
    int rh2PauseVbl = 0;
    int rhVBLOld = 0;
    int rh4PauseKey = 0;
    int rh4EndOfPause = -1;

    // Other run state.
    uint16_t rh3Graine = 0;
    int16_t rh4FirstQuickDisplay = NONE;
    int16_t rh4LastQuickDisplay = NONE;
    std::array<CPXE*, 5> subApps{};
    // Extension storage, kept for the application's life (the run header
    // lives as long as its application).
    std::vector<std::unique_ptr<CExtStorage>> extensionStorage;
    int nSubApps = 0;
    bool runtimeIsReady = false;
    bool bBodiesCreated = false;
    void* rh4Box2DBase = nullptr;
    bool rh4Box2DSearched = false;
    bool appActive = false;
    uint16_t rhGameFlags = 0;
    // Fast loops whose groups assembly found (events/CPosOnLoop.h).
    std::vector<std::unique_ptr<CPosOnLoop>> rh4PosOnLoop;
    bool rh4ComplexOnLoop = false;
    // The fast loops named in the frame, in creation order: a loop's number
    // is its position (events/CLoop.h). Loops are never removed in a frame.
    std::vector<std::unique_ptr<CLoop>> rh4FastLoops;
    // The name of the loop whose iteration runs now, null for none.
    const std::u16string* rh4CurrentFastLoop = nullptr;
    // Per string constant of the program, the number + 1 of the loop it
    // names in a loop-index expression, 0 until known.
    std::vector<int32_t> rh4LoopNameCache;
    // For-each records in list order, and the ones whose iteration runs now.
    std::vector<std::unique_ptr<tagForEach>> rh4ForEachs;
    tagForEach* rh4CurrentForEach = nullptr;
    tagForEach* rh4CurrentForEach2 = nullptr;
    // Loops running inside one another (a runaway recursion is refused).
    int rh4LoopNesting = 0;
    int rh4LoadCount = -1;
    int rh4SaveFrameCount = -2;
    std::unique_ptr<SpriteLayers> spriteLayers;
    std::unique_ptr<CSpriteGen> spriteGen;
    // The drawables of quick-backdrop sprites, one per definition drawn.
    std::vector<std::pair<const COC*, std::unique_ptr<IDrawable>>> bkdDrawables;

private:
    void pauseWithSounds(int soundMode);
    void resumeWithSounds(int soundMode);
    // Forgets the presses of the keyboard and the controllers that wait for
    // the next loop: none made before a pause or during it reaches the frame.
    void dropPlayerPresses();
    // The start of a frame's run, shared by its first start and a restart in
    // place.
    int startRunLoop(bool fade, int redrawFlags);
    void setHandlingArea();
    bool isPhysicsBase(const CObject* object) const;
    // The first layer's scaled movement to the requested display position;
    // keeps leLastScrlX and leLastScrlY.
    ScrollMove measureScroll();
    void redrawLayerBackdrops(CLayer* layer, int index, bool sprites, bool rebuildMask, bool& maskClear);
    void showBkd2(CBkd2* bkd, int index, CLayer* layer, int flags, bool rebuildMask, bool& maskClear, bool pasting);
    IDrawable* backdropDrawable(COC* oc);
    // Removes the background sprites that draw a dying object.
    void dropBackgroundSprites(CObject* object);
};
