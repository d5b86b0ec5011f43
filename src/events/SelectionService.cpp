// The selection operations that the frame's service offers to extensions.
#include <cstddef>

#include "events/CEventProgram.h"
#include "events/ObjectSelection.h"
#include "events/SelectionChain.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {

// The table keeps ownership. Null stands for a missing run or an index outside the table, and the
// callers then leave everything as it is.
CObjInfo* oilAt(const CRun* run, int index) {
    if (run == nullptr || index < 0 || static_cast<size_t>(index) >= run->rhOiList.size()) return nullptr;
    return run->rhOiList[static_cast<size_t>(index)].get();
}

// Object infos of a qualifier, by their indexes.
template <typename Visit>
void forEachQualified(const CEventProgram* ev, int qualifier, Visit&& visit) {
    if (ev == nullptr || qualifier < 0 || static_cast<size_t>(qualifier) >= ev->qualToOiList.size()) return;
    const CQualToOiList* q = ev->qualToOiList[static_cast<size_t>(qualifier)].get();
    // The list holds pairs whose second entry is the object-info index: with nQoi 4 the entries at
    // 1 and 3 are visited. An unpaired last entry is skipped.
    for (int i = 0; i + 1 < q->nQoi && static_cast<size_t>(i + 1) < q->qoiList.size(); i += 2)
        visit(q->qoiList[static_cast<size_t>(i + 1)]);
}

// A selection chain started for the running event, when there is one.
class Chain : public SelectionChain {
public:
    // Construction alone empties the selection and stamps it with the running event's count, which
    // is what marks it as current; without a program the old stamp stays.
    Chain(CObjInfo* oil, const CEventProgram* ev)
        : SelectionChain(oil, ev != nullptr ? ev->rh2EventCount : oil->oilEventCount) {}
};
}  // namespace

CEventProgram* ObjectSelection::eventProgram() const { return run != nullptr ? run->rhEvtProg : nullptr; }

void ObjectSelection::selectAll(int index) {
    CObjInfo* oil = oilAt(run, index);
    if (oil == nullptr) return;
    Chain chain(oil, eventProgram());
    // The walk follows hoNumNext while append writes hoNextSelected, so building the chain does
    // not disturb it.
    for (CObject* o = run->objectAt(oil->oilObject); o != nullptr; o = run->objectAt(o->hoNumNext)) chain.append(o);
}

void ObjectSelection::selectNone(int index) {
    // The temporary does the whole job in its constructor, as nothing is appended.
    if (CObjInfo* oil = oilAt(run, index)) Chain(oil, eventProgram());
}

void ObjectSelection::selectOneObject(CObject* object) {
    if (object == nullptr || object->hoOiList == nullptr) return;
    Chain chain(object->hoOiList, eventProgram());
    chain.append(object);
}

void ObjectSelection::selectObjects(int index, CObject* const* objects, int count) {
    CObjInfo* oil = oilAt(run, index);
    if (oil == nullptr || objects == nullptr || count <= 0) return;
    Chain chain(oil, eventProgram());
    // Null entries are skipped, and a list of nothing else leaves the selection empty. An object
    // has a single hoNextSelected link, so the list must name it only once.
    for (int i = 0; i < count; i++)
        if (objects[i] != nullptr) chain.append(objects[i]);
}

bool ObjectSelection::filterObjects(void* param, int16_t oiList, bool negate, FilterFunction filter) {
    // 0x8003 arrives as -32765; the masks still find the qualifier bit and the number 3.
    const int low = oiList & 0x7FFF;
    const bool kept = (oiList & 0x8000) != 0 ? filterQualifierObjects(param, low, negate, filter)
                                             : filterNonQualifierObjects(param, low, negate, filter);
    return kept != negate;
}

bool ObjectSelection::filterQualifierObjects(void* param, int qualifier, bool negate, FilterFunction filter) {
    bool kept = false;
    forEachQualified(eventProgram(), qualifier, [&](int index) {
        // The filter runs before kept is touched, so the remaining object infos are filtered even
        // after one has kept an object.
        if (filterNonQualifierObjects(param, index, negate, filter)) kept = true;
    });
    return kept;
}

bool ObjectSelection::filterNonQualifierObjects(void* param, int index, bool negate, FilterFunction filter) {
    CObjInfo* oil = oilAt(run, index);
    CEventProgram* ev = eventProgram();
    if (oil == nullptr || filter == nullptr) return false;
    // selectAll also stamps the current count, so a second filter in the same event narrows what
    // this one leaves.
    if (ev == nullptr || oil->oilEventCount != ev->rh2EventCount) selectAll(index);
    if (oil->oilNumOfSelected <= 0) return false;
    if (oil->oilListSelected < 0) {
        Chain empty(oil, ev);
        return false;
    }
    // Read before the chain starts, because its constructor sets oilListSelected to -1.
    const int first = oil->oilListSelected;
    Chain chain(oil, ev);
    for (CObject* o = run->objectAt(first); o != nullptr;) {
        // Taken before append, which sets the object's link to -1 and would end the walk at the
        // first object kept.
        CObject* next = run->objectAt(o->hoNextSelected);
        if ((filter(param, o) != 0) != negate) chain.append(o);
        o = next;
    }
    return oil->oilNumOfSelected > 0;
}

// Counts the selections as they stand, without first selecting a stale object info whole as the
// filters do.
int ObjectSelection::getNumberOfSelected(int16_t oiList) const {
    if ((oiList & 0x8000) == 0) {
        const CObjInfo* oil = oilAt(run, oiList);
        return oil != nullptr ? oil->oilNumOfSelected : 0;
    }
    int count = 0;
    forEachQualified(eventProgram(), oiList & 0x7FFF, [&](int index) {
        if (const CObjInfo* oil = oilAt(run, index)) count += oil->oilNumOfSelected;
    });
    return count;
}
