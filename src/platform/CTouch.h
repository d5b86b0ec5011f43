#pragma once
// A finger on the run view, as the platform reports it, and the receivers the
// application shares touches out to. A touch object lives from its begin to
// its end; receivers tell touches apart by identity and read the location
// (the run view's points) and tap count as they are when asked.
#include <memory>
#include <vector>

struct CTouch {
    double x = 0;
    double y = 0;
    // Taps in a row at this place: 1 a single tap, 2 a double tap.
    int tapCount = 1;
};

// One touch call's touches, in enumeration order. Shared: the run view keeps
// the live touches, a postponed call keeps its own until it is replayed, and
// the application keeps the ones it follows.
using CTouchRef = std::shared_ptr<CTouch>;
using CTouchSet = std::vector<CTouchRef>;

// A receiver of touches: the on-screen joystick, the multiple-touch object.
class ITouches {
public:
    virtual ~ITouches() = default;
    // True when the receiver takes the touch.
    virtual bool touchBegan(CTouch* touch) = 0;
    virtual void touchMoved(CTouch* touch) = 0;
    virtual void touchEnded(CTouch* touch) = 0;
    virtual void touchCancelled(CTouch* touch) = 0;
    // Forgets every touch held.
    virtual void resetTouches() = 0;
};
