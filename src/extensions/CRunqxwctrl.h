#pragma once
// The window control extension ("qxwctrl"): answers the game's questions
// about its window with fixed values and the application's window and
// screen sizes, and sets the border colour the renderer clears with while
// no frame is loaded. No data, no state, no display.
#include "extensions/CRunExtension.h"

class CRunApp;

class CRunqxwctrl : public CRunExtension {
public:
    int getNumberOfConditions() override { return 6; }
    bool createRunObject(CFile*, CCreateObjectInfo*, int) override { return true; }
    int handleRunObject() override { return REFLAG_ONESHOT; }
    bool condition(int num, CCndExtension* cnd) override;
    void action(int num, CActExtension* act) override;
    CValue* expression(int num) override;

    // The sizes the extension answers, read in one place: the
    // application's window in points, the screen in pixels by orientation.
    struct Size {
        int width = 0;
        int height = 0;
    };
    static Size windowSize(const CRunApp& app);
    static Size screenSize(const CRunApp& app);
};
