#pragma once
// The object of an extension kind (types 32 and above): a frame object that
// hosts the extension's run object, drives it every loop and hands it the
// event system's calls. Without a run object (types below 32, extensions
// not built into the player) the object cannot be created.
#include <memory>

#include "extensions/CRunExtension.h"
#include "runtime/CObject.h"

class CRun;
class CRunApp;
class CValue;

class CExtension : public CObject {
public:
    CExtension();
    ~CExtension() override;

    // False when no run object can be made for the type.
    bool initWithType(int type, CRun* run);
    void initObject(CObjectCommon* oc, CCreateObjectInfo* cob) override;
    void runtimeIsReady() override;
    void handle() override;
    void modif() override;
    bool kill(bool fast) override;
    void getZoneInfos() override;
    void draw(CRenderer* renderer) override;
    CMask* getCollisionMask(int flags) override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    CMask* spriteGetMask() override;

    // The event system's calls, numbered from 0.
    bool condition(int num, CCndExtension* cnd);
    void action(int num, CActExtension* act);
    CValue* expression(int num);

    // Services to the run object.
    int getEventCount() const;
    // The next argument of the extension expression being evaluated, a
    // temporary value of the frame. Read in order, each once.
    CValue* getExpParam();
    CImage* getImage(int16_t handle) const;
    void loadImageList(const int16_t* handles, int count);
    // The frame runtime's application; null without one.
    CRunApp* getApplication() const;
    // handleRunObject is called again from the next loop on.
    void reHandle() { noHandle = false; }
    int getExtUserData() const { return privateData; }
    void setExtUserData(int data) { privateData = data; }
    // Pasting a backdrop is not offered to extensions: nothing happens.
    void addBackdrop(int16_t image, int x, int y, int effect, int effectParam, int type, int layer) {}
    // The parameter of the event being handled (rhCurParam); 0 without an
    // event program.
    int getEventParam() const;
    // The answer of the object's extension movement to the action with the
    // parameter; 0.0 for an object without one.
    double callMovement(CObject* object, int action, double param);
    // The expression of another extension object, the parameter handed over
    // in its private word (read back with getExpressionParam); null when the
    // object is not an extension object with a run object.
    CValue* callExpression(CObject* object, int expression, int param);
    int getExpressionParam() const { return privateData; }
    // A walk over the frame's objects in table order, empty slots passed
    // over: the first object, then one more each call; null once as many
    // objects as the frame counts were given.
    CObject* getFirstObject();
    CObject* getNextObject();

    // The run object, released with the host and only then.
    std::unique_ptr<CRunExtension> ext;
    bool noHandle = false;
    int privateData = 0;
    int objectCount = 0;
    int objectNumber = 0;
};

// Tells the run object of every extension object of the frame that the
// frame pauses (true) or resumes (false).
void pauseExtensions(CRun* run, bool pause);
