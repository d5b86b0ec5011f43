#pragma once
// The base of every object of a running frame: the header that the whole
// runtime reads and writes, and the parts made from the definition's option
// flags. Positions are kept in layer coordinates; the accessors speak frame
// coordinates. An object whose layer index names no layer of the frame is
// treated as on a plain layer (coefficients 1, no offset).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "application/ObjectKinds.h"
#include "graphics/IDrawable.h"
#include "services/CRect.h"
#include "services/CVector.h"
#include "services/PoolAllocated.h"

class CObject;
class CRun;
class CObjInfo;
class CObjectCommon;
class CRCom;
class CRMvt;
class CRAni;
class CRSpr;
class CRVal;
class CMask;
struct CCreateObjectInfo;

// hoOEFlags bits: the definition's ocOEFlags (application/ObjectKinds.h).

// hoFlags bits.
enum : int16_t {
    HOF_DESTROYED = 0x1,
    HOF_TRUEEVENT = 0x2,
    HOF_REALSPRITE = 0x4,
    HOF_FADEIN = 0x8,
    HOF_FADEOUT = 0x10,
    HOF_OWNERDRAW = 0x20,
    HOF_HIDDEN = 0x2000,
};

// A field of an object's box or layer. A change tells the object grid, so
// that collision tests find the object where it now is; reads are plain.
class BoxField {
public:
    BoxField(CObject* owner, int32_t v = 0)
        : value(v),
          ownerOffset(
              static_cast<int32_t>(reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(owner))) {}
    BoxField(const BoxField&) = delete;
    operator int32_t() const { return value; }
    BoxField& operator=(const BoxField& other) { return *this = other.value; }
    BoxField& operator=(int32_t v) {
        if (v != value) {
            value = v;
            changed();
        }
        return *this;
    }
    BoxField& operator+=(int32_t d) { return *this = value + d; }
    BoxField& operator-=(int32_t d) { return *this = value - d; }
    BoxField& operator++() { return *this = value + 1; }
    BoxField& operator--() { return *this = value - 1; }
    int32_t operator++(int) {
        int32_t old = value;
        *this = value + 1;
        return old;
    }
    int32_t operator--(int) {
        int32_t old = value;
        *this = value - 1;
        return old;
    }

private:
    inline void changed();
    int32_t value;
    // From the owning object to this field.
    int32_t ownerOffset;
};

// The object grid's record of one object (runtime/ObjectGrid.h).
struct GridEntry {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the cells it is filed in
    int32_t layer = 0;                       // the layer it is filed under
    uint64_t serial = 0;                     // chain order: newer is greater
    uint32_t stamp = 0;                      // the last test that met it
    int16_t oil = -1;                        // -1: not filed
    bool large = false;                      // kept apart, not in cells
    bool dirty = false;                      // changed since it was filed
};

class CObject : public IDrawable, public PoolAllocated<CObject> {
public:
    CObject();
    ~CObject() override;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    void setScale(float scaleX, float scaleY, bool flag);
    void setBoundingBoxFromWidth(int width, int height, int xSpot, int ySpot);
    int32_t fixedValue() const;
    int getX() const;
    int getY() const;
    Vec2i getPosition() const;
    int getWidth() const { return hoImgWidth; }
    int getHeight() const { return hoImgHeight; }
    void setX(int x);
    void setY(int y);
    void setWidth(int width);
    void setHeight(int height);
    void generateEvent(int n, int param);
    void pushEvent(int n, int param);
    void pause();
    void resume();
    void redisplay();
    void redraw();
    void destroy();
    void setPosition(int x, int y);
    void setLayer(int layer);
    // Null when the fixed value names no live object.
    CObject* getObjectFromFixed(int32_t fixed) const;
    bool isOfType(int16_t n) const;

    // What the kinds override.
    virtual void initObject(CObjectCommon* oc, CCreateObjectInfo* cob) {}
    virtual void runtimeIsReady() {}
    virtual void handle() {}
    virtual void modif() {}
    virtual void display() {}
    // True when something else still holds the object.
    virtual bool kill(bool fast) { return false; }
    virtual void getZoneInfos() {}
    virtual void saveBack() {}
    virtual void restoreBack() {}
    virtual void killBack() {}
    virtual void draw(CRenderer* renderer) {}
    virtual CMask* getCollisionMask(int flags) { return nullptr; }
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override {}
    void spriteKill(CSprite* sprite) override {}
    CMask* spriteGetMask() override { return nullptr; }
    virtual std::string description() const;

private:
    void gridMoved();

public:
    // Fields are grouped by size so that no padding lies between them: the
    // loop reads every object, and the smaller the object the less it reads.
    CRun* hoAdRunHeader = nullptr;
    int16_t hoNumber = 0;
    int16_t hoNextSelected = 0;
    int16_t hoHFII = -1;
    int16_t hoOi = 0;
    int16_t hoNumPrev = 0;
    int16_t hoNumNext = 0;
    int16_t hoType = 0;
    int16_t hoCreationId = 0;
    CObjInfo* hoOiList = nullptr;
    const uint32_t* hoEvents = nullptr;
    // Contacts reported in the loop hoNoRepeatLoop (base) and the loop before
    // it (prev); CRun::noRepeatLists brings them up to the current loop.
    std::unique_ptr<std::vector<int32_t>> hoPrevNoRepeat;
    std::unique_ptr<std::vector<int32_t>> hoBaseNoRepeat;
    int hoNoRepeatLoop = 0;
    int32_t hoMark1 = 0;
    int32_t hoMark2 = 0;
    int32_t hoEventNumber = 0;
    const std::u16string* hoMT_NodeName = nullptr;
    CObjectCommon* hoCommon = nullptr;
    int32_t hoCalculX = 0;
    BoxField hoX{this};
    int32_t hoCalculY = 0;
    BoxField hoY{this};
    BoxField hoImgXSpot{this};
    BoxField hoImgYSpot{this};
    BoxField hoImgWidth{this};
    BoxField hoImgHeight{this};
    CRect hoRect;
    int32_t hoOEFlags = 0;
    int16_t hoFlags = 0;
    uint8_t hoSelectedInOR = 0;
    bool hoCallRoutine = false;
    int32_t hoOffsetValue = 0;
    BoxField hoLayer{this};
    int16_t hoLimitFlags = 0;
    int16_t hoNextQuickDisplay = static_cast<int16_t>(0x8000);  // none
    int16_t hoPreviousQuickDisplay = static_cast<int16_t>(0x8000);
    int32_t hoCurrentParam = 0;
    int32_t hoIdentifier = 0;
    std::vector<int32_t> replacedColors;
    float controlScaleX = 1.0f;
    float controlScaleY = 1.0f;

    GridEntry hoGrid;

    // Tells the grid once that the box changed since the object was filed.
    void boxChanged() {
        if (hoGrid.oil >= 0 && !hoGrid.dirty) gridMoved();
    }

    std::unique_ptr<CRCom> roc;
    std::unique_ptr<CRMvt> rom;
    std::unique_ptr<CRAni> roa;
    std::unique_ptr<CRVal> rov;
    std::unique_ptr<CRSpr> ros;
};

inline void BoxField::changed() {
    reinterpret_cast<CObject*>(reinterpret_cast<char*>(this) - ownerOffset)->boxChanged();
}

// The animated object: drawn by the sprite manager from its image.
class CActive : public CObject {
public:
    void handle() override;
    void modif() override;
};
