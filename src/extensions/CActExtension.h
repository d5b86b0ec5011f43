#pragma once
// The parameters of an extension action, read by the run object during its
// action call. Parameter n counts from 0; a number beyond the action's
// parameters, or a parameter of another kind than the read expects, reads
// as absent (see evtParam), so no read ever leaves the action's record.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CFile;
class CObject;
class CRun;
struct eventParam;
struct tagEVT;

class CActExtension {
public:
    void initialize(tagEVT* evt) { pEvent = evt; }

    // The object the action works on for an object parameter; null for none.
    CObject* getParamObject(CRun* rh, int n);
    int32_t getParamTime(CRun* rh, int n);
    int16_t getParamBorder(CRun* rh, int n);
    int16_t getParamAltValue(CRun* rh, int n);
    int16_t getParamDirection(CRun* rh, int n);
    int16_t getParamPlayer(CRun* rh, int n);
    int16_t getParamJoyDirection(CRun* rh, int n);
    int16_t getParamFrame(CRun* rh, int n);
    int16_t getParamClick(CRun* rh, int n);
    int16_t getParamObjectType(CRun* rh, int n);
    int32_t getParamAnimation(CRun* rh, int n);
    eventParam* getParamEvery(CRun* rh, int n);
    int32_t getParamSpeed(CRun* rh, int n);
    int32_t getParamExpression(CRun* rh, int n);
    // x in the low 16 bits, y in the high 16 bits; 0 when the position
    // cannot be read.
    int32_t getParamPosition(CRun* rh, int n);
    // The colour with red in the high byte of the three, top byte clear.
    int32_t getParamColour(CRun* rh, int n);
    int32_t getParamNewDirection(CRun* rh, int n);
    std::u16string getParamFilename(CRun* rh, int n);
    std::u16string getParamFilename2(CRun* rh, int n);
    std::u16string getParamExpString(CRun* rh, int n);
    double getParamExpDouble(CRun* rh, int n);
    // A reader over the extension data of the parameter; null when the
    // length word is below 7 or runs past the parameter's record.
    std::unique_ptr<CFile> getParamExtension(CRun* rh, int n);
    // The four words of a zone (-1 for words the parameter does not hold).
    std::array<int16_t, 4> getParamZone(CRun* rh, int n);

    tagEVT* pEvent = nullptr;
};
