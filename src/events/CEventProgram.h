#pragma once
// The event program of an application: one object for the application's
// whole life, reused by every frame. This holds the calls and fields that the
// frame runtime and the data model use; a frame without events runs nothing.
//
// load() reads the frame's event-program chunk at the reader's position; a
// chunk whose sizes run past the reader's end is refused (the events stay
// empty and maxObjects keeps its floor of 300).
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CRunApp;
class CRun;
class CObject;
class CSoundBank;

class CEventProgram {
public:
    explicit CEventProgram(CRunApp* app);
    virtual ~CEventProgram();
    CEventProgram(const CEventProgram&) = delete;
    CEventProgram& operator=(const CEventProgram&) = delete;

    // Loading and set-up of a frame's program.
    bool load();
    void enumSounds(CSoundBank* bank);
    void setCRun(CRun* run) { rhPtr = run; }
    void prepareProgram();
    void assemblePrograms();
    void unBranchPrograms();
    // Bit 0: some event tests obstacles, bit 1: platforms.
    int getCollisionFlags() const;

    // Evaluation. An event list is an offset into the program's lists; 0 is
    // no list.
    virtual void computeEventList(uint32_t list, CObject* object);
    // code = number << 16 | (type & 0xFFFF), type a system type -1 to -7.
    virtual void handle_GlobalEvents(int32_t code);
    // Answers false when the object's table has no list for the code.
    virtual bool handle_Event(CObject* object, int32_t code);
    void push_Event(int kind, int32_t code, int32_t param, CObject* object, int16_t oi);
    void handle_PushedEvents();
    virtual void compute_TimerEvents();
    virtual void handle_TimerEvents();

    // The list of events of a system type's condition (type -1 to -7,
    // number negative), 0 when the frame has none.
    uint32_t systemEventList(int type, int number) const;

    CRunApp* app;
    CRun* rhPtr = nullptr;

    int16_t maxObjects = 500;
    int16_t nPlayers = 1;
    int16_t nOI = 0;
    std::array<int16_t, 17> nConditions{};
    // Pairs of (object info, kind) of the qualifiers.
    std::vector<int16_t> qualifiers;
    // The raw event block of the frame.
    std::vector<uint8_t> eventBlock;

    // Per system type (index -type, 1 to 7), the list offsets indexed by minus
    // the condition number; empty when the type has no events.
    std::array<std::vector<uint32_t>, 8> rhEvents;
    // Base of every object info's event-list table (oilEvents is an offset
    // into it); null while no object events exist.
    const uint32_t* eventPointers = nullptr;
    uint32_t rhEventAlways = 0;
    int32_t rhCurCode = 0;
    int16_t rhCurOi = 0;
    int32_t rhCurParam = 0;
    int16_t rh1stObjectNumber = 0;
    std::vector<int16_t> limitBuffer;
    // Per qualifier, its pairs of (object info, index in the run header's
    // object-info table); built when the program is assembled.
    std::vector<std::pair<int, std::vector<int16_t>>> qualToOiList;
    int16_t rh2CurrentClick = -1;
    bool rh2ActionEndRoutine = false;
    bool rh4CheckDoneInstart = false;
    bool bEndForEach = false;
    int evtNSelectedObjects = 0;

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
    void clearEvents();
};
