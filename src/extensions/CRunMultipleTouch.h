#pragma once
// The multiple-touch extension ("MultipleTouch"): up to ten touches at once
// with their places, start points and movement, a two-finger pinch, events
// for touches that begin on objects, and gesture recognition over the
// strokes drawn inside the object's rectangle. While it exists it is the
// application's touch receiver. Touch numbers outside 0 to 9 read as no
// touch (-1 from expressions, false from conditions).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extensions/CRunExtension.h"
#include "extensions/PDollarRecognizer.h"
#include "platform/CTouch.h"

class CObject;

class CRunMultipleTouch : public CRunExtension, public ITouches {
public:
    static constexpr int MAX_TOUCHES = 10;
    static constexpr unsigned MTFLAG_RECOGNITION = 0x1;

    struct TouchSlot {
        CTouch* touche = nullptr;  // compared by identity only
        int x = -1, y = -1;
        int xPrevious = 0, yPrevious = 0;
        int startX = 0, startY = 0;
        int dragX = 0, dragY = 0;
        int tNew = 0, tEnd = 0;
    };
    using Stroke = std::vector<int>;  // x0, y0, x1, y1... from hoX, hoY

    ~CRunMultipleTouch() override;

    int getNumberOfConditions() override { return 11; }
    bool createRunObject(CFile* file, CCreateObjectInfo* cob, int version) override;
    int handleRunObject() override;
    void destroyRunObject(bool fast) override;
    bool condition(int num, CCndExtension* cnd) override;
    void action(int num, CActExtension* act) override;
    CValue* expression(int num) override;

    bool touchBegan(CTouch* touch) override;
    void touchMoved(CTouch* touch) override;
    void touchEnded(CTouch* touch) override;
    void touchCancelled(CTouch* touch) override { touchEnded(touch); }
    void resetTouches() override;

    // Recognition over the last count strokes, against the named template or
    // every template.
    void recognize(int count, const std::optional<std::u16string>& name);
    // Adds the templates of a text file found by name like every file a game
    // reads.
    void actLoadIni(const std::u16string& name);
    // -1 without a pinch, else the distance between its two touches.
    int getDistance() const;
    bool isObjectUnder(const CObject* object, int x, int y) const;
    bool isActiveRoutine(int touch, int16_t oiList);
    bool selectObjectByFixedValue(int16_t oiList, int32_t fixed);

    std::array<TouchSlot, MAX_TOUCHES> touches{};
    int newTouchCount = -1, endTouchCount = -1, movedTouchCount = -1, newGestureCount = -1, newPitchCount = -1;
    int lastTouch = -1, lastNewTouch = -1, lastEndTouch = -1;
    int pitch1 = -1, pitch2 = -1;
    int pitchDistance = 0;
    int touchCaptured = -1;
    int16_t OiUnder = 0;
    int32_t hoUnder = 0;
    unsigned flags = 0;
    int depth = 0;
    // Oldest first; none when recognition was off at creation.
    std::unique_ptr<std::vector<Stroke>> touchArray;
    std::unique_ptr<PDollarRecognizer> recognizer;
    std::u16string gestureName;
    double gesturePercent = 0;
    int gestureNumber = -1;

private:
    bool triggered(int count) const;
    bool inside(int x, int y) const;
    void makeRecognizer();
    void addPoint(int x, int y);
    // The selection of oiList walked with the event program's walk state
    // saved and restored, keeping the objects keep() answers true for.
    template <typename Keep>
    bool filterSelection(int16_t oiList, Keep&& keep);
};
