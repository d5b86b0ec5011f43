// The background of a frame: its backdrop level objects and the backdrops
// pasted at run time become sprites of the backdrop half of their layer,
// follow the layer's visible rectangle (with the copies of wrapping layers),
// give the layers their ladder zones and paint the collision mask of layer 0.
#include <algorithm>
#include <cmath>
#include <memory>

#include "application/CImageBank.h"
#include "application/CLOList.h"
#include "application/COC.h"
#include "application/COI.h"
#include "application/COIList.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "application/ObjectKinds.h"
#include "graphics/CColMask.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CBkd2.h"
#include "runtime/CLayer.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"

namespace {

constexpr int16_t OCF2_COLBOX = 0x4;
constexpr int32_t RSCREA_COLBOX = 0x100;
// Type 0, which has no name here, is not the same as type 4. In a redraw, type 0 erases the mask
// under its shape, while type 4 leaves the mask as it finds it.
constexpr int OBSTACLE_SOLID = 1, OBSTACLE_PLATFORM = 2, OBSTACLE_LADDER = 3, OBSTACLE_NONE_MASK = 4;
// Height in pixels of the strip a box-shaped platform adds to the mask. It is cut at the bottom of
// boxes that are lower than this.
constexpr int PLATFORM_STRIP = 6;
// Pasted backdrops take sprite orders from this base up. Level objects count from 0 in steps of 4,
// so within a layer the two ranges stay apart.
constexpr int BKD2_ZORDER = 0x10000000;

// A quick backdrop's definition draws itself.
class BackdropDrawable : public IDrawable {
public:
    explicit BackdropDrawable(COC* oc) : oc(oc) {}
    void spriteDraw(CRenderer* r, CSprite* s, CImageBank* bank, int x, int y) override {
        oc->spriteDraw(r, s, bank, x, y);
    }
    void spriteKill(CSprite* s) override { oc->spriteKill(s); }
    CMask* spriteGetMask() override { return oc->spriteGetMask(); }

private:
    // Not owned: the definition has to outlive each sprite that draws through this object.
    COC* oc;
};

// Sprite flags of a backdrop of an obstacle type.
int backdropFlags(int obstacle, const CLayer& layer, int base) {
    int flags = base;
    if (obstacle == OBSTACLE_SOLID) flags |= SF_COLLIDABLE | 0x10000;
    if (obstacle == OBSTACLE_PLATFORM) flags |= SF_COLLIDABLE | SF_PLATFORM_BACKDROP;
    if (layer.dwOptions & CLayer::FLOPT_NOSAVEBKD) flags |= 0x200;
    return flags;
}

// Paints a box during a redraw that rebuilds the mask: an obstacle sets both
// planes over its shape, a later non-obstacle erases them (nothing to erase
// while the mask is still clear), a platform adds its top rows.
void paintRedraw(CColMask& cm, const CRect& b, int obstacle, bool box, const CMask* mask, bool& maskClear) {
    if (obstacle == OBSTACLE_NONE_MASK) return;
    // Ladders and type 0 get value 0 as well, so they cut a hole in the solids painted before
    // them.
    int value = obstacle == OBSTACLE_SOLID ? 3 : 0;
    if (obstacle == OBSTACLE_SOLID) maskClear = false;
    if (!maskClear || obstacle == OBSTACLE_SOLID) {
        if (box || mask == nullptr)
            cm.fillRectangle(b.left, b.top, b.right, b.bottom, value);
        else
            cm.orMask(*mask, b.left, b.top, 3, value);
    }
    // The strip comes after the erasing above, which would otherwise wipe it out. With a top of
    // 100 and a bottom of 103 the strip ends at min(106, 103) = 103; with a bottom of 150 it ends
    // at 106.
    if (obstacle == OBSTACLE_PLATFORM) {
        if (box || mask == nullptr)
            cm.fillRectangle(b.left, b.top, b.right, std::min(b.top + PLATFORM_STRIP, b.bottom), 2);
        else
            cm.orPlatformMask(*mask, b.left, b.top);
        // From here on a later non-obstacle has something to erase and may no longer be skipped.
        maskClear = false;
    }
}

// The passes over a wrapped box: the box itself (slot 0), then the diagonal
// (3), vertical (2) and horizontal (1) copies it needs.
struct WrapPasses {
    // All four boxes are filled in, even for copies that are not needed, so read a box only after
    // checking its need flag.
    CRect box[4];
    bool need[4] = {true, false, false, false};
};

WrapPasses wrapPasses(const CRect& b, bool needH, int dxH, bool needV, int dyV) {
    WrapPasses w;
    w.box[0] = b;
    w.need[1] = needH;
    w.need[2] = needV;
    // The diagonal copy exists only when the box sticks out on both axes. A box over a corner then
    // has four passes, a box over one edge has two.
    w.need[3] = needH && needV;
    w.box[1] = crect_offset(b, dxH, 0);
    w.box[2] = crect_offset(b, 0, dyV);
    w.box[3] = crect_offset(b, dxH, dyV);
    return w;
}

// The mask is painted in this order, and the sprite slots keep the same numbers whatever the
// order.
constexpr int kPassOrder[4] = {0, 3, 2, 1};

}  // namespace

// Sprites keep the returned pointer. It stays good when the vector grows, because growing moves
// the unique_ptr and not the drawable it owns.
IDrawable* CRun::backdropDrawable(COC* oc) {
    for (auto& [def, drawable] : bkdDrawables)
        if (def == oc) return drawable.get();
    bkdDrawables.emplace_back(oc, std::make_unique<BackdropDrawable>(oc));
    return bkdDrawables.back().second.get();
}

CObject* CRun::find_HeaderObject(int16_t handle) const {
    CObject* found = nullptr;
    // The walk cannot be stopped early, so the test on found keeps the first match in slot order
    // and lets the remaining objects pass.
    forEachObject([&](CObject* o) {
        if (found == nullptr && o->hoHFII == handle) found = o;
    });
    return found;
}

// Sprites made by redrawLayerBackdrops for a live object use that object as their drawable, so
// they have to go before it does. The search covers the level objects of all layers and all four
// slots of each.
void CRun::dropBackgroundSprites(CObject* o) {
    CLOList* los = rhFrame ? rhFrame->LOList.get() : nullptr;
    if (los == nullptr || !spriteGen) return;
    for (int i = 0; i < los->nIndex; i++) {
        CLO* lo = los->getLOFromIndex(i);
        if (lo == nullptr) continue;
        for (auto& spr : lo->loSpr)
            if (spr != nullptr && spr->sprRout == o) {
                spriteGen->delSpriteFast(spr);
                // The slot must be emptied too: the next redraw would otherwise modify a deleted
                // sprite instead of making a new one.
                spr = nullptr;
            }
    }
}

// The order matters: objects are shown or hidden first, then the visible rectangles are updated,
// then the mask is emptied, and only then are the layers walked, since the backdrops are placed by
// those rectangles and painted into that mask.
void CRun::redrawLevel(int flags) {
    if (rhFrame == nullptr) return;
    CSpriteGen* sg = getSpriteGen();
    const int nLayers = std::min<int>(rhFrame->nLayers, static_cast<int>(rhFrame->layers.size()));
    CLOList* los = rhFrame->LOList.get();

    if (flags & 0x10C) {
        for (int i = 0; i < nLayers; i++) {
            if (layerAt(i)->dwOptions & CLayer::FLOPT_TOSHOW) f_ShowAllObjects(i, true);
            if (layerAt(i)->dwOptions & CLayer::FLOPT_TOHIDE) f_ShowAllObjects(i, false);
        }
    }
    // The level objects of a layer about to be hidden lose their sprites here, because the layer
    // walk below makes and moves none for such a layer. Its pasted backdrops are dealt with by
    // displayBkd2Layer.
    for (int i = 0; i < nLayers; i++) {
        CLayer* layer = layerAt(i);
        if ((layer->dwOptions & CLayer::FLOPT_TOHIDE) == 0 || los == nullptr) continue;
        auto [first, end] = layer->levelObjectRange(los->nIndex);
        for (int j = first; j < end; j++) {
            CLO* lo = los->getLOFromIndex(j);
            for (auto& spr : lo->loSpr) {
                if (spr != nullptr) sg->delSprite(spr);
                spr = nullptr;
            }
        }
    }
    CLayerContext ctx = layerContext();
    for (int i = 0; i < nLayers; i++) layerAt(i)->updateVisibleRect(ctx);
    if (flags & 0x4) {
        if (flags & 0x80) sg->activeSprite(nullptr, 1, nullptr);
        f_UpdateWindowPos(rhFrame->leX, rhFrame->leY);
        sg->activeSprite(nullptr, 1, nullptr);
    }
    CColMask* cm = rhFrame->colMask.get();
    // Bit 0x10 keeps the mask as it is; the same bit is tested again in displayBkd2Layer, and the
    // two tests must agree.
    bool rebuild = cm != nullptr && (flags & 0x10) == 0;
    if (rebuild) {
        cm->setOrigin(0, 0);
        if (flags & 0x20)
            cm->fillRectangle(-32767, -32767, 32767, 32767, 0);
        else
            cm->fill(0);
    }
    // True only when the mask has just been emptied. When it is kept, its content is unknown and
    // must not be taken for empty.
    bool maskClear = rebuild;

    for (int i = (flags & 0x40) ? 1 : 0; i < nLayers; i++) {
        CLayer* layer = layerAt(i);
        // Done before the visibility test, so a layer waiting to be shown is handled in this same
        // pass.
        if (layer->dwOptions & CLayer::FLOPT_TOSHOW) layer->dwOptions |= CLayer::FLOPT_VISIBLE;
        bool visible = (layer->dwOptions & CLayer::FLOPT_VISIBLE) != 0;
        // Hidden layers are skipped, ladders included, except layer 0 during a rebuild: the
        // collision mask is painted from it whether it is seen or not.
        if (!visible && !(i == 0 && rebuild)) continue;
        // The walks below append each ladder again. Without this reset the zones would double at
        // every redraw.
        y_Ladder_Reset(i);
        bool toHide = (layer->dwOptions & CLayer::FLOPT_TOHIDE) != 0;
        if (i == 0 && (!visible || toHide)) {
            // Paints the mask and adds the ladders without making or moving sprites.
            redrawLayerBackdrops(layer, i, false, rebuild, maskClear);
        } else if (!toHide) {
            layer->dwOptions &= ~CLayer::FLOPT_TOSHOW;
            redrawLayerBackdrops(layer, i, true, rebuild, maskClear);
        }
        if (!layer->pBkd2.empty())
            displayBkd2Layer(layer, i, flags, rhFrame->leEditWinWidth - 1, rhFrame->leEditWinHeight - 1, maskClear);
        // Cleared last, since both calls above still read the hide flag. From the next redraw on
        // the layer counts as a hidden one.
        if (toHide) layer->dwOptions &= ~(CLayer::FLOPT_TOHIDE | CLayer::FLOPT_VISIBLE);
    }
}

void CRun::redrawLayerBackdrops(CLayer* layer, int index, bool sprites, bool rebuildMask, bool& maskClear) {
    CLOList* los = rhFrame->LOList.get();
    COIList* ois = rhApp->OIList.get();
    if (los == nullptr) return;
    CSpriteGen* sg = getSpriteGen();
    CColMask* cm = rhFrame->colMask.get();
    const CRect vis = layer->visibleRect;
    const int width = rhFrame->leWidth, height = rhFrame->leHeight;
    // A frame of no size cannot repeat.
    const bool wrapH = (layer->dwOptions & CLayer::FLOPT_WRAP_HORZ) != 0 && width > 0;
    const bool wrapV = (layer->dwOptions & CLayer::FLOPT_WRAP_VERT) != 0 && height > 0;
    const bool wraps = (layer->dwOptions & (CLayer::FLOPT_WRAP_HORZ | CLayer::FLOPT_WRAP_VERT)) != 0;

    auto [first, end] = layer->levelObjectRange(los->nIndex);
    for (int idx = first; idx < end; idx++) {
        CLO* lo = los->getLOFromIndex(idx);
        if (lo == nullptr) continue;
        // Position within the layer, from which the sprite order is derived further down.
        const int j = idx - layer->nFirstLOIndex;
        auto dropSlot = [&](int c) {
            if (lo->loSpr[c] != nullptr) sg->delSprite(lo->loSpr[c]);
            lo->loSpr[c] = nullptr;
        };
        COI* oi = ois ? ois->getOIFromHandle(lo->loOiHandle) : nullptr;
        COC* oc = oi ? oi->oiOC.get() : nullptr;
        CObject* object = nullptr;
        CRect box{};
        int obstacle = 0;
        bool boxCol = false;
        int16_t image = -1;
        // Two sources of geometry: a backdrop takes its level position and the size in its
        // definition, while an object drawn with the background takes the position, hot spot and
        // size of its live object, which may have moved since the frame began.
        if (oc != nullptr && (lo->loType == OBJ_QBACKDROP || lo->loType == OBJ_BACKDROP)) {
            box = crect_make(lo->loX, lo->loY, lo->loX + oc->ocCx, lo->loY + oc->ocCy);
            obstacle = oc->ocObstacleType;
            // Here a non-zero mode means the box collides. A pasted backdrop's colMode has the
            // opposite sense, where 0 is the box.
            boxCol = oc->ocColMode != 0;
            if (auto* bg = dynamic_cast<COCBackground*>(oc)) image = bg->ocImage;
            // Only a quick backdrop filled with an image has that image's shape.
            if (auto* qb = dynamic_cast<COCQBackdrop*>(oc); qb && qb->ocFillType == 3) image = qb->ocImage;
        } else if (auto* common = dynamic_cast<CObjectCommon*>(oc);
                   common != nullptr && (common->ocOEFlags & OEF_BACKGROUND) != 0 &&
                   (object = find_HeaderObject(lo->loHandle)) != nullptr) {
            box = crect_from_xywh(object->hoX - object->hoImgXSpot, object->hoY - object->hoImgYSpot,
                                  object->hoImgWidth, object->hoImgHeight);
            obstacle = (common->ocFlags2 & OCF2_OBSTACLEMASK) >> OCF2_OBSTACLESHIFT;
            boxCol = (common->ocFlags2 & OCF2_COLBOX) != 0;
        } else {
            // Reached when there is no usable definition, the object is not drawn with the
            // background, or its live object is gone.
            if (lo->loType < OBJ_EXTENSION) dropSlot(0);
            continue;
        }
        // Moves the box to the repeat of the frame that holds the left edge of the view. With a
        // width of 640 and a view starting at 1500, floor(2.34) = 2 adds 1280, so a box at 100
        // goes to 1380. Using floor keeps this right for negative positions: a view at -10 gives
        // -1, a shift of -640.
        if (wrapH) box = crect_offset(box, static_cast<int>(width * std::floor(vis.left * (1.0f / width))), 0);
        if (wrapV) box = crect_offset(box, 0, static_cast<int>(height * std::floor(vis.top * (1.0f / height))));
        bool needH = wrapH && (box.left < vis.left || box.right > vis.right);
        bool needV = wrapV && (box.top < vis.top || box.bottom > vis.bottom);
        // One copy per axis is made, on the side opposite the overhang. In the example above, a
        // box from 1380 to 1480 lies left of the view, so its copy goes 640 to the right, to 2020,
        // where the view shows it.
        int dxH = box.left < vis.left ? width : (box.right > vis.right ? -width : 0);
        int dyV = box.top < vis.top ? height : (box.bottom > vis.bottom ? -height : 0);
        WrapPasses passes = wrapPasses(box, needH, dxH, needV, dyV);
        // An earlier redraw may have needed copies that this view position does not, and their
        // sprites would stay on screen.
        for (int c = 1; c < 4; c++)
            if (!passes.need[c]) dropSlot(c);

        std::shared_ptr<CMask> imageMask;
        bool maskFetched = false;
        // Fetched at most once per level object, and only when a pass asks for it. The shared
        // pointer outside keeps the mask alive through all the passes. A null answer, as for a
        // quick backdrop not filled with an image, makes paintRedraw fill the box.
        auto shape = [&]() -> const CMask* {
            if (object != nullptr) return object->getCollisionMask(0);
            if (!maskFetched) {
                maskFetched = true;
                CImage* img = image >= 0 && rhApp->imageBank ? rhApp->imageBank->getImageFromHandle(image) : nullptr;
                if (img != nullptr) imageMask = img->getMask(0, 0, 1, 1);
            }
            return imageMask.get();
        };

        for (int c : kPassOrder) {
            if (!passes.need[c]) continue;
            const CRect& b = passes.box[c];
            bool boxPass = boxCol;
            if (obstacle == OBSTACLE_LADDER) {
                y_Ladder_Add(index, b.left, b.top, b.right, b.bottom);
                // A ladder counts with its whole box, in its zone as well as in the mask.
                boxPass = true;
            }
            // Comes before the test against the view, so obstacles that are out of sight still get
            // into the mask.
            if (index == 0 && rebuildMask && obstacle != OBSTACLE_NONE_MASK) {
                // Spares fetching the mask when paintRedraw would do nothing with it, which is the
                // case of a non-obstacle on a mask that is still clear.
                bool needShape =
                    !boxPass && (obstacle == OBSTACLE_PLATFORM || obstacle == OBSTACLE_SOLID || !maskClear);
                paintRedraw(*cm, b, obstacle, boxPass, needShape ? shape() : nullptr, maskClear);
            }
            if (!crect_intersects(b, vis)) {
                // Types from OBJ_EXTENSION up keep their sprite when out of view.
                if (lo->loType < OBJ_EXTENSION) dropSlot(c);
                continue;
            }
            if (!sprites) continue;
            // Four orders per level object keep its copies together: the object at position 3 uses
            // 12 to 15 and the next one starts at 16.
            const int zOrder = 4 * j + c;
            if (lo->loSpr[c] == nullptr) {
                int sflags = backdropFlags(obstacle, *layer, SF_ACTIVE | SF_BACKDROP_HALF | SF_NO_HOTSPOT);
                if (lo->loType == OBJ_BACKDROP) {
                    lo->loSpr[c] = sg->addSprite(b.left, b.top, image, lo->loLayer, zOrder, 0, sflags, nullptr);
                    sg->modifSpriteEffect(lo->loSpr[c], oi->oiInkEffect, oi->oiInkEffectParam);
                } else if (lo->loType == OBJ_QBACKDROP) {
                    lo->loSpr[c] = sg->addOwnerDrawSprite(b.left, b.top, b.right, b.bottom, lo->loLayer, zOrder, 0,
                                                          sflags | SF_BOX_COLLISION, nullptr, backdropDrawable(oc));
                } else {
                    // The live object draws itself, which is why dropBackgroundSprites has to find
                    // and remove this sprite when the object dies.
                    lo->loSpr[c] =
                        sg->addOwnerDrawSprite(b.left, b.top, b.right, b.bottom, lo->loLayer, zOrder, 0,
                                               sflags | SF_BOX_COLLISION | SF_NO_KILL_NOTICE, object, object);
                }
            } else if (wraps) {
                if (lo->loType == OBJ_BACKDROP) {
                    sg->modifSprite(lo->loSpr[c], b.left, b.top, image);
                } else {
                    CRect r = lo->loSpr[c]->getSpriteRect();
                    // A quick backdrop whose rectangle has not changed is skipped; a live object's
                    // sprite is modified even then.
                    if (lo->loType != OBJ_QBACKDROP || r.left != b.left || r.top != b.top || r.right != b.right ||
                        r.bottom != b.bottom)
                        sg->modifOwnerDrawSprite(lo->loSpr[c], b.left, b.top, b.right, b.bottom);
                }
            }
        }
    }
}

// ---- Pasted backdrops ----

void CRun::activeToBackdrop(CObject* o, int obstacleType, bool) {
    if (o == nullptr) return;
    auto bkd = std::make_unique<CBkd2>(this);
    // An object without image data gives -1. No image is found for it then, and the spot falls
    // back to 0, 0.
    bkd->img = o->roc ? o->roc->rcImage : -1;
    bkd->x = o->hoX;
    bkd->y = o->hoY;
    ImageInfo info = rhApp->imageBank ? rhApp->imageBank->getImageInfoEx(bkd->img, 0, 1, 1) : ImageInfo{};
    bkd->spotX = info.found ? info.xSpot : 0;
    bkd->spotY = info.found ? info.ySpot : 0;
    bkd->nLayer = static_cast<int16_t>(o->hoLayer);
    bkd->obstacleType = static_cast<int16_t>(obstacleType);
    // The box is used only when the object has sprite data that asks for it; otherwise the image's
    // shape collides.
    bkd->colMode = (o->ros && (o->ros->rsCreaFlags & RSCREA_COLBOX)) ? 0 : 1;
    if (o->ros) {
        bkd->inkEffect = o->ros->rsEffect;
        bkd->inkEffectParam = o->ros->rsEffectParam;
    }
    addBackdrop2(std::move(bkd));
}

// Takes ownership in every case. A backdrop for an unknown layer, a duplicate, or one too many for
// the frame is destroyed on return.
void CRun::addBackdrop2(std::unique_ptr<CBkd2> bkd) {
    if (!bkd) return;
    CLayer* layer = layerAt(bkd->nLayer);
    if (layer == nullptr) return;
    auto& list = layer->pBkd2;
    CSpriteGen* sg = getSpriteGen();
    for (size_t i = 0; i < list.size(); i++) {
        CBkd2* old = list[i].get();
        // Pasting the same image again at the same place reuses the old entry instead of stacking
        // a second one. An old entry with an ink effect in its low 16 bits never counts as a
        // duplicate, because drawing it twice can look different from drawing it once.
        if (old->x != bkd->x || old->y != bkd->y || old->nLayer != bkd->nLayer || old->img != bkd->img ||
            (old->inkEffect & 0xFFFF) != 0)
            continue;
        // The reused entry becomes the topmost, as a new paste would be, in the list as well as
        // among the sprites.
        if (i + 1 != list.size()) {
            for (CSprite* s : old->pSpr)
                if (s != nullptr) sg->moveSpriteToFront(s);
            // Only the ownership moves; old still points to the same backdrop after the erase and
            // is used below.
            std::unique_ptr<CBkd2> keep = std::move(list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            list.push_back(std::move(keep));
        }
        old->colMode = bkd->colMode;
        old->obstacleType = bkd->obstacleType;
        if (old->inkEffect != bkd->inkEffect || old->inkEffectParam != bkd->inkEffectParam) {
            old->inkEffect = bkd->inkEffect;
            old->inkEffectParam = bkd->inkEffectParam;
            for (CSprite* s : old->pSpr)
                if (s != nullptr) sg->modifSpriteEffect(s, old->inkEffect, old->inkEffectParam);
        }
        return;
    }
    // The frame's object limit also caps the pasted backdrops of each layer, counted layer by
    // layer.
    if (static_cast<int>(list.size()) >= rhFrame->maxObjects) return;
    bkd->body = nullptr;
    const int index = static_cast<int>(list.size());
    list.push_back(std::move(bkd));
    // On a hidden layer, or one about to be hidden, the backdrop is only stored. A later redraw
    // with the layer visible gives it its sprites, ladder zone and mask.
    if ((layer->dwOptions & (CLayer::FLOPT_TOHIDE | CLayer::FLOPT_VISIBLE)) == CLayer::FLOPT_VISIBLE) {
        // Needed only to fill the reference parameter: the pasting path neither reads nor changes
        // it.
        bool clear = false;
        showBkd2(list.back().get(), index, layer, 0, true, clear, true);
    }
}

// The mask state comes by value, so changes made here do not reach redrawLevel. Only layer 0
// paints the mask, so no later layer depends on them.
void CRun::displayBkd2Layer(CLayer* layer, int nLayer, int flags, int, int, bool maskClear) {
    if (layer == nullptr) return;
    if (layer->dwOptions & CLayer::FLOPT_TOHIDE) {
        CSpriteGen* sg = getSpriteGen();
        // Only the sprites go; the backdrops stay in the list for when the layer is shown again.
        for (auto& bkd : layer->pBkd2)
            for (auto& s : bkd->pSpr) {
                if (s != nullptr) sg->delSprite(s);
                s = nullptr;
            }
        return;
    }
    (void)nLayer;
    bool rebuild = rhFrame->colMask != nullptr && (flags & 0x10) == 0;
    for (size_t i = 0; i < layer->pBkd2.size(); i++)
        showBkd2(layer->pBkd2[i].get(), static_cast<int>(i), layer, flags, rebuild, maskClear, false);
}

// Serves both a fresh paste and a redraw. The two differ in how they paint the mask and in whether
// a hidden layer may get a sprite.
void CRun::showBkd2(CBkd2* bkd, int index, CLayer* layer, int, bool rebuildMask, bool& maskClear, bool pasting) {
    CSpriteGen* sg = getSpriteGen();
    ImageInfo info = rhApp->imageBank ? rhApp->imageBank->getImageInfoEx(bkd->img, 0, 1, 1) : ImageInfo{};
    int hsx = 0, hsy = 0;
    CRect box;
    if (info.found) {
        if ((bkd->spriteFlag & SF_NO_HOTSPOT) == 0) {
            // The spot is taken off to get the box and added back when the sprite is placed. With
            // x at 100 and a spot of 16, the box starts at 84 and the sprite goes to 84 + 16 =
            // 100.
            hsx = info.xSpot;
            hsy = info.ySpot;
        }
        box = crect_from_xywh(bkd->x - hsx, bkd->y - hsy, info.width, info.height);
    } else {
        // A missing image still leaves a box of one pixel, so the passes below have something to
        // work on.
        box = crect_make(bkd->x, bkd->y, bkd->x + 1, bkd->y + 1);
    }
    const int width = rhFrame->leWidth, height = rhFrame->leHeight;
    const bool wrapH = (layer->dwOptions & CLayer::FLOPT_WRAP_HORZ) != 0 && width > 0;
    const bool wrapV = (layer->dwOptions & CLayer::FLOPT_WRAP_VERT) != 0 && height > 0;
    // Unlike the level backdrops, the box is compared with the frame and not with the view. In a
    // frame 640 wide, a box from -20 to 44 gets a copy from 620 to 684.
    bool needH = wrapH && (box.left < 0 || box.right > width);
    bool needV = wrapV && (box.top < 0 || box.bottom > height);
    WrapPasses passes = wrapPasses(box, needH, box.left < 0 ? width : -width, needV, box.top < 0 ? height : -height);
    for (int c = 1; c < 4; c++)
        if (!passes.need[c] && bkd->pSpr[c] != nullptr) {
            sg->delSprite(bkd->pSpr[c]);
            bkd->pSpr[c] = nullptr;
        }

    std::shared_ptr<CMask> imageMask;
    auto shape = [&]() -> const CMask* {
        if (!imageMask) {
            CImage* img = rhApp->imageBank ? rhApp->imageBank->getImageFromHandle(bkd->img) : nullptr;
            if (img != nullptr) imageMask = img->getMask(0, 0, 1, 1);
        }
        return imageMask.get();
    };
    CColMask* cm = rhFrame->colMask.get();
    const int obstacle = bkd->obstacleType;
    const bool layerVisible = (layer->dwOptions & CLayer::FLOPT_VISIBLE) != 0;
    for (int c : kPassOrder) {
        if (!passes.need[c]) continue;
        const CRect& b = passes.box[c];
        bool boxPass = bkd->colMode == 0;
        if (obstacle == OBSTACLE_LADDER) {
            y_Ladder_Add(bkd->nLayer, b.left, b.top, b.right, b.bottom);
            boxPass = true;
        }
        if (bkd->nLayer == 0 && cm != nullptr && rebuildMask) {
            // A redraw starts from an emptied mask and follows its state, while a paste changes a
            // mask already in use. There, type 0 erases and solid sets at once, a platform only
            // adds its strip, and a ladder leaves the mask alone.
            if (!pasting) {
                if (obstacle != OBSTACLE_NONE_MASK)
                    paintRedraw(*cm, b, obstacle, boxPass, boxPass ? nullptr : shape(), maskClear);
            } else if (obstacle == 0 || obstacle == OBSTACLE_SOLID) {
                int value = obstacle == OBSTACLE_SOLID ? 3 : 0;
                const CMask* m = boxPass ? nullptr : shape();
                if (m == nullptr)
                    cm->fillRectangle(b.left, b.top, b.right, b.bottom, value);
                else
                    cm->orMask(*m, b.left, b.top, 3, value);
            } else if (obstacle == OBSTACLE_PLATFORM) {
                const CMask* m = boxPass ? nullptr : shape();
                if (m == nullptr)
                    cm->fillRectangle(b.left, b.top, b.right, std::min(b.top + PLATFORM_STRIP, b.bottom), 2);
                else
                    cm->orPlatformMask(*m, b.left, b.top);
            }
        }
        // A box in view on a hidden layer keeps whatever sprite it has: only
        // a box out of view loses its sprite.
        const bool inView = crect_intersects(b, layer->visibleRect);
        if (inView && (pasting || layerVisible)) {
            if (bkd->pSpr[c] != nullptr) {
                // The sprite may come from an earlier redraw; its slot is reused, so a backdrop
                // never has more than one sprite per pass.
                sg->modifSprite(bkd->pSpr[c], b.left + hsx, b.top + hsy, bkd->img);
            } else {
                int sflags = backdropFlags(obstacle, *layer, SF_ACTIVE | SF_BACKDROP_HALF);
                if (pasting) sflags |= bkd->spriteFlag;
                // The index is the place in the layer's list, so later pastes get higher orders:
                // the entry at index 2 uses the base plus 8 to 11.
                bkd->pSpr[c] = sg->addSprite(b.left + hsx, b.top + hsy, bkd->img, bkd->nLayer,
                                             BKD2_ZORDER + 4 * index + c, 0, sflags, nullptr);
            }
            sg->modifSpriteEffect(bkd->pSpr[c], bkd->inkEffect, bkd->inkEffectParam);
        } else if (!inView && bkd->pSpr[c] != nullptr) {
            sg->delSprite(bkd->pSpr[c]);
            bkd->pSpr[c] = nullptr;
        }
    }
}

// Removes all the pasted backdrops under the point, not just the topmost. A hit on a wrapped copy
// removes the whole backdrop.
void CRun::deleteBackdrop2At(int nLayer, int x, int y, bool fine) {
    CLayer* layer = layerAt(nLayer);
    if (layer == nullptr) return;
    CSpriteGen* sg = getSpriteGen();
    bool removed = false;
    auto& list = layer->pBkd2;
    // The index moves on only when nothing is removed, since an erase brings the next entry to the
    // same place.
    for (size_t i = 0; i < list.size();) {
        CBkd2* bkd = list[i].get();
        ImageInfo info = rhApp->imageBank ? rhApp->imageBank->getImageInfoEx(bkd->img, 0, 1, 1) : ImageInfo{};
        CRect box = info.found ? crect_from_xywh(bkd->x - info.xSpot, bkd->y - info.ySpot, info.width, info.height)
                               : crect_make(bkd->x, bkd->y, bkd->x + 1, bkd->y + 1);
        const int width = rhFrame->leWidth, height = rhFrame->leHeight;
        bool wrapH = (layer->dwOptions & CLayer::FLOPT_WRAP_HORZ) != 0 && width > 0;
        bool wrapV = (layer->dwOptions & CLayer::FLOPT_WRAP_VERT) != 0 && height > 0;
        WrapPasses passes = wrapPasses(box, wrapH && (box.left < 0 || box.right > width), box.left < 0 ? width : -width,
                                       wrapV && (box.top < 0 || box.bottom > height), box.top < 0 ? height : -height);
        bool hit = false;
        for (int c : kPassOrder) {
            if (!passes.need[c] || hit) continue;
            const CRect& b = passes.box[c];
            // Right and bottom edges are outside: a box from 84 to 116 is hit at 115 but not at
            // 116.
            if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) continue;
            if (fine && bkd->colMode == 1) {
                CImage* img = rhApp->imageBank ? rhApp->imageBank->getImageFromHandle(bkd->img) : nullptr;
                std::shared_ptr<CMask> m = img ? img->getMask(0, 0, 1, 1) : nullptr;
                // With the fine test, a backdrop whose image or mask cannot be had is not hit, so
                // it stays.
                hit = m && m->testPoint(x - b.left, y - b.top);
            } else {
                hit = true;
            }
        }
        if (!hit) {
            i++;
            continue;
        }
        for (CSprite* s : bkd->pSpr)
            if (s != nullptr) sg->delSprite(s);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    if (removed) {
        // Only the sprites and the entry are gone at this point. The mask and the ladder zones
        // keep the old shape until a redraw rebuilds them.
        layer->dwOptions |= CLayer::FLOPT_REDRAW;
        rh3Scrolling |= 0x2;
    }
}

void CRun::deleteAllBackdrop2(int nLayer) {
    CLayer* layer = layerAt(nLayer);
    if (layer == nullptr || layer->pBkd2.empty()) return;
    CSpriteGen* sg = getSpriteGen();
    for (auto& bkd : layer->pBkd2)
        for (CSprite* s : bkd->pSpr)
            if (s != nullptr) sg->delSprite(s);
    // Comes after the sprites are deleted, because the entries hold the only list of them used
    // here.
    layer->pBkd2.clear();
    layer->dwOptions |= CLayer::FLOPT_REDRAW;
    rh3Scrolling |= 0x2;
}

// ---- Ladders ----

void CRun::y_Ladder_Reset(int nLayer) {
    if (CLayer* layer = layerAt(nLayer)) layer->pLadders.clear();
}

void CRun::y_Ladder_Add(int nLayer, int x1, int y1, int x2, int y2) {
    // The corners are put in order because the lookup tests left <= x < right, which a reversed
    // rectangle could never meet.
    if (CLayer* layer = layerAt(nLayer))
        layer->pLadders.push_back(crect_make(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)));
}

void CRun::y_Ladder_Sub(int nLayer, int x1, int y1, int x2, int y2) {
    CLayer* layer = layerAt(nLayer);
    if (layer == nullptr) return;
    CRect r = crect_make(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    auto& l = layer->pLadders;
    // Zones are removed whole, not cut: taking away rows 90 to 120 also removes a ladder that
    // spans rows 0 to 100.
    l.erase(std::remove_if(l.begin(), l.end(), [&](const CRect& z) { return crect_intersects(z, r); }), l.end());
}

CRect CRun::y_GetLadderAt(int nLayer, int x, int y) const {
    int first = nLayer, last = nLayer;
    // Layer -1 searches all layers from 0 up, and the first zone found wins. Without a frame, last
    // is -1 and the loop does not run.
    if (nLayer == -1) {
        first = 0;
        last = rhFrame ? rhFrame->nLayers - 1 : -1;
    }
    for (int i = first; i <= last; i++) {
        CLayer* layer = layerAt(i);
        if (layer == nullptr) continue;
        for (const CRect& z : layer->pLadders)
            if (z.left <= x && x < z.right && z.top <= y && y < z.bottom) return z;
    }
    // An empty rectangle stands for no ladder; no point can lie inside it.
    return crect_make(0, 0, 0, 0);
}

const CLayer::ZoneGrid* CRun::getLayerZones(int nLayer) {
    CLayer* layer = layerAt(nLayer);
    if (layer == nullptr || !rhFrame->LOList || !rhApp->OIList) return nullptr;
    return layer->getZones(
        rhFrame->leWidth, rhFrame->leHeight, *rhFrame->LOList, *rhApp->OIList, [this](int16_t handle, CRect& box) {
            // The layer knows only level objects and definitions, so the box of an object drawn
            // with the background is looked up here, computed as in redrawLayerBackdrops. False
            // tells that no live object has the handle.
            CObject* o = find_HeaderObject(handle);
            if (o == nullptr) return false;
            box = crect_from_xywh(o->hoX - o->hoImgXSpot, o->hoY - o->hoImgYSpot, o->hoImgWidth, o->hoImgHeight);
            return true;
        });
}
