// The objects under the mouse: what the click and mouse-over conditions ask.
#include <cmath>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"
#include "graphics/CSpriteGen.h"
#include "graphics/IDrawable.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {

// The collision mask of a sprite as it would be unrotated and unscaled, with
// the hot spot of its image; null when it has none.
const CMask* spriteMask(const CSprite& s, CImageBank* bank, int* hx, int* hy, std::shared_ptr<CMask>& keep) {
    *hx = *hy = 0;
    if (s.sprFlags & SF_OWNER_DRAWN) return s.sprRout != nullptr ? s.sprRout->spriteGetMask() : nullptr;
    if (bank == nullptr || s.sprImg < 0) return nullptr;
    CImage* image = bank->getImageFromHandle(s.sprImg);
    if (image == nullptr) return nullptr;
    ImageInfo info = bank->getImageInfoEx(s.sprImg, 0, 1, 1);
    *hx = info.xSpot;
    *hy = info.ySpot;
    keep = image->getMask(0);
    return keep.get();
}

}  // namespace

bool CRun::spriteUnderPoint(const CSprite& s, int x, int y) const {
    // Objects only, and only those that collide.
    if ((s.sprLayer & 1) == 0 || (s.sprFlags & SF_COLLIDABLE) == 0) return false;
    // The window point in the sprite's layer.
    LayerPlacement lp = layerPlacement(s.sprLayer / 2);
    const int px = static_cast<int>(x + std::round(lp.xCoef * rhWindowX) + lp.x);
    const int py = static_cast<int>(y + std::round(lp.yCoef * rhWindowY) + lp.y);
    if (px < s.sprX1 || px >= s.sprX2 || py < s.sprY1 || py >= s.sprY2) return false;
    if (!spriteGen || spriteGen->colMode == 0 || (s.sprFlags & SF_BOX_COLLISION) != 0) return true;

    int hx = 0, hy = 0;
    std::shared_ptr<CMask> keep;
    const CMask* mask = spriteMask(s, rhApp->imageBank.get(), &hx, &hy, keep);
    if (mask == nullptr) return false;
    // Back into the unrotated, unscaled image.
    const float a = s.sprAngle * 0.017453292f;
    const float sn = std::sin(a), cs = std::cos(a);
    const float dx = static_cast<float>(px - s.sprX), dy = static_cast<float>(py - s.sprY);
    const float sx = s.sprScaleX != 0 ? s.sprScaleX : 1.0f, sy = s.sprScaleY != 0 ? s.sprScaleY : 1.0f;
    const int ix = static_cast<int>((cs * dx - sn * dy) / sx + static_cast<float>(hx));
    const int iy = static_cast<int>((sn * dx + cs * dy) / sy + static_cast<float>(hy));
    return mask->testPoint(ix, iy);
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
    // Objects without a sprite, by their image box.
    forEachObject([&](CObject* o) {
        if ((o->hoFlags & (HOF_DESTROYED | HOF_REALSPRITE | HOF_OWNERDRAW)) != 0) return;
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
