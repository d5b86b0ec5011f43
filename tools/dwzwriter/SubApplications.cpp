/*
 * Builds a sub-application's object info from the plain one plus its playback data, and forwards
 * its conditions, actions and expressions to the general builders with the kind filled in.
 */
#include "dwzwriter/SubApplications.h"

#include <utility>

#include "dwzwriter/Format.h"
#include "dwzwriter/Objects.h"

namespace dwzw {

ObjectInfo objectInfo(const SubApplication& s) {
    ObjectInfo oi = objectInfo(Plain{
        .handle = s.handle, .type = kind::subApplication, .name = s.name, .oeFlags = s.oeFlags, .visible = s.visible});
    oi.common->pxe = PXEDef{s.width, s.height, s.version, s.startFrame, s.options};
    return oi;
}

// The object comes before the number here, the reverse of condition().
Event subAppCondition(int16_t oi, int16_t num) { return condition(kind::subApplication, num, oi); }

Event subAppAction(int16_t oi, int16_t num, std::vector<Param> params) {
    return action(kind::subApplication, num, oi, std::move(params));
}

Token subAppExpression(int16_t oi, int16_t num) { return object(kind::subApplication, num, oi); }

}  // namespace dwzw
