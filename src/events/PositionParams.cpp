/*
 * Turns a position parameter into frame coordinates, with a direction and a layer when asked for.
 * A parent field of -1 means the stored x and y are the place itself; otherwise the event program
 * supplies a parent object and the place is built up from its coordinates, first by the image's
 * action point, then by a distance along a direction or by a plain offset. Both ways end in the
 * same kill area test.
 */
#include "events/PositionParams.h"

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMove.h"

namespace {
// Data offsets of the position record.
constexpr size_t POS_FLAGS = 2;
// Absolute coordinates when there is no parent, else an offset from it that CPF_DIRECTION replaces
// with a distance and an angle.
constexpr size_t POS_X = 4;
constexpr size_t POS_Y = 6;
constexpr size_t POS_DISTANCE = 8;
constexpr size_t POS_ANGLE = 10;
constexpr size_t POS_DIRMASK = 12;
constexpr size_t POS_LAYER = 20;

constexpr uint16_t CPF_DIRECTION = 0x0001;
constexpr uint16_t CPF_ACTION = 0x0002;
constexpr uint16_t CPF_INITIALDIR = 0x0004;
constexpr uint16_t CPF_DEFAULTDIR = 0x0008;

int16_t word(const eventParam* p, size_t offset) { return p->word(offset); }
}  // namespace

bool evt_ReadPositionParam(CRun* rhPtr, eventParam* position, int options, int* x, int* y, int* dir, bool* repeat,
                           int* layer) {
    // Set before the early returns, so a failure that finds no parent leaves -1 here.
    if (layer != nullptr) *layer = -1;
    // A parameter of another kind (or none) gives no place: -1 fields are
    // not a position.
    if (!isPositionParam(position->evpCode)) return false;
    const uint16_t flags = static_cast<uint16_t>(word(position, POS_FLAGS));
    const int32_t dirMask = position->dword(POS_DIRMASK);
    if (word(position, POS_PARENTOI) == -1) {
        // With options 0 dir is not written and get_Direction is not called.
        if (options != 0) *dir = (flags & CPF_DEFAULTDIR) != 0 ? -1 : rhPtr->get_Direction(dirMask);
        *x = word(position, POS_X);
        *y = word(position, POS_Y);
        if (layer != nullptr) {
            // With 3 layers a wanted 5 becomes 2; without a frame the count is 0 and a wanted 0
            // gives -1.
            const int nLayers = rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->nLayers : 0;
            const int wanted = word(position, POS_LAYER);
            // A negative layer from a damaged file is the first one.
            *layer = wanted >= nLayers ? nLayers - 1 : wanted < 0 ? 0 : wanted;
        }
        *repeat = false;
    } else {
        CEventProgram* prog = rhPtr->rhEvtProg;
        if (prog == nullptr) return false;
        prog->rh2EnablePick = false;
        CObject* parent = prog->get_CurrentObjects(word(position, POS_PARENTOILIST));
        *repeat = prog->repeatFlag;
        // The repeat flag has been copied by now, so it is written even when no parent is found.
        if (parent == nullptr) return false;
        *x = parent->getX();
        *y = parent->getY();
        if (layer != nullptr) *layer = parent->hoLayer;
        // The place moves by the distance from the image's spot to its action point, at the
        // current angle and scale: xAP 40 and xSpot 10 add 30 to x. If one of these tests fails
        // the object's own coordinates stay.
        if ((flags & CPF_ACTION) != 0 && (parent->hoOEFlags & OEF_ANIMATIONS) != 0 && parent->roc &&
            parent->roc->rcImage >= 0 && rhPtr->rhApp->imageBank) {
            // No physics movement can exist to give another angle.
            ImageInfo info = rhPtr->rhApp->imageBank->getImageInfoEx(parent->roc->rcImage, parent->roc->rcAngle,
                                                                     parent->roc->rcScaleX, parent->roc->rcScaleY);
            *x += info.xAP - info.xSpot;
            *y += info.yAP - info.ySpot;
        }
        if ((flags & CPF_DIRECTION) != 0) {
            // The mask wraps the sum around the 32 directions: 30 + 4 gives 2, and 1 - 3 gives 30.
            const int d = (rhPtr->getDir(parent) + word(position, POS_ANGLE)) & 31;
            *x += CMove::getDeltaX(word(position, POS_DISTANCE), d);
            *y += CMove::getDeltaY(word(position, POS_DISTANCE), d);
        } else {
            *x += word(position, POS_X);
            *y += word(position, POS_Y);
        }
        // Unlike an absolute position, a relative one needs this very bit. CPF_DEFAULTDIR wins
        // over CPF_INITIALDIR when both are set.
        if ((options & POSOPT_DIRECTION) != 0) {
            if ((flags & CPF_DEFAULTDIR) != 0)
                *dir = -1;
            else if ((flags & CPF_INITIALDIR) != 0)
                *dir = rhPtr->getDir(parent);
            else
                *dir = rhPtr->get_Direction(dirMask);
        }
    }
    // The finished place is tested, after all offsets, and a place exactly on a limit is accepted.
    if ((options & POSOPT_KILLAREA) != 0 && (*x < rhPtr->rh3XMinimumKill || *x > rhPtr->rh3XMaximumKill ||
                                             *y < rhPtr->rh3YMinimumKill || *y > rhPtr->rh3YMaximumKill))
        return false;
    return true;
}
