#include "dwzwriter/LayerObject.h"

namespace dwzw {

int16_t addLayerExtension(Application& a) {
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
    return action(type, static_cast<int16_t>(80 + n), oi, std::move(params));
}

Event layerCondition(int16_t type, int16_t oi, int n, std::vector<Param> params) {
    return condition(type, static_cast<int16_t>(-81 - n), oi, std::move(params));
}

std::vector<Token> layerExpression(int16_t type, int16_t oi, int n, const std::vector<std::vector<Token>>& args) {
    std::vector<Token> t = {object(type, static_cast<int16_t>(80 + n), oi)};
    for (size_t i = 0; i < args.size(); i++) {
        if (i > 0) t.push_back(comma());
        t.insert(t.end(), args[i].begin(), args[i].end());
    }
    if (!args.empty()) t.push_back(close());
    return t;
}

}  // namespace dwzw
