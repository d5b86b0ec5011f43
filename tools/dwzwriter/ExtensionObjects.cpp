/*
 * Builds object infos for extension objects, packing their definition data by hand with the low
 * byte first, and numbers the actions, conditions and expressions of extensions. The three object
 * adders differ only in that data and in their flags, and share one helper that files the object.
 * Text is encoded when the object is added, so a.unicode must be set by then.
 */
#include "dwzwriter/ExtensionObjects.h"

#include <utility>

#include "dwzwriter/Routines.h"

namespace dwzw {

namespace {
void put16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The handle is the list's present size, so this relies on earlier objects not having taken that
// number; Application::write() throws when two share one. Empty data leaves the extension part
// unset instead of writing an empty one.
int16_t addExtensionObject(Application& a, int16_t type, const std::string& name, std::vector<uint8_t> data,
                           int32_t oeFlags = 0, int16_t objectFlags2 = 0) {
    ObjectInfo oi;
    oi.handle = static_cast<int16_t>(a.objectInfos.size());
    oi.type = type;
    oi.name = name;
    ObjectCommonDef oc;
    oc.oeFlags = oeFlags;
    oc.flags2 = objectFlags2;
    if (!data.empty()) oc.extension = ExtensionDataDef{.data = std::move(data)};
    oi.common = oc;
    return a.add(oi);
}
}  // namespace

int16_t addIniObject(Application& a, int16_t type, const std::string& name, const std::string& fileName,
                     int16_t flags) {
    std::vector<uint8_t> data;
    put16(data, flags);
    // Names in tests are ASCII: one unit a character in either mode.
    for (unsigned char c : fileName) {
        if (a.unicode)
            put16(data, c);
        else
            data.push_back(c);
    }
    if (a.unicode)
        put16(data, 0);
    else
        data.push_back(0);
    return addExtensionObject(a, type, name, std::move(data));
}

int16_t addWindowControl(Application& a, int16_t type, const std::string& name) {
    return addExtensionObject(a, type, name, {});
}

// The data takes 12 bytes plus 2 for each image handle: three images make 18.
int16_t addStencilMask(Application& a, int16_t type, const std::string& name, int16_t width, int16_t height,
                       int32_t mode, const std::vector<int16_t>& images) {
    std::vector<uint8_t> data;
    put16(data, width);
    put16(data, height);
    put32(data, mode);
    put32(data, static_cast<int32_t>(images.size()));
    for (int16_t h : images) put16(data, h);
    return addExtensionObject(a, type, name, std::move(data), oe::sprite, flags2::visibleAtStart);
}

Event extensionAction(int16_t type, int16_t oi, int n, std::vector<Param> params) {
    return action(type, static_cast<int16_t>(80 + n), oi, std::move(params));
}

// Numbers run downwards from -81, so n = 5 becomes -86.
Event extensionCondition(int16_t type, int16_t oi, int n, std::vector<Param> params, bool polled) {
    Event e = condition(type, static_cast<int16_t>(-81 - n), oi, std::move(params));
    if (polled) e.flags |= testedEveryLoop;
    return e;
}

// No opening parenthesis is written: the object's token starts the argument list, and close() ends
// it. Routine 6 with arguments 1 and 2 gives object 86, 1, comma, 2, close. Without arguments the
// object token stands alone, with no close.
std::vector<Token> extensionCall(int16_t type, int16_t oi, int n, std::vector<std::vector<Token>> args) {
    std::vector<Token> t = {object(type, static_cast<int16_t>(80 + n), oi)};
    for (size_t i = 0; i < args.size(); i++) {
        if (i > 0) t.push_back(comma());
        t.insert(t.end(), args[i].begin(), args[i].end());
    }
    if (!args.empty()) t.push_back(close());
    return t;
}

}  // namespace dwzw
