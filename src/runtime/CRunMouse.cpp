// The objects under the mouse: what the click and mouse-over conditions ask.
#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

// A sprite of the objects' layers under a window point, by its box or, in
// mask mode, by its mask as shown.
bool CRun::spriteUnderPoint(const CSprite& s, int x, int y) const {
    return spriteGen && spriteGen->spriteCol_TestPointOne(const_cast<CSprite*>(&s), -1, x, y, 0);
}

void CRun::objectsUnderPoint(int x, int y, std::vector<CObject*>& found) const {
    found.clear();
    if (spriteGen) {
        for (CSprite* s = spriteGen->firstSprite; s != nullptr; s = s->objNext) {
            CObject* o = s->sprExtraInfo;
            if (o == nullptr || (o->hoFlags & HOF_DESTROYED) != 0) continue;
            if (spriteUnderPoint(*s, x, y)) found.push_back(o);
        }
    }
    // Objects without a sprite, by their image box, unless hidden.
    forEachObject([&](CObject* o) {
        if ((o->hoFlags & (HOF_DESTROYED | HOF_REALSPRITE | HOF_OWNERDRAW | HOF_HIDDEN)) != 0) return;
        const int left = o->hoX - o->hoImgXSpot;
        const int top = o->hoY - o->hoImgYSpot;
        if (x >= left && x < left + o->hoImgWidth && y >= top && y < top + o->hoImgHeight) found.push_back(o);
    });
}

bool CRun::getMouseOnObjectsEDX(int16_t oiList, bool negation) {
    CEventProgram* prog = rhEvtProg;
    if (prog == nullptr) return negation;
    CObject* o = prog->evt_FirstObject(oiList);
    if (o == nullptr) return negation;
    std::vector<CObject*>& under = mouseObjects;
    objectsUnderPoint(rh2MouseX, rh2MouseY, under);
    if (under.empty()) return negation;
    auto isUnder = [&under](CObject* p) {
        for (CObject* u : under)
            if (u == p) return true;
        return false;
    };
    if (negation) {
        for (; o != nullptr; o = prog->evt_NextObject())
            if (isUnder(o)) return false;
        return true;
    }
    int kept = 0;
    for (; o != nullptr; o = prog->evt_NextObject()) {
        if (isUnder(o))
            kept++;
        else
            prog->evt_DeleteCurrentObject();
    }
    return kept != 0;
}
