#pragma once
// The records of a frame's event block, exactly as the data file stores them:
// packed, little-endian, used in place inside the one block the event program
// owns (assembly and the routines write into them). Every record is reached
// from the block through the walking helpers below. Fields of these packed
// records may lie at any address: copy them rather than bind references.
#include <cstddef>
#include <cstdint>
#include <cstring>

// An event code: the signed number in the high half, the signed object type
// in the low half.
constexpr int32_t eventCode(int type, int num) {
    return static_cast<int32_t>((static_cast<uint32_t>(num) << 16) | (static_cast<uint32_t>(type) & 0xFFFF));
}
constexpr int16_t codeType(int32_t code) { return static_cast<int16_t>(code & 0xFFFF); }
constexpr int16_t codeNum(int32_t code) { return static_cast<int16_t>(static_cast<uint32_t>(code) >> 16); }

// Object types of the codes.
constexpr int OBJ_SYSTEM = -1;
constexpr int OBJ_SPEAKER = -2;
constexpr int OBJ_GAME = -3;
constexpr int OBJ_TIMER = -4;
constexpr int OBJ_CREATE = -5;
constexpr int OBJ_KEYBOARD = -6;
constexpr int OBJ_PLAYER = -7;
constexpr int OBJ_OPERATOR = 0;

// Codes the loader, preparation and assembly recognise.
constexpr int32_t CNDL_GROUP = eventCode(-1, -10);     // opens a named block
constexpr int32_t CNDL_ENDGROUP = eventCode(-1, -11);  // closes it
constexpr int32_t CNDL_OR = eventCode(-1, -24);
constexpr int32_t CNDL_ORFILTER = eventCode(-1, -25);
constexpr int32_t EXP_STRING = eventCode(-1, 3);  // string constant token
constexpr int32_t EXP_END = 0;                    // ends a token stream

// Operator token numbers (type 0).
constexpr int EXPOP_PLUS = 2;
constexpr int EXPOP_MINUS = 4;
constexpr int EXPOP_MULT = 6;
constexpr int EXPOP_DIV = 8;
constexpr int EXPOP_MOD = 10;
constexpr int EXPOP_POW = 12;
constexpr int EXPOP_AND = 14;
constexpr int EXPOP_OR = 16;
constexpr int EXPOP_XOR = 18;

// Group flags (evgFlags).
constexpr uint16_t EVGFLAGS_ONCE = 0x0001;
constexpr uint16_t EVGFLAGS_NOTALWAYS = 0x0002;
constexpr uint16_t EVGFLAGS_REPEAT = 0x0004;
constexpr uint16_t EVGFLAGS_NOMORE = 0x0008;
constexpr uint16_t EVGFLAGS_SHUFFLE = 0x0010;
constexpr uint16_t EVGFLAGS_ORINGROUP = 0x0400;
constexpr uint16_t EVGFLAGS_STOPINGROUP = 0x0800;
constexpr uint16_t EVGFLAGS_ORLOGICAL = 0x1000;
constexpr uint16_t EVGFLAGS_INACTIVE = 0x4000;
constexpr uint16_t EVGFLAGS_DEFAULTMASK = 0x2100;  // the data file's bits kept at frame start

// Event flags (evtFlags) and evtFlags2.
constexpr uint8_t ACTFLAGS_REPEAT = 0x01;
constexpr uint8_t EVFLAGS_TIMERDONE = 0x02;
constexpr uint8_t ACTFLAGS_DONE = 0x08;
constexpr uint8_t ACTFLAGS_NOTFOUND = 0x10;
constexpr uint8_t EVFLAGS_ALWAYS = 0x20;
constexpr uint8_t EVFLAGS_BAD = 0x80;
constexpr uint8_t EVFLAGS_CNDMASK = 0x3D;  // kept on conditions at frame start
constexpr uint8_t EVFLAGS_ACTMASK = 0xEE;  // kept on actions at frame start
constexpr uint8_t EVFLAG2_NOT = 0x01;

// State word of a block-opening marker's first parameter.
constexpr int16_t GROUPSTATE_INACTIVEATSTART = 0x0001;
constexpr int16_t GROUPSTATE_PARENTINACTIVE = 0x0004;
constexpr int16_t GROUPSTATE_INACTIVE = 0x0008;

// Parameter kinds treated by the loader, preparation and assembly.
constexpr int PARAM_OBJECT = 1;
constexpr int PARAM_TIME = 2;
constexpr int PARAM_SAMPLE = 6;
constexpr int PARAM_POSITION = 9;
constexpr int PARAM_EVERY = 13;
constexpr int PARAM_EXPRESSION = 15;
constexpr int PARAM_SHOOT = 16;
constexpr int PARAM_ANIMATION_POSITION = 18;
constexpr int PARAM_CREATE = 21;
constexpr int PARAM_SPARE25 = 25;
constexpr int PARAM_SAMPLE2 = 35;
constexpr int PARAM_COLLISIONFLAGS = 43;
// The kinds whose data are a comparison code and an expression.
constexpr bool isExpressionParam(int kind) {
    switch (kind) {
        case 15:
        case 22:
        case 23:
        case 27:
        case 28:
        case 45:
        case 46:
        case 52:
        case 53:
        case 54:
        case 59:
        case 62:
            return true;
        default:
            return false;
    }
}

// The kinds whose data are an object reference (list position, handle,
// type).
constexpr bool isObjectParam(int kind) { return kind == PARAM_OBJECT; }
// The kinds whose data begin with the position record.
constexpr bool isPositionParam(int kind) {
    return kind == PARAM_POSITION || kind == PARAM_SHOOT || kind == PARAM_ANIMATION_POSITION || kind == PARAM_CREATE;
}
// A position followed by the object to create, or by the object to shoot
// and its speed.
constexpr bool isCreateParam(int kind) { return kind == PARAM_CREATE; }
constexpr bool isShootParam(int kind) { return kind == PARAM_SHOOT; }

// Little-endian access at any address of the block.
inline int16_t peek16(const void* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline int32_t peek32(const void* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void poke16(void* p, int16_t v) { std::memcpy(p, &v, 2); }
inline void poke32(void* p, int32_t v) { std::memcpy(p, &v, 4); }

#pragma pack(push, 1)

// A group: its conditions then its actions follow at offset 16.
struct tagEVG {
    int16_t evgSize;  // negative; 0 ends the block
    uint8_t evgNCond;
    uint8_t evgNAct;
    uint16_t evgFlags;
    uint16_t evgFlags2;
    uint32_t evgRestrictValue;
    uint32_t evgRestrictCounter;
};

// A condition or an action; its parameters follow at offset 16 (condition)
// or 14 (action, which has no identifier).
struct tagEVT {
    int16_t evtSize;
    int32_t evtCode;
    int16_t evtOi;
    int16_t evtOiList;
    uint8_t evtFlags;
    uint8_t evtFlags2;
    int8_t evtNParams;
    int8_t evtSpare;
    int16_t evtIdentifier;  // conditions only

    int16_t evtType() const { return codeType(evtCode); }
    int16_t evtNum() const { return codeNum(evtCode); }
    bool isCondition() const { return evtNum() < 0; }
};

// A parameter: size, kind, then data laid out by kind.
struct eventParam {
    int16_t evpSize;
    int16_t evpCode;

    uint8_t* evpData() { return reinterpret_cast<uint8_t*>(this) + 4; }
    const uint8_t* evpData() const { return reinterpret_cast<const uint8_t*>(this) + 4; }
    // Whether the data hold `bytes` bytes from `offset`.
    bool holds(size_t offset, size_t bytes) const { return evpSize >= 4 && offset + bytes <= size_t(evpSize) - 4; }
    // The int16 or int32 at a byte offset of the data. A field beyond the
    // parameter's size (a damaged file, a parameter of another kind) reads
    // as -1, "none"; writing it does nothing.
    int16_t word(size_t offset) const { return holds(offset, 2) ? peek16(evpData() + offset) : int16_t(-1); }
    int32_t dword(size_t offset) const { return holds(offset, 4) ? peek32(evpData() + offset) : -1; }
    void setWord(size_t offset, int16_t v) {
        if (holds(offset, 2)) poke16(evpData() + offset, v);
    }
    // The i-th int16 or int32 of the data, read as above.
    int16_t evpW(int i) const { return word(2 * size_t(i)); }
    void setEvpW(int i, int16_t v) { setWord(2 * size_t(i), v); }
    int32_t evpL(int i) const { return dword(4 * size_t(i)); }
    void setEvpL(int i, int32_t v) {
        if (holds(4 * size_t(i), 4)) poke32(evpData() + 4 * size_t(i), v);
    }
};

// An expression token; operand data follow at offset 6.
struct tagEXP {
    int32_t expCode;
    int16_t expSize;

    int16_t expType() const { return codeType(expCode); }
    int16_t expNum() const { return codeNum(expCode); }
    uint8_t* expData() { return reinterpret_cast<uint8_t*>(this) + 6; }
    const uint8_t* expData() const { return reinterpret_cast<const uint8_t*>(this) + 6; }
    // Object tokens (type 1 and above): handle, then list position.
    int16_t expOi() const { return peek16(expData()); }
    int16_t expOiList() const { return peek16(expData() + 2); }
    void setExpOiList(int16_t v) { poke16(expData() + 2, v); }
    int32_t expLong() const { return peek32(expData()); }
    double expDouble() const {
        double d;
        std::memcpy(&d, expData(), 8);
        return d;
    }
    // The int32 or double a constant token holds, for routines that read a
    // stream's first token without evaluating it; 0 when the token is too
    // short to hold one (the end token of an empty stream, an operator).
    int32_t constantLong() const { return expCode != EXP_END && expSize >= 10 ? expLong() : 0; }
    double constantDouble() const { return expCode != EXP_END && expSize >= 14 ? expDouble() : 0.0; }
};

#pragma pack(pop)

static_assert(sizeof(tagEVG) == 16);
static_assert(sizeof(tagEVT) == 16);
static_assert(offsetof(tagEVT, evtOiList) == 8 && offsetof(tagEVT, evtFlags) == 10);
static_assert(offsetof(tagEVT, evtNParams) == 12 && offsetof(tagEVT, evtIdentifier) == 14);
static_assert(sizeof(eventParam) == 4);
static_assert(sizeof(tagEXP) == 6);

constexpr size_t CND_SIZE = 16;  // condition header
constexpr size_t ACT_SIZE = 14;  // action header
constexpr size_t EVG_SIZE = 16;  // group header

// Walking the block.
inline tagEVT* evgFirstEvt(tagEVG* g) { return reinterpret_cast<tagEVT*>(reinterpret_cast<uint8_t*>(g) + EVG_SIZE); }
inline tagEVG* evgNext(tagEVG* g) { return reinterpret_cast<tagEVG*>(reinterpret_cast<uint8_t*>(g) - g->evgSize); }
inline tagEVT* evtNext(tagEVT* e) { return reinterpret_cast<tagEVT*>(reinterpret_cast<uint8_t*>(e) + e->evtSize); }
// The loader's walk over the parameters an event declares. Routines never
// walk: they reach their parameters through evtParam.
inline eventParam* evtParams(tagEVT* e) {
    return reinterpret_cast<eventParam*>(reinterpret_cast<uint8_t*>(e) + (e->isCondition() ? CND_SIZE : ACT_SIZE));
}
inline eventParam* evpNext(eventParam* p) {
    return reinterpret_cast<eventParam*>(reinterpret_cast<uint8_t*>(p) + p->evpSize);
}
// Parameter n (from 0) of an event, the one way routines reach their
// parameters. An event that has fewer parameters (a damaged file) gets the
// empty parameter: kind 0 and no data, so its fields read as -1 and its
// expression answers 0 (see evpFirstExp).
eventParam* evtParam(tagEVT* e, int n);
// Parameter n when its kind is one the routine reads (kindOk answers for its
// evpCode), else the empty parameter: a parameter of another kind in a
// damaged file reads as absent, so an object reference names nothing (-1)
// and a position cannot be read.
eventParam* evtParam(tagEVT* e, int n, bool (*kindOk)(int kind));
// The first action of a group (after its conditions).
inline tagEVT* evgFirstAct(tagEVG* g) {
    tagEVT* e = evgFirstEvt(g);
    for (int i = 0; i < g->evgNCond; i++) e = evtNext(e);
    return e;
}
// Expression parameters: the comparison code, then the tokens.
inline int16_t evpComparison(const eventParam* p) { return p->evpW(0); }
// The first token of an expression parameter. A parameter of another kind
// (or the empty parameter) gives a stream holding the integer 0 alone.
tagEXP* evpFirstExp(eventParam* p);
// The token after t. The end of a stream has no size and nothing after it:
// stepping from it stays on it, so that a function whose arguments a
// damaged stream cuts short reads the end again (the value 0), never the
// bytes beyond.
inline tagEXP* expNext(tagEXP* t) {
    if (t->expCode == EXP_END) return t;
    return reinterpret_cast<tagEXP*>(reinterpret_cast<uint8_t*>(t) + t->expSize);
}
inline const tagEXP* expNext(const tagEXP* t) {
    if (t->expCode == EXP_END) return t;
    return reinterpret_cast<const tagEXP*>(reinterpret_cast<const uint8_t*>(t) + t->expSize);
}
// The integer (0x0000FFFF) or double (0x0017FFFF) constant an expression
// parameter starts with, for the routines that read it without evaluating:
// null when the first token is anything else (the end of an empty stream
// among them) or when the token, or the code of the token after it, does
// not lie inside the parameter. A parameter of another kind (or the empty
// parameter) gives the integer 0 of evpFirstExp.
tagEXP* evpFirstConstant(eventParam* p);

// Position parameters (kinds 9, 16, 18, 21): int16 fields at these data offsets.
constexpr size_t POS_PARENTOI = 0;
constexpr size_t POS_PARENTTYPE = 16;
constexpr size_t POS_PARENTOILIST = 18;
constexpr size_t CREATE_LEVELOBJECT = 22;
constexpr size_t CREATE_OI = 24;
// Object parameter (kind 1): int16 fields at these data offsets.
constexpr size_t OBJ_OILIST = 0;
constexpr size_t OBJ_OI = 2;
constexpr size_t OBJ_TYPE = 4;
