#pragma once
// The parameters of an extension condition, read by the run object during
// its condition call; reads are bounded as CActExtension's are.
#include <cstdint>
#include <string>

class CRun;
class CValue;
struct eventParam;
struct tagEVT;

class CCndExtension {
public:
    void initialize(tagEVT* evt) { pEvent = evt; }

    // The parameter record: list position at data offset 0, handle at 2.
    eventParam* getParamObject(CRun* rh, int n);
    int16_t getParamOi(CRun* rh, int n);
    int32_t getParamTime(CRun* rh, int n);
    int16_t getParamBorder(CRun* rh, int n);
    int16_t getParamAltValue(CRun* rh, int n);
    int16_t getParamDirection(CRun* rh, int n);
    int16_t getParamPlayer(CRun* rh, int n);
    int16_t getParamJoyDirection(CRun* rh, int n);
    int16_t getParamFrame(CRun* rh, int n);
    int16_t getParamClick(CRun* rh, int n);
    int32_t getParamAnimation(CRun* rh, int n);
    eventParam* getParamEvery(CRun* rh, int n);
    int32_t getParamSpeed(CRun* rh, int n);
    int32_t getParamExpression(CRun* rh, int n);
    int32_t getParamPosition(CRun* rh, int n);
    int32_t getParamColour(CRun* rh, int n);
    int32_t getParamNewDirection(CRun* rh, int n);
    std::u16string getParamFilename(CRun* rh, int n);
    std::u16string getParamFilename2(CRun* rh, int n);
    std::u16string getParamExpString(CRun* rh, int n);
    double getParamExpDouble(CRun* rh, int n);
    // The value on the left, parameter n's expression on the right, with
    // the parameter's comparison code.
    bool compareValues(CRun* rh, int n, const CValue& value);
    // t on the left, the time parameter's int32 on the right, with the
    // comparison code at data offset 8.
    bool compareTime(CRun* rh, int n, int32_t t);

    tagEVT* pEvent = nullptr;
};
