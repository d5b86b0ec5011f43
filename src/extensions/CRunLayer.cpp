// The layer object: creation, the calls of the event system, the lookups
// every routine shares and the routines on layers. The drawing order lives
// in CRunLayerOrder.cpp, the order conditions and expressions in
// CRunLayerConditions.cpp.
#include "extensions/CRunLayer.h"

#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "extensions/CActExtension.h"
#include "extensions/CCndExtension.h"
#include "extensions/CExtension.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CLayer.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "services/CRect.h"
#include "services/Strings.h"

// Starts on the layer that holds the object itself. The index is kept from 0, while actions 38 and
// 39 and expression 15 speak of layers from 1: an object on index 2 makes expression 15 give 3.
bool CRunLayer::createRunObject(CFile*, CCreateObjectInfo*, int) {
    wCurrentLayer = ho != nullptr ? int32_t{ho->hoLayer} : 0;
    holdFValue = 0;
    return false;
}

// ---- Lookups ----

CSpriteGen* CRunLayer::sprites() const { return rh != nullptr ? rh->spriteGen.get() : nullptr; }

// Resolves 0 to the held value first, so callers may pass a raw action parameter. Null is the
// normal answer for an object that is gone.
CObject* CRunLayer::lyrGetROfromFV(int32_t fv) const {
    if (rh == nullptr) return nullptr;
    fv = fvOrHeld(fv);
    // A fixed value holds the object's slot in its low half, so only that
    // slot can hold it: the same answer as a walk of the table, without one.
    CObject* o = rh->getObjectFromFixed(fv);
    // The slot may by now hold another object than the one the value was taken from. Comparing the
    // full value rejects that newcomer, which a test of the slot alone would return.
    return o != nullptr && o->fixedValue() == fv ? o : nullptr;
}

CSprite* CRunLayer::lyrGetSprite(int32_t fv) const {
    CObject* o = lyrGetROfromFV(fv);
    // An object without a roc has no sprite to order, so the order routines treat it like an
    // unknown fixed value.
    return o != nullptr && o->roc ? o->roc->rcSprite : nullptr;
}

// A kind's selection counts only while its stamp equals the event program's current count; a chain
// left by an earlier event fails the test and must not be walked. The kind is read without a null
// test, so callers check it first.
bool CRunLayer::isSelectedNow(const CObjInfo* oil) const {
    return rh != nullptr && rh->rhEvtProg != nullptr && oil->oilEventCount == rh->rhEvtProg->rh2EventCount;
}

int32_t CRunLayer::lyrGetFVfromOIL(const CObjInfo* oil) const {
    if (oil == nullptr || rh == nullptr) return 0;
    // Both branches give an object number: the head of the selection when it belongs to this
    // event, the head of the whole kind otherwise.
    CObject* o = rh->objectAt(isSelectedNow(oil) ? oil->oilListSelected : oil->oilObject);
    return o != nullptr ? o->fixedValue() : 0;
}

CLayer* CRunLayer::layerByNumber(int n) const {
    // Accepts 1 to nLayers. The 0 that FindLayerByName gives for an unknown name is refused here
    // too, so the two calls can be chained without a test between them.
    if (rh == nullptr || rh->rhFrame == nullptr || n < 1 || n > rh->rhFrame->nLayers) return nullptr;
    return rh->layerAt(n - 1);
}

int CRunLayer::FindLayerByName(const std::u16string& name) const {
    if (name.empty() || rh == nullptr || rh->rhFrame == nullptr) return 0;
    // Both names are compared in upper case, so case does not matter. When two layers share a name
    // the lower one wins; a match at index 2 is returned as 3.
    const std::u16string upper = toUpper(name);
    for (int i = 0; i < rh->rhFrame->nLayers; i++) {
        CLayer* layer = rh->layerAt(i);
        // A layer without a name is never found by name.
        if (layer != nullptr && !layer->pName.empty() && toUpper(layer->pName) == upper) return i + 1;
    }
    return 0;
}

// ---- Layers ----

void CRunLayer::setLayerPosition(CLayer* layer, bool setX, int x, bool setY, int y) {
    // The null test lets callers pass a failed lookup straight on. rh is used below without a
    // test: a layer found by layerByNumber implies that rh was set.
    if (layer == nullptr) return;
    // Offsets are kept negated; the most negative int gives the largest.
    if (setX) layer->x = clampToInt(-int64_t{x});
    // The value is widened before it is negated, since negating the lowest int would overflow. y =
    // 100 is stored as -100, and y = -2147483648 becomes 2147483648, clamped to 2147483647.
    if (setY) layer->y = clampToInt(-int64_t{y});
    layer->dwOptions |= CLayer::FLOPT_REDRAW;
    // The bits are added with OR, so requests already waiting in rh3Scrolling are kept.
    rh->rh3Scrolling |= 6;
}

void CRunLayer::showLayer(CLayer* layer) {
    // A layer still visible is left alone, even with a hide request pending.
    if (layer == nullptr || (layer->dwOptions & CLayer::FLOPT_VISIBLE) != 0) return;
    // Only a request is recorded; FLOPT_VISIBLE itself is not changed here. Clearing FLOPT_TOHIDE
    // in the same step keeps the two opposite requests from being pending together.
    layer->dwOptions = (layer->dwOptions | CLayer::FLOPT_TOSHOW | CLayer::FLOPT_REDRAW) & ~CLayer::FLOPT_TOHIDE;
    rh->rh3Scrolling |= 2;
}

void CRunLayer::hideLayer(CLayer* layer) {
    // The mirror of showLayer: a layer without FLOPT_VISIBLE is left alone, even when a show
    // request is pending.
    if (layer == nullptr || (layer->dwOptions & CLayer::FLOPT_VISIBLE) == 0) return;
    layer->dwOptions = (layer->dwOptions | CLayer::FLOPT_TOHIDE | CLayer::FLOPT_REDRAW) & ~CLayer::FLOPT_TOSHOW;
    rh->rh3Scrolling |= 2;
}

void CRunLayer::setLayerCoef(CLayer* layer, int which, double value) {
    if (layer == nullptr) return;
    // The value is rounded to single precision before it is compared and stored: 0.1 is kept as
    // about 0.10000000149, and a second call with 0.1 finds it equal and stops at the test below.
    const double c = static_cast<float>(value);
    double& coef = which == 0 ? layer->xCoef : layer->yCoef;
    const int32_t bit = which == 0 ? CLayer::FLOPT_XCOEF : CLayer::FLOPT_YCOEF;
    if (c == coef) return;
    coef = c;
    // The bit is cleared first and set again just for a value other than 1, so it tells whether
    // the coefficient differs from 1. Setting 2.0 raises it, going back to 1.0 drops it.
    layer->dwOptions &= ~bit;
    if (c != 1.0) layer->dwOptions |= bit;
}

bool CRunLayer::isLayerVisible(const CLayer* layer) {
    if (layer == nullptr) return false;
    const int32_t o = layer->dwOptions;
    // Answers for the state once pending requests are carried out: a visible layer with a hide
    // request counts as hidden, and a hidden one with a show request as visible.
    return ((o & CLayer::FLOPT_VISIBLE) != 0 && (o & CLayer::FLOPT_TOHIDE) == 0) || (o & CLayer::FLOPT_TOSHOW) != 0;
}

// ---- Conditions ----

bool CRunLayer::condition(int num, CCndExtension* cnd) {
    // The lambdas and routines below use rh and cnd without testing them, so both are checked here
    // once.
    if (rh == nullptr || cnd == nullptr) return false;
    auto i = [&](int n) { return cnd->getParamExpression(rh, n); };
    switch (num) {
        case 0:
            return cndAtBackRout(i(0));
        case 1:
            return cndAtFrontRout(i(0));
        case 2: {
            // C++ does not fix the order in which call arguments are evaluated. Reading parameter
            // 0 in a statement of its own makes its expression run before that of parameter 1; the
            // other cases with two or more expressions do the same.
            int32_t fv1 = i(0);
            return cndAboveRout(fv1, i(1));
        }
        case 3: {
            int32_t fv1 = i(0);
            return cndBelowRout(fv1, i(1));
        }
        case 4: {
            int32_t fv1 = i(0), fv2 = i(1);
            return cndBetween(fv1, fv2, i(2));
        }
        case 5:
            // Conditions 5 to 8 are the object forms of 0 to 3, and the last argument is the test
            // number of doCondition. A null second parameter means there is no kind to compare
            // with.
            return lyrProcessCondition(cnd->getParamObject(rh, 0), nullptr, 0);
        case 6:
            return lyrProcessCondition(cnd->getParamObject(rh, 0), nullptr, 1);
        case 7:
            return lyrProcessCondition(cnd->getParamObject(rh, 0), cnd->getParamObject(rh, 1), 2);
        case 8:
            return lyrProcessCondition(cnd->getParamObject(rh, 0), cnd->getParamObject(rh, 1), 3);
        case 9: {
            eventParam* p1 = cnd->getParamObject(rh, 0);
            eventParam* p2 = cnd->getParamObject(rh, 1);
            return cndBetweenObj(p1, p2, cnd->getParamObject(rh, 2));
        }
        case 10:
            return isLayerVisible(layerByNumber(i(0)));
        case 11:
            // An unknown name becomes layer number 0, then a null layer, then false.
            return isLayerVisible(layerByNumber(FindLayerByName(cnd->getParamExpString(rh, 0))));
        default:
            return false;
    }
}

// ---- Actions ----

int32_t CRunLayer::objectParamFV(CActExtension* act, int n) const {
    // The parameter's object serves to find its kind; the action then works on the head of that
    // kind's selection, which may be another object. No object gives -1, because 0 would be taken
    // for the held value.
    CObject* o = act->getParamObject(rh, n);
    return o != nullptr ? lyrGetFVfromOIL(o->hoOiList) : -1;
}

void CRunLayer::action(int num, CActExtension* act) {
    if (rh == nullptr || act == nullptr) return;
    auto i = [&](int n) { return act->getParamExpression(rh, n); };
    // Object forms: -1 when the parameter gives no object.
    auto obj = [&](int n) { return objectParamFV(act, n); };
    switch (num) {
        case 0:
            actBackOneRout(i(0));
            break;
        case 1:
            actForwardOneRout(i(0));
            break;
        case 2: {
            int32_t fv1 = i(0);
            actSwapRout(fv1, i(1));
            break;
        }
        case 3: {
            CObject* o = act->getParamObject(rh, 0);
            // The value stays held for later actions, conditions and expressions that pass 0. When
            // the parameter gives no object, the earlier held value is kept.
            if (o != nullptr) holdFValue = lyrGetFVfromOIL(o->hoOiList);
            break;
        }
        case 4:
            actBringFrontRout(i(0));
            break;
        case 5:
            actSendBackRout(i(0));
            break;
        case 6: {
            int32_t fv = i(0);
            actBackNRout(fv, i(1));
            break;
        }
        case 7: {
            int32_t fv = i(0);
            actForwardNRout(fv, i(1));
            break;
        }
        case 8:
            actReverse();
            break;
        case 9: {
            int32_t fv1 = i(0);
            actMoveAboveRout(fv1, i(1));
            break;
        }
        case 10: {
            int32_t fv1 = i(0);
            actMoveBelowRout(fv1, i(1));
            break;
        }
        case 11: {
            int32_t fv = i(0);
            actMoveToNRout(fv, i(1));
            break;
        }
        case 12:
            // The order codes do not follow the action numbers: 13 passes code 2 (by Y) and 14
            // passes code 1 (by X). The two zeros have no effect on the order, since codes 0 to 3
            // do not compare the alterable value.
            lyrSortBy(0, 0, 0);
            break;
        case 13:
            lyrSortBy(2, 0, 0);
            break;
        case 14:
            lyrSortBy(1, 0, 0);
            break;
        case 15:
            lyrSortBy(3, 0, 0);
            break;
        case 16:
        case 17:
        case 19:
        case 20: {
            // Object forms of actions 0, 1, 4 and 5. They share the fixed-value routines, so both
            // forms move a sprite in the same way.
            int32_t fv = obj(0);
            if (fv == -1) break;
            if (num == 16) actBackOneRout(fv);
            if (num == 17) actForwardOneRout(fv);
            if (num == 19) actBringFrontRout(fv);
            if (num == 20) actSendBackRout(fv);
            break;
        }
        case 18:
        case 23:
        case 24: {
            int32_t fv1 = obj(0);
            int32_t fv2 = obj(1);
            // Both parameters are read before the test, and one missing object is enough to drop
            // the action.
            if (fv1 == -1 || fv2 == -1) break;
            if (num == 18) actSwapRout(fv1, fv2);
            if (num == 23) actMoveAboveRout(fv1, fv2);
            if (num == 24) actMoveBelowRout(fv1, fv2);
            break;
        }
        case 21:
        case 22:
        case 25: {
            int32_t fv = obj(0);
            if (fv == -1) break;
            // The count is read after the object test, so its expression is not evaluated when
            // there is no object.
            int n = i(1);
            if (num == 21) actBackNRout(fv, n);
            if (num == 22) actForwardNRout(fv, n);
            if (num == 25) actMoveToNRout(fv, n);
            break;
        }
        case 26:
        case 27: {
            // Parameter 0 picks the alterable value and parameter 1 is the key for objects that
            // lack it. The index is read first, to keep the order of the parameters.
            int alt = act->getParamAltValue(rh, 0);
            lyrSortBy(num == 26 ? 4 : 5, i(1), alt);
            break;
        }
        default:
            // Numbers 28 to 43 are handled there; a number unknown to both switches does nothing.
            layerAction(num, act);
            break;
    }
}

// Relies on action having checked rh and act. The layer is looked up before the other parameters
// are read, and a null layer is passed on, so those parameters are evaluated even when the layer
// does not exist.
void CRunLayer::layerAction(int num, CActExtension* act) {
    auto i = [&](int n) { return act->getParamExpression(rh, n); };
    auto named = [&](int n) { return layerByNumber(FindLayerByName(act->getParamExpString(rh, n))); };
    switch (num) {
        case 28: {
            CLayer* l = layerByNumber(i(0));
            setLayerPosition(l, true, i(1), false, 0);
            break;
        }
        case 29: {
            CLayer* l = layerByNumber(i(0));
            setLayerPosition(l, false, 0, true, i(1));
            break;
        }
        case 30: {
            CLayer* l = layerByNumber(i(0));
            int x = i(1);
            setLayerPosition(l, true, x, true, i(2));
            break;
        }
        case 31:
            showLayer(layerByNumber(i(0)));
            break;
        case 32:
            hideLayer(layerByNumber(i(0)));
            break;
        case 33: {
            CLayer* l = named(0);
            setLayerPosition(l, true, i(1), false, 0);
            break;
        }
        case 34: {
            CLayer* l = named(0);
            setLayerPosition(l, false, 0, true, i(1));
            break;
        }
        case 35: {
            CLayer* l = named(0);
            int x = i(1);
            setLayerPosition(l, true, x, true, i(2));
            break;
        }
        case 36:
            showLayer(named(0));
            break;
        case 37:
            hideLayer(named(0));
            break;
        case 38: {
            int n = i(0);
            // The number is checked before it is stored as an index from 0, so a bad number leaves
            // the current layer as it was.
            if (layerByNumber(n) != nullptr) wCurrentLayer = n - 1;
            break;
        }
        case 39: {
            int n = FindLayerByName(act->getParamExpString(rh, 0));
            // A name that is not found gives 0, which layerByNumber refuses, so the current layer
            // stays.
            if (layerByNumber(n) != nullptr) wCurrentLayer = n - 1;
            break;
        }
        case 40:
        case 41: {
            CLayer* l = layerByNumber(i(0));
            // The subtraction gives the axis: 40 becomes 0 for X, 41 becomes 1 for Y. Actions 42
            // and 43 do the same for a layer given by name.
            setLayerCoef(l, num - 40, act->getParamExpDouble(rh, 1));
            break;
        }
        case 42:
        case 43: {
            CLayer* l = named(0);
            setLayerCoef(l, num - 42, act->getParamExpDouble(rh, 1));
            break;
        }
        default:
            break;
    }
}

// ---- Expressions ----

CValue* CRunLayer::expression(int num) {
    if (rh == nullptr || ho == nullptr) return nullptr;
    // Arguments in order, each read once.
    auto arg = [&]() {
        CValue* v = ho->getExpParam();
        // A missing argument counts as 0, which no layer has as its number; in the expressions
        // that take a fixed value it stands for the held one.
        return v != nullptr ? v->getInt() : 0;
    };
    auto text = [&]() {
        CValue* v = ho->getExpParam();
        return v != nullptr ? v->getString() : std::u16string();
    };
    auto byName = [&]() { return layerByNumber(FindLayerByName(text())); };
    // Undoes the negation of setLayerPosition and includes the layer's dx: x = -100 and dx = -20
    // give 120. The sum is made in 64 bits and clamped, so extreme offsets cannot overflow.
    auto layerX = [&](CLayer* l) { return rh->getTempValue(l != nullptr ? clampToInt(-(int64_t{l->x} + l->dx)) : 0); };
    auto layerY = [&](CLayer* l) { return rh->getTempValue(l != nullptr ? clampToInt(-(int64_t{l->y} + l->dy)) : 0); };
    auto coef = [&](CLayer* l, bool x) {
        // A missing layer gives the integer 0, an existing one a floating-point value.
        if (l == nullptr) return rh->getTempValue(0);
        return rh->getTempDouble(x ? l->xCoef : l->yCoef);
    };
    switch (num) {
        case 0:
            return rh->getTempValue(expGetFVByName(text()));
        case 1: {
            CSprite* s = frontMostSprite();
            // A sprite can lack an owning object, so the owner is tested before its fixed value is
            // read.
            return rh->getTempValue(s != nullptr && s->sprExtraInfo != nullptr ? s->sprExtraInfo->fixedValue() : 0);
        }
        case 2: {
            CSprite* s = backMostSprite();
            return rh->getTempValue(s != nullptr && s->sprExtraInfo != nullptr ? s->sprExtraInfo->fixedValue() : 0);
        }
        case 3:
            // Expressions 3 and 4 differ in the length of the list: one level from the given
            // start, or up to ten.
            return rh->getTempString(lyrGetList(arg(), 1));
        case 4:
            return rh->getTempString(lyrGetList(arg(), 10));
        case 5:
            return rh->getTempValue(expGetNumLevels());
        case 6:
            return rh->getTempValue(expGetLevel(arg()));
        case 7:
            return rh->getTempValue(expGetLevelFV(arg()));
        case 8:
            return layerX(layerByNumber(arg()));
        case 9:
            return layerY(layerByNumber(arg()));
        case 10:
            return layerX(byName());
        case 11:
            return layerY(byName());
        case 12:
            return rh->getTempValue(rh->rhFrame != nullptr ? rh->rhFrame->nLayers : 0);
        case 13: {
            CLayer* l = layerByNumber(arg());
            return rh->getTempString(l != nullptr ? l->pName : std::u16string());
        }
        case 14:
            return rh->getTempValue(FindLayerByName(text()));
        case 15:
            return rh->getTempValue(wCurrentLayer + 1);
        case 16:
            return coef(layerByNumber(arg()), true);
        case 17:
            return coef(layerByNumber(arg()), false);
        case 18:
            return coef(byName(), true);
        case 19:
            return coef(byName(), false);
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
            ho->getExpParam();
            return rh->getTempValue(0);
        default:
            return nullptr;
    }
}
