/*
 * Registers the layer extension with an application, adds object infos of its kind, and passes its
 * actions, conditions and expressions on to the general extension builders, which receive the
 * object's own routine numbers.
 */
#include "dwzwriter/LayerObject.h"

#include "dwzwriter/ExtensionObjects.h"

namespace dwzw {

int16_t addLayerExtension(Application& a) {
    // The first extension, with handle 0, gives kind 32; callers pass this kind to the functions
    // below.
    return static_cast<int16_t>(kind::firstExtension + a.addExtension({.name = "Layer.mfx"}));
}

int16_t addLayerObject(Application& a, int16_t type, const std::string& name) {
    ObjectInfo oi;
    oi.handle = -1;
    oi.type = type;
    oi.name = name;
    ObjectCommonDef oc;
    oc.identifier = 0x4C415952;  // "LAYR"
    oi.common = oc;
    return a.add(oi);
}

Event layerAction(int16_t type, int16_t oi, int n, std::vector<Param> params) {
    return extensionAction(type, oi, n, std::move(params));
}

Event layerCondition(int16_t type, int16_t oi, int n, std::vector<Param> params) {
    return extensionCondition(type, oi, n, std::move(params), false);
}

std::vector<Token> layerExpression(int16_t type, int16_t oi, int n, const std::vector<std::vector<Token>>& args) {
    return extensionCall(type, oi, n, args);
}

}  // namespace dwzw
