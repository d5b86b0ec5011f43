/*
 * Turns an EditBoxDef into an edit box's private data block, wraps that block in an object info,
 * and numbers its events and expressions through the shared extension helpers. The kind answered
 * by addEditBoxExtension is the type the other calls take. The block is encoded at once in the
 * application's string mode, so a.unicode must be set before an object is added.
 */
#include "dwzwriter/EditBoxObject.h"

#include "dwzwriter/ByteWriter.h"
#include "dwzwriter/ExtensionObjects.h"

namespace dwzw {

namespace {
void le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

// The length depends on the mode alone: 170 bytes with 8-bit strings, 252 with 16-bit ones.
std::vector<uint8_t> editBoxData(const EditBoxDef& d, bool unicode) {
    std::vector<uint8_t> out;
    le(out, static_cast<uint16_t>(d.width), 2);
    le(out, static_cast<uint16_t>(d.height), 2);
    // The logical font: 32-bit fields with 16-bit strings, else 16-bit ones.
    const int field = unicode ? 4 : 2;
    // Negative as in a Windows LOGFONT, where that asks for character height instead of cell
    // height: 12 is stored as 0xFFF4 in a 16-bit field.
    le(out, static_cast<uint32_t>(-d.fontHeight), field);
    out.insert(out.end(), static_cast<size_t>(3 * field), 0);  // width, escapement, orientation
    le(out, static_cast<uint32_t>(d.fontWeight), field);
    out.insert(out.end(), 8, 0);  // italic, underline, strike-out, and the rest
    // The face name fills exactly 32 units: shorter names are padded with zeros, longer ones cut.
    for (size_t i = 0; i < 32; i++)
        le(out, i < d.faceName.size() ? static_cast<uint8_t>(d.faceName[i]) : 0, unicode ? 2 : 1);
    out.insert(out.end(), 64, 0);
    for (uint32_t c : {d.textColor, d.backColor}) le(out, c & 0xFFFFFF, 4);
    out.insert(out.end(), unicode ? 80 : 40, 0);
    le(out, static_cast<uint32_t>(d.flags), 4);
    return out;
}

int16_t addEditBoxExtension(Application& a) {
    return static_cast<int16_t>(kind::firstExtension + a.addExtension({.name = "qxedit.mfx"}));
}

int16_t addEditBoxObject(Application& a, int16_t type, const EditBoxDef& d) {
    ObjectInfo oi;
    oi.handle = -1;
    oi.type = type;
    oi.name = d.name;
    ObjectCommonDef oc;
    oc.oeFlags = oe::sprite;  // drawn in the frame's order
    oc.flags2 = (d.flags & 0x100) != 0 ? 0 : flags2::visibleAtStart;
    oc.identifier = 0x54494445;  // "EDIT"
    oc.extension = ExtensionDataDef{.data = editBoxData(d, a.unicode)};
    oi.common = oc;
    return a.add(oi);
}

Event editBoxAction(int16_t type, int16_t oi, int n, std::vector<Param> params) {
    return extensionAction(type, oi, n, std::move(params));
}

Event editBoxCondition(int16_t type, int16_t oi, int n) { return extensionCondition(type, oi, n); }

std::vector<Token> editBoxExpression(int16_t type, int16_t oi, int n) { return extensionCall(type, oi, n); }

Param editBoxFileName(const std::string& name, bool unicode) {
    std::vector<uint8_t> d = encodeText(name, unicode);
    d.insert(d.end(), unicode ? 2 : 1, 0);
    return rawParam(40, d);
}

}  // namespace dwzw
