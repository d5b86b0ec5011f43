/*
 * Answers questions about an object by writing one value into the slot that result() gives. Most
 * routines share one path: integer<> looks up the object, calls a small property function on it
 * and stores 0 when there is no object. Alterable values and strings go through valueOf or
 * stringOf, which return null for a number that does not exist, and answerValue or answerString
 * turns that null into a default. Routines with an argument move rh4ExpToken, the shared read
 * position, so they look up their object first. setCommonExpressionRoutines ties each routine to
 * its slot number.
 */
#include "events/CommonExpressions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CQualToOiList.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"

namespace {
// Alterable value and string tokens: their number at this byte offset of
// the token.
constexpr size_t TOKEN_NUMBER = 10;

// The argument of a function token: evaluated in every case, so that the
// token stream stays in step.
int32_t argument(CRun* rhPtr) {
    // Steps from the function's own token to the start of its argument. Whatever a caller needs
    // from its own token must be read before this call, because rh4ExpToken no longer points there
    // afterwards.
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    return rhPtr->get_ExpressionInt();
}

// The number a value or string token carries; -1 when the token is too
// short to hold one.
int tokenNumber(const tagEXP* token) {
    // The number takes two bytes at offset 10, so a token needs at least 12 bytes. The -1 needs no
    // test in the callers: valueOf and stringOf refuse negative numbers.
    if (token->expSize < static_cast<int16_t>(TOKEN_NUMBER + 2)) return -1;
    return peek16(reinterpret_cast<const uint8_t*>(token) + TOKEN_NUMBER);
}

// An integer property of the object, 0 without it.
template <int32_t (*Property)(CRun*, CObject*)>
void integer(CRun* rhPtr) {
    // Property is called only with an object, so the functions below need no null test for it.
    // They do have to test the parts of the object that may be absent.
    CObject* o = expressionObject(rhPtr);
    result(rhPtr).forceInt(o != nullptr ? Property(rhPtr, o) : 0);
}

int32_t xOf(CRun*, CObject* o) { return o->getX(); }
int32_t yOf(CRun*, CObject* o) { return o->getY(); }
int32_t leftOf(CRun*, CObject* o) { return o->getX() - o->hoImgXSpot; }
// The position is that of the hot spot, so the box starts at x minus the spot and ends one width
// later. With x 100, spot 10 and width 32 the left edge is 90 and the right edge 122, which is one
// past the last column.
int32_t rightOf(CRun*, CObject* o) { return o->getX() - o->hoImgXSpot + o->hoImgWidth; }
int32_t topOf(CRun*, CObject* o) { return o->getY() - o->hoImgYSpot; }
int32_t bottomOf(CRun*, CObject* o) { return o->getY() - o->hoImgYSpot + o->hoImgHeight; }
int32_t widthOf(CRun*, CObject* o) { return o->hoImgWidth; }
int32_t heightOf(CRun*, CObject* o) { return o->hoImgHeight; }
int32_t fixedOf(CRun*, CObject* o) { return o->fixedValue(); }
int32_t directionOf(CRun* rhPtr, CObject* o) { return rhPtr->getDir(o); }
int32_t animFrameOf(CRun*, CObject* o) { return o->roa ? o->roa->raAnimFrame : 0; }
int32_t animNumberOf(CRun*, CObject* o) { return o->roa ? o->roa->raAnimOn : 0; }
int32_t movementNumberOf(CRun*, CObject* o) { return o->rom ? o->rom->rmMvtNum : 0; }
// movement() is reached only through an existing rom; an object without one answers 0, the same as
// an object at rest.
int32_t speedOf(CRun*, CObject* o) { return o->rom ? o->rom->movement().getSpeed() : 0; }
int32_t accelerationOf(CRun*, CObject* o) { return o->rom ? o->rom->movement().getAcc() : 0; }
int32_t decelerationOf(CRun*, CObject* o) { return o->rom ? o->rom->movement().getDec() : 0; }
int32_t gravityOf(CRun*, CObject* o) { return o->rom ? o->rom->movement().getGravity() : 0; }

// The action point's offset from the hot spot of the current image, turned
// and scaled as the object shows it.
int32_t actionPointOffset(CRun* rhPtr, CObject* o, bool vertical) {
    // Each of these cases gives an offset of 0, so the action point expressions then answer the
    // plain position of the object.
    if ((o->hoOEFlags & OEF_ANIMATIONS) == 0 || !o->roc || o->roc->rcImage < 0 || rhPtr->rhApp == nullptr ||
        !rhPtr->rhApp->imageBank)
        return 0;
    const CRCom& c = *o->roc;
    // Angle and scale go into the query, so spot and action point both come back for the
    // transformed image and can be subtracted directly. A spot at (16, 16) and an action point at
    // (30, 10) give the offsets 14 and -6; an object at (100, 100) then answers 114 and 94.
    ImageInfo info = rhPtr->rhApp->imageBank->getImageInfoEx(c.rcImage, c.rcAngle, c.rcScaleX, c.rcScaleY);
    if (!info.found) return 0;
    return vertical ? info.yAP - info.ySpot : info.xAP - info.xSpot;
}
int32_t actionPointXOf(CRun* rhPtr, CObject* o) { return o->getX() + actionPointOffset(rhPtr, o, false); }
int32_t actionPointYOf(CRun* rhPtr, CObject* o) { return o->getY() + actionPointOffset(rhPtr, o, true); }

// The ink effect word and its parameter; a plain object without a display
// part draws with none.
struct Ink {
    int32_t effect = 0;
    uint32_t param = 0;
    // Tells how param is to be read. When this is true it packs an inverted transparency in the
    // top byte and three colour bytes below it; otherwise it is one plain number. The three
    // functions below must all ask this first.
    bool coefficient() const { return (effect & 0x1000) != 0 || (effect & 0xFFF) == 13; }
};
Ink inkOf(const CObject* o) {
    if (!o->ros) return {};
    return {o->ros->rsEffect, static_cast<uint32_t>(o->ros->rsEffectParam)};
}
int32_t semiTransparencyOf(CRun*, CObject* o) {
    const Ink k = inkOf(o);
    // The top seven bits run from 0 to 127 and count the other way round from the answer: a top
    // byte of 0xFF gives 127 - 127 = 0, and 0x80 gives 127 - 64 = 63.
    if (k.coefficient()) return 127 - static_cast<int32_t>(k.param >> 25);
    // A parameter with all bits set is answered as 0 here and in alphaCoefOf, instead of turning
    // into -1.
    return k.param == 0xFFFFFFFFu ? 0 : static_cast<int32_t>(k.param);
}
int32_t alphaCoefOf(CRun*, CObject* o) {
    const Ink k = inkOf(o);
    // The same inversion on the full byte, on a scale of 0 to 255: a top byte of 0x80 gives 127.
    if (k.coefficient()) return 255 - static_cast<int32_t>(k.param >> 24);
    // The plain parameter is doubled to come near the 0 to 255 scale of the other branch, so 64
    // answers 128. The multiplication is unsigned, so a large parameter wraps instead of
    // overflowing a signed type.
    return k.param == 0xFFFFFFFFu ? 0 : static_cast<int32_t>(k.param * 2u);
}
int32_t rgbCoefOf(CRun*, CObject* o) {
    const Ink k = inkOf(o);
    if (!k.coefficient()) return 0xFFFFFF;
    // Swaps the lowest and the third byte, keeps the middle one and drops the top byte: 0x80112233
    // becomes 0x332211. The answer therefore stays within 0 to 0xFFFFFF.
    return static_cast<int32_t>((k.param & 0x00FF00u) | (k.param & 0xFFu) << 16 | (k.param >> 16 & 0xFFu));
}

// An alterable value or string of the object, when it has that one.
const CValue* valueOf(CObject* o, int n) {
    if (o == nullptr || !o->rov || n < 0) return nullptr;
    const CRVal& v = *o->rov;
    // Both the object's own count and the real length of the vector must allow n, so a count
    // larger than the stored values cannot lead to a read past the end. With a count of 30 and 26
    // stored values, number 27 gives null.
    if (n >= v.rvNumberOfValues || static_cast<size_t>(n) >= v.rvValues.size()) return nullptr;
    return &v.rvValues[static_cast<size_t>(n)];
}
const std::u16string* stringOf(CObject* o, int n) {
    // Strings have no count per object; the constant kStrings is the limit for every object.
    if (o == nullptr || !o->rov || n < 0 || n >= CRVal::kStrings) return nullptr;
    return &o->rov->rvStrings[static_cast<size_t>(n)];
}
void answerValue(CRun* rhPtr, const CValue* v) {
    if (v != nullptr)
        result(rhPtr).forceValue(*v);
    else
        result(rhPtr).forceInt(0);
}
void answerString(CRun* rhPtr, const std::u16string* s) {
    if (s != nullptr)
        result(rhPtr).forceString(*s);
    else
        result(rhPtr).forceString(std::u16string());
}
}  // namespace

void exp_GetX(CRun* rhPtr) { integer<xOf>(rhPtr); }
void exp_GetY(CRun* rhPtr) { integer<yOf>(rhPtr); }
void exp_GetLeft(CRun* rhPtr) { integer<leftOf>(rhPtr); }
void exp_GetRight(CRun* rhPtr) { integer<rightOf>(rhPtr); }
void exp_GetTop(CRun* rhPtr) { integer<topOf>(rhPtr); }
void exp_GetBottom(CRun* rhPtr) { integer<bottomOf>(rhPtr); }
void exp_GetWidth(CRun* rhPtr) { integer<widthOf>(rhPtr); }
void exp_GetHeight(CRun* rhPtr) { integer<heightOf>(rhPtr); }
void exp_GetFixedValue(CRun* rhPtr) { integer<fixedOf>(rhPtr); }
void exp_GetDirection(CRun* rhPtr) { integer<directionOf>(rhPtr); }
void exp_GetAnimFrame(CRun* rhPtr) { integer<animFrameOf>(rhPtr); }
void exp_GetAnimNumber(CRun* rhPtr) { integer<animNumberOf>(rhPtr); }
void exp_GetMovementNumber(CRun* rhPtr) { integer<movementNumberOf>(rhPtr); }
void exp_GetSpeed(CRun* rhPtr) { integer<speedOf>(rhPtr); }
void exp_GetAcceleration(CRun* rhPtr) { integer<accelerationOf>(rhPtr); }
void exp_GetDeceleration(CRun* rhPtr) { integer<decelerationOf>(rhPtr); }
void exp_GetGravity(CRun* rhPtr) { integer<gravityOf>(rhPtr); }
void exp_GetActionPointX(CRun* rhPtr) { integer<actionPointXOf>(rhPtr); }
void exp_GetActionPointY(CRun* rhPtr) { integer<actionPointYOf>(rhPtr); }
void exp_GetSemiTransparency(CRun* rhPtr) { integer<semiTransparencyOf>(rhPtr); }
void exp_GetAlphaCoef(CRun* rhPtr) { integer<alphaCoefOf>(rhPtr); }
void exp_GetRGBCoef(CRun* rhPtr) { integer<rgbCoefOf>(rhPtr); }

void exp_AlwaysZero(CRun* rhPtr) { result(rhPtr).forceInt(0); }

void exp_GetFlag(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    // Evaluated even when there is no object, because skipping the argument would leave its tokens
    // to be read as something else.
    const int32_t n = argument(rhPtr);
    // Only the low five bits of the number count, which keeps the shift in range: flag 33 reads
    // flag 1, and -1 reads flag 31. The cast to unsigned makes bit 31 an ordinary bit.
    const bool set = o != nullptr && o->rov && ((static_cast<uint32_t>(o->rov->rvValueFlags) >> (n & 31)) & 1u) != 0;
    result(rhPtr).forceInt(set ? 1 : 0);
}

// Adds up the object counts kept in the object lists and looks up no single object. A token names
// either one list (0 or more) or a qualifier (negative, except -1, which counts nothing).
void exp_CountObjects(CRun* rhPtr) {
    const int16_t oiList = rhPtr->rh4ExpToken->expOiList();
    int32_t count = 0;
    const auto objectsAt = [rhPtr](int position) {
        // A position outside rhOiList, or an empty entry there, counts as no objects, so one bad
        // entry does not spoil the sum for a qualifier.
        if (position < 0 || static_cast<size_t>(position) >= rhPtr->rhOiList.size()) return 0;
        const CObjInfo* oil = rhPtr->rhOiList[static_cast<size_t>(position)].get();
        return oil != nullptr ? oil->oilNObjects : 0;
    };
    if (oiList >= 0) {
        count = objectsAt(oiList);
    } else if (oiList != -1 && rhPtr->rhEvtProg != nullptr) {
        // Removing the top bit of the 16-bit number leaves the index of the qualifier: -32766 is
        // 0x8002 and gives 2.
        const size_t q = static_cast<size_t>(oiList & 0x7FFF);
        const auto& lists = rhPtr->rhEvtProg->qualToOiList;
        if (q < lists.size() && lists[q]) {
            const CQualToOiList& list = *lists[q];
            // A negative nQoi is taken as 0 before the cast, since it would otherwise become a
            // huge unsigned length.
            const size_t end = std::min(static_cast<size_t>(list.nQoi > 0 ? list.nQoi : 0), list.qoiList.size());
            // The list is made of pairs whose second half is the position in rhOiList. The test on
            // k + 1 leaves out an incomplete last pair: an end of 4 reads entries 1 and 3, an end
            // of 3 reads only entry 1.
            for (size_t k = 0; k + 1 < end; k += 2) count += objectsAt(list.qoiList[k + 1]);
        }
    }
    result(rhPtr).forceInt(count);
}

void exp_GetAltValue(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    // The number sits inside this token, so rh4ExpToken is not moved here, unlike in the ByNumber
    // forms, where an expression follows.
    answerValue(rhPtr, valueOf(o, tokenNumber(rhPtr->rh4ExpToken)));
}

void exp_GetAltString(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    answerString(rhPtr, stringOf(o, tokenNumber(rhPtr->rh4ExpToken)));
}

void exp_GetAltValueByNumber(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    const int32_t n = argument(rhPtr);
    answerValue(rhPtr, valueOf(o, n));
}

void exp_GetAltStringByNumber(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    const int32_t n = argument(rhPtr);
    answerString(rhPtr, stringOf(o, n));
}

// No physics engine exists in this player: no object has a body to ask.
void exp_PhysicsQuery42(CRun* rhPtr) {
    expressionObject(rhPtr);
    result(rhPtr).forceDouble(0.0);
}
void exp_PhysicsQuery43(CRun* rhPtr) {
    expressionObject(rhPtr);
    result(rhPtr).forceDouble(0.0);
}

void exp_GetObjectName(CRun* rhPtr) {
    CObject* o = expressionObject(rhPtr);
    // The object, its list entry and the name can each be absent; all three cases give null and so
    // the empty string.
    const std::u16string* name =
        o != nullptr && o->hoOiList != nullptr && o->hoOiList->oilName ? &*o->hoOiList->oilName : nullptr;
    answerString(rhPtr, name);
}

void setCommonExpressionRoutines(RoutineTables& t) {
    const struct {
        int num;
        ExpRoutine routine;
    } slots[] = {
        {1, exp_GetY},
        {2, exp_GetAnimFrame},
        {3, exp_GetSpeed},
        {4, exp_GetAcceleration},
        {5, exp_GetDeceleration},
        {6, exp_GetDirection},
        {7, exp_GetLeft},
        {8, exp_GetRight},
        {9, exp_GetTop},
        {10, exp_GetBottom},
        {11, exp_GetX},
        {12, exp_GetFixedValue},
        {13, exp_GetFlag},
        {14, exp_GetAnimNumber},
        {15, exp_CountObjects},
        {16, exp_GetAltValue},
        {17, exp_GetSemiTransparency},
        {18, exp_GetMovementNumber},
        {19, exp_GetAltString},
        {24, exp_GetGravity},
        {25, exp_GetActionPointX},
        {26, exp_GetActionPointY},
        {27, exp_GetAlphaCoef},
        {28, exp_GetRGBCoef},
        {29, exp_AlwaysZero},
        {30, exp_GetAltValueByNumber},
        {31, exp_GetAltStringByNumber},
        {40, exp_GetWidth},
        {41, exp_GetHeight},
        {42, exp_PhysicsQuery42},
        {43, exp_PhysicsQuery43},
        {44, exp_GetObjectName},
    };
    // The number decides the slot, not the order of the rows. Numbers without a row, such as 20 to
    // 23 and 32 to 39, keep whatever the table already holds.
    for (const auto& s : slots) t.commonExp.at(static_cast<size_t>(s.num)) = s.routine;
}
