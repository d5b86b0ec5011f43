/*
 * Reads the parameters of the condition in pEvent for a run object and compares values against
 * them. The plain reads go through the same extparams helpers as those of an action, while the two
 * compare methods also take the comparison code from the parameter and answer true or false.
 * initialize must set pEvent before the first read.
 */
#include "extensions/CCndExtension.h"

#include "events/CExpression.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "extensions/ExtParamReads.h"
#include "runtime/CRun.h"

using namespace extparams;

eventParam* CCndExtension::getParamObject(CRun*, int n) { return param(pEvent, n); }

int16_t CCndExtension::getParamOi(CRun*, int n) { return word(pEvent, n); }

// Passes false for the character setting, where the action's read of the same kind passes the
// application's bUnicode.
std::u16string CCndExtension::getParamFilename(CRun* rh, int n) { return text(rh, pEvent, n, KIND_FILENAME, false); }

bool CCndExtension::compareValues(CRun* rh, int n, const CValue& value) {
    eventParam* p = param(pEvent, n);
    // Evaluated anew at each call. Without a value the condition is false, whatever the comparison
    // code.
    CValue* other = rh->get_EventExpressionAny(p);
    if (other == nullptr) return false;
    // The order of the operands matters: swapped, a test of 3 below 5 would become 5 below 3.
    return evt_CompareValues(value, *other, evpComparison(p));
}

bool CCndExtension::compareTime(CRun*, int n, int32_t t) {
    eventParam* p = param(pEvent, n);
    // Both numbers are wrapped as values so that times follow the same comparison rules as
    // compareValues. The time is read as stored, never as an expression, so no frame is needed.
    return evt_CompareValues(CValue(t), CValue(p->dword(0)), p->word(8));
}

int16_t CCndExtension::getParamBorder(CRun*, int n) { return word(pEvent, n); }

int16_t CCndExtension::getParamAltValue(CRun*, int n) { return word(pEvent, n); }

int16_t CCndExtension::getParamDirection(CRun*, int n) { return word(pEvent, n); }

int16_t CCndExtension::getParamPlayer(CRun*, int n) { return word(pEvent, n); }

int16_t CCndExtension::getParamJoyDirection(CRun*, int n) { return word(pEvent, n); }

int16_t CCndExtension::getParamFrame(CRun*, int n) { return word(pEvent, n); }

int16_t CCndExtension::getParamClick(CRun*, int n) { return word(pEvent, n); }

// Unlike compareTime this accepts an expression, and it leaves the comparing to the caller.
int32_t CCndExtension::getParamTime(CRun* rh, int n) { return dwordOrExpression(rh, pEvent, n, KIND_TIME); }

int32_t CCndExtension::getParamAnimation(CRun* rh, int n) { return wordOrExpression(rh, pEvent, n, KIND_ANIMATION); }

eventParam* CCndExtension::getParamEvery(CRun*, int n) { return param(pEvent, n); }

int32_t CCndExtension::getParamSpeed(CRun* rh, int n) { return expressionInt(rh, pEvent, n); }

int32_t CCndExtension::getParamExpression(CRun* rh, int n) { return expressionInt(rh, pEvent, n); }

int32_t CCndExtension::getParamPosition(CRun* rh, int n) { return position(rh, pEvent, n); }

int32_t CCndExtension::getParamColour(CRun* rh, int n) { return colour(rh, pEvent, n); }

// Can evaluate an expression, where getParamDirection reads only a stored word.
int32_t CCndExtension::getParamNewDirection(CRun* rh, int n) {
    return wordOrExpression(rh, pEvent, n, KIND_NEWDIRECTION);
}

std::u16string CCndExtension::getParamFilename2(CRun* rh, int n) { return text(rh, pEvent, n, KIND_FILENAME2, false); }

std::u16string CCndExtension::getParamExpString(CRun* rh, int n) { return expressionString(rh, pEvent, n); }

double CCndExtension::getParamExpDouble(CRun* rh, int n) { return expressionDouble(rh, pEvent, n); }
