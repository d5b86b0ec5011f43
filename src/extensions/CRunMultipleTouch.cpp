/*
 * Keeps up to ten touches in a fixed array of slots and turns each begin, move and end into
 * numbered events for the game. The touch handlers store the place and an event count in the
 * object, and the conditions and expressions read them back, either during the event or later.
 * With recognition on, points inside the object's rectangle gather as strokes, which an action
 * hands to the recognizer; a match raises an event of its own. Creation makes the object the
 * application's touch receiver, and destruction takes it off again.
 */
#include "extensions/CRunMultipleTouch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "extensions/CActExtension.h"
#include "extensions/CCndExtension.h"
#include "extensions/CExtension.h"
#include "extensions/GestureTemplates.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "services/CFile.h"
#include "services/CRect.h"
#include "services/GuessEncoding.h"
#include "services/IntRange.h"
#include "services/Log.h"

namespace {

// Moves each slot that follows touch to where the touch is now, then hands
// on the slot's number, the slot and that point.
template <typename Slots, typename Then>
void followTouch(Slots& touches, const CTouch* touch, Then&& then) {
    for (int s = 0; s < static_cast<int>(touches.size()); s++) {
        auto& t = touches[static_cast<size_t>(s)];
        // A free slot holds null, so callers must refuse a null touch first, or every free slot
        // would match here.
        if (t.touche != touch) continue;
        const int x = doubleToInt(touch->x), y = doubleToInt(touch->y);
        // The drag point moves along with the place, so drag length and angle still read up to the
        // last point after the touch has ended.
        t.x = t.dragX = x;
        t.y = t.dragY = y;
        then(s, t, x, y);
    }
}

// The angle of (dx, dy), y counted upward, in whole degrees from 0 to 359.
int angleOf(double dx, double dy) {
    // atan2 answers from -180 to 180, so the negative half is shifted up: (0, -1) gives -90, which
    // becomes 270. The cast drops the fraction, so 359.5 reads as 359.
    double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (a < 0) a += 360;
    return static_cast<int>(a);
}

// The fraction is dropped, so (3, 4) gives 5 and (1, 1) gives 1. Working in doubles keeps the
// squares of large distances from overflowing an int.
int lengthOf(double dx, double dy) { return static_cast<int>(std::sqrt(dx * dx + dy * dy)); }

constexpr int SPRITE_TEST_ALL = 4;  // test sprites that do not collide too

}  // namespace

// The comparison with this matters: a receiver that another object has registered since then must
// stay in place.
CRunMultipleTouch::~CRunMultipleTouch() {
    // A host released without being destroyed leaves no receiver behind.
    if (rh != nullptr && rh->rhApp != nullptr && rh->rhApp->touches == this) rh->rhApp->touches = nullptr;
}

bool CRunMultipleTouch::createRunObject(CFile* file, CCreateObjectInfo*, int) {
    std::u16string text;
    if (file != nullptr) {
        // The reads follow the order of the stored record, so they are all made even when ho is
        // null and the size has nowhere to go.
        int16_t width = file->readAShort();
        int16_t height = file->readAShort();
        flags = static_cast<unsigned>(file->readAInt());
        depth = file->readAShort();
        text = file->readAString();
        if (ho != nullptr) {
            ho->hoImgWidth = width;
            ho->hoImgHeight = height;
        }
    }
    // The text holds the starting templates and is used only with recognition on. The recognizer
    // has to exist before templates can be added, and the stroke list starts empty because
    // touchBegan opens each stroke.
    if (flags & MTFLAG_RECOGNITION) {
        makeRecognizer();
        addGestures(*recognizer, cutDefinitionLines(text));
        touchArray = std::make_unique<std::vector<Stroke>>();
    }
    touches.fill(TouchSlot{});
    gestureName.clear();
    gesturePercent = 0;
    if (rh != nullptr && rh->rhApp != nullptr) rh->rhApp->touches = this;
    return true;
}

// Counts down the marks that touchBegan and touchEnded set to 2. A mark is 1 after the first call
// and 0 after the second, so a new or ended touch stays visible to conditions 0 and 1 across one
// call.
int CRunMultipleTouch::handleRunObject() {
    for (TouchSlot& t : touches) {
        if (t.tNew > 0) t.tNew--;
        if (t.tEnd > 0) t.tEnd--;
    }
    return 0;
}

void CRunMultipleTouch::destroyRunObject(bool) {
    if (rh != nullptr && rh->rhApp != nullptr) rh->rhApp->touches = nullptr;
    gestureName.clear();
    // The strokes can go before the object does, because each method that uses them tests the
    // pointer first.
    touchArray.reset();
}

// Builds the recognizer on first need and keeps an existing one, so templates already loaded
// survive repeated calls.
void CRunMultipleTouch::makeRecognizer() {
    if (!recognizer) recognizer = std::make_unique<PDollarRecognizer>();
}

// The left and top edges belong to the rectangle, the right and bottom do not: hoX 100 with width
// 50 takes 100 to 149. The sums are made in 64 bits so a position near the int limit cannot wrap.
bool CRunMultipleTouch::inside(int x, int y) const {
    if (ho == nullptr) return false;
    return x >= ho->hoX && static_cast<int64_t>(x) < static_cast<int64_t>(ho->hoX) + ho->hoImgWidth && y >= ho->hoY &&
           static_cast<int64_t>(y) < static_cast<int64_t>(ho->hoY) + ho->hoImgHeight;
}

// Appends to the newest stroke, two ints per point, measured from where the object is at that
// moment. With no stroke open the point is dropped.
void CRunMultipleTouch::addPoint(int x, int y) {
    if (!touchArray || touchArray->empty() || ho == nullptr) return;
    touchArray->back().push_back(x - ho->hoX);
    touchArray->back().push_back(y - ho->hoY);
}

bool CRunMultipleTouch::touchBegan(CTouch* touch) {
    if (ho == nullptr || touch == nullptr) return true;
    int s = 0;
    // Takes the lowest free slot, so numbers are used again: with 0 and 2 held, the next touch
    // becomes 1. When all ten are held, the new touch is ignored though the answer is still true.
    while (s < MAX_TOUCHES && touches[static_cast<size_t>(s)].touche != nullptr &&
           touches[static_cast<size_t>(s)].touche != touch)
        s++;
    if (s == MAX_TOUCHES || touches[static_cast<size_t>(s)].touche == touch) return true;

    TouchSlot& t = touches[static_cast<size_t>(s)];
    const int x = doubleToInt(touch->x), y = doubleToInt(touch->y);
    t.touche = touch;
    // Place, start and drag begin at the same point, so the drag distance reads 0 until the touch
    // moves.
    t.x = t.startX = t.dragX = x;
    t.y = t.startY = t.dragY = y;
    t.tNew = 2;
    lastTouch = lastNewTouch = s;
    newTouchCount = ho->getEventCount();

    // Objects under the point, each raising its own event; their identities
    // are taken first, since the events' actions may change the frame.
    if (rh != nullptr) {
        // Objects are tested with the parent offset taken off, while the slot keeps the point as
        // it arrived.
        const int px = x - (rh->rhApp ? rh->rhApp->parentX : 0), py = y - (rh->rhApp ? rh->rhApp->parentY : 0);
        std::vector<std::pair<int16_t, int32_t>> under;
        rh->forEachObject([&](CObject* o) {
            if (isObjectUnder(o, px, py)) under.emplace_back(o->hoOi, o->fixedValue());
        });
        for (const auto& [oi, fixed] : under) {
            // Condition 6 reads these two fields to learn which object the event is about, so they
            // are set again before each event.
            OiUnder = oi;
            hoUnder = fixed;
            ho->generateEvent(6, 0);
        }
    }

    // The first touch fills pitch1 and the second pitch2, which starts the pinch. After a third
    // has cleared both, the next touch to begin is pitch1 again, even if older ones are still
    // down.
    if (pitch1 == -1) {
        pitch1 = s;
    } else if (pitch2 == -1) {
        pitch2 = s;
        ho->generateEvent(8, 0);
        newPitchCount = ho->getEventCount();
        // This starting distance is the 100 percent against which expression 14 measures the
        // pinch.
        pitchDistance = getDistance();
    } else {
        // A third touch ends the pinch.
        pitch1 = pitch2 = -1;
    }

    if ((flags & MTFLAG_RECOGNITION) && touchArray) {
        // Never more than depth strokes, and at least the new one: a depth
        // of 0 or less keeps that one alone.
        if (!touchArray->empty() && static_cast<int>(touchArray->size()) >= depth)
            touchArray->erase(touchArray->begin());
        // A stroke is opened even for a touch that starts outside the rectangle. It stays empty at
        // first, yet it counts towards depth.
        touchArray->emplace_back();
        if (inside(x, y)) {
            t.xPrevious = x;
            t.yPrevious = y;
            addPoint(x, y);
            // From here on only this slot's movement adds points, until its touch ends.
            touchCaptured = s;
        }
    }

    // Two events for one touch: condition 0 asks for a given touch number, condition 2 accepts any
    // new touch.
    ho->generateEvent(0, 0);
    ho->generateEvent(2, 0);
    return true;
}

void CRunMultipleTouch::touchMoved(CTouch* touch) {
    if (ho == nullptr || touch == nullptr) return;
    followTouch(touches, touch, [&](int s, TouchSlot& t, int x, int y) {
        lastTouch = s;
        movedTouchCount = ho->getEventCount();
        // Reports that repeat the last place add nothing to the stroke. The previous place is
        // updated even outside the rectangle, so a finger that leaves and returns carries on the
        // same stroke without the points between.
        if ((flags & MTFLAG_RECOGNITION) && s == touchCaptured && (x != t.xPrevious || y != t.yPrevious)) {
            t.xPrevious = x;
            t.yPrevious = y;
            if (inside(x, y)) addPoint(x, y);
        }
        ho->generateEvent(4, 0);
    });
}

void CRunMultipleTouch::touchEnded(CTouch* touch) {
    if (ho == nullptr || touch == nullptr) return;
    followTouch(touches, touch, [&](int s, TouchSlot& t, int x, int y) {
        // The slot is freed before the events are raised, so expression 0 no longer counts this
        // touch while they run. Its coordinates stay readable until a new touch takes the slot.
        t.touche = nullptr;
        t.tEnd = 2;
        lastTouch = lastEndTouch = s;
        endTouchCount = ho->getEventCount();
        // Losing either finger ends the pinch, since both numbers must be set for one.
        if (s == pitch1)
            pitch1 = -1;
        else if (s == pitch2)
            pitch2 = -1;
        if ((flags & MTFLAG_RECOGNITION) && s == touchCaptured) {
            touchCaptured = -1;
            // The final point is added only if it differs from the last one seen, so a finger
            // lifted where it stopped does not leave the point twice.
            if ((x != t.xPrevious || y != t.yPrevious) && inside(x, y)) addPoint(x, y);
        }
        ho->generateEvent(1, 0);
        ho->generateEvent(3, 0);
    });
}

// Frees each held slot and raises the same two end events as a lifted finger. No touch object is
// at hand to give a new place, so the last stored one stands.
void CRunMultipleTouch::resetTouches() {
    if (ho == nullptr) return;
    for (int s = 0; s < MAX_TOUCHES; s++) {
        TouchSlot& t = touches[static_cast<size_t>(s)];
        if (t.touche == nullptr) continue;
        t.touche = nullptr;
        t.tEnd = 2;
        lastTouch = lastEndTouch = s;
        endTouchCount = ho->getEventCount();
        ho->generateEvent(1, 0);
        ho->generateEvent(3, 0);
    }
}

int CRunMultipleTouch::getDistance() const {
    if (pitch1 < 0 || pitch2 < 0) return -1;
    const TouchSlot& a = touches[static_cast<size_t>(pitch1)];
    const TouchSlot& b = touches[static_cast<size_t>(pitch2)];
    // The coordinates become doubles before the subtraction, so two far-apart values cannot
    // overflow.
    return lengthOf(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

bool CRunMultipleTouch::isObjectUnder(const CObject* o, int x, int y) const {
    if (o == nullptr || (o->hoFlags & HOF_DESTROYED) != 0) return false;
    // An active object is tested through its sprite; without a sprite generator or roc it counts
    // as not under the point. Other types use their rectangle.
    if (o->hoType == OBJ_ACTIVE) {
        CSpriteGen* gen = o->hoAdRunHeader != nullptr ? o->hoAdRunHeader->spriteGen.get() : nullptr;
        if (gen == nullptr || !o->roc) return false;
        return gen->spriteCol_TestPointOne(o->roc->rcSprite, -1, x, y, SPRITE_TEST_ALL);
    }
    // The corner is the position less the image spot: hoX 100 with hoImgXSpot 20 starts at 80. As
    // in inside(), the far edges are excluded.
    const int64_t left = static_cast<int64_t>(o->hoX) - o->hoImgXSpot;
    const int64_t top = static_cast<int64_t>(o->hoY) - o->hoImgYSpot;
    return x >= left && x < left + o->hoImgWidth && y >= top && y < top + o->hoImgHeight;
}

template <typename Keep>
bool CRunMultipleTouch::filterSelection(int16_t oiList, Keep&& keep) {
    CEventProgram* ev = rh != nullptr ? rh->rhEvtProg : nullptr;
    if (ev == nullptr) return false;
    CObject* prev = ev->rh2EventPrev;
    CObject* pos = ev->rh2EventPos;
    int posOiList = ev->rh2EventPosOiList;
    CQualToOiList* qualPos = ev->rh2EventQualPos;
    int qualPosNum = ev->rh2EventQualPosNum;
    CObjInfo* prevOiList = ev->rh2EventPrevOiList;
    int selected = ev->evtNSelectedObjects;
    bool any = false;
    // The walk goes on after a match, because the remaining objects must still be tested and the
    // unwanted ones dropped. Dropping acts on the current object, so it has to come before
    // evt_NextObject.
    for (CObject* o = ev->evt_FirstObject(oiList); o != nullptr; o = ev->evt_NextObject()) {
        if (keep(o))
            any = true;
        else
            ev->evt_DeleteCurrentObject();
    }
    ev->rh2EventPrev = prev;
    ev->rh2EventPos = pos;
    ev->rh2EventPosOiList = posOiList;
    ev->rh2EventQualPos = qualPos;
    ev->rh2EventQualPosNum = qualPosNum;
    ev->rh2EventPrevOiList = prevOiList;
    ev->evtNSelectedObjects = selected;
    // False for an empty list as well as when nothing was kept, so the condition that asked fails.
    return any;
}

bool CRunMultipleTouch::isActiveRoutine(int touch, int16_t oiList) {
    // A free or unknown slot fails before the walk begins, so the selection is left as it was.
    if (touch < 0 || touch >= MAX_TOUCHES || touches[static_cast<size_t>(touch)].touche == nullptr) return false;
    const TouchSlot& t = touches[static_cast<size_t>(touch)];
    return filterSelection(oiList, [&](CObject* o) { return isObjectUnder(o, t.x, t.y); });
}

// The fixed value identifies one object, so the selection shrinks to that object or to nothing.
bool CRunMultipleTouch::selectObjectByFixedValue(int16_t oiList, int32_t fixed) {
    return filterSelection(oiList, [&](CObject* o) { return o->fixedValue() == fixed; });
}

// Holds when HOF_TRUEEVENT is set, or while the event count still equals the one stored when the
// event last happened. The stored counts start at -1, meaning it has not happened yet.
bool CRunMultipleTouch::triggered(int count) const {
    return ho != nullptr && ((ho->hoFlags & HOF_TRUEEVENT) != 0 || count == ho->getEventCount());
}

bool CRunMultipleTouch::condition(int num, CCndExtension* cnd) {
    if (ho == nullptr || cnd == nullptr) return false;
    // A negative number stands for any touch, and one above 9 fails. The member pointer lets the
    // same test read either tNew or tEnd.
    auto slotFlag = [&](int n, int TouchSlot::*field) {
        if (n < 0) return true;
        return n < MAX_TOUCHES && touches[static_cast<size_t>(n)].*field != 0;
    };
    switch (num) {
        case 0:
            return slotFlag(cnd->getParamExpression(rh, 0), &TouchSlot::tNew) && triggered(newTouchCount);
        case 1:
            return slotFlag(cnd->getParamExpression(rh, 0), &TouchSlot::tEnd) && triggered(endTouchCount);
        case 2:
            return triggered(newTouchCount);
        case 3:
            return triggered(endTouchCount);
        case 4: {
            int n = cnd->getParamExpression(rh, 0);
            // Slots carry no mark for movement, so the number is compared with lastTouch, which
            // touchMoved sets before raising event 4.
            return (n < 0 || n == lastTouch) && triggered(movedTouchCount);
        }
        case 5: {
            int n = cnd->getParamExpression(rh, 0);
            return n >= 0 && n < MAX_TOUCHES && touches[static_cast<size_t>(n)].touche != nullptr;
        }
        case 6: {
            eventParam* p = cnd->getParamObject(rh, 0);
            const int16_t oiList = p->word(0), oi = p->word(2);
            // During the event the object is already known: its type is compared first, then the
            // selection is cut down to it by fixed value. A negative oi skips the type test and
            // leaves the choice to the walk over oiList.
            if ((ho->hoFlags & HOF_TRUEEVENT) != 0) {
                if (OiUnder != oi && oi >= 0) return false;
                return selectObjectByFixedValue(oiList, hoUnder);
            }
            // Outside the event there is no stored object to rely on, so the place of the newest
            // touch is tested against the list, and only while its event count is current.
            if (ho->getEventCount() != newTouchCount) return false;
            return isActiveRoutine(lastNewTouch, oiList);
        }
        case 7: {
            int n = cnd->getParamExpression(rh, 0);
            return isActiveRoutine(n, cnd->getParamObject(rh, 1)->word(0));
        }
        case 8:
            return triggered(newPitchCount);
        // Unlike condition 8, which marks the start, this stays true for as long as the pinch
        // lasts.
        case 9:
            return pitch1 >= 0 && pitch2 >= 0;
        case 10:
            return triggered(newGestureCount);
        default:
            Log(" cnd %d", num);
            return false;
    }
}

void CRunMultipleTouch::action(int num, CActExtension* act) {
    if (ho == nullptr || act == nullptr) return;
    auto i = [&](int n) { return act->getParamExpression(rh, n); };
    switch (num) {
        case 0:
        case 1: {
            // Both parameters are evaluated before the range test. The start is stored without the
            // scroll: with rhWindowX 200, a value of 500 is kept as 300, and expression 6 adds the
            // 200 back.
            int n = i(0);
            int v = i(1);
            if (n < 0 || n >= MAX_TOUCHES) break;
            TouchSlot& t = touches[static_cast<size_t>(n)];
            if (num == 0)
                t.startX = clampToInt(int64_t{v} - rh->rhWindowX);
            else
                t.startY = clampToInt(int64_t{v} - rh->rhWindowY);
            break;
        }
        case 2:
            i(0);
            if (flags & MTFLAG_RECOGNITION) recognize(depth, std::nullopt);
            break;
        case 3: {
            int on = i(0);
            int d = i(1);
            // Depth is held between 1 and 10, so 0 becomes 1 and 25 becomes 10. Switching either
            // way drops the strokes drawn so far; a finger already down adds nothing until a new
            // touch opens a stroke.
            depth = std::clamp(d, 1, 10);
            if (on != 0) {
                flags |= MTFLAG_RECOGNITION;
                if (!touchArray)
                    touchArray = std::make_unique<std::vector<Stroke>>();
                else
                    touchArray->clear();
            } else {
                flags &= ~MTFLAG_RECOGNITION;
                if (touchArray) touchArray->clear();
            }
            break;
        }
        case 4: {
            std::array<int16_t, 4> z = act->getParamZone(rh, 0);
            ho->hoX = z[0];
            ho->hoY = z[1];
            ho->hoImgWidth = z[2];
            ho->hoImgHeight = z[3];
            break;
        }
        case 5: {
            // Declarators are evaluated from left to right, which keeps the four parameters in
            // order.
            int x = i(0), y = i(1), w = i(2), h = i(3);
            ho->hoX = x;
            ho->hoY = y;
            ho->hoImgWidth = w;
            ho->hoImgHeight = h;
            break;
        }
        case 6:
            actLoadIni(act->getParamFilename(rh, 0));
            break;
        case 7: {
            std::u16string name = act->getParamExpString(rh, 0);
            i(1);
            if (flags & MTFLAG_RECOGNITION) recognize(depth, name);
            break;
        }
        case 8:
            if (flags & MTFLAG_RECOGNITION) {
                // Action 3 can switch recognition on without building a recognizer, so one may
                // have to be made here.
                makeRecognizer();
                recognizer->ClearGestures();
            }
            break;
        default:
            break;
    }
}

CValue* CRunMultipleTouch::expression(int num) {
    if (rh == nullptr || ho == nullptr) return nullptr;
    CRunApp* app = rh->rhApp;
    const int parentX = app != nullptr ? app->parentX : 0, parentY = app != nullptr ? app->parentY : 0;
    // The touch-number argument; null for a number outside the slots.
    auto slot = [&]() -> const TouchSlot* {
        // Each call takes one argument from the expression, so a case must call this once and keep
        // the result.
        CValue* v = ho->getExpParam();
        int n = v != nullptr ? v->getInt() : -1;
        return n >= 0 && n < MAX_TOUCHES ? &touches[static_cast<size_t>(n)] : nullptr;
    };
    auto value = [&](int v) { return rh->getTempValue(v); };
    switch (num) {
        case 0:
            return value(static_cast<int>(
                std::count_if(touches.begin(), touches.end(), [](const TouchSlot& t) { return t.touche != nullptr; })));
        case 1:
            return value(lastTouch);
        case 2:
        case 3: {
            const TouchSlot* t = slot();
            if (t == nullptr) return value(-1);
            const bool isX = num == 2;
            // Converts to the game's coordinates: x 150 with parentX 50 and rhWindowX 200 gives
            // 300. The sum is made in 64 bits and then held to the int range. Inside a
            // sub-application the parent frame's scroll is taken off too.
            int64_t v = isX ? int64_t{t->x} - parentX + rh->rhWindowX : int64_t{t->y} - parentY + rh->rhWindowY;
            if (app != nullptr && app->subApp != nullptr && app->parentApp != nullptr && app->parentApp->run)
                v -= isX ? app->parentApp->run->rhWindowX : app->parentApp->run->rhWindowY;
            return value(clampToInt(v));
        }
        case 4:
            return value(lastNewTouch);
        case 5:
            return value(lastEndTouch);
        case 6: {
            const TouchSlot* t = slot();
            return value(t == nullptr ? -1 : clampToInt(int64_t{t->startX} + rh->rhWindowX + parentX));
        }
        case 7: {
            const TouchSlot* t = slot();
            return value(t == nullptr ? -1 : clampToInt(int64_t{t->startY} + rh->rhWindowY + parentY));
        }
        case 8: {
            const TouchSlot* t = slot();
            return value(t == nullptr ? -1 : clampToInt(int64_t{t->dragX} - t->startX));
        }
        case 9: {
            const TouchSlot* t = slot();
            return value(t == nullptr ? -1 : clampToInt(int64_t{t->dragY} - t->startY));
        }
        case 10: {
            const TouchSlot* t = slot();
            if (t == nullptr) return value(-1);
            // The y difference is turned round because screen y grows downward: a drag from (0,
            // 100) to (0, 40) gives +60 and so 90 degrees. Angles are never negative, so -1 can
            // only mean no such touch.
            return value(angleOf(static_cast<double>(t->dragX) - t->startX, static_cast<double>(t->startY) - t->dragY));
        }
        case 11: {
            const TouchSlot* t = slot();
            if (t == nullptr) return value(-1);
            return value(
                lengthOf(static_cast<double>(t->dragX) - t->startX, static_cast<double>(t->dragY) - t->startY));
        }
        case 12:
            return value(getDistance());
        case 13: {
            if (pitch1 < 0 || pitch2 < 0) return value(-1);
            const TouchSlot& a = touches[static_cast<size_t>(pitch1)];
            const TouchSlot& b = touches[static_cast<size_t>(pitch2)];
            return value(angleOf(static_cast<double>(b.x) - a.x, static_cast<double>(a.y) - b.y));
        }
        case 14: {
            // Two touches that began on the same point have a starting distance of 0 and give no
            // ratio. Otherwise 100 growing to 150 reads as 150.
            if (pitch1 < 0 || pitch2 < 0 || pitchDistance <= 0) return value(-1);
            return value(static_cast<int>(static_cast<double>(getDistance()) / pitchDistance * 100));
        }
        case 15:
            return rh->getTempString(gestureName);
        case 16:
            // The score is kept as a fraction, and the cast drops the rest: 0.756 reads as 75.
            return value(static_cast<int>(gesturePercent * 100));
        default:
            return nullptr;
    }
}

void CRunMultipleTouch::recognize(int count, const std::optional<std::u16string>& name) {
    if (flags & MTFLAG_RECOGNITION) makeRecognizer();
    std::vector<GPoint> points;
    if (touchArray) {
        const int strokes = static_cast<int>(touchArray->size());
        for (int i = 0; i < count && i < strokes; i++) {
            // Goes backwards from the newest stroke and numbers the strokes in that order: with
            // three stored and a count of 2, index 2 becomes stroke 0 and index 1 becomes stroke
            // 1.
            const Stroke& stroke = (*touchArray)[static_cast<size_t>(strokes - 1 - i)];
            for (size_t k = 0; k + 1 < stroke.size(); k += 2)
                points.push_back({static_cast<double>(stroke[k]), static_cast<double>(stroke[k + 1]), i});
        }
    }
    // Fewer than two points make no shape to compare, so the last name and score are cleared and
    // no event follows.
    if (points.size() < 2) {
        gesturePercent = 0;
        gestureName.clear();
        return;
    }
    if (!recognizer) return;
    recognizer->Recognize(points, name);
    // The results are copied before event 10 is raised, so expressions 15 and 16 can read them
    // while it runs. A negative number raises no event, though the name and score have been
    // replaced.
    gestureNumber = recognizer->gestureNumber;
    gesturePercent = recognizer->gesturePercent;
    gestureName = recognizer->gestureName;
    if (gestureNumber >= 0) {
        newGestureCount = ho->getEventCount();
        ho->generateEvent(10, 0);
    }
}

void CRunMultipleTouch::actLoadIni(const std::u16string& name) {
    if (rh == nullptr || rh->rhApp == nullptr) return;
    // Found in the documents, caches and bundle folders or among the
    // embedded files; a name that climbs out of its folder finds nothing.
    std::optional<CData> data = rh->rhApp->loadResourceData(name);
    if (!data || data->empty()) return;
    // With recognition off no recognizer is made, but one left from earlier still receives the
    // templates. They join those already loaded; action 8 is the way to empty the set.
    if (flags & MTFLAG_RECOGNITION) makeRecognizer();
    std::optional<std::u16string> text = guessTextEncoding(data->data(), data->size());
    if (!text) return;
    std::vector<std::u16string> lines = cutFileLines(*text);
    if (recognizer) addGestures(*recognizer, lines);
}
