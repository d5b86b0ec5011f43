/*
 * Describes a fast loop as text and keeps for-each objects as slot and creation numbers, so that a
 * lookup returns null when the slot is empty or holds another object.
 */
#include "events/CLoop.h"

#include <cstddef>

#include "runtime/CObject.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

std::string CLoop::description() const { return "Loop['" + toUtf8(name) + "':" + std::to_string(index) + "]"; }

void tagForEach::add(const CObject* object) { objects.push_back(Entry{object->hoNumber, object->hoCreationId}); }

CObject* tagForEach::objectAt(const CRun* rhPtr, int32_t i) const {
    if (i < 0 || i >= count()) return nullptr;
    const Entry& e = objects[static_cast<size_t>(i)];
    CObject* o = rhPtr->objectAt(e.number);
    return o != nullptr && o->hoCreationId == e.creationId ? o : nullptr;
}
