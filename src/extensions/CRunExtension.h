#pragma once
// The run object of an extension object: what one built-in extension does.
// Each extension object of a frame has a run object of its own, held by its
// host (CExtension). Every operation has a default, so an extension
// overrides only what it does.
#include <memory>
#include <string>

#include "graphics/CFontInfo.h"

class CActExtension;
class CCndExtension;
class CExtension;
class CFile;
class CImage;
class CMask;
class CRenderer;
class CRun;
class CValue;
struct CCreateObjectInfo;
struct CRect;

// Result bits of handleRunObject.
constexpr int REFLAG_DISPLAY = 0x1;  // the look changed: redraw
constexpr int REFLAG_ONESHOT = 0x2;  // never handle again

class CRunExtension {
public:
    virtual ~CRunExtension() = default;
    void initialize(CExtension* host);
    // The number of conditions of the extension's own.
    virtual int getNumberOfConditions() { return 0; }
    // file is null when the definition has no extension data; it is only
    // valid during the call.
    virtual bool createRunObject(CFile* file, CCreateObjectInfo* cob, int version) { return false; }
    virtual void runtimeIsReady() {}
    virtual int handleRunObject() { return REFLAG_ONESHOT; }
    virtual void displayRunObject(CRenderer* renderer) {}
    virtual void destroyRunObject(bool fast) {}
    virtual void pauseRunObject() {}
    virtual void continueRunObject() {}
    virtual void getZoneInfos() {}
    virtual bool condition(int num, CCndExtension* cnd) { return false; }
    virtual void action(int num, CActExtension* act) {}
    // Null for no value.
    virtual CValue* expression(int num) { return nullptr; }
    virtual CMask* getRunObjectCollisionMask(int flags) { return nullptr; }
    virtual CImage* getRunObjectSurface() { return nullptr; }
    // Null: the object has no font of its own.
    virtual std::unique_ptr<CFontInfo> getRunObjectFont() { return nullptr; }
    virtual void setRunObjectFont(const CFontInfo& info, const CRect& rect) {}
    virtual int getRunObjectTextColor() { return 0; }
    virtual void setRunObjectTextColor(int color) {}
    std::string description() const;

    CExtension* ho = nullptr;
    CRun* rh = nullptr;
};
