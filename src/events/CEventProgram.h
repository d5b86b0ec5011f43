#pragma once
// The event program of an application: one object for the application's
// whole life, reused by every frame. load() reads a frame's event chunk into
// a block the program owns; prepareProgram() and assemblePrograms() turn it
// into the run-time lists at frame start.
//
// load() stays inside the chunk: a chunk whose records run past its end, or
// whose event block does not walk as groups, events, parameters and tokens
// within the bytes read, is refused (the program stays empty). A block that
// loads is then trusted by everything that walks it.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "events/CQualToOiList.h"
#include "events/EventRecords.h"

class CRunApp;
class CRun;
class CObject;
class CObjInfo;
class CSoundBank;

// A zone parameter: left, top, right, bottom. A point is inside when
// left <= x < right and top <= y < bottom.
struct Zone {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};
// The zone held in a zone parameter's data.
Zone zoneOf(const eventParam* param);

// An entry of the event header's qualifier block.
struct CLoadQualifiers {
    int16_t qOi = 0;  // bit 15 set
    int16_t qType = 0;
};

class CEventProgram {
public:
    explicit CEventProgram(CRunApp* app);
    virtual ~CEventProgram();
    CEventProgram(const CEventProgram&) = delete;
    CEventProgram& operator=(const CEventProgram&) = delete;

    // Loading and set-up of a frame's program. chunkEnd: the reader position
    // where the event chunk ends.
    bool load(uint64_t chunkEnd = std::numeric_limits<uint64_t>::max());
    void enumSounds(CSoundBank* bank);
    void setCRun(CRun* run) { rhPtr = run; }
    void prepareProgram();
    tagEVG* inactiveGroup(tagEVG* evg);
    int assemblePrograms();
    void unBranchPrograms();
    void freeAllocatedStrings();
    void freeAssembledData();
    // Bit 0: some event tests obstacles, bit 1: platforms.
    int getCollisionFlags();
    tagEVT* evg_FindAction(tagEVG* evg, int n);
    int16_t get_OiListOffset(int16_t oi, int16_t type) const;
    bool isTypeRealSprite(int16_t type) const;
    static bool bts(uint32_t* array, int index);

    // Qualifier iterators: positions in the frame's object-info table, 0xFFFF
    // after the last.
    int16_t qual_GetFirstOiList(int16_t oiList);
    int16_t qual_GetNextOiList();
    int16_t qual_GetFirstOiList2(int16_t oiList);
    int16_t qual_GetNextOiList2();
    void addColList(int16_t oiList, int16_t oiNum, int16_t oiList2, int16_t oiNum2);
    void finaliseColList();
    void make_ColList1(tagEVG* evg, int16_t oi);
    void make_ColList2(int16_t oi, int16_t oiList);

    // Evaluation. An event list is a sequence of (group offset, condition
    // offset) pairs ended by 0xFFFFFFFF; null is no list.
    virtual void computeEventList(const uint32_t* list, CObject* object);
    // code = number << 16 | (type & 0xFFFF), type a system type -1 to -7.
    virtual void handle_GlobalEvents(int32_t code);
    // Answers false when the object's table has no list for the code.
    virtual bool handle_Event(CObject* object, int32_t code);
    // Runs the groups of a fast loop's list: (group offset, OR flag) pairs
    // ended by 0xFFFFFFFF.
    void computeEventFastLoopList(const int32_t* list);
    void push_Event(int kind, int32_t code, int32_t param, CObject* object, int16_t oi);
    void handle_PushedEvents();
    virtual void compute_TimerEvents();
    virtual void handle_TimerEvents();
    void restartTimerEvents();
    // tapCount 2 is a double click.
    void onMouseButton(int tapCount);
    void onMouseMove();

    // Actions of the group being evaluated.
    void call_Actions(tagEVT* firstAction);
    void call_Stops(tagEVT* firstAction, CObject* object);
    void endShuffle();
    // Runs the for-each loops waiting for the end of the action list.
    virtual void runForEachLoops();

    // Selection. An object-list value: 0 or more an object-info index, bit
    // 0x8000 a qualifier, -1 nothing.
    CObject* evt_FirstObject(int16_t oiList);
    CObject* nextInSelectedChain();
    CObject* evt_NextObject();
    void evt_DeleteCurrentObject();
    CObject* evt_FirstObjectFromType(int16_t type);
    CObject* evt_NextObjectFromType();
    CObject* evt_SelectAllFromType(int16_t type, int flag);
    CObject* qualProc(int16_t oiList);
    void evt_AddCurrentObject(CObject* object);
    void evt_AddCurrentQualifier(int16_t qualifier);
    void evt_ForceOneObject(int16_t oiList, CObject* object);
    void deselectThem(int16_t oil);
    void evt_DeleteCurrentType(int16_t type);
    void evt_DeleteCurrent();
    void evt_MarkSelectedObjects();
    void evt_BranchSelectedObjects();
    CObject* get_ActionObjects(tagEVT* action);
    CObject* get_ParamActionObjects(int16_t oiList, tagEVT* action);
    CObject* get_CurrentObjects(int16_t oiList);
    CObject* get_CurrentObject(int16_t oil);
    CObject* get_CurrentObjectQualifier(int16_t qualifier);
    int16_t qoi_GetFirstListSelected(CQualToOiList* list);
    int16_t qoi_GetNextListSelected(CQualToOiList* list);
    int16_t qoi_GetFirstList(CQualToOiList* list);
    int16_t qoi_GetNextList(CQualToOiList* list);
    CObject* get_ExpressionObjects(int16_t oiList);

    bool pickFromId(int32_t fixed);

    // Zone, line-of-sight and counting queries over the object infos in
    // table order. A type of 0 takes every object info; a stop index is the
    // 0-based position of the object wanted (-1 counts everything and finds
    // nothing). Counting never changes a selection; the select_ operations
    // filter it. An empty object-table slot ends a walk.
    bool czaCompare(const Zone& zone, const CObject* object) const;
    bool ctoCompare(const Zone& zone, const CObject* object) const;
    bool losCompare(double x1, double y1, double x2, double y2, const CObject* object) const;
    CObject* count_ZoneTypeObjects(const Zone& zone, int stop, int16_t type);
    CObject* count_ObjectsFromType(int16_t type, int stop);
    CObject* countThem(int16_t oil, int stop);
    CObject* count_ObjectsFromOiList(int16_t oiList, int stop);
    int czoCountThem(int16_t oil, const Zone& zone);
    int count_ZoneOneObject(int16_t oiList, const Zone& zone);
    int select_ZoneTypeObjects(const Zone& zone, int16_t type);
    int select_LineOfSight(int x1, int y1, int x2, int y2);

    // The list of a system type's condition (type -1 to -7, number
    // negative), null when the frame has none.
    const uint32_t* systemEventList(int type, int number) const;
    // The list at a byte offset of eventPointers (a listPointers slot value).
    const uint32_t* eventList(uint32_t offset) const;
    // The event block's records at byte offsets from its start.
    tagEVG* groupAt(uint32_t offset) { return reinterpret_cast<tagEVG*>(pEvents.data() + offset); }
    tagEVT* eventAt(uint32_t offset) { return reinterpret_cast<tagEVT*>(pEvents.data() + offset); }
    tagEVG* firstGroup() { return pEvents.empty() ? nullptr : reinterpret_cast<tagEVG*>(pEvents.data()); }
    uint32_t offsetOf(const void* record) const {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(record) - pEvents.data());
    }
    // The bytes the event records brought, without the end words.
    std::vector<uint8_t> loadedEvents() const {
        return {pEvents.begin(), pEvents.begin() + static_cast<std::ptrdiff_t>(eventsLength)};
    }
    // A string constant token's text, once assembly has converted it.
    const std::u16string* stringConstant(const tagEXP* token) const;

    // Connection points to the frame runtime and the extension loader.
    // The number of conditions of an extension type (the extension loader's
    // getNumberOfConditions).
    virtual int extensionConditionCount(int16_t type) const;
    // Registers a fast loop by name with the frame runtime and answers its
    // number; without a frame runtime the names are kept here.
    virtual int addFastLoop(const std::u16string& name);
    // Sets or clears the collision flag of an object's sprite.
    virtual void setObjectSpriteColFlag(CObject* object, bool on);

    CRunApp* app;
    CRun* rhPtr = nullptr;

    int16_t maxObjects = 500;
    int16_t maxOi = 0;
    int16_t nPlayers = 1;
    std::array<int16_t, 17> nConditions{};
    int16_t nQualifiers = 0;
    std::vector<CLoadQualifiers> qualifiers;
    // The event block (records, then int16 0 and -1) and the bytes read.
    std::vector<uint8_t> pEvents;
    size_t eventsLength = 0;
    // String constants; absent until the first assembly of a block.
    std::unique_ptr<std::vector<std::u16string>> allocatedStrings;

    // Assembled data.
    std::vector<uint32_t> listPointers;
    std::vector<uint32_t> eventPointers;  // the lists; offsets are in bytes
    // Slot index in listPointers of the block of system type -k.
    std::array<uint32_t, 8> rhEvents{};
    const uint32_t* rhEventAlways = nullptr;
    const uint32_t* rh4TimerEventsBase = nullptr;
    std::vector<std::unique_ptr<CQualToOiList>> qualToOiList;
    std::vector<int16_t> colBuffer;
    std::vector<int16_t> limitBuffer;
    bool bReady = false;
    int32_t rh2ActionCount = 0;

    int32_t rhCurCode = 0;
    int16_t rhCurOi = 0;
    int32_t rhCurParam = 0;
    // The event's second parameter: an object-info handle or a loop index.
    int32_t rhCurParam2 = 0;
    CObject* rh4_2ndObject = nullptr;
    int16_t rh1stObjectNumber = 0;
    int16_t rh2CurrentClick = -1;
    bool rh2ActionEndRoutine = false;
    bool rh4CheckDoneInstart = false;
    bool bEndForEach = false;
    int evtNSelectedObjects = 0;

    // Evaluation state.
    tagEVG* rhEventGroup = nullptr;
    int32_t rh2EventCount = 0;
    int32_t rh4EventCountOR = 0;
    std::array<uint32_t, 4> rh4PickFlags{};
    bool rh4ConditionsFalse = false;
    bool rh3DoStop = false;
    // The condition walk's position.
    CObject* rh2EventPos = nullptr;
    int rh2EventPosOiList = 0;
    CObject* rh2EventPrev = nullptr;
    CObjInfo* rh2EventPrevOiList = nullptr;
    CQualToOiList* rh2EventQualPos = nullptr;
    int rh2EventQualPosNum = -1;
    int16_t rh2EventType = 0;
    // Action state.
    bool rh2ActionLoop = false;
    int32_t rh2ActionLoopCount = 0;
    bool rh2ActionOn = false;
    bool rh2EnablePick = false;
    bool repeatFlag = false;
    std::unique_ptr<std::vector<CObject*>> rh2ShuffleBuffer;

    struct PushedEvent {
        int kind;
        int32_t code;
        int32_t param;
        CObject* object;
        int16_t oi;
    };
    // Made on first use, freed once handled.
    std::unique_ptr<std::vector<PushedEvent>> rh2PushedEvents;

private:
    CObjInfo* oilIndex(int index) const;
    CObject* objectNumber(int number) const;
    CQualToOiList* qualifierList(int16_t oiList) const;
    bool isCurrent(const CObjInfo* oil) const;
    void resetOil(CObjInfo* oil);
    void emptyOil(CObjInfo* oil);
    void setWalkPosition(int index, CObject* head);
    bool conditionHolds(tagEVT* evt, CObject* object, bool triggered);
    template <typename Visit>
    CObject* walkForCount(int16_t type, Visit&& visit);
    template <typename Test>
    int selectWhere(int16_t type, Test&& test);

    bool readChunk(uint64_t chunkEnd);
    bool blockWalks() const;
    void makeQualifierLists();
    void bindEvent(tagEVT* evt, bool convert);
    void flagGroup(tagEVG* evg);
    template <typename Visit>
    void forEachListedCondition(tagEVG* evg, Visit&& visit);
    template <typename Visit>
    void forEachOi(int16_t oiList, Visit&& visit) const;
    CObjInfo* oilAt(int position) const;
    size_t oilCount() const;
    void makeLimitLists();
    void giveObjectsTheirLists();

    const std::vector<int16_t>* qualOilPtr = nullptr;
    size_t qualOilPos = 0;
    bool qualOilSingle = false;
    const std::vector<int16_t>* qualOilPtr2 = nullptr;
    size_t qualOilPos2 = 0;
    bool qualOilSingle2 = false;

    // Per object-info position, its collision list while assembling.
    std::vector<std::vector<int16_t>> growingColLists;
    // Per object-info position, the start of its block in listPointers and
    // the block's number of slots.
    std::vector<uint32_t> oilBlockStart;
    std::vector<uint32_t> oilBlockSize;
    // Start-loop actions with a constant name, in block order.
    std::vector<std::pair<tagEVT*, std::u16string>> startLoopActions;
    std::vector<std::u16string> fastLoopNames;
};
