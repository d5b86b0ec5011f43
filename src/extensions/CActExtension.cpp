/*
 * Gives a run object the parameters of the action in pEvent, which initialize must set first and
 * which is not owned here. Most reads pass the event and the parameter number to a shared
 * extparams helper chosen by the form of the value: a stored word, an expression, a text, a
 * position or a colour. The object, zone and extension data reads pick their words out of the
 * record themselves.
 */
#include "extensions/CActExtension.h"

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "extensions/ExtParamReads.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

using namespace extparams;

CObject* CActExtension::getParamObject(CRun* rh, int n) {
    eventParam* p = evtParam(pEvent, n, isObjectParam);
    // Only a PARAM_OBJECT record has its list word looked up; another kind, or a frame without an
    // event program, gives null.
    if (rh->rhEvtProg == nullptr || p->evpCode != PARAM_OBJECT) return nullptr;
    return rh->rhEvtProg->get_ParamActionObjects(p->word(OBJ_OILIST), pEvent);
}

int16_t CActExtension::getParamObjectType(CRun*, int n) { return word(pEvent, n); }

std::u16string CActExtension::getParamFilename(CRun* rh, int n) {
    // Follows the application's character setting, and counts as not Unicode without an
    // application. getParamFilename2 passes false in every case.
    return text(rh, pEvent, n, KIND_FILENAME, rh->rhApp != nullptr && rh->rhApp->bUnicode);
}

std::unique_ptr<CFile> CActExtension::getParamExtension(CRun*, int n) {
    eventParam* p = param(pEvent, n);
    int16_t m = p->word(0);
    // The data run from offset 6 of the parameter's data; a length that
    // would reach past the record is refused.
    if (m < 7 || !p->holds(6, static_cast<size_t>(m - 6))) return nullptr;
    return CFile::initWithBytes(p->evpData() + 6, static_cast<uint64_t>(m - 6));
}

std::array<int16_t, 4> CActExtension::getParamZone(CRun*, int n) {
    eventParam* p = param(pEvent, n);
    return {p->evpW(0), p->evpW(1), p->evpW(2), p->evpW(3)};
}

int16_t CActExtension::getParamBorder(CRun*, int n) { return word(pEvent, n); }

int16_t CActExtension::getParamAltValue(CRun*, int n) { return word(pEvent, n); }

int16_t CActExtension::getParamDirection(CRun*, int n) { return word(pEvent, n); }

int16_t CActExtension::getParamPlayer(CRun*, int n) { return word(pEvent, n); }

int16_t CActExtension::getParamJoyDirection(CRun*, int n) { return word(pEvent, n); }

int16_t CActExtension::getParamFrame(CRun*, int n) { return word(pEvent, n); }

int16_t CActExtension::getParamClick(CRun*, int n) { return word(pEvent, n); }

// The frame is handed on because the parameter may be an expression to evaluate; the plain word
// reads above ignore it.
int32_t CActExtension::getParamTime(CRun* rh, int n) { return dwordOrExpression(rh, pEvent, n, KIND_TIME); }

int32_t CActExtension::getParamAnimation(CRun* rh, int n) { return wordOrExpression(rh, pEvent, n, KIND_ANIMATION); }

// Gives the record itself, leaving the caller to pick out its fields.
eventParam* CActExtension::getParamEvery(CRun*, int n) { return param(pEvent, n); }

int32_t CActExtension::getParamSpeed(CRun* rh, int n) { return expressionInt(rh, pEvent, n); }

int32_t CActExtension::getParamExpression(CRun* rh, int n) { return expressionInt(rh, pEvent, n); }

int32_t CActExtension::getParamPosition(CRun* rh, int n) { return position(rh, pEvent, n); }

int32_t CActExtension::getParamColour(CRun* rh, int n) { return colour(rh, pEvent, n); }

int32_t CActExtension::getParamNewDirection(CRun* rh, int n) {
    return wordOrExpression(rh, pEvent, n, KIND_NEWDIRECTION);
}

std::u16string CActExtension::getParamFilename2(CRun* rh, int n) { return text(rh, pEvent, n, KIND_FILENAME2, false); }

std::u16string CActExtension::getParamExpString(CRun* rh, int n) { return expressionString(rh, pEvent, n); }

double CActExtension::getParamExpDouble(CRun* rh, int n) { return expressionDouble(rh, pEvent, n); }
