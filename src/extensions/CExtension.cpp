/*
 * Hosts an extension's run object inside a frame object and passes the frame's calls on to it.
 * initWithType makes the run object, then initObject binds the two and hands over the stored data.
 * In each loop handle moves or animates the object, lets the run object work and turns its answer
 * into a redraw. The other methods serve the run object through hoAdRunHeader, giving null, 0 or
 * no action when what they need is absent.
 */
#include "extensions/CExtension.h"

#include "application/CImageBank.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "extensions/CExtLoader.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMoveExtension.h"
#include "services/CFile.h"

// Copies the frame pointer from the host, so the host's hoAdRunHeader must be set before. The host
// owns the run object; the pointer back owns nothing.
void CRunExtension::initialize(CExtension* host) {
    ho = host;
    rh = host->hoAdRunHeader;
}

std::string CRunExtension::description() const { return ho != nullptr ? ho->description() : std::string(); }

CExtension::CExtension() = default;
CExtension::~CExtension() = default;

bool CExtension::initWithType(int type, CRun* run) {
    // Released first, so a failed attempt leaves no earlier run object behind.
    ext.reset();
    if (run != nullptr && run->rhApp != nullptr && run->rhApp->extLoader != nullptr)
        ext = run->rhApp->extLoader->loadRunObject(type);
    return ext != nullptr;
}

void CExtension::initObject(CObjectCommon* oc, CCreateObjectInfo* cob) {
    if (!ext) return;
    // Comes before createRunObject, so that the run object can already reach its host and frame
    // while it is created.
    ext->initialize(this);
    // Stays null when there are no extension data, so createRunObject must accept a null reader.
    // The reader ends with this call and must not be kept.
    std::unique_ptr<CFile> file;
    if (oc != nullptr && !oc->ocExtension.empty()) {
        file = CFile::initWithBytes(oc->ocExtension.data(), oc->ocExtension.size());
        CRun* run = hoAdRunHeader;
        file->setUnicode(run != nullptr && run->rhApp != nullptr && run->rhApp->bUnicode);
    }
    privateData = oc != nullptr ? oc->ocPrivate : 0;
    // The answer does not matter: the object serves either way.
    ext->createRunObject(file.get(), cob, oc != nullptr ? oc->ocVersion : 0);
    // An object created after the frame became ready is told at once, after its creation is
    // complete.
    if (hoAdRunHeader != nullptr && hoAdRunHeader->runtimeIsReady) ext->runtimeIsReady();
}

void CExtension::runtimeIsReady() {
    if (ext) ext->runtimeIsReady();
}

void CExtension::handle() {
    if ((hoOEFlags & OEF_SPRITES) != 0) {
        if (ros) ros->handle();
    } else {
        // Without sprites, an object that has both a movement and animations is only moved here;
        // animate is called for animations alone.
        int parts = hoOEFlags & (OEF_MOVEMENTS | OEF_ANIMATIONS);
        if ((parts & OEF_MOVEMENTS) != 0 && rom) rom->move();
        if (parts == OEF_ANIMATIONS && roa) roa->animate();
    }
    int r = 0;
    if (!noHandle && ext) {
        r = ext->handleRunObject();
        // No more calls follow until reHandle clears noHandle. The other flags of this last answer
        // still count, so it can ask for a redraw.
        if (r & REFLAG_ONESHOT) noHandle = true;
    }
    if (roc && roc->rcChanged) {
        // Cleared and merged into the flags, so a change seen by both the host and the run object
        // leads to a single modif.
        roc->rcChanged = false;
        r |= REFLAG_DISPLAY;
    }
    if (r & REFLAG_DISPLAY) modif();
}

// The first route that applies is taken: the sprite, then the redraw of a background object's
// level, then the run object itself. The last passes a null renderer, which displayRunObject must
// accept.
void CExtension::modif() {
    if (ros)
        ros->modifRoutine();
    else if ((hoOEFlags & OEF_BACKGROUND) != 0 && hoAdRunHeader != nullptr)
        hoAdRunHeader->modif_RedrawLevel(this);
    else if (ext)
        ext->displayRunObject(nullptr);
}

// The run object is told but not released; ext keeps it until the host goes.
bool CExtension::kill(bool fast) {
    if (ext) ext->destroyRunObject(fast);
    return false;
}

void CExtension::getZoneInfos() {
    if (ext) ext->getZoneInfos();
}

void CExtension::draw(CRenderer* renderer) {
    if (!ext) return;
    // A run object with a surface has that image rendered in the host's rectangle and is not asked
    // to draw.
    if (CImage* image = ext->getRunObjectSurface()) {
        renderer_render_image(renderer, image, hoRect.left, hoRect.top, hoRect.right - hoRect.left,
                              hoRect.bottom - hoRect.top, 0, 0);
        return;
    }
    ext->displayRunObject(renderer);
}

CMask* CExtension::getCollisionMask(int flags) { return ext ? ext->getRunObjectCollisionMask(flags) : nullptr; }

// Goes straight to displayRunObject, without asking for a surface as draw does.
void CExtension::spriteDraw(CRenderer* renderer, CSprite*, CImageBank*, int, int) {
    if (ext) ext->displayRunObject(renderer);
}

CMask* CExtension::spriteGetMask() { return ext ? ext->getRunObjectCollisionMask(0) : nullptr; }

bool CExtension::condition(int num, CCndExtension* cnd) { return ext ? ext->condition(num, cnd) : false; }

void CExtension::action(int num, CActExtension* act) {
    if (ext) ext->action(num, act);
}

CValue* CExtension::expression(int num) { return ext ? ext->expression(num) : nullptr; }

int CExtension::getEventCount() const { return hoAdRunHeader != nullptr ? hoAdRunHeader->rh4EventCount : 0; }

// Each call moves the shared token pointer on, so a run object that needs an argument twice must
// keep its value.
CValue* CExtension::getExpParam() {
    CRun* rh = hoAdRunHeader;
    if (rh == nullptr || rh->rh4ExpToken == nullptr) return nullptr;
    // Past the function token (or the separator that ended the previous
    // argument), never past the end of the stream.
    if (rh->rh4ExpToken->expCode != EXP_END) rh->rh4ExpToken = expNext(rh->rh4ExpToken);
    const CValue& v = rh->getExpression();
    CValue* temp = rh->getTempValue(0);
    temp->forceValue(v);
    return temp;
}

CImage* CExtension::getImage(int16_t handle) const {
    CRun* rh = hoAdRunHeader;
    if (rh == nullptr || rh->rhApp == nullptr || rh->rhApp->imageBank == nullptr) return nullptr;
    return rh->rhApp->imageBank->getImageFromHandle(handle);
}

void CExtension::loadImageList(const int16_t* handles, int count) {
    CRun* rh = hoAdRunHeader;
    if (rh != nullptr && rh->rhApp != nullptr && rh->rhApp->imageBank != nullptr)
        rh->rhApp->imageBank->loadImageList(handles, count);
}

CRunApp* CExtension::getApplication() const { return hoAdRunHeader != nullptr ? hoAdRunHeader->rhApp : nullptr; }

int CExtension::getEventParam() const {
    CRun* rh = hoAdRunHeader;
    return rh != nullptr && rh->rhEvtProg != nullptr ? rh->rhEvtProg->rhCurParam : 0;
}

double CExtension::callMovement(CObject* object, int action, double param) {
    constexpr int32_t MOVEMENT_EXTENSION = 14;
    // The flag and both parts are checked before the movement type is read. The cast below then
    // confirms the class, which the type number alone does not prove.
    if (object == nullptr || (object->hoOEFlags & OEF_MOVEMENTS) == 0 || !object->roc || !object->rom ||
        object->roc->rcMovementType != MOVEMENT_EXTENSION)
        return 0.0;
    auto* m = dynamic_cast<CMoveExtension*>(object->rom->rmMovement.get());
    return m != nullptr && m->movement ? m->callMovement(action, param) : 0.0;
}

CValue* CExtension::callExpression(CObject* object, int expression, int param) {
    auto* other = object != nullptr && object->hoType >= OBJ_EXTENSION ? dynamic_cast<CExtension*>(object) : nullptr;
    if (other == nullptr || !other->ext) return nullptr;
    // Written over the other object's private word and left there, so its getExtUserData answers
    // this value from then on.
    other->privateData = param;
    return other->expression(expression);
}

// The position of the walk is kept in the host, so a second walk started on the same host restarts
// the first.
CObject* CExtension::getFirstObject() {
    objectCount = 0;
    objectNumber = 0;
    return getNextObject();
}

CObject* CExtension::getNextObject() {
    CRun* rh = hoAdRunHeader;
    if (rh == nullptr) return nullptr;
    // Two limits: the count ends the walk early, and the table size bounds the index. With three
    // objects in slots 0, 2 and 5, the fourth call answers null without looking at later slots.
    while (objectCount < rh->rhNObjects && objectNumber < rh->rhMaxObjects) {
        CObject* o = rh->objectAt(objectNumber++);
        if (o == nullptr) continue;
        objectCount++;
        return o;
    }
    return nullptr;
}

void pauseExtensions(CRun* run, bool pause) {
    // Goes through the whole table, since empty slots may lie between objects; objects without a
    // run object are passed over.
    for (int n = 0; n < run->rhMaxObjects; n++) {
        CObject* o = run->objectAt(n);
        if (o == nullptr || o->hoType < OBJ_EXTENSION) continue;
        auto* e = dynamic_cast<CExtension*>(o);
        if (e == nullptr || !e->ext) continue;
        if (pause)
            e->ext->pauseRunObject();
        else
            e->ext->continueRunObject();
    }
}
