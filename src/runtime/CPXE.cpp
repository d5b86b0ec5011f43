/*
 * Runs a second CRunApp inside an object of a frame and keeps the two in step. initObject has
 * startPXE load and start the child, then registers an owner-drawn sprite; from then on handle
 * gives the child one tick and spriteDraw copies its picture through the rtt texture. Most frame
 * commands write rhQuit into the child's CRun, so the call itself does not change the child's
 * frame. Two things are borrowed from the parent application, its modalSubapp pointer and one
 * pause of its frame, and releaseParent hands both back.
 */
#include "runtime/CPXE.h"

#include <algorithm>

#include "application/CDefObject.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CValue.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CLayer.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "runtime/QuitCodes.h"

namespace {
// Bits tested in odOptions. Without OPT_PLAY, startPXE records the size and the options but starts
// nothing.
constexpr int32_t OPT_STRETCH = 0x10;
constexpr int32_t OPT_MODAL = 0x1000;
constexpr int32_t OPT_PLAY = 0x4000;
constexpr int32_t OPT_PARENTSIZE = 0x10000;
constexpr int SPRITE_ZORDER = 10000;

// Applications enclosing this one: 0 for the top level.
int depthOf(const CRunApp* app) {
    // Null and a top-level application both give 0, a child of the top level gives 1. With
    // kMaxDepth at 4, a parent of depth 3 may still start a child, which then has 4 applications
    // above it, while a parent of depth 4 may not.
    int depth = 0;
    for (; app != nullptr && app->parentApp != nullptr; app = app->parentApp) depth++;
    return depth;
}
}  // namespace

CPXE::CPXE() = default;

CPXE::~CPXE() = default;

CRunApp* CPXE::parentApp() const { return hoAdRunHeader != nullptr ? hoAdRunHeader->rhApp : nullptr; }

void CPXE::initObject(CObjectCommon* oc, CCreateObjectInfo*) {
    rtt.reset();
    // This has to come before the rectangle and the sprite are made, because startPXE sets
    // hoImgWidth, hoImgHeight and bVisible, which they read.
    startPXE(oc != nullptr ? oc->pxe() : nullptr, -1);
    oldX = hoX;
    oldY = hoY;
    // A size of -1 matches no real size, so the first handle() with a child sees a change and
    // passes the size on.
    oldWidth = oldHeight = -1;
    hoRect = crect_make(hoX, hoY, hoX + hoImgWidth, hoY + hoImgHeight);
    CRun* rh = hoAdRunHeader;
    if (rh == nullptr) return;
    // The sprite goes on the frame's last layer, not on the object's own hoLayer: 3 layers give
    // layer 2. Without a frame it is layer 0.
    const int top = rh->rhFrame != nullptr ? std::max(rh->rhFrame->nLayers - 1, 0) : 0;
    sprite = rh->getSpriteGen()->addOwnerDrawSprite(hoRect.left, hoRect.top, hoRect.right, hoRect.bottom,
                                                    static_cast<int16_t>(top), SPRITE_ZORDER, 0,
                                                    bVisible ? 0 : SF_HIDDEN, this, this);
    rh->addSubApp(this);
    nWindowUpdate = -1;
}

void CPXE::startPXE(const CDefPXE* def, int frame) {
    if (def == nullptr) return;
    hoImgWidth = def->odCx;
    hoImgHeight = def->odCy;
    odOptions = def->odOptions;
    // A stretched child carries both bits into setParentView; spriteDraw lets OPT_STRETCH win and
    // then does not limit the texture to the object's size.
    if (odOptions & OPT_STRETCH) odOptions |= OPT_PARENTSIZE;
    if ((odOptions & OPT_PLAY) == 0) return;
    if (frame == -1) frame = def->odNStartFrame;
    CRunApp* parent = parentApp();
    if (parent == nullptr || frame < 0 || frame >= parent->gaNbFrames || frame == parent->currentFrame) return;
    // A game that plays itself inside itself stops at a fixed depth.
    if (depthOf(parent) >= kMaxDepth) return;
    bVisible = hoCommon != nullptr && (hoCommon->ocFlags2 & OCF2_VISIBLEATSTART) != 0;

    auto child = std::make_unique<CRunApp>();
    child->initAsSubApp(parent);
    // A child that cannot be read is not played: the object stays empty and
    // the parent goes on.
    if (!child->load()) return;
    // The parent is paused only after the child has loaded, so a failed load leaves it running. If
    // another modal object is already modalSubapp it stays so, but this one still takes a pause of
    // its own and notes it in holdsParentPause.
    if (odOptions & OPT_MODAL) {
        if (parent->modalSubapp == nullptr) parent->modalSubapp = this;
        if (!holdsParentPause && parent->run) {
            holdsParentPause = true;
            parent->run->pause();
        }
    }
    subApp = std::move(child);
    subApp->setParentView(parent->runView, frame, odOptions, hoImgWidth, hoImgHeight);
    // The back pointer is set before startApplication(), so the child has its object from the
    // first step.
    subApp->subApp = this;
    subApp->startApplication();
    subApp->playApplication(true);
}

void CPXE::handle() {
    // The object's own movement runs first, so the comparison below already sees this loop's
    // position.
    if (rom) rom->move();
    CRunApp* parent = parentApp();
    if (parent == nullptr) return;
    if (subApp && sprite != nullptr) {
        const bool unchanged = hoX == oldX && hoY == oldY && hoImgWidth == oldWidth && hoImgHeight == oldHeight &&
                               parent->nWindowUpdate == nWindowUpdate;
        // An object that scrolls with the frame is placed again every loop, since its place on
        // screen can change while hoX and hoY do not. One with OEF_SCROLLINGINDEPENDANT is placed
        // again only when its position, its size or the parent's window counter differs.
        if ((hoOEFlags & OEF_SCROLLINGINDEPENDANT) == 0 || !unchanged) {
            hoRect = crect_make(hoX, hoY, hoX + hoImgWidth, hoY + hoImgHeight);
            if (hoImgWidth != oldWidth || hoImgHeight != oldHeight) {
                // The texture was made for the old size, so spriteDraw has to build another. A
                // stretched child keeps its own window size, as its picture is scaled when drawn.
                rtt.reset();
                if ((odOptions & OPT_STRETCH) == 0) subApp->changeWindowDimensions(hoImgWidth, hoImgHeight);
                oldWidth = hoImgWidth;
                oldHeight = hoImgHeight;
            }
            hoAdRunHeader->getSpriteGen()->modifOwnerDrawSprite(sprite, hoRect.left, hoRect.top, hoRect.right,
                                                                hoRect.bottom);
            subApp->updateWindowPos();
            nWindowUpdate = parent->nWindowUpdate;
            oldX = hoX;
            oldY = hoY;
        }
    }
    if (subApp) {
        // False means the child has finished. The return matters: subApp is null after
        // dropChild(), and the code below reads it.
        if (!subApp->playApplication(false)) {
            dropChild();
            return;
        }
        // oldLevel takes the previous tick's frame, so frameChanged() holds for one loop after a
        // change and then goes back to false.
        oldLevel = level;
        level = subApp->currentFrame;
    }
    // Both counters go back to 0, so they compare equal in the next loop unless something has
    // changed the parent's in between.
    parent->nWindowUpdate = 0;
    nWindowUpdate = 0;
}

void CPXE::modif() {
    // Moves the sprite alone. hoRect and the old position and size are left as they are, so
    // handle() still notices the change.
    if (sprite == nullptr || hoAdRunHeader == nullptr) return;
    hoAdRunHeader->getSpriteGen()->modifOwnerDrawSprite(sprite, hoX, hoY, hoX + hoImgWidth, hoY + hoImgHeight);
}

void CPXE::dropChild() {
    if (!subApp) return;
    // The child tells this object it ended (endApp) before it goes.
    subApp->endApplication();
    subApp.reset();
}

void CPXE::releaseParent() {
    if ((odOptions & OPT_MODAL) == 0) return;
    CRunApp* parent = parentApp();
    if (parent == nullptr) return;
    if (parent->modalSubapp == this) parent->modalSubapp = nullptr;
    // The one pause taken at the start is given back once: a pause that
    // something else took in the meantime stays.
    if (holdsParentPause) {
        holdsParentPause = false;
        if (parent->run) parent->run->resume();
    }
}

bool CPXE::kill(bool) {
    if (subApp) {
        // A frame still in progress is closed according to the state it is in before the
        // application itself is ended by dropChild().
        switch (subApp->appRunningState) {
            case CRunApp::SL_FRAMEFADEOUTLOOP:
                subApp->endFrameFadeOut();
                break;
            case CRunApp::SL_FRAMELOOP:
                subApp->endFrame();
                break;
            case CRunApp::SL_FRAMEFADEINLOOP:
                if (!subApp->loopFrameFadeIn()) {
                    subApp->endFrameFadeIn();
                    subApp->endFrame();
                }
                break;
            default:
                break;
        }
        dropChild();
        rtt.reset();
    }
    if (hoAdRunHeader != nullptr) {
        if (sprite != nullptr) hoAdRunHeader->getSpriteGen()->delSpriteFast(sprite);
        hoAdRunHeader->removeSubApp(this);
    }
    // With sprite null, later calls to modif(), hide(), show() and bringToFront() return at once.
    sprite = nullptr;
    // Called even when there is no child. A second call does no harm, because holdsParentPause is
    // cleared when the pause is given back.
    releaseParent();
    return false;
}

void CPXE::spriteDraw(CRenderer* renderer, CSprite*, CImageBank*, int x, int y) {
    if (renderer == nullptr || !subApp || !subApp->run || !subApp->frame) return;
    CRunApp* parent = parentApp();
    if (parent == nullptr) return;
    const bool stretch = (odOptions & OPT_STRETCH) != 0;
    const int dw = stretch ? hoImgWidth : subApp->gaCxWin;
    const int dh = stretch ? hoImgHeight : subApp->gaCyWin;
    // The texture covers the child's frame but no more than the parent's window. A 640 by 480
    // frame in an 800 by 600 window gives 640 by 480; with OPT_PARENTSIZE, no stretching and an
    // object of 320 by 240 it becomes 320 by 240.
    int tw = std::min(subApp->frame->leWidth, parent->gaCxWin);
    int th = std::min(subApp->frame->leHeight, parent->gaCyWin);
    if ((odOptions & OPT_PARENTSIZE) != 0 && !stretch) {
        tw = std::min<int>(tw, hoImgWidth);
        th = std::min<int>(th, hoImgHeight);
    }
    if (tw <= 0 || th <= 0) return;
    // The texture is kept between draws and built again only when its size changes.
    if (!rtt || rtt->width != tw || rtt->height != th) {
        rtt.reset();
        rtt = std::make_unique<CRenderToTexture>(tw, th, parent);
    }
    // The child makes its own layers current: the drawing pass goes on with
    // the layer it had.
    RenderLayer* before = renderer->currentLayer;
    rtt->bindFrameBuffer();
    subApp->run->screen_Update();
    rtt->unbindFrameBuffer();
    renderer_set_current_layer(renderer, before);
    if (stretch) {
        renderer_render_flipped_region(renderer, rtt.get(), x, y, dw, dh, 0, 0, tw, th, 0, 0);
        return;
    }
    // Without blending the child's picture replaces what lies under it instead of mixing with it.
    // Blending is switched on again at the end, as is the layer that was current before.
    renderer_set_blending(renderer, false);
    CRun* rh = hoAdRunHeader;
    CLayer* layer = rh->layerAt(hoLayer);
    RenderLayer* objectLayer =
        layer != nullptr && rh->spriteLayers ? rh->spriteLayers->renderLayerAt(hoLayer) : nullptr;
    renderer_set_current_layer(renderer, objectLayer);
    const int xOff = layer != nullptr ? layer->xOff : 0;
    const int yOff = layer != nullptr ? layer->yOff : 0;
    // The clip is given with the layer's offset taken off, while the picture is drawn at the plain
    // position: x 300 with xOff 40 clips from 260.
    renderer_set_clip_rect(renderer, x - xOff, y - yOff, tw, th);
    renderer_render_flipped_region(renderer, rtt.get(), x, y, tw, th, 0, 0, tw, th, 0, 0);
    renderer_reset_clip(renderer);
    renderer_set_current_layer(renderer, before);
    renderer_set_blending(renderer, true);
}

void CPXE::restartApp() {
    if (subApp) {
        // A child with a running frame is asked to begin again and keeps its CRunApp. One without
        // a frame runtime is dropped and started afresh from the definition.
        if (subApp->run) {
            subApp->run->rhQuit = LOOPEXIT_NEWGAME;
            return;
        }
        dropChild();
    }
    startPXE(hoCommon != nullptr ? hoCommon->pxe() : nullptr, -1);
}

void CPXE::endApp() {
    // The child is told to quit, the parent gets its pause back, and this object is queued for
    // destruction; subApp is not released here.
    if (subApp && subApp->run) subApp->run->rhQuit = LOOPEXIT_ENDGAME;
    releaseParent();
    hoFlags |= HOF_DESTROYED;
    if (hoAdRunHeader != nullptr) hoAdRunHeader->destroy_Add(hoNumber);
}

void CPXE::hide() {
    // The bVisible test lets only a real change through to the sprite generator; show() mirrors
    // it.
    if (sprite == nullptr || !bVisible || hoAdRunHeader == nullptr) return;
    bVisible = false;
    hoAdRunHeader->getSpriteGen()->showSprite(sprite, false);
}

void CPXE::show() {
    if (sprite == nullptr || bVisible || hoAdRunHeader == nullptr) return;
    bVisible = true;
    hoAdRunHeader->getSpriteGen()->showSprite(sprite, true);
}

void CPXE::jumpFrame(int n) {
    // The unsigned cast turns a negative n into a huge number, so one comparison rejects both ends
    // of the range: -1 becomes 4294967295.
    if (!subApp || !subApp->run || static_cast<unsigned>(n) > 4095u) return;
    subApp->run->rhQuit = LOOPEXIT_GOTOLEVEL;
    subApp->run->rhQuitParam = n | GOTOLEVEL_INDEX;
}

void CPXE::nextFrame() {
    if (subApp && subApp->run) subApp->run->rhQuit = LOOPEXIT_NEXTLEVEL;
}

void CPXE::previousFrame() {
    if (subApp && subApp->run) subApp->run->rhQuit = LOOPEXIT_PREVLEVEL;
}

void CPXE::restartFrame() {
    if (subApp && subApp->run) subApp->run->rhQuit = LOOPEXIT_RESTARTFRAME;
}

void CPXE::pause() {
    if (subApp && subApp->run) subApp->run->pause();
}

void CPXE::resume() {
    if (subApp && subApp->run) subApp->run->resume();
}

void CPXE::setGlobalValue(int n, const CValue& value) {
    if (subApp) subApp->setGlobalValueAt(n, value);
}

void CPXE::setGlobalString(int n, const std::u16string& string) {
    if (subApp) subApp->setGlobalStringAt(n, string);
}

bool CPXE::isPaused() const { return subApp && subApp->run && subApp->run->rh2PauseCompteur != 0; }

std::u16string CPXE::getGlobalString(int n) const { return subApp ? subApp->getGlobalStringAt(n) : std::u16string(); }

CValue* CPXE::getGlobalValue(int n) {
    if (subApp) return subApp->getGlobalValueAt(n);
    // Callers get a value to read even without a child, but it is the parent's shared temporary
    // one, so writing to it changes no global value.
    return hoAdRunHeader != nullptr ? hoAdRunHeader->getTempValue(0) : nullptr;
}

void CPXE::bringToFront() {
    if (sprite != nullptr && hoAdRunHeader != nullptr) hoAdRunHeader->getSpriteGen()->moveSpriteToFront(sprite);
}
