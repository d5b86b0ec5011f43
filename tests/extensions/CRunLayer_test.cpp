// The layer object on a played frame: every drawing-order action checked on
// the display list (order, first and last, links both ways), the sorts and
// their stability, the order conditions and the selections they rebuild,
// the order expressions and the routines on layers.
#include "extensions/CRunLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "application/CRunFrame.h"
#include "dwzwriter/LayerObject.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/ObjectGame.h"
#include "extensions/CCndExtension.h"
#include "extensions/CExtension.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CLayer.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRCom.h"
#include "runtime/CRVal.h"
#include "services/Strings.h"

namespace extensions_CRunLayer_test {

namespace {

using namespace dwzw;

// One kind per name; `count` instances of it at (x + 10 i, y).
struct Placed {
    // Tests print these names run together, so most are single letters; instances after the first
    // get their index added, as in PP1P2.
    std::string name;
    int x = 0, y = 0;
    int layer = 0;
    int value = 0;
    // When false, the object is made without the values flag, so a sort by value has to use its
    // default for it.
    bool values = true;
    int count = 1;
};

// Builds an application with the layer object and the placed kinds, plays it, and offers views of
// the display list as short strings. The tests call the layer object directly through lyr or run
// prepared actions through game.
struct LayerFrame {
    std::unique_ptr<ObjectGame> game;
    int16_t type = 0, lyrOi = 0;
    std::map<std::string, int16_t> ois;
    CRunLayer* lyr = nullptr;

    // Three layers "Back", "Front" (visible) and an unnamed hidden one; the
    // layer object stands on layerObjectLayer. groups: one group of actions
    // per entry, called by hand; live: groups written as they are.
    explicit LayerFrame(const std::vector<Placed>& placed, int layerObjectLayer = 0,
                        const std::function<std::vector<std::vector<Event>>(LayerFrame&)>& groups = {},
                        const std::function<std::vector<Group>(LayerFrame&)>& live = {}) {
        Application a;
        type = addLayerExtension(a);
        lyrOi = addLayerObject(a, type);
        int16_t image = a.addImage(solidImage(8, 8, 0xFF0000FF));
        Frame f;
        f.layers = {Layer{.name = "Back"}, Layer{.name = "Front"}, Layer{.options = 0, .name = ""}};
        f.objects.push_back({.oi = lyrOi, .layer = static_cast<int16_t>(layerObjectLayer)});
        // The handles must be in ois before the two callbacks run, since those look them up to
        // write parameters.
        for (const Placed& p : placed) {
            int32_t flags = oe::animations | oe::sprite | (p.values ? oe::values : 0);
            std::vector<int32_t> values;
            if (p.values) values = {p.value};
            int16_t oi = a.add(Active{.name = p.name, .images = {image}, .values = values, .oeFlags = flags});
            ois[p.name] = oi;
            for (int i = 0; i < p.count; i++)
                f.objects.push_back({.oi = oi, .x = p.x + 10 * i, .y = p.y, .layer = static_cast<int16_t>(p.layer)});
        }
        // The callbacks run before game exists. They may use type, lyrOi and ois, but not run(),
        // obj() or fv(), which go through game.
        std::vector<std::vector<Event>> g = groups ? groups(*this) : std::vector<std::vector<Event>>{};
        std::vector<Group> l = live ? live(*this) : std::vector<Group>{};
        game = std::make_unique<ObjectGame>(a, f, g, l);
        // The layer object is recognised by its class among the extension objects. lyr is a
        // borrowed pointer owned by that extension, and it stays null if none is found.
        for (int n = 0; n < run()->rhMaxObjects; n++)
            if (auto* e = dynamic_cast<CExtension*>(run()->objectAt(n)))
                if (auto* l2 = dynamic_cast<CRunLayer*>(e->ext.get())) lyr = l2;
    }

    CRun* run() const { return game->run(); }
    CSpriteGen* sg() const { return run()->spriteGen.get(); }
    // Instance i of a kind, in creation order.
    CObject* obj(const std::string& name, int i = 0) const {
        // The count k rises only on a name match, because the increment stands last in the &&
        // chain. The result is null when the kind has fewer than i + 1 instances; fv, spr and oil
        // use it without a check, so they need an existing instance.
        int k = 0;
        CObject* found = nullptr;
        run()->forEachObject([&](CObject* o) {
            if (o->hoOiList && o->hoOiList->oilName && *o->hoOiList->oilName == u16(name) && k++ == i) found = o;
        });
        return found;
    }
    int32_t fv(const std::string& name, int i = 0) const { return obj(name, i)->fixedValue(); }
    CSprite* spr(const std::string& name, int i = 0) const { return obj(name, i)->roc->rcSprite; }
    CObjInfo* oil(const std::string& name) const { return obj(name)->hoOiList; }
    // The event program names a kind by its place in rhOiList, which is not the handle kept in
    // ois.
    int16_t oiListIndex(const std::string& name) const {
        for (size_t i = 0; i < run()->rhOiList.size(); i++)
            if (run()->rhOiList[i].get() == oil(name)) return static_cast<int16_t>(i);
        return -1;
    }
    std::string nameOf(const CSprite* s) const {
        const CObject* o = s->sprExtraInfo;
        if (o == nullptr || !o->hoOiList || !o->hoOiList->oilName) return "?";
        std::string n;
        // Narrowing to char keeps the name intact for the plain ASCII names used here.
        for (char16_t c : *o->hoOiList->oilName) n += static_cast<char>(c);
        int k = 0;
        // Counts how many instances of the kind come before this one; the first gets the bare
        // name, the next ones a number.
        for (CObject* other = obj(n, 0); other != nullptr && other != o; other = obj(n, ++k)) {
        }
        return k == 0 ? n : n + std::to_string(k);
    }
    // The object sprites of a frame layer, back to front.
    std::string order(int layer) const {
        // Object sprites of frame layer n carry sprLayer 2n + 1, so layer 0 is 1 and layer 1 is 3.
        // Sprites with other layer numbers are left out of the string.
        std::string s;
        for (CSprite* p = sg()->firstSprite; p != nullptr; p = p->objNext)
            if (p->sprLayer == 2 * layer + 1) s += nameOf(p);
        return s;
    }
    // What is wrong with the list's links, its ends and its layer order;
    // with zOrders, the z-orders must rise within each sort layer too.
    std::string linkProblems(bool zOrders) const {
        // Returns an empty string when the list is whole, so a failed expectation prints the
        // problem itself. Pass false after a sort, because sorts move sprites in the list without
        // giving them new z-orders.
        CSpriteGen* g = sg();
        if (g->firstSprite && g->firstSprite->objPrev) return "first has a previous sprite";
        if (g->lastSprite && g->lastSprite->objNext) return "last has a next sprite";
        std::vector<CSprite*> forward, backward;
        // The limit of 1000 ends the walk if broken links form a ring, so the test fails instead
        // of hanging.
        for (CSprite* p = g->firstSprite; p != nullptr && forward.size() < 1000; p = p->objNext) {
            if (p->objNext && p->objNext->objPrev != p) return "next/previous links differ after " + nameOf(p);
            if (p->objNext && p->objNext->sprLayer < p->sprLayer) return "layers out of order after " + nameOf(p);
            if (zOrders && p->objNext && p->objNext->sprLayer == p->sprLayer && p->objNext->sprZOrder <= p->sprZOrder)
                return "z-orders out of order after " + nameOf(p);
            forward.push_back(p);
        }
        for (CSprite* p = g->lastSprite; p != nullptr && backward.size() < 1000; p = p->objPrev) backward.push_back(p);
        std::reverse(backward.begin(), backward.end());
        // Both walks must give the same sprites. A relink that mends objNext but forgets objPrev,
        // or the other way round, shows up here.
        if (forward != backward) return "the walk from the back differs from the walk from the front";
        if (!forward.empty() && forward.back() != g->lastSprite) return "last is not the end of the walk";
        return "";
    }
    void clearMarks() const {
        // Building and playing the frame may leave marks of its own; a test clears them before the
        // action it wants to judge.
        for (CSprite* p = sg()->firstSprite; p != nullptr; p = p->objNext) p->sprFlags &= ~SF_CHANGED;
    }
    std::string marked() const {
        std::string s;
        for (CSprite* p = sg()->firstSprite; p != nullptr; p = p->objNext)
            if ((p->sprFlags & SF_CHANGED) && (p->sprLayer & 1)) s += nameOf(p);
        // Sorting makes the result independent of the drawing order. It sorts characters, not
        // names, so it reads well only for single-letter names.
        std::sort(s.begin(), s.end());
        return s;
    }
};

const std::vector<Placed> kFive = {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F", 0, 0, 1}, {"G", 0, 0, 1}};

// layer0 and layer1 are the expected orders from back to front; marked is the letters of the
// changed sprites in alphabetical order.
struct OrderCase {
    const char* name;
    std::function<void(LayerFrame&)> act;
    const char* layer0;
    const char* layer1;
    const char* marked;
};

TEST(CRunLayer, EveryOrderActionRelinksTheListWhole) {
    // The marks tell how an action works. Steps by one or by N are exchanges of neighbours and
    // mark both partners: D back 2 passes C, then B, and marks BCD. Moves to a place mark the
    // moved sprite alone. Requests that cannot be met, such as position 6 of 5, a negative count
    // or a partner on another layer, leave list and marks as they were, while back 3 from the
    // second place stops after the one step there is.
    const OrderCase cases[] = {
        {"back one", [](LayerFrame& f) { f.lyr->actBackOneRout(f.fv("C")); }, "ACBDE", "FG", "BC"},
        {"back one at the back", [](LayerFrame& f) { f.lyr->actBackOneRout(f.fv("A")); }, "ABCDE", "FG", ""},
        {"back one at the back of layer 1", [](LayerFrame& f) { f.lyr->actBackOneRout(f.fv("F")); }, "ABCDE", "FG", ""},
        {"forward one", [](LayerFrame& f) { f.lyr->actForwardOneRout(f.fv("B")); }, "ACBDE", "FG", "BC"},
        {"forward one at the front", [](LayerFrame& f) { f.lyr->actForwardOneRout(f.fv("E")); }, "ABCDE", "FG", ""},
        {"swap far apart", [](LayerFrame& f) { f.lyr->actSwapRout(f.fv("A"), f.fv("E")); }, "EBCDA", "FG", "AE"},
        {"swap neighbours", [](LayerFrame& f) { f.lyr->actSwapRout(f.fv("C"), f.fv("B")); }, "ACBDE", "FG", "BC"},
        {"swap across layers", [](LayerFrame& f) { f.lyr->actSwapRout(f.fv("E"), f.fv("F")); }, "ABCDE", "FG", ""},
        {"bring to front", [](LayerFrame& f) { f.lyr->actBringFrontRout(f.fv("B")); }, "ACDEB", "FG", "B"},
        {"bring the front one to front", [](LayerFrame& f) { f.lyr->actBringFrontRout(f.fv("E")); }, "ABCDE", "FG",
         "E"},
        {"bring to front of the list", [](LayerFrame& f) { f.lyr->actBringFrontRout(f.fv("F")); }, "ABCDE", "GF", "F"},
        {"send to back", [](LayerFrame& f) { f.lyr->actSendBackRout(f.fv("D")); }, "DABCE", "FG", "D"},
        {"send to back of the list", [](LayerFrame& f) { f.lyr->actSendBackRout(f.fv("E")); }, "EABCD", "FG", "E"},
        {"back 3 from second", [](LayerFrame& f) { f.lyr->actBackNRout(f.fv("B"), 3); }, "BACDE", "FG", "AB"},
        {"back 2", [](LayerFrame& f) { f.lyr->actBackNRout(f.fv("D"), 2); }, "ADBCE", "FG", "BCD"},
        {"back 0", [](LayerFrame& f) { f.lyr->actBackNRout(f.fv("D"), 0); }, "ABCDE", "FG", ""},
        {"forward 2", [](LayerFrame& f) { f.lyr->actForwardNRout(f.fv("B"), 2); }, "ACDBE", "FG", "BCD"},
        {"forward -1", [](LayerFrame& f) { f.lyr->actForwardNRout(f.fv("B"), -1); }, "ABCDE", "FG", ""},
        {"move above", [](LayerFrame& f) { f.lyr->actMoveAboveRout(f.fv("A"), f.fv("C")); }, "BCADE", "FG", "A"},
        {"move above one behind", [](LayerFrame& f) { f.lyr->actMoveAboveRout(f.fv("D"), f.fv("B")); }, "ABCDE", "FG",
         ""},
        {"move above across layers", [](LayerFrame& f) { f.lyr->actMoveAboveRout(f.fv("A"), f.fv("F")); }, "ABCDE",
         "FG", ""},
        {"move below", [](LayerFrame& f) { f.lyr->actMoveBelowRout(f.fv("E"), f.fv("B")); }, "AEBCD", "FG", "E"},
        {"move below one in front", [](LayerFrame& f) { f.lyr->actMoveBelowRout(f.fv("B"), f.fv("E")); }, "ABCDE", "FG",
         ""},
        {"move to 1", [](LayerFrame& f) { f.lyr->actMoveToNRout(f.fv("D"), 1); }, "DABCE", "FG", "D"},
        {"move to 4", [](LayerFrame& f) { f.lyr->actMoveToNRout(f.fv("B"), 4); }, "ACDBE", "FG", "B"},
        {"move to 5 on the last", [](LayerFrame& f) { f.lyr->actMoveToNRout(f.fv("B"), 5); }, "ACDEB", "FG", "B"},
        {"move to its own place", [](LayerFrame& f) { f.lyr->actMoveToNRout(f.fv("B"), 2); }, "ABCDE", "FG", ""},
        {"move to 6, beyond", [](LayerFrame& f) { f.lyr->actMoveToNRout(f.fv("B"), 6); }, "ABCDE", "FG", ""},
        {"move to 0", [](LayerFrame& f) { f.lyr->actMoveToNRout(f.fv("B"), 0); }, "ABCDE", "FG", ""},
        {"move to 1 on layer 1", [](LayerFrame& f) { f.lyr->actMoveToNRout(f.fv("G"), 1); }, "ABCDE", "GF", "G"},
        {"reverse five", [](LayerFrame& f) { f.lyr->actReverse(); }, "EDCBA", "FG", "ABDE"},
        {"reverse two on layer 1",
         [](LayerFrame& f) {
             // Reverse takes no object, so it works on wCurrentLayer, which counts from 0. The
             // actions given a fixed value use the layer of that object instead.
             f.lyr->wCurrentLayer = 1;
             f.lyr->actReverse();
         },
         "ABCDE", "GF", "FG"},
        {"reverse an empty layer",
         [](LayerFrame& f) {
             f.lyr->wCurrentLayer = 2;
             f.lyr->actReverse();
         },
         "ABCDE", "FG", ""},
        {"fixed value 0 is the stored one",
         [](LayerFrame& f) {
             // holdFValue is the object stored earlier; passing 0 to an action stands for it, so C
             // is the one that moves here.
             f.lyr->holdFValue = f.fv("C");
             f.lyr->actBackOneRout(0);
         },
         "ACBDE", "FG", "BC"},
        {"a fixed value of nothing", [](LayerFrame& f) { f.lyr->actBringFrontRout(0x7FFF0001); }, "ABCDE", "FG", ""},
    };
    for (const OrderCase& c : cases) {
        // A fresh frame for each case keeps the result of one action from becoming the start of
        // the next.
        LayerFrame f(kFive);
        ASSERT_NE(f.lyr, nullptr);
        ASSERT_EQ(f.order(0), "ABCDE") << "the objects of a layer lie in creation order";
        f.clearMarks();
        c.act(f);
        EXPECT_EQ(f.order(0), c.layer0) << c.name;
        EXPECT_EQ(f.order(1), c.layer1) << c.name;
        // These actions must keep z-orders in step with the list, so the strict check applies.
        EXPECT_EQ(f.linkProblems(true), "") << c.name;
        EXPECT_EQ(f.marked(), c.marked) << c.name << ": the sprites marked changed";
    }
}

TEST(CRunLayer, ReverseOfFourTakesTwoExchangesAndCarriesMarkedSprites) {
    LayerFrame f({{"A"}, {"B"}, {"C"}, {"D"}});
    // B is neither end of the stretch. The exchanges are A with D and then B with C, so B has to
    // move although it is marked for deletion.
    f.spr("B")->sprFlags |= SF_DELETE;
    f.lyr->actReverse();
    EXPECT_EQ(f.order(0), "DCBA") << "a sprite marked for deletion inside the stretch moves with it";
    EXPECT_EQ(f.linkProblems(true), "");
    // A marked sprite at the back is not the back-most live one.
    LayerFrame g({{"A"}, {"B"}, {"C"}, {"D"}});
    g.spr("A")->sprFlags |= SF_DELETE;
    g.lyr->actReverse();
    // A stays at the back. The live stretch is B C D, whose ends are exchanged while C keeps its
    // place, giving A D C B.
    EXPECT_EQ(g.order(0), "ADCB");
    EXPECT_EQ(g.linkProblems(true), "");
}

TEST(CRunLayer, ObjectFormsTakeTheHeadOfTheKindsSelection) {
    // P has three instances, so the object forms must choose one of them; the groups cover one
    // object parameter, two, and storing an object for later.
    LayerFrame f({{"A"}, {"B"}, {"P", 0, 0, 0, 0, true, 3}}, 0, [](LayerFrame& lf) -> std::vector<std::vector<Event>> {
        int16_t t = lf.type, l = lf.lyrOi;
        int16_t p = lf.ois["P"], a = lf.ois["A"];
        return {
            {layerAction(t, l, layer::bringToFrontObject, {objectParam(a, kind::active)})},
            {layerAction(t, l, layer::moveAboveObject, {objectParam(p, kind::active), objectParam(a, kind::active)})},
            {layerAction(t, l, layer::setObject, {objectParam(p, kind::active)}),
             layerAction(t, l, layer::backOne, {})}};
    });
    ASSERT_EQ(f.order(0), "ABPP1P2");
    f.game->act(0);
    EXPECT_EQ(f.order(0), "BPP1P2A") << "A brought to the front";
    // Outside an event the kind's first object stands for it.
    CObject* head = f.run()->objectAt(f.oil("P")->oilObject);
    ASSERT_NE(head, nullptr);
    f.game->act(1);
    // Just above means the next sprite towards the front, which is objNext. At this point A is the
    // front-most sprite, so the moved P ends up last.
    EXPECT_EQ(f.spr("A")->objNext, head->roc->rcSprite) << "the kind's first object moved just above A";
    EXPECT_EQ(f.linkProblems(true), "");
    f.game->act(2, 0);
    EXPECT_EQ(f.lyr->holdFValue, head->fixedValue()) << "the kind's first object stored";
}

TEST(CRunLayer, ActionsReadTheirParametersThroughTheHost) {
    LayerFrame f(kFive, 0, [](LayerFrame& lf) -> std::vector<std::vector<Event>> {
        int16_t t = lf.type, l = lf.lyrOi;
        auto n = [](int32_t v) { return expression({num(v)}); };
        return {{layerAction(t, l, layer::moveToPosition, {n(0), n(2)})},
                {layerAction(t, l, layer::setCurrentLayer, {n(2)}), layerAction(t, l, layer::sortByXDown, {})},
                {layerAction(t, l, layer::setCurrentLayerByName, {expression({str("bACK")})})}};
    });
    // The first group passes 0 as fixed value, which makes the action fall back on E. Moving E to
    // position 2 of A B C D E gives A E B C D.
    f.lyr->holdFValue = f.fv("E");
    f.game->act(0);
    EXPECT_EQ(f.order(0), "AEBCD") << "fixed value 0 moves the stored object to position 2";
    f.game->act(1, 0);
    // Layer numbers in events count from 1 and wCurrentLayer from 0, so the parameter 2 is stored
    // as 1.
    EXPECT_EQ(f.lyr->wCurrentLayer, 1);
    f.game->act(2, 0);
    EXPECT_EQ(f.lyr->wCurrentLayer, 0) << "a layer found by name, case aside";
}

// ---- Sorts ----

struct SortCase {
    const char* name;
    std::vector<Placed> placed;
    int action;
    const char* order;
};

TEST(CRunLayer, SortsOrderTheCurrentLayerAndKeepEqualKeysInPlace) {
    const std::vector<Placed> ys = {{"A", 0, 30}, {"B", 0, 10}, {"C", 0, 20}};
    // A and C share both coordinates, as do B and D. A stable sort must keep A before C and B
    // before D in both directions, so the reversed order is ACBD and not the mirror image CADB.
    const std::vector<Placed> ties = {{"A", 5, 20}, {"B", 1, 10}, {"C", 5, 20}, {"D", 1, 10}};
    const std::vector<Placed> alts = {
        {"A", 0, 0, 0, 3}, {"B", 0, 0, 0, 1}, {"C", 0, 0, 0, 0, false}, {"D", 0, 0, 0, 2}};
    const SortCase cases[] = {
        {"by Y, greatest in front", ys, layer::sortByYDown, "BCA"},
        {"by Y, greatest at the back", ys, layer::sortByYUp, "ACB"},
        {"by Y with ties", ties, layer::sortByYDown, "BDAC"},
        {"by Y with ties, reversed keys", ties, layer::sortByYUp, "ACBD"},
        {"by X with ties, greatest in front", ties, layer::sortByXDown, "BDAC"},
        {"by X with ties, greatest at the back", ties, layer::sortByXUp, "ACBD"},
        // C has no values: it takes the default, 2, and stays behind D.
        {"by value, greatest in front", alts, layer::sortByValueDown, "BCDA"},
        {"by value, greatest at the back", alts, layer::sortByValueUp, "ACDB"},
    };
    for (const SortCase& c : cases) {
        LayerFrame f(c.placed, 0, [&](LayerFrame& lf) -> std::vector<std::vector<Event>> {
            std::vector<Param> params;
            // The by-value sorts alone take parameters: the value's index, 0, and the default used
            // for objects without values, 2.
            if (c.action == layer::sortByValueUp || c.action == layer::sortByValueDown)
                params = {shortParam(50, 0), expression({num(2)})};
            return {{layerAction(lf.type, lf.lyrOi, c.action, params)}};
        });
        f.game->act(0);
        EXPECT_EQ(f.order(0), c.order) << c.name;
        // The z-orders are left out of the check because a sort does not renumber them.
        EXPECT_EQ(f.linkProblems(false), "") << c.name;
    }
}

TEST(CRunLayer, SortKeepsZOrdersSoAboveReportsTheOldOrderAndBetweenTheNew) {
    LayerFrame f({{"A", 30}, {"B", 10}, {"C", 20}});
    // The z-orders are taken before the sort to show that it leaves them alone. After a sort, list
    // position and z-order may disagree, and the conditions differ in which of the two they read.
    const int32_t zA = f.spr("A")->sprZOrder, zB = f.spr("B")->sprZOrder, zC = f.spr("C")->sprZOrder;
    // Mode 1 sorts by X with the greatest in front: 10, 20, 30 gives B, C, A.
    f.lyr->lyrSortBy(1, 0, 0);
    ASSERT_EQ(f.order(0), "BCA");
    EXPECT_EQ(f.spr("A")->sprZOrder, zA);
    EXPECT_EQ(f.spr("B")->sprZOrder, zB);
    EXPECT_EQ(f.spr("C")->sprZOrder, zC);
    EXPECT_FALSE(f.lyr->cndAboveRout(f.fv("A"), f.fv("B"))) << "z-orders still say A is behind B";
    // In the list B is 1, C is 2 and A is 3, so C lies between. By z-order C would be the greatest
    // and the answer would be false.
    EXPECT_TRUE(f.lyr->cndBetween(f.fv("C"), f.fv("B"), f.fv("A"))) << "list positions say B C A";
}

TEST(CRunLayer, SortTruncatesRealValuesMarksVisibleSpritesAndIgnoresOtherLayers) {
    LayerFrame f({{"A", 0, 0, 0, 0}, {"B", 0, 0, 0, 1}, {"C", 0, 0, 0, 3}, {"F", 0, 0, 1, 0}, {"G", 0, 0, 1, 9}});
    // A becomes 2.7, B stays 1 and C stays 3, so B and A have to change places while C keeps its
    // own.
    f.obj("A")->rov->getValue(0).forceDouble(2.7);
    f.spr("B")->sprFlags |= SF_HIDDEN;
    f.spr("C")->sprFlags |= SF_HIDE_PENDING;
    // The marks are cleared after the flags are set, so what is left afterwards comes from the
    // sort.
    f.clearMarks();
    f.lyr->lyrSortBy(5, 0, 0);
    EXPECT_EQ(f.order(0), "BAC") << "2.7 sorts as 2, after 1";
    EXPECT_EQ(f.order(1), "FG");
    EXPECT_EQ(f.marked(), "A") << "neither hidden sprites nor those about to be hidden are marked";
    // Compared as real numbers, 2.9 would put B in front of A and give ABC. Cut to ints both keys
    // are 2, and equal keys keep their places.
    f.obj("B")->rov->getValue(0).forceDouble(2.9);
    f.lyr->lyrSortBy(5, 0, 0);
    EXPECT_EQ(f.order(0), "BAC") << "2.9 and 2.7 both sort as 2: no exchange";
}

TEST(CRunLayer, SortOfOneLiveObjectDoesNothing) {
    LayerFrame f({{"A", 50}, {"B", 10}});
    // With B counted, X 10 against 50 would exchange the two. Passing over B leaves a single live
    // object, and a sort of one must neither relink nor mark.
    f.spr("B")->sprFlags |= SF_DELETE;
    f.clearMarks();
    f.lyr->lyrSortBy(1, 0, 0);
    EXPECT_EQ(f.order(0), "AB");
    EXPECT_EQ(f.marked(), "");
}

// The sort against a bubble sort over the same keys: equal keys never pass
// each other, so both give one order.
TEST(CRunLayer, SortMatchesABubbleSortOverManyTies) {
    // The fixed seed makes every run use the same keys and shuffles, so a failing round can be
    // repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; round++) {
        LayerFrame f({{"S", 0, 0, 0, 0, true, 40}});
        std::vector<CObject*> objs;
        for (int i = 0; i < 40; i++) objs.push_back(f.obj("S", i));
        // Five possible keys over 40 objects guarantee many ties, which is where an unstable sort
        // would show.
        for (CObject* o : objs) o->rov->getValue(0).forceInt(static_cast<int32_t>(rng() % 5));
        // Shuffle the list first so that the ties start in no special order.
        for (int i = 0; i < 40; i++) f.lyr->actMoveToNRout(objs[rng() % 40]->fixedValue(), 1 + (rng() % 40));
        std::vector<CSprite*> model;
        // The model is copied after the shuffle, so both sorts start from the same order. sprLayer
        // 1 is the object layer of frame layer 0.
        for (CSprite* s = f.sg()->firstSprite; s != nullptr; s = s->objNext)
            if (s->sprLayer == 1) model.push_back(s);
        auto key = [](CSprite* s) { return s->sprExtraInfo->rov->getValue(0).getInt(); };
        const bool ascending = round % 2 == 0;
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 0; i + 1 < model.size(); i++) {
                // The comparison is strict in both directions. With greater-or-equal, equal keys
                // would keep exchanging and the loop would not end.
                bool greater = ascending ? key(model[i]) > key(model[i + 1]) : key(model[i]) < key(model[i + 1]);
                if (greater) {
                    std::swap(model[i], model[i + 1]);
                    swapped = true;
                }
            }
        }
        // Mode 5 puts the greatest value in front and mode 4 puts it at the back; the rounds
        // alternate between them.
        f.lyr->lyrSortBy(ascending ? 5 : 4, 0, 0);
        std::vector<CSprite*> got;
        for (CSprite* s = f.sg()->firstSprite; s != nullptr; s = s->objNext)
            if (s->sprLayer == 1) got.push_back(s);
        // Sprite pointers are compared, not keys, so two equal keys in the wrong order count as a
        // failure.
        EXPECT_EQ(got, model) << "round " << round;
        EXPECT_EQ(f.linkProblems(false), "");
    }
}

// ---- Order conditions ----

TEST(CRunLayer, OrderConditionsByFixedValue) {
    // The layer object stands on layer 1 between two other layers, so the tests can tell
    // conditions bound to the current layer from those that look at the whole list.
    LayerFrame f({{"X", 0, 0, 0}, {"A", 0, 0, 1}, {"B", 0, 0, 1}, {"C", 0, 0, 1}, {"Z", 0, 0, 2}}, 1);
    EXPECT_EQ(f.lyr->wCurrentLayer, 1) << "the layer object's own layer";
    EXPECT_TRUE(f.lyr->cndAtBackRout(f.fv("A"))) << "objects of lower layers do not count";
    // X is at the back of its own layer, but the question is asked of the current layer, 1.
    EXPECT_FALSE(f.lyr->cndAtBackRout(f.fv("X")));
    EXPECT_TRUE(f.lyr->cndAtFrontRout(f.fv("C")));
    f.spr("A")->sprFlags |= SF_DELETE;
    EXPECT_TRUE(f.lyr->cndAtBackRout(f.fv("B"))) << "a sprite marked for deletion is passed over";
    // The mark is taken off again because the checks below use A as a live object.
    f.spr("A")->sprFlags &= ~SF_DELETE;
    EXPECT_TRUE(f.lyr->cndAboveRout(f.fv("Z"), f.fv("C"))) << "a higher layer is above whatever the z-orders";
    EXPECT_TRUE(f.lyr->cndAboveRout(f.fv("A"), f.fv("X")));
    EXPECT_TRUE(f.lyr->cndBelowRout(f.fv("A"), f.fv("B")));
    EXPECT_FALSE(f.lyr->cndBelowRout(f.fv("B"), f.fv("A")));
    EXPECT_FALSE(f.lyr->cndAboveRout(f.fv("A"), 0x7FFF0001));
    // The whole list is X A B C Z, so A at position 2 lies between X at 1 and Z at 5, although all
    // three are on different layers.
    EXPECT_TRUE(f.lyr->cndBetween(f.fv("A"), f.fv("X"), f.fv("Z"))) << "positions over the whole list";
    EXPECT_TRUE(f.lyr->cndBetween(f.fv("B"), f.fv("C"), f.fv("A")));
    EXPECT_FALSE(f.lyr->cndBetween(f.fv("X"), f.fv("A"), f.fv("Z")));
    f.lyr->holdFValue = f.fv("C");
    EXPECT_TRUE(f.lyr->cndAtFrontRout(0)) << "0 stands for the stored fixed value";
}

// The selection of a kind as the event program walks it, by object number.
std::vector<CObject*> walk(LayerFrame& f, const std::string& kind) {
    // evt_FirstObject and evt_NextObject yield a whole kind when its selection is not of the
    // current event, so the result depends on rh2EventCount. The chain's order is of no interest,
    // hence the sort by object number, which lets the result be compared with a list in creation
    // order. The limit of 50 stops a chain that loops.
    std::vector<CObject*> out;
    CEventProgram* ev = f.game->ev();
    for (CObject* o = ev->evt_FirstObject(f.oiListIndex(kind)); o != nullptr && out.size() < 50;
         o = ev->evt_NextObject())
        out.push_back(o);
    std::sort(out.begin(), out.end(), [](CObject* a, CObject* b) { return a->hoNumber < b->hoNumber; });
    return out;
}

// The indices in pass count instances in creation order; an empty list means that the condition
// must answer false.
struct SelectCase {
    const char* name;
    int condition;
    const char* first;      // the kind tested
    std::vector<int> pass;  // its instances kept
};

TEST(CRunLayer, ObjectConditionsRebuildTheSelectionAndEndItOnANegativeLink) {
    // The rows are judged on the order P Q P1 Q1 P2. For example, P1 and P2 are above at least one
    // Q, P and P1 are below at least one, and P1 is in both sets, so it alone is between. No Q is
    // at the back, since P is there.
    const SelectCase cases[] = {
        {"at back", layer::atBackObjects, "P", {0}},          {"at front", layer::atFrontObjects, "P", {2}},
        {"above one Q", layer::aboveObjects, "P", {1, 2}},    {"below one Q", layer::belowObjects, "P", {0, 1}},
        {"between Q and Q", layer::betweenObjects, "P", {1}}, {"Q at back: none", layer::atBackObjects, "Q", {}},
        {"Q above one P", layer::aboveObjects, "Q", {0, 1}},
    };
    for (const SelectCase& c : cases) {
        const std::string first = c.first, second = first == "P" ? "Q" : "P";
        LayerFrame f(
            {{"P", 0, 0, 0, 0, true, 3}, {"Q", 0, 0, 0, 0, true, 2}}, 0, {}, [&](LayerFrame& lf) -> std::vector<Group> {
                std::vector<Param> params = {objectParam(lf.ois[first], kind::active)};
                const bool twoKinds = c.condition == layer::aboveObjects || c.condition == layer::belowObjects ||
                                      c.condition == layer::betweenObjects;
                if (twoKinds) params.push_back(objectParam(lf.ois[second], kind::active));
                if (c.condition == layer::betweenObjects) params.push_back(objectParam(lf.ois[second], kind::active));
                // The condition that is never true stands first, so that the group's actions do
                // not run by themselves while the test calls the second condition by hand.
                return {
                    {.conditions = {condition(cnd::never), layerCondition(lf.type, lf.lyrOi, c.condition, params)}}};
            });
        ASSERT_EQ(f.order(0), "PP1P2QQ1");
        // From P P1 P2 Q Q1 the first move gives P P2 Q P1 Q1, and the second takes P2 to the
        // front.
        f.lyr->actMoveAboveRout(f.fv("P", 1), f.fv("Q", 0));
        f.lyr->actBringFrontRout(f.fv("P", 2));
        ASSERT_EQ(f.order(0), "PQP1Q1P2");
        CEventProgram* ev = f.game->ev();
        // A selection counts just for the event whose number it carries. Raising the number makes
        // older selections stale, so the condition starts from all instances.
        ev->rh2EventCount++;
        CCndExtension cnd;
        // Index 1 is the group's second condition, the one under test; the reader takes its
        // parameters from that event record.
        cnd.initialize(ev->eventAt(f.game->layout.events[0][1]));
        const int before = f.oil(first)->oilEventCount;
        const bool answer = f.lyr->condition(c.condition, &cnd);
        std::vector<CObject*> want;
        for (int i : c.pass) want.push_back(f.obj(first, i));
        EXPECT_EQ(answer, !want.empty()) << c.name;
        EXPECT_EQ(f.oil(first)->oilNumOfSelected, static_cast<int>(want.size())) << c.name;
        // A failed condition leaves an empty selection, with head -1 and count 0, but must not
        // stamp it with the current event number.
        if (want.empty()) {
            EXPECT_EQ(f.oil(first)->oilListSelected, -1) << c.name;
            EXPECT_EQ(f.oil(first)->oilEventCount, before) << c.name << ": the event count is left as it was";
            continue;
        }
        // The stamp makes the event program use the rebuilt chain; without it the kind would again
        // count as wholly selected.
        EXPECT_EQ(f.oil(first)->oilEventCount, ev->rh2EventCount) << c.name;
        // The chain from the head ends, on a negative link, after the count.
        size_t steps = 0;
        CObject* o = f.run()->objectAt(f.oil(first)->oilListSelected);
        while (o != nullptr && steps < 50) {
            steps++;
            // Stopping before the step keeps o on the last object, whose link is then checked for
            // being negative.
            if (o->hoNextSelected < 0) break;
            o = f.run()->objectAt(o->hoNextSelected);
        }
        EXPECT_EQ(steps, want.size()) << c.name;
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_LT(o->hoNextSelected, 0) << c.name << ": the last link ends the chain";
        // The same selection is read once more through the event program, which is how later
        // conditions and actions would see it.
        EXPECT_EQ(walk(f, first), want) << c.name;
    }
}

// The between condition holds for the objects between its two others in
// either order: named back then front, or front then back. When the first
// order fails, the second starts again from every object of the first kind,
// not from the empty selection the failure left.
TEST(CRunLayer, BetweenTakesItsTwoObjectsInEitherOrder) {
    struct Case {
        const char* name;
        std::vector<Placed> placed;
        std::function<void(LayerFrame&)> arrange;
        const char* order;  // back to front
        const char* second;
        const char* third;
    };
    // One Mid goes behind Back, out of the range. It has to drop out of the selection, so a
    // condition that merely answers true without narrowing would fail.
    const auto sendMid1Back = [](LayerFrame& f) { f.lyr->actSendBackRout(f.fv("Mid", 1)); };
    const Case cases[] = {
        {"back named first",
         {{"Back"}, {"Mid", 0, 0, 0, 0, true, 2}, {"Front"}},
         sendMid1Back,
         "Mid1BackMidFront",
         "Back",
         "Front"},
        {"front named first",
         {{"Back"}, {"Mid", 0, 0, 0, 0, true, 2}, {"Front"}},
         sendMid1Back,
         "Mid1BackMidFront",
         "Front",
         "Back"},
        // Mid is above Front but not below Back, then below Front1 and
        // above Back.
        {"front named first, an instance of it on either side",
         {{"Front", 0, 0, 0, 0, true, 2}, {"Back"}, {"Mid"}},
         [](LayerFrame& f) { f.lyr->actBringFrontRout(f.fv("Front", 1)); },
         "FrontBackMidFront1",
         "Front",
         "Back"},
    };
    for (const Case& c : cases) {
        LayerFrame f(c.placed, 0, {}, [&](LayerFrame& lf) {
            return std::vector<Group>{
                {.conditions = {condition(cnd::never), layerCondition(lf.type, lf.lyrOi, layer::betweenObjects,
                                                                      {objectParam(lf.ois["Mid"], kind::active),
                                                                       objectParam(lf.ois[c.second], kind::active),
                                                                       objectParam(lf.ois[c.third], kind::active)})}}};
        });
        // The arrangement is made after the frame is built, since it needs fixed values of
        // existing objects.
        c.arrange(f);
        ASSERT_EQ(f.order(0), c.order) << c.name;
        CEventProgram* ev = f.game->ev();
        ev->rh2EventCount++;
        CCndExtension cnd;
        cnd.initialize(ev->eventAt(f.game->layout.events[0][1]));
        // With Front named first and the order Mid1 Back Mid Front, the first attempt seeks a Mid
        // above Front and finds none. The second seeks one below Front and above Back, and finds
        // Mid.
        EXPECT_TRUE(f.lyr->condition(layer::betweenObjects, &cnd)) << c.name;
        EXPECT_EQ(walk(f, "Mid"), std::vector<CObject*>{f.obj("Mid")}) << c.name;
    }
}

TEST(CRunLayer, AboveComparesWithEveryObjectOfTheSecondSelection) {
    LayerFrame f({{"P", 0, 0, 0, 0, true, 3}, {"Q", 0, 0, 0, 0, true, 3}});
    // Back to front: Q0 P0 Q1 P1 Q2 P2.
    f.lyr->actSendBackRout(f.fv("Q", 2));
    // Each call puts its object behind all others, so the calls run from front to back: the object
    // sent last, Q0, ends at the very back.
    f.lyr->actSendBackRout(f.fv("P", 1));
    f.lyr->actSendBackRout(f.fv("Q", 1));
    f.lyr->actSendBackRout(f.fv("P", 0));
    f.lyr->actSendBackRout(f.fv("Q", 0));
    ASSERT_EQ(f.order(0), "QPQ1P1Q2P2");
    // z-orders follow the exchanges, so "above" agrees with the list.
    CEventProgram* ev = f.game->ev();
    ev->rh2EventCount++;
    // Q narrowed to its last instance by an earlier condition of the event.
    CObjInfo* q = f.oil("Q");
    // A selection made by hand needs all four parts: the event number that makes it valid, the
    // head, the count, and a negative link on its last object.
    q->oilEventCount = ev->rh2EventCount;
    q->oilListSelected = f.obj("Q", 2)->hoNumber;
    q->oilNumOfSelected = 1;
    f.obj("Q", 2)->hoNextSelected = -1;
    std::vector<uint8_t> recP, recQ;
    // Parameters as the condition reader gives them: s16 size, s16 kind, data.
    auto record = [](int16_t oiList) {
        // The first four bytes are the size, 10, and the kind, 1, low byte first. Three 16-bit
        // words follow, the first of which is the index of the kind in rhOiList; 4 + 6 bytes make
        // up the 10.
        std::vector<uint8_t> r = {10, 0, 1, 0};
        for (int16_t w : {oiList, int16_t(0), int16_t(2)}) {
            r.push_back(static_cast<uint8_t>(w & 0xFF));
            r.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
        }
        return r;
    };
    // The two pointers below look into these vectors, so the vectors must stay alive and unchanged
    // until the last call.
    recP = record(f.oiListIndex("P"));
    recQ = record(f.oiListIndex("Q"));
    auto* p1 = reinterpret_cast<eventParam*>(recP.data());
    auto* p2 = reinterpret_cast<eventParam*>(recQ.data());
    // The 2 asks for the above test. Q is narrowed to Q2 at position 5, and of the Ps at 2, 4 and
    // 6 only the last lies above it.
    EXPECT_TRUE(f.lyr->lyrProcessCondition(p1, p2, 2));
    EXPECT_EQ(walk(f, "P"), std::vector<CObject*>{f.obj("P", 2)}) << "only P2 is above Q2";
    // A fresh event: all three Qs; every P is above at least Q0.
    ev->rh2EventCount++;
    // The new event number makes the narrowed Q selection stale, and likewise the P selection the
    // first call left. P0 at 2 is above Q0 at 1, so all three pass.
    EXPECT_TRUE(f.lyr->lyrProcessCondition(p1, p2, 2));
    EXPECT_EQ(walk(f, "P"), (std::vector<CObject*>{f.obj("P", 0), f.obj("P", 1), f.obj("P", 2)}));
}

// The conditions on fixed values (here from the by-name expression), layer
// numbers and names read them through the condition reader.
TEST(CRunLayer, ConditionsReadTheirParametersThroughTheHost) {
    struct Case {
        int condition;
        std::vector<std::string> args;  // names of objects, or a layer
        bool want;
    };
    const std::vector<Case> cases = {
        {layer::atBack, {"A"}, true},
        {layer::atBack, {"B"}, false},
        {layer::atFront, {"E"}, true},
        {layer::above, {"E", "A"}, true},
        {layer::above, {"A", "E"}, false},
        {layer::below, {"A", "E"}, true},
        {layer::between, {"C", "E", "A"}, true},
        {layer::between, {"A", "C", "E"}, false},
        {layer::layerVisible, {"2"}, true},
        {layer::layerVisible, {"3"}, false},
        {layer::layerVisible, {"0"}, false},
        {layer::layerVisibleByName, {"fRONT"}, true},
        {layer::layerVisibleByName, {""}, false},
        {layer::layerVisibleByName, {"Nowhere"}, false},
    };
    LayerFrame f(kFive, 0, {}, [&](LayerFrame& lf) -> std::vector<Group> {
        std::vector<Group> groups;
        // Fixed values do not exist until the frame is played, so the order conditions get an
        // expression that looks the object up by name when the condition is read. Layer numbers
        // and layer names are passed as plain constants.
        for (const Case& c : cases) {
            std::vector<Param> params;
            for (const std::string& a : c.args) {
                if (c.condition == layer::layerVisible)
                    params.push_back(expression({num(std::stoi(a))}));
                else if (c.condition == layer::layerVisibleByName)
                    params.push_back(expression({str(a)}));
                else
                    params.push_back(
                        expression(layerExpression(lf.type, lf.lyrOi, layer::fixedValueByName, {{str(a)}})));
            }
            groups.push_back(
                {.conditions = {condition(cnd::never), layerCondition(lf.type, lf.lyrOi, c.condition, params)}});
        }
        return groups;
    });
    // One frame serves all cases, because these conditions read the order and the layers without
    // changing them. Group g holds case g, and index 1 skips the leading condition that is never
    // true.
    for (size_t g = 0; g < cases.size(); g++) {
        CCndExtension cnd;
        cnd.initialize(f.game->ev()->eventAt(f.game->layout.events[g][1]));
        EXPECT_EQ(f.lyr->condition(cases[g].condition, &cnd), cases[g].want) << "case " << g;
    }
    // The null reader shows that an unknown number is answered without reading parameters.
    EXPECT_FALSE(f.lyr->condition(12, nullptr)) << "no condition 12";
}

// ---- Order expressions ----

TEST(CRunLayer, OrderExpressions) {
    LayerFrame f({{"X", 0, 0, 0}, {"Alpha", 0, 0, 1}, {"Beta", 0, 0, 1}, {"Gamma", 0, 0, 1}}, 1);
    const std::u16string header = u"Lvl\tName\tFV\n\n";
    // The level column stays empty, so a line begins with a tab. Fixed values are taken from the
    // frame, as they are not known beforehand.
    auto line = [&](const char* n) { return u"\t" + u16(n) + u"\t" + u16(std::to_string(f.fv(n))) + u"\n"; };
    EXPECT_EQ(f.lyr->lyrGetList(2, 1), header + line("Beta")) << "the list from position 2";
    EXPECT_EQ(f.lyr->lyrGetList(1, 10), header + line("Alpha") + line("Beta") + line("Gamma"));
    // A start of 0 lists the same as 1, and a count beyond the end is cut at the last object.
    EXPECT_EQ(f.lyr->lyrGetList(0, 10), header + line("Alpha") + line("Beta") + line("Gamma"));
    EXPECT_EQ(f.lyr->lyrGetList(4, 1), header);
    EXPECT_EQ(f.lyr->lyrGetList(1, INT32_MAX), header + line("Alpha") + line("Beta") + line("Gamma"))
        << "a count to the end of the int range lists to the end";
    EXPECT_EQ(f.lyr->expGetNumLevels(), 3);
    // The level is a position counted from 1, with the back-most object first; 0 means that no
    // such object exists.
    EXPECT_EQ(f.lyr->expGetLevel(f.fv("Gamma")), 3);
    EXPECT_EQ(f.lyr->expGetLevel(f.fv("X")), 1) << "its position in its own layer";
    EXPECT_EQ(f.lyr->expGetLevel(0x7FFF0001), 0);
    EXPECT_EQ(f.lyr->expGetLevelFV(2), f.fv("Beta"));
    EXPECT_EQ(f.lyr->expGetLevelFV(4), 0);
    EXPECT_EQ(f.lyr->expGetFVByName(u"gAMMA"), f.fv("Gamma")) << "names compared without case";
    EXPECT_EQ(f.lyr->expGetFVByName(u"Nobody"), 0);
    f.lyr->holdFValue = 1234;
    // An empty name gives the stored fixed value, in the same way as a fixed value of 0 does
    // elsewhere.
    EXPECT_EQ(f.lyr->expGetFVByName(u""), 1234);

    // A sprite marked for deletion: passed over; the fixed value at a level
    // counts it as a position but gives the next live one for it.
    f.spr("Beta")->sprFlags |= SF_DELETE;
    // With Beta marked, two live objects remain and Gamma moves down to level 2. The reverse
    // lookup still counts three places, so 2 and 3 both give Gamma and 4 gives nothing: the level
    // of an object and the object at a level are not exact inverses here.
    EXPECT_EQ(f.lyr->expGetNumLevels(), 2);
    EXPECT_EQ(f.lyr->expGetLevel(f.fv("Gamma")), 2);
    EXPECT_EQ(f.lyr->expGetLevelFV(1), f.fv("Alpha"));
    EXPECT_EQ(f.lyr->expGetLevelFV(2), f.fv("Gamma"));
    EXPECT_EQ(f.lyr->expGetLevelFV(3), f.fv("Gamma"));
    EXPECT_EQ(f.lyr->expGetLevelFV(4), 0);
    EXPECT_EQ(f.lyr->expGetFVByName(u"Beta"), 0);
    EXPECT_EQ(f.lyr->lyrGetList(1, 2), header + line("Alpha") + line("Gamma"));
    // The listing starts at the back-most live sprite.
    f.spr("Alpha")->sprFlags |= SF_DELETE;
    // Alpha and Beta are both marked now, so position 1 is Gamma.
    EXPECT_EQ(f.lyr->lyrGetList(1, 1), header + line("Gamma"));
}

TEST(CRunLayer, ExpressionsReadTheirArgumentsInOrder) {
    LayerFrame f(kFive, 1, [](LayerFrame& lf) -> std::vector<std::vector<Event>> {
        int16_t t = lf.type, l = lf.lyrOi;
        auto set = [](std::vector<Token> e) { return setGlobalValue(1, std::move(e)); };
        // The inner expression is itself the argument: "d" finds D without regard to case, and its
        // fixed value goes to the level expression.
        std::vector<Token> level =
            layerExpression(t, l, layer::level, {layerExpression(t, l, layer::fixedValueByName, {{str("d")}})});
        // The constant 5 must be consumed and dropped, so that the tokens after it add 3 to 0. A 5
        // that leaked through would change the sum.
        std::vector<Token> zeroPlus = layerExpression(t, l, layer::zeroOfArgument, {{num(5)}});
        zeroPlus.push_back(op(2));
        zeroPlus.push_back(num(3));
        return {{set(level)},
                {set(layerExpression(t, l, layer::currentLayer, {}))},
                {set(zeroPlus)},
                {set(layerExpression(t, l, layer::layerName, {{num(1)}}))},
                {set(layerExpression(t, l, layer::layerNumber, {{str("FRONT")}}))},
                {set(layerExpression(t, l, layer::layerCount, {}))},
                {set(layerExpression(t, l, 99, {}))}};
    });
    // D lies on layer 0 while the current layer is 1, so the level is counted in the object's own
    // layer.
    EXPECT_EQ(f.game->value(0, 0, 1).getInt(), 4) << "D is fourth of its layer";
    EXPECT_EQ(f.game->value(1, 0, 1).getInt(), 2) << "the layer object stands on layer 2";
    EXPECT_EQ(f.game->value(2, 0, 1).getInt(), 3) << "the zero expression takes its argument and gives 0";
    EXPECT_EQ(f.game->value(3, 0, 1).getString(), u"Back");
    EXPECT_EQ(f.game->value(4, 0, 1).getInt(), 2);
    EXPECT_EQ(f.game->value(5, 0, 1).getInt(), 3);
    EXPECT_EQ(f.game->value(6, 0, 1).getInt(), 0) << "an unknown expression gives no value, read as 0";
}

// ---- Layers ----

struct VisibilityCase {
    const char* name;
    int layer;                 // 2: visible "Front"; 3: the hidden one
    std::vector<int> actions;  // showLayer, hideLayer
    bool requested;            // a redraw asked for
    bool visibleNow;           // the visibility condition at once
    bool visibleAfterRedraw;
};

TEST(CRunLayer, ShowAndHideRequestsTakeEffectAtTheNextRedraw) {
    // A request is kept beside the visible flag until the redraw. The first request wins: after
    // hide, a show finds the layer still visible and adds nothing, so it ends hidden. Requests for
    // the state a layer already has ask for no redraw.
    const VisibilityCase cases[] = {
        {"hide a visible layer", 2, {layer::hideLayer}, true, false, false},
        {"hide then show: still hidden", 2, {layer::hideLayer, layer::showLayer}, true, false, false},
        {"show a hidden layer", 3, {layer::showLayer}, true, true, true},
        {"show then hide: still shown", 3, {layer::showLayer, layer::hideLayer}, true, true, true},
        {"show a visible layer", 2, {layer::showLayer}, false, true, true},
        {"hide a hidden layer", 3, {layer::hideLayer}, false, false, false},
        {"layer 4 does not exist", 4, {layer::hideLayer}, false, false, false},
    };
    for (const VisibilityCase& c : cases) {
        LayerFrame f({{"A", 0, 0, 1}, {"H", 0, 0, 2}});
        CRun* rh = f.run();
        // Cleared so that bit 2, the redraw request, can come only from the actions below.
        rh->rh3Scrolling = 0;
        // Layer 4 gives null, and null then goes through showLayer, hideLayer and isLayerVisible;
        // each has to accept it, the last answering false.
        CLayer* layer = f.lyr->layerByNumber(c.layer);
        const int32_t before = layer != nullptr ? layer->dwOptions : 0;
        for (int a : c.actions) {
            if (a == layer::showLayer) f.lyr->showLayer(layer);
            if (a == layer::hideLayer) f.lyr->hideLayer(layer);
        }
        EXPECT_EQ((rh->rh3Scrolling & 2) != 0, c.requested) << c.name;
        if (!c.requested && layer != nullptr) {
            EXPECT_EQ(layer->dwOptions, before) << c.name << ": nothing changed";
        }
        EXPECT_EQ(CRunLayer::isLayerVisible(layer), c.visibleNow) << c.name;
        // The tick performs the redraw, which turns the request into the visible flag and clears
        // the request.
        f.game->played->tick();
        if (layer == nullptr || !c.requested) continue;
        EXPECT_EQ((layer->dwOptions & CLayer::FLOPT_VISIBLE) != 0, c.visibleAfterRedraw) << c.name;
        EXPECT_EQ(layer->dwOptions & (CLayer::FLOPT_TOSHOW | CLayer::FLOPT_TOHIDE), 0) << c.name;
        // A stands on the visible layer and H on the hidden one, so the object's own sprite must
        // have followed its layer.
        CSprite* s = f.spr(c.layer == 2 ? "A" : "H");
        EXPECT_EQ((s->sprFlags & SF_HIDDEN) == 0, c.visibleAfterRedraw) << c.name << ": the layer's object";
    }
}

TEST(CRunLayer, OffsetsAreStoredNegatedAndAskForARedraw) {
    LayerFrame f({{"A"}}, 0, [](LayerFrame& lf) -> std::vector<std::vector<Event>> {
        int16_t t = lf.type, l = lf.lyrOi;
        auto n = [](int32_t v) { return expression({num(v)}); };
        auto s = [](const char* v) { return expression({str(v)}); };
        // Groups 0 to 2 set offsets and groups 3 to 5 read them back into global value 1. Both
        // kinds accept a layer by number or by name.
        return {{layerAction(t, l, layer::setLayerX, {n(2), n(100)})},
                {layerAction(t, l, layer::setLayerXYByName, {s("back"), n(7), n(-8)})},
                {layerAction(t, l, layer::setLayerY, {n(9), n(5)})},
                {setGlobalValue(1, layerExpression(t, l, layer::layerX, {{num(2)}}))},
                {setGlobalValue(1, layerExpression(t, l, layer::layerYByName, {{str("BACK")}}))},
                {setGlobalValue(1, layerExpression(t, l, layer::layerY, {{num(0)}}))}};
    });
    CRun* rh = f.run();
    rh->rh3Scrolling = 0;
    f.game->act(0);
    EXPECT_EQ(rh->layerAt(1)->x, -100);
    // Both bits, 2 and 4, must be set for a moved layer, hence the comparison with 6 instead of a
    // test for nonzero.
    EXPECT_EQ(rh->rh3Scrolling & 6, 6);
    EXPECT_NE(rh->layerAt(1)->dwOptions & CLayer::FLOPT_REDRAW, 0);
    EXPECT_EQ(f.game->value(3, 0, 1).getInt(), 100);
    // The expression gives -(x + dx): with x at -100 and dx at 4 that is 96.
    rh->layerAt(1)->dx = 4;
    EXPECT_EQ(f.game->value(3, 0, 1).getInt(), 96) << "less the layer's last scroll step";
    f.game->act(1);
    EXPECT_EQ(rh->layerAt(0)->x, -7);
    EXPECT_EQ(rh->layerAt(0)->y, 8);
    EXPECT_EQ(f.game->value(4, 0, 1).getInt(), -8);
    // Cleared again, because the previous action has asked for a redraw and would hide the effect
    // of this one.
    rh->rh3Scrolling = 0;
    f.game->act(2);
    EXPECT_EQ(rh->rh3Scrolling, 0) << "layer 9 does not exist";
    EXPECT_EQ(f.game->value(5, 0, 1).getInt(), 0);
}

// Offsets at the int's ends are held in its range, not wrapped (run under
// the sanitizers).
TEST(CRunLayer, OffsetsAtTheIntsEndsSaturate) {
    LayerFrame f({{"A"}}, 0, [](LayerFrame& lf) -> std::vector<std::vector<Event>> {
        int16_t t = lf.type, l = lf.lyrOi;
        auto n = [](int32_t v) { return expression({num(v)}); };
        // Setting stores -offset, and -INT32_MIN is 2147483648, one more than an int holds.
        return {{layerAction(t, l, layer::setLayerX, {n(2), n(INT32_MIN)})},
                {setGlobalValue(1, layerExpression(t, l, layer::layerX, {{num(2)}}))},
                {layerAction(t, l, layer::setLayerX, {n(2), n(INT32_MAX)})}};
    });
    CRun* rh = f.run();
    f.game->act(0);
    EXPECT_EQ(rh->layerAt(1)->x, INT32_MAX) << "-INT_MIN held at INT_MAX";
    rh->layerAt(1)->dx = 4;
    EXPECT_EQ(f.game->value(1, 0, 1).getInt(), INT32_MIN) << "-(INT_MAX + 4) held at INT_MIN";
    f.game->act(2);
    // The stored x is -2147483647; with dx at -4 the sum is -2147483651, whose negation again lies
    // beyond the int range.
    rh->layerAt(1)->dx = -4;
    EXPECT_EQ(f.game->value(1, 0, 1).getInt(), INT32_MAX);
    EXPECT_EQ(f.lyr->lyrGetList(INT32_MAX, 10), u"Lvl\tName\tFV\n\n") << "a start at the last int lists nothing";
}

TEST(CRunLayer, CoefficientsAreStoredInSinglePrecision) {
    LayerFrame f({{"A"}}, 0, [](LayerFrame& lf) -> std::vector<std::vector<Event>> {
        int16_t t = lf.type, l = lf.lyrOi;
        auto n = [](int32_t v) { return expression({num(v)}); };
        return {{setGlobalValue(1, layerExpression(t, l, layer::layerXCoefficient, {{num(1)}}))},
                {setGlobalValue(1, layerExpression(t, l, layer::layerYCoefficientByName, {{str("fRONT")}}))},
                {layerAction(t, l, layer::setLayerXCoefficient, {n(1), expression({dbl(0.1)})})},
                {layerAction(t, l, layer::setLayerYCoefficientByName,
                             {expression({str("Front")}), expression({dbl(0.5)})})}};
    });
    CLayer* back = f.run()->layerAt(0);
    // The second argument selects the axis, 0 being X. A coefficient other than 1 raises the flag
    // for that axis.
    f.lyr->setLayerCoef(back, 0, 0.5);
    EXPECT_NE(back->dwOptions & CLayer::FLOPT_XCOEF, 0);
    // The flag is cleared by hand, so it would come back if setting the same value did any work.
    back->dwOptions &= ~CLayer::FLOPT_XCOEF;
    f.lyr->setLayerCoef(back, 0, 0.5);
    EXPECT_EQ(back->dwOptions & CLayer::FLOPT_XCOEF, 0) << "the same value again changes nothing";
    // 1.0 is the neutral coefficient: it is stored, but must not raise the flag.
    f.lyr->setLayerCoef(back, 0, 1.0);
    EXPECT_EQ(back->xCoef, 1.0);
    EXPECT_EQ(back->dwOptions & CLayer::FLOPT_XCOEF, 0);
    f.run()->rh3Scrolling = 0;
    f.game->act(2);
    // 0.1 has no exact binary form, and its float and double versions differ. Comparing with 0.1f
    // exactly shows that the value went through single precision; 0.5 below is exact in both.
    EXPECT_EQ(back->xCoef, static_cast<double>(0.1f));
    EXPECT_NE(back->dwOptions & CLayer::FLOPT_XCOEF, 0);
    EXPECT_EQ(f.run()->rh3Scrolling, 0) << "no redraw asked for";
    CValue v = f.game->value(0, 0, 1);
    EXPECT_EQ(v.getType(), CValue::TYPE_DOUBLE);
    EXPECT_EQ(v.getDouble(), static_cast<double>(0.1f));
    f.game->act(3);
    EXPECT_EQ(f.game->value(1, 0, 1).getDouble(), 0.5);
    EXPECT_NE(f.run()->layerAt(1)->dwOptions & CLayer::FLOPT_YCOEF, 0);
}

TEST(CRunLayer, LayerLookups) {
    LayerFrame f({{"A"}});
    // Layer numbers start at 1 so that 0 can mean not found. layerByNumber turns that 0 into null,
    // so the two can be chained without a check between them.
    EXPECT_EQ(f.lyr->FindLayerByName(u"bAcK"), 1);
    EXPECT_EQ(f.lyr->FindLayerByName(u"Front"), 2);
    EXPECT_EQ(f.lyr->FindLayerByName(u""), 0) << "the unnamed layer is never found";
    EXPECT_EQ(f.lyr->FindLayerByName(u"Nowhere"), 0);
    EXPECT_EQ(f.lyr->layerByNumber(0), nullptr);
    EXPECT_EQ(f.lyr->layerByNumber(4), nullptr);
    EXPECT_EQ(f.lyr->layerByNumber(3), f.run()->layerAt(2));
}

}  // namespace

namespace {

// The lookup by fixed value goes straight to the slot its low half names;
// it answers what a walk of the object table in slot order answers.
TEST(CRunLayer, FixedValueLookupAnswersAsAWalkOfTheTable) {
    LayerFrame f({{"A"}, {"B", 0, 0, 0, 0, true, 3}, {"C"}});
    CRun* rh = f.run();
    // B1's slot becomes empty, as after a destruction.
    CObject* b1 = f.obj("B", 1);
    // The fixed value is read before the object is destroyed, as the pointer must not be used
    // afterwards.
    const int32_t gone = b1->fixedValue();
    rh->f_KillObject(b1->hoNumber, false);
    ASSERT_EQ(rh->objectAt(gone & 0xFFFF), nullptr);
    // The reference answer: the first object in slot order with this fixed value, or null. It
    // takes no shortcut through the slot number.
    auto walk = [&](int32_t fv) {
        CObject* found = nullptr;
        rh->forEachObject([&](CObject* o) {
            if (found == nullptr && o->fixedValue() == fv) found = o;
        });
        return found;
    };
    // These values have low halves that name an emptied slot, slot 1 under an unused id, slot
    // 65535, and slot 0 under a negative number. Zero is left out because it stands for the stored
    // object and is checked separately at the end.
    std::vector<int32_t> fvs = {gone, 0x7FFF0001, -1, 0x00010000 | 0xFFFF, static_cast<int32_t>(0x80000000)};
    rh->forEachObject([&](CObject* o) {
        // The low 16 bits are the slot and the upper half is the creation id. Adding 0x10000
        // therefore keeps the slot and changes the id, so a lookup that compared the slot alone
        // would wrongly find the present object.
        fvs.push_back(o->fixedValue());
        // The same slot with another creation id: an object that is gone.
        fvs.push_back(o->fixedValue() + 0x10000);
    });
    for (int32_t fv : fvs) EXPECT_EQ(f.lyr->lyrGetROfromFV(fv), walk(fv)) << "fixed value " << fv;
    f.lyr->holdFValue = f.fv("C");
    EXPECT_EQ(f.lyr->lyrGetROfromFV(0), f.obj("C"));
}

}  // namespace

}  // namespace extensions_CRunLayer_test
