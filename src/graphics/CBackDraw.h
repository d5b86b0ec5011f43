#pragma once
// Deferred changes of the frame's background: clearing it to a colour,
// clearing a zone of it, or pasting an image's collision effect onto the
// background collision mask and the ladders of layer 0. An operation keeps
// only its fields; execute() may run it any number of times.
#include <cstdint>

class CBitmap;
class CRun;

class CBackDraw {
public:
    virtual ~CBackDraw() = default;
    // The base operation does nothing.
    virtual void execute(CRun* rhPtr, CBitmap* bitmap);
};

// Fills the frame window's rectangle from (0, 0) of the bitmap.
class CBackDrawCls : public CBackDraw {
public:
    void execute(CRun* rhPtr, CBitmap* bitmap) override;

    int color = 0;
};

// Fills [x1, x2) x [y1, y2) of the bitmap.
class CBackDrawClsZone : public CBackDraw {
public:
    void execute(CRun* rhPtr, CBitmap* bitmap) override;

    int color = 0;
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
};

// The collision effect of image img with its hot spot at (x, y): the bitmap
// is not drawn on. An image missing from the bank or an obstacle type above
// 3 changes nothing.
class CBackDrawPaste : public CBackDraw {
public:
    void execute(CRun* rhPtr, CBitmap* bitmap) override;

    int16_t img = -1;
    int x = 0;
    int y = 0;
    int16_t typeObst = 0;
    int inkEffect = 0;  // not used by the collision effect
    int inkEffectParam = 0;
};
