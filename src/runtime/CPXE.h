#pragma once
// The sub-application object: another application of the same data file,
// played inside a frame object. The child reads through its parent's reader,
// plays one tick per loop of the parent, is drawn by the object into a
// render target, and is remote-controlled through the operations below.
//
// Without a child (not asked for, a start frame outside the application or
// the frame playing, a child that cannot be loaded, or nested deeper than
// kMaxDepth) the object stays empty: the remote control does nothing and the
// queries answer NO, "" or 0.
#include <memory>
#include <string>

#include "runtime/CObject.h"

class CRunApp;
class CDefPXE;
class CRenderToTexture;
class CValue;

class CPXE : public CObject {
public:
    // A child plays inside at most this many enclosing applications: a game
    // that embeds itself stops there.
    static constexpr int kMaxDepth = 4;

    CPXE();
    ~CPXE() override;

    void initObject(CObjectCommon* oc, CCreateObjectInfo* cob) override;
    // Starts a child at the frame (-1: the definition's start frame).
    void startPXE(const CDefPXE* def, int frame);
    void handle() override;
    void modif() override;
    bool kill(bool fast) override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite*) override {}
    CMask* spriteGetMask() override { return nullptr; }

    // Remote control.
    void restartApp();
    void endApp();
    void hide();
    void show();
    // n from 0 to 4095, a frame index of the child.
    void jumpFrame(int n);
    void nextFrame();
    void previousFrame();
    void restartFrame();
    // Pause and resume the child's frame, not this object's.
    void pause();
    void resume();
    // Global numbers count from 0.
    void setGlobalValue(int n, const CValue& value);
    void setGlobalString(int n, const std::u16string& string);
    bool isPaused() const;
    bool appFinished() const { return !subApp; }
    bool isVisible() const { return bVisible; }
    bool frameChanged() const { return level != oldLevel; }
    std::u16string getGlobalString(int n) const;
    // The child's value itself, or the parent's temporary value 0 without a
    // child; null only without a frame runtime.
    CValue* getGlobalValue(int n);
    int getFrameNumber() const { return level + 1; }
    void bringToFront();

    int32_t flags = 0;
    int32_t odOptions = 0;
    std::unique_ptr<CRunApp> subApp;
    int32_t oldX = 0, oldY = 0;
    int32_t oldWidth = -1, oldHeight = -1;
    int32_t level = 0, oldLevel = 0;
    CSprite* sprite = nullptr;
    bool bVisible = false;
    std::unique_ptr<CRenderToTexture> rtt;
    int32_t nWindowUpdate = -1;
    // This object holds one pause of the parent frame (a modal child): it
    // gives it back once, however the child ends.
    bool holdsParentPause = false;

private:
    CRunApp* parentApp() const;
    // Ends, releases and forgets the child.
    void dropChild();
    // A modal object gives the parent frame back.
    void releaseParent();
};
