#include "runtime/CRMvt.h"

#include <bit>

#include "application/CMoveDef.h"
#include "application/CObjectCommon.h"
#include "runtime/CCreateObjectInfo.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMoveBall.h"
#include "runtime/movements/CMoveBullet.h"
#include "runtime/movements/CMoveDisappear.h"
#include "runtime/movements/CMoveGeneric.h"
#include "runtime/movements/CMoveMouse.h"
#include "runtime/movements/CMovePath.h"
#include "runtime/movements/CMovePlatform.h"
#include "runtime/movements/CMoveRace.h"
#include "runtime/movements/CMoveStatic.h"

namespace {
constexpr int MVTYPE_STATIC = 0;
constexpr int MVTYPE_EXT = 14;
constexpr int MVTYPE_DISAPPEAR = 11;
constexpr int MVTYPE_BULLET = 13;

// The movements of the types below 14 that exist here; the others are made
// by the movement kinds as they come.
std::unique_ptr<CMove> createMovement(int type) {
    switch (type) {
        case MVTYPE_STATIC:
            return std::make_unique<CMoveStatic>();
        case 1:
            return std::make_unique<CMoveMouse>();
        case 2:
            return std::make_unique<CMoveRace>();
        case 3:
            return std::make_unique<CMoveGeneric>();
        case 4:
            return std::make_unique<CMoveBall>();
        case 5:
            return std::make_unique<CMovePath>();
        case 9:
            return std::make_unique<CMovePlatform>();
        default:
            return nullptr;
    }
}
}  // namespace

CRMvt::CRMvt() = default;
CRMvt::~CRMvt() = default;

void CRMvt::init() {
    rmMovement.reset();
    rmMovementBackup.reset();
}

// Exactly one replaced movement is held: a pending one goes first.
void CRMvt::keepBackup() {
    rmMovementBackup.reset();
    rmMovementBackup = std::move(rmMovement);
}

void CRMvt::initMovement(int index, CObject* ho, CObjectCommon* oc, CCreateObjectInfo* cob, int forcedType) {
    hoPtr = ho;
    keepBackup();
    CRCom* c = ho->roc.get();
    if (cob != nullptr && c != nullptr) c->rcDir = cob->cobDir;
    rmWrapping = ho->hoOiList != nullptr ? ho->hoOiList->oilWrap : 0;
    int type = -1;
    const CMoveDefList* list = oc != nullptr ? oc->ocMovements.get() : nullptr;
    if (list != nullptr && index >= 0 && index < list->nMovements) {
        const CMoveDef* m = list->get(index);
        rmMvtNum = index;
        type = forcedType == -1 ? (m != nullptr ? m->mvType : -1) : forcedType;
        if (type != -1) {
            if (type == MVTYPE_EXT) {
                CMove* ext = loadMvtExtension(ho, m);
                rmMovement.reset(ext != nullptr ? ext : new CMoveStatic());
            } else {
                rmMovement = createMovement(type);
            }
            if (rmMovement) {
                rmMovement->hoPtr = ho;
                if (c != nullptr) {
                    c->rcMovementType = type;
                    c->rcDir = dirAtStart(ho, m != nullptr ? m->mvDirAtStart : 0, c->rcDir);
                }
                rmMovement->initMovement(ho, m);
            } else if (c != nullptr) {
                c->rcMovementType = type;
            }
        }
    }
    if (type == -1) {
        rmMovement = std::make_unique<CMoveStatic>();
        rmMovement->hoPtr = ho;
        rmMovement->initMovement(ho, nullptr);
        if (c != nullptr) {
            c->rcMovementType = MVTYPE_STATIC;
            c->rcDir = 0;
        }
    }
}

void CRMvt::initSimple(CObject* ho, int type, bool flag) {
    hoPtr = ho;
    keepBackup();
    if (ho->roc) ho->roc->rcMovementType = type;
    if (type == MVTYPE_DISAPPEAR) {
        rmMovement = std::make_unique<CMoveDisappear>();
        if (ho->roc) ho->roc->rcCMoveChanged = true;
    } else if (type == MVTYPE_BULLET) {
        rmMovement = std::make_unique<CMoveBullet>();
    } else {
        // Only the two simple types are asked for.
        rmMovement = std::make_unique<CMoveNone>();
    }
    rmMovement->hoPtr = ho;
    if (!flag) rmMovement->initMovement(ho, nullptr);
}

void CRMvt::kill(bool) {
    if (rmMovement) rmMovement->kill();
}

void CRMvt::move() {
    if (rmMovement) rmMovement->move();
    rmMovementBackup.reset();
}

void CRMvt::switchTo(CObject* ho, int n) {
    kill(false);
    initMovement(n, ho, ho->hoCommon, nullptr, -1);
}

namespace {
int movementCount(CObject* ho) {
    const CMoveDefList* list = ho->hoCommon != nullptr ? ho->hoCommon->ocMovements.get() : nullptr;
    return list != nullptr ? list->nMovements : 0;
}
}  // namespace

void CRMvt::nextMovement(CObject* ho) {
    if (rmMvtNum + 1 < movementCount(ho)) switchTo(ho, rmMvtNum + 1);
}

void CRMvt::previousMovement(CObject* ho) {
    if (rmMvtNum >= 1 && movementCount(ho) > 0) switchTo(ho, rmMvtNum - 1);
}

void CRMvt::selectMovement(CObject* ho, int n) {
    if (n >= 0 && n < movementCount(ho)) switchTo(ho, n);
}

int CRMvt::dirAtStart(CObject* ho, int32_t mask, int dir) {
    if (static_cast<uint32_t>(dir) < 32) return dir;
    uint32_t bits = static_cast<uint32_t>(mask);
    int count = std::popcount(bits);
    if (count == 0) return 0;
    CRun* rh = ho->hoAdRunHeader;
    int n = rh != nullptr ? static_cast<int>(rh->random(static_cast<uint32_t>(count))) : 0;
    for (int b = 0; b < 32; b++) {
        if ((bits & (1u << b)) == 0) continue;
        if (n-- == 0) return b;
    }
    return 0;
}

int CRMvt::getDir() { return movement().getDir(); }

void CRMvt::setXPosition(int x) {
    if (rmMovement) {
        rmMovement->setXPosition(x);
    } else if (hoPtr != nullptr && hoPtr->hoX != x) {
        hoPtr->hoX = x;
        if (hoPtr->roc) hoPtr->roc->rcChanged = true;
    }
}

void CRMvt::setYPosition(int y) {
    if (rmMovement) {
        rmMovement->setYPosition(y);
    } else if (hoPtr != nullptr && hoPtr->hoY != y) {
        hoPtr->hoY = y;
        if (hoPtr->roc) hoPtr->roc->rcChanged = true;
    }
}
