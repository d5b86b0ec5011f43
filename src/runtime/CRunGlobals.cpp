// Global objects: at the end of a frame the run header saves the data of the
// instances of every global object info in the application; when the next
// frame has made its objects, the instances of an object info of the same
// name and type get it back, newest instance with newest record.
#include "application/CRunApp.h"
#include "application/CSaveGlobal.h"
#include "runtime/CCounter.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"
#include "runtime/CText.h"
#include "services/Strings.h"

namespace {

constexpr int16_t OIF_GLOBAL = 0x4;

// An object info without instances has nothing to save or to fill, so a negative oilObject rules
// it out.
bool takesPart(const CObjInfo& oil) {
    return oil.oilObject >= 0 && oil.oilOi != 0x7FFF && (oil.oilOIFlags & OIF_GLOBAL) != 0;
}

// The type is part of the key so that objects of one name but different types stay apart: "Score"
// with type 7 gives "Score::7". A missing name counts as an empty one.
std::u16string globalKey(const CObjInfo& oil) {
    return oil.oilName.value_or(std::u16string()) + u"::" + u16(std::to_string(oil.oilType));
}

CSaveGlobal* findSaved(CSaveGlobalList& list, const std::u16string& key) {
    for (auto& g : list)
        if (g->name == key) return g.get();
    return nullptr;
}

// hoType chooses the record's class, and loadObject must choose the same way. Null means that the
// object has no values to save.
std::unique_ptr<CSaveGlobalRecord> saveObject(CObject* o) {
    if (o->hoType == OBJ_COUNTER) {
        auto* c = static_cast<CCounter*>(o);
        auto r = std::make_unique<CSaveGlobalCounter>();
        r->pValue = c->rsValue;
        r->rsMini = c->rsMini;
        r->rsMaxi = c->rsMaxi;
        r->rsMiniDouble = c->rsMiniDouble;
        r->rsMaxiDouble = c->rsMaxiDouble;
        return r;
    }
    if (o->hoType == OBJ_TEXT) {
        auto* t = static_cast<CText*>(o);
        auto r = std::make_unique<CSaveGlobalText>();
        r->pString = t->rsTextBuffer;
        r->rsMini = t->rsMini;
        return r;
    }
    if (!o->rov) return nullptr;
    auto r = std::make_unique<CSaveGlobalValues>();
    r->flags = o->rov->rvValueFlags;
    r->rvNumberOfValues = static_cast<int32_t>(o->rov->rvValues.size());
    for (const CValue& v : o->rov->rvValues) r->pValues.emplace_back(v);
    // The record's own size sets the count here, so rvStrings must hold at least as many strings.
    for (size_t i = 0; i < r->pStrings.size(); i++) r->pStrings[i] = o->rov->rvStrings[i];
    return r;
}

// The casts check that the record fits the object; when it doesn't, the object keeps its initial
// state.
void loadObject(CObject* o, const CSaveGlobalRecord* record) {
    if (o->hoType == OBJ_COUNTER) {
        auto* r = dynamic_cast<const CSaveGlobalCounter*>(record);
        if (r == nullptr) return;
        auto* c = static_cast<CCounter*>(o);
        c->rsValue = r->pValue;
        c->rsMini = r->rsMini;
        c->rsMaxi = r->rsMaxi;
        c->rsMiniDouble = r->rsMiniDouble;
        c->rsMaxiDouble = r->rsMaxiDouble;
        // Its box was made for the initial value: made again at the first loop.
        if (c->roc) c->roc->rcChanged = true;
        return;
    }
    if (o->hoType == OBJ_TEXT) {
        auto* r = dynamic_cast<const CSaveGlobalText*>(record);
        if (r == nullptr) return;
        auto* t = static_cast<CText*>(o);
        t->rsTextBuffer = r->pString;
        t->rsMini = r->rsMini;
        return;
    }
    auto* r = dynamic_cast<const CSaveGlobalValues*>(record);
    if (r == nullptr || !o->rov) return;
    CRVal& v = *o->rov;
    v.rvValueFlags = r->flags;
    // The object takes the saved number of values: with 3 of its own and 5 saved, two zeros are
    // added before the loop below fills them in.
    if (r->rvNumberOfValues >= 0 && static_cast<size_t>(r->rvNumberOfValues) != v.rvValues.size()) {
        v.rvValues.resize(static_cast<size_t>(r->rvNumberOfValues), CValue(0));
        v.rvNumberOfValues = r->rvNumberOfValues;
    }
    for (size_t i = 0; i < r->pValues.size() && i < v.rvValues.size(); i++)
        if (r->pValues[i]) v.rvValues[i].forceValue(*r->pValues[i]);
    // An empty entry leaves the object's own string in place.
    for (size_t i = 0; i < r->pStrings.size(); i++)
        if (r->pStrings[i]) v.rvStrings[i] = *r->pStrings[i];
}

}  // namespace

void CRun::saveGlobalObjectsData() {
    for (const auto& oilPtr : rhOiList) {
        if (!oilPtr || !takesPart(*oilPtr)) continue;
        const CObjInfo& oil = *oilPtr;
        CObject* first = objectAt(oil.oilObject);
        if (first == nullptr) continue;
        // Passed over before the list is touched, so an entry already saved under this key
        // survives.
        if (oil.oilType != OBJ_COUNTER && oil.oilType != OBJ_TEXT && !first->rov) continue;
        std::u16string key = globalKey(oil);
        if (!rhApp->adGO) rhApp->adGO = std::make_unique<CSaveGlobalList>();
        CSaveGlobal* saved = findSaved(*rhApp->adGO, key);
        if (saved != nullptr) {
            // A new save replaces the former records instead of adding to them, or instances of an
            // earlier frame would come back too.
            saved->objects.clear();
        } else {
            rhApp->adGO->push_back(std::make_unique<CSaveGlobal>());
            saved = rhApp->adGO->back().get();
            saved->name = key;
        }
        // Records follow the hoNumNext chain, and loadGlobalObjectsData relies on that order
        // because a record doesn't name its instance.
        for (CObject* o = first; o != nullptr; o = o->hoNumNext >= 0 ? objectAt(o->hoNumNext) : nullptr)
            if (auto record = saveObject(o)) saved->objects.push_back(std::move(record));
    }
}

// Must run once the frame's objects exist, since it fills instances and creates none. The saved
// list is only read, so it stays available to later frames.
void CRun::loadGlobalObjectsData() {
    if (!rhApp->adGO) return;
    for (const auto& oilPtr : rhOiList) {
        if (!oilPtr || !takesPart(*oilPtr)) continue;
        const CSaveGlobal* saved = findSaved(*rhApp->adGO, globalKey(*oilPtr));
        if (saved == nullptr) continue;
        CObject* o = objectAt(oilPtr->oilObject);
        // Both sequences advance together and the shorter one ends the loop: with 3 records and 2
        // instances the third record is unused, while surplus instances keep their initial data.
        for (size_t i = 0; o != nullptr && i < saved->objects.size(); i++) {
            loadObject(o, saved->objects[i].get());
            o = o->hoNumNext >= 0 ? objectAt(o->hoNumNext) : nullptr;
        }
    }
}
