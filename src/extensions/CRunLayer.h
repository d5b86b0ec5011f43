#pragma once
// The layer object ("Layer"): the drawing order of the objects inside a
// frame layer, and the frame's layers themselves (offsets, visibility,
// scroll coefficients), addressed by number from 1 or by name.
//
// Objects are named by fixed value; a fixed value of 0 stands for the one
// stored with action 3 (holdFValue). A fixed value, layer number or name
// that names nothing makes an action do nothing, a condition false and an
// expression 0 ("" for a layer's name); nothing is logged.
#include <cstdint>
#include <string>
#include <vector>

#include "extensions/CRunExtension.h"

class CLayer;
class CObjInfo;
class CObject;
class CSprite;
class CSpriteGen;
struct eventParam;

// One sprite of the stretch being sorted, with its keys.
struct CSortData {
    CSprite* indexSprite = nullptr;
    int sprX = 0, sprY = 0, sprAlt = 0;
    int cmpFlag = 0;
};

class CRunLayer : public CRunExtension {
public:
    int getNumberOfConditions() override { return 12; }
    bool createRunObject(CFile* file, CCreateObjectInfo* cob, int version) override;
    bool condition(int num, CCndExtension* cnd) override;
    void action(int num, CActExtension* act) override;
    CValue* expression(int num) override;

    // ---- Lookups ----
    // The object of a fixed value (0: holdFValue), or null.
    CObject* lyrGetROfromFV(int32_t fv) const;
    // Its sprite, or null.
    CSprite* lyrGetSprite(int32_t fv) const;
    // The head of the kind's selection in the current event, else its
    // first object; 0 when there is none.
    int32_t lyrGetFVfromOIL(const CObjInfo* oil) const;
    // The layer's number from 1; 0 for an empty name or none of that name.
    int FindLayerByName(const std::u16string& name) const;
    // Layer n from 1, or null.
    CLayer* layerByNumber(int n) const;
    // The live sprites at the back and the front of the current layer.
    CSprite* backMostSprite() const;
    CSprite* frontMostSprite() const;

    // ---- Layers ----
    // Either position may be left as it is.
    void setLayerPosition(CLayer* layer, bool setX, int x, bool setY, int y);
    void showLayer(CLayer* layer);
    void hideLayer(CLayer* layer);
    // Which coefficient: 0 X, 1 Y.
    void setLayerCoef(CLayer* layer, int which, double c);
    static bool isLayerVisible(const CLayer* layer);

    // ---- Drawing order (fixed values) ----
    void lyrSwapSpr(CSprite* a, CSprite* b);
    bool lyrSwapThem(CSprite* a, CSprite* b, bool mark);
    void actBackOneRout(int32_t fv);
    void actForwardOneRout(int32_t fv);
    void actSwapRout(int32_t fv1, int32_t fv2);
    void actBringFrontRout(int32_t fv);
    void actSendBackRout(int32_t fv);
    void actBackNRout(int32_t fv, int n);
    void actForwardNRout(int32_t fv, int n);
    void actMoveAboveRout(int32_t fv1, int32_t fv2);
    void actMoveBelowRout(int32_t fv1, int32_t fv2);
    void actMoveToNRout(int32_t fv, int n);
    void actReverse();
    // Order codes: 0 X greatest at the back, 1 X greatest in front, 2 and 3
    // the same by Y, 4 and 5 by alterable value alt (default def).
    void lyrSortBy(int cmpFlag, int def, int alt);

    // ---- Order conditions ----
    bool cndAtBackRout(int32_t fv) const;
    bool cndAtFrontRout(int32_t fv) const;
    bool cndAboveRout(int32_t fv1, int32_t fv2) const;
    bool cndBelowRout(int32_t fv1, int32_t fv2) const;
    bool cndBetween(int32_t fv1, int32_t fv2, int32_t fv3) const;
    bool doCondition(int t, int32_t fv1, int32_t fv2) const;
    // Keeps in P1's selection the objects passing test t (against at least
    // one object of P2 when given); true when one passes.
    bool lyrProcessCondition(eventParam* p1, eventParam* p2, int t);
    bool cndBetweenObj(eventParam* p1, eventParam* p2, eventParam* p3);

    // ---- Order expressions ----
    int32_t expGetFVByName(const std::u16string& name) const;
    int expGetNumLevels() const;
    int expGetLevel(int32_t fv) const;
    int32_t expGetLevelFV(int n) const;
    std::u16string lyrGetList(int start, int count) const;

    int32_t holdFValue = 0;
    int wCurrentLayer = 0;

private:
    CSpriteGen* sprites() const;
    int32_t fvOrHeld(int32_t fv) const { return fv == 0 ? holdFValue : fv; }
    int16_t currentSortLayer() const { return static_cast<int16_t>(2 * wCurrentLayer + 1); }
    void markChanged(CSprite* s) const;
    CObjInfo* lyrGetOILfromEVP(eventParam* p) const;
    CObject* lyrGetROfromEVP(CObjInfo* oil) const;
    void lyrResetEventList(CObjInfo* oil) const;
    bool isSelectedNow(const CObjInfo* oil) const;
    int32_t objectParamFV(CActExtension* act, int n) const;
    void layerAction(int num, CActExtension* act);

    // Kept from sort to sort: a layer sorted every loop allocates nothing
    // once it is in order.
    std::vector<CSortData> sortRecords;
};
