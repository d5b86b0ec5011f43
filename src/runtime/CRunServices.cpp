// Small services of the run header that objects, movements, events and
// extensions call: the random generator and directions, the quick-display
// chain, disappearing, hiding and showing, the measured frame rate, extension
// storage, sub-application slots and activity events of extensions.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "extensions/CExtStorage.h"
#include "graphics/CSprite.h"
#include "runtime/CObject.h"
#include "runtime/CPXE.h"
#include "runtime/CPlayerDisplay.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"

// Steps a 16-bit state, then scales it instead of taking a remainder: state 32768 with max 32
// gives 16. For max up to 65536 the result stays below max; a max of 0 gives 0.
uint32_t CRun::random(uint32_t max) {
    rh3Graine = static_cast<uint16_t>(rh3Graine * 31415u + 1u);
    return (static_cast<uint32_t>(rh3Graine) * max) >> 16;
}

// Picks one of the directions set in the mask, bit n standing for direction n. An empty mask means
// the same as a full one: any of the 32.
int CRun::get_Direction(int32_t mask) {
    uint32_t bits = static_cast<uint32_t>(mask);
    if (bits == 0 || bits == 0xFFFFFFFFu) return static_cast<int>(random(32));
    int n = std::popcount(bits);
    // A single direction is answered without drawing a random number, so the generator's sequence
    // doesn't advance.
    if (n == 1) return std::countr_zero(bits);
    uint32_t k = random(static_cast<uint32_t>(n));
    // Each step clears the lowest set bit. For bits 0, 8 and 16 with k = 1, bit 0 goes and the
    // answer is 8.
    for (uint32_t i = 0; i < k; i++) bits &= bits - 1;
    return std::countr_zero(bits);
}

// Turns a slope into one of 32 directions: 0 right, 8 up, 16 left, 24 down, with y growing
// downwards. A zero vector gives 24.
int CRun::get_DirFromPente(int dx, int dy) {
    if (dx == 0) return dy < 0 ? 8 : 24;
    if (dy == 0) return dx < 0 ? 16 : 0;
    static constexpr struct {
        int64_t threshold;
        int dir;
    } kSlopes[] = {{2599, 0}, {844, 31}, {479, 30}, {312, 29}, {210, 28}, {137, 27}, {78, 26}, {25, 25}, {0, 24}};
    // The zero cases have returned above, so the division holds. The slope is looked up for right
    // and down, then mirrored: (10, 10) gives 256 and direction 28, (10, -10) gives 4, (-10, 10)
    // gives 20.
    int64_t r = std::llabs(static_cast<int64_t>(dx)) * 256 / std::llabs(static_cast<int64_t>(dy));
    int d = 24;
    for (const auto& s : kSlopes) {
        // The thresholds fall, so the first match is the closest; the last one, 0, catches every
        // steep slope.
        if (s.threshold <= r) {
            d = s.dir;
            break;
        }
    }
    if (dy < 0) d = (32 - d) % 32;
    if (dx < 0) d = (16 - d + 32) % 32;
    return d;
}

// A movement's own direction takes precedence over rcDir, and an object with neither faces 0.
int CRun::getDir(CObject* o) const {
    if (o->rom) return o->rom->getDir();
    return o->roc ? o->roc->rcDir : 0;
}

// Every object of the type is refreshed, but only displays of this player take the value. rsPlayer
// counts from 1, player from 0.
void CRun::update_PlayerObjects(int player, int type, int value) {
    forEachObject([&](CObject* o) {
        if (o->hoType != type) return;
        if (type == OBJ_SCORE || type == OBJ_LIVES) {
            auto* display = static_cast<CPlayerDisplay*>(o);
            if (display->rsPlayer == player + 1) display->rsValue.forceInt(value);
        }
        o->modif();
    });
}

// Appends to a doubly linked chain kept in object numbers, not pointers. The object must not be in
// the chain already, as its links are overwritten.
void CRun::add_QuickDisplay(CObject* o) {
    CObject* last = rh4LastQuickDisplay != NONE ? objectAt(rh4LastQuickDisplay) : nullptr;
    if (last == nullptr) {
        rh4FirstQuickDisplay = o->hoNumber;
        o->hoPreviousQuickDisplay = NONE;
    } else {
        last->hoNextQuickDisplay = o->hoNumber;
        o->hoPreviousQuickDisplay = last->hoNumber;
    }
    rh4LastQuickDisplay = o->hoNumber;
    o->hoNextQuickDisplay = NONE;
}

void CRun::remove_QuickDisplay(CObject* o) {
    // Only the first object of the chain has no previous one.
    bool linked = o->hoPreviousQuickDisplay != NONE || rh4FirstQuickDisplay == o->hoNumber;
    // An unlinked object has no neighbours, so going on would set both ends of the chain to NONE
    // and lose all the others.
    if (!linked) return;
    CObject* prev = o->hoPreviousQuickDisplay != NONE ? objectAt(o->hoPreviousQuickDisplay) : nullptr;
    CObject* next = o->hoNextQuickDisplay != NONE ? objectAt(o->hoNextQuickDisplay) : nullptr;
    if (prev != nullptr)
        prev->hoNextQuickDisplay = o->hoNextQuickDisplay;
    else
        rh4FirstQuickDisplay = o->hoNextQuickDisplay;
    if (next != nullptr)
        next->hoPreviousQuickDisplay = o->hoPreviousQuickDisplay;
    else
        rh4LastQuickDisplay = o->hoPreviousQuickDisplay;
    o->hoPreviousQuickDisplay = o->hoNextQuickDisplay = NONE;
}

void CRun::draw_QuickDisplay(CRenderer* renderer) {
    // The chain holds each object once, so it is at most as long as the table.
    int guard = rhMaxObjects;
    for (int16_t n = rh4FirstQuickDisplay; n != NONE && guard-- > 0;) {
        CObject* o = objectAt(n);
        if (o == nullptr) break;
        // An object with either flag is passed over, but its link is still followed. One without
        // ros is drawn.
        if (!o->ros || (o->ros->rsFlags & (0x1 | 0x4)) == 0) o->draw(renderer);
        n = o->hoNextQuickDisplay;
    }
}

// Lets the object fade out or play its disappearing animation, and otherwise queues its
// destruction at once. One still fading in goes straight to destruction.
void CRun::init_Disappear(CObject* o) {
    if ((o->hoFlags & HOF_FADEIN) == 0) {
        bool fade = o->ros && o->ros->createFadeSprite(true);
        bool anim = !fade && (o->hoOEFlags & OEF_ANIMATIONS) && o->roa && o->roa->anim_Exist(ANIMID_DISAPPEAR);
        if (anim || (o->hoFlags & HOF_FADEOUT)) {
            // The object lives on while it disappears, so its collision flag is cleared and its
            // movement replaced and stopped.
            if (o->roc && o->roc->rcSprite != nullptr) o->roc->rcSprite->setSpriteColFlag(0);
            if (o->rom) {
                o->rom->kill(false);
                o->rom->initSimple(o, 11, false);
                if (o->roc) o->roc->rcSpeed = 0;
            }
            if (anim) {
                o->roa->animation_Force(ANIMID_DISAPPEAR);
                o->roa->animation_OneLoop();
            }
            return;
        }
    }
    o->hoCallRoutine = false;
    destroy_Add(o->hoNumber);
}

// Clears the 0x20 flag that objectShow sets; both stop any flashing count.
void CRun::objectHide(CObject* o) {
    if (!o->ros) return;
    o->ros->obHide();
    o->ros->rsFlags &= ~0x20;
    o->ros->rsFlash = 0;
}

void CRun::objectShow(CObject* o) {
    if (!o->ros) return;
    o->ros->obShow();
    o->ros->rsFlags |= 0x20;
    o->ros->rsFlash = 0;
}

// Rates come from the sum of the recorded times: 200 gives 50. A sum of 0 answers 0 and avoids the
// division.
int CRun::getFrameRate() const {
    int sum = 0;
    for (int v : rh4FrameRateArray) sum += v;
    return sum != 0 ? 10000 / sum : 0;
}

CExtStorage* CRun::getStorage(int32_t id) const {
    for (const auto& s : extensionStorage)
        if (s->sid == id) return s.get();
    return nullptr;
}

// The first storage under an id stays. A second one is destroyed on return, so delStorage has to
// come first to replace it.
void CRun::addStorage(std::unique_ptr<CExtStorage> storage, int32_t id) {
    if (storage == nullptr || getStorage(id) != nullptr) return;
    storage->sid = id;
    extensionStorage.push_back(std::move(storage));
}

// Destroys the storage, so pointers obtained from getStorage for this id are dead afterwards.
void CRun::delStorage(int32_t id) {
    auto it = std::find_if(extensionStorage.begin(), extensionStorage.end(),
                           [id](const std::unique_ptr<CExtStorage>& s) { return s->sid == id; });
    if (it != extensionStorage.end()) extensionStorage.erase(it);
}

// Takes the first free slot. With none free, the object isn't recorded and the count stays.
void CRun::addSubApp(CPXE* object) {
    for (auto& slot : subApps) {
        if (slot == nullptr) {
            slot = object;
            nSubApps++;
            return;
        }
    }
}

void CRun::removeSubApp(CPXE* object) {
    // Null marks a free slot; searching for it would match one and lower the count wrongly.
    if (object == nullptr) return;
    for (auto& slot : subApps) {
        if (slot == object) {
            slot = nullptr;
            nSubApps--;
            return;
        }
    }
}

// Does nothing during a pause. The parameter is put back afterwards, so an event raised inside
// another leaves the outer one's intact.
void CRun::callEventExtension(CObject* object, int code, int param) {
    if (rh2PauseCompteur != 0 || rhEvtProg == nullptr || object == nullptr) return;
    int32_t saved = rhEvtProg->rhCurParam;
    rhEvtProg->rhCurParam = param;
    // The event number sits in the high word and the object type in the low one: code 2 gives -83
    // above the type. The 16-bit cast keeps the type out of the high word.
    uint32_t c = (static_cast<uint32_t>(-(81 + code)) << 16) | static_cast<uint16_t>(object->hoType);
    rhEvtProg->handle_Event(object, static_cast<int32_t>(c));
    rhEvtProg->rhCurParam = saved;
}
