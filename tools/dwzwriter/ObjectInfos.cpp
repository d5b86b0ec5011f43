/*
 * Serialises object infos from the inside out: builders return byte blocks for movements,
 * animations, texts and counters, objectCommonBytes joins them, definitionBytes picks the kind of
 * definition, and objectInfoBytes wraps it in chunks for the bank. Blocks are built in writers of
 * their own, so their offsets do not depend on where they are appended later. Tables and sizes
 * that are not yet known are written as zeros and patched afterwards. The MovementDef constructors
 * reduce the typed movements to one shape that a single writer handles.
 */
#include "dwzwriter/ObjectInfos.h"

namespace dwzw {

namespace {
// Fills the fields common to the movement kinds. The constructors below delegate to it first, then
// set what is particular to their kind.
MovementDef started(int16_t type, const MoveStart& start) {
    MovementDef m;
    m.type = type;
    m.dirAtStart = start.dirs;
    m.moveAtStart = start.moving ? 1 : 0;
    m.control = start.control;
    m.opt = start.opt;
    return m;
}
}  // namespace

MovementDef::MovementDef(const Stationary& m) : MovementDef(started(move::stationary, m.start)) {}

MovementDef::MovementDef(const Mouse& m) : MovementDef(started(move::mouse, m.start)) {
    // The order is the file layout: movementKindBytes writes these values one after another
    // without knowing what they mean, so reordering them changes the record.
    shorts = {m.dx, m.fx, m.dy, m.fy, m.flags};
}

MovementDef::MovementDef(const Race& m) : MovementDef(started(move::race, m.start)) {
    shorts = {m.speed, m.acc, m.dec, m.rot, m.bounceMult, m.angles, m.okReverse};
}

MovementDef::MovementDef(const EightDirections& m) : MovementDef(started(move::eightDirections, m.start)) {
    shorts = {m.speed, m.acc, m.dec, m.bounceMult};
    // Kept apart from the shorts because it is a 32-bit value; it follows them, at byte 8 of this
    // kind's data.
    genericDir = m.dirs;
}

MovementDef::MovementDef(const Ball& m) : MovementDef(started(move::ball, m.start)) {
    shorts = {m.speed, m.bounce, m.angles, m.security, m.decelerate};
}

MovementDef::MovementDef(const Path& m) : MovementDef(started(move::path, m.start)) {
    minSpeed = m.minSpeed;
    maxSpeed = m.maxSpeed;
    loop = m.loop ? 1 : 0;
    repos = m.repos ? 1 : 0;
    reverse = m.reverse ? 1 : 0;
    steps = m.steps;
}

MovementDef::MovementDef(const Platform& m) : MovementDef(started(move::platform, m.start)) {
    shorts = {m.speed, m.acc, m.dec, m.jumpControl, m.gravity, m.jump};
}

MovementDef::MovementDef(const ExtensionMovement& m) : MovementDef(started(move::extension, m.start)) {
    moduleName = m.module;
    extensionId = m.id;
    extensionData = m.data;
}

namespace {

// Gives the part of a movement record that depends on its type, without the common 12-byte start
// that movementListBytes adds.
std::vector<uint8_t> movementKindBytes(const MovementDef& m, bool unicode) {
    ByteWriter w(unicode);
    switch (m.type) {
        case move::path:
            w.i16(static_cast<int16_t>(m.steps.size()));
            w.i16(m.minSpeed);
            w.i16(m.maxSpeed);
            w.u8(m.loop);
            w.u8(m.repos);
            w.u8(m.reverse);
            w.u8(0);
            for (const auto& s : m.steps) {
                size_t at = w.size();
                w.u8(0);
                w.u8(0);  // size, patched below
                w.u8(s.speed);
                w.u8(s.dir);
                w.i16(s.dx);
                w.i16(s.dy);
                w.i16(s.cosinus);
                w.i16(s.sinus);
                w.i16(s.length);
                w.i16(s.pause);
                w.str(s.name);
                w.zeros(s.padding);
                // The size counts from the step's first byte: 16 fixed bytes, the name and the
                // padding. A name of 4 stored bytes with 2 of padding gives 22. One byte holds it,
                // so a step must stay below 256 bytes.
                w.bytes()[at + 1] = static_cast<uint8_t>(w.size() - at);
            }
            break;
        case move::extension:
            w.zeros(14);
            w.raw(m.extensionData);
            break;
        default:
            // Types without a case of their own are written as their shorts alone, so a stationary
            // movement adds nothing.
            for (int16_t v : m.shorts) w.i16(v);
            if (m.type == move::eightDirections) w.i32(m.genericDir);
            break;
    }
    return w.bytes();
}

}  // namespace

std::vector<uint8_t> movementListBytes(const std::vector<MovementDef>& list, bool unicode) {
    ByteWriter w(unicode);
    w.i32(static_cast<int32_t>(list.size()));
    size_t entries = w.size();
    // Room for one 16-byte entry per movement, filled in as the records are placed. With two
    // movements the first record starts at 4 + 32 = 36.
    w.zeros(16 * list.size());
    for (size_t i = 0; i < list.size(); i++) {
        const MovementDef& m = list[i];
        std::vector<uint8_t> kind = movementKindBytes(m, unicode);
        size_t record = w.size();
        w.i16(m.control);
        w.i16(m.type);
        w.u8(m.moveAtStart);
        w.u8(m.opt);
        w.i16(0);
        w.i32(m.dirAtStart);
        w.raw(kind);
        // Stays 0 for built-in movements, which have no module name.
        int32_t nameOffset = 0;
        if (m.type == move::extension) {
            nameOffset = static_cast<int32_t>(w.size());
            w.str(m.moduleName);
        }
        size_t e = entries + 16 * i;
        w.patchI32(e, nameOffset);
        w.patchI32(e + 4, m.extensionId);
        // The overrides change only the table entry; the record keeps its real place and length.
        w.patchI32(e + 8, m.recordOffsetOverride.value_or(static_cast<int32_t>(record)));
        // The 12 bytes are the fields written before the kind's data. The module name comes after
        // the record and is not counted.
        w.patchI32(e + 12, m.lengthOverride.value_or(static_cast<int32_t>(12 + kind.size())));
    }
    return w.bytes();
}

std::vector<uint8_t> animHeaderBytes(const AnimHeaderDef& a) {
    ByteWriter w;
    w.i16(0);  // size, patched below
    w.i16(static_cast<int16_t>(a.anims.size()));
    size_t table = w.size();
    w.zeros(2 * a.anims.size());
    for (size_t i = 0; i < a.anims.size(); i++) {
        // A missing animation keeps offset 0 in the table and takes no further space.
        if (!a.anims[i]) continue;
        size_t anim = w.size();
        // Animation offsets count from the start of the header. With two slots the table ends at 4
        // + 4 = 8, so the first animation present is at 8.
        w.patchI16(table + 2 * i, static_cast<int16_t>(anim));
        w.zeros(64);
        for (size_t d = 0; d < 32; d++) {
            const auto& dir = a.anims[i]->dirs[d];
            if (!dir) continue;
            // Direction offsets count from their animation instead, so the first direction present
            // is at 64, just after the table of 32 offsets. Missing directions keep 0.
            w.patchI16(anim + 2 * d, static_cast<int16_t>(w.size() - anim));
            w.u8(dir->minSpeed);
            w.u8(dir->maxSpeed);
            w.i16(dir->repeat);
            w.i16(dir->repeatFrame);
            w.i16(static_cast<int16_t>(dir->frames.size()));
            for (int16_t f : dir->frames) w.i16(f);
        }
    }
    // The size and offsets here are 16-bit, so the whole header has to fit that range.
    w.patchI16(0, static_cast<int16_t>(w.size()));
    return w.bytes();
}

namespace {

std::vector<uint8_t> textsBytes(const TextsDef& t, bool unicode) {
    ByteWriter w(unicode);
    w.i32(0);
    w.i32(t.cx);
    w.i32(t.cy);
    w.i32(static_cast<int32_t>(t.texts.size()));
    size_t table = w.size();
    w.zeros(4 * t.texts.size());
    for (size_t i = 0; i < t.texts.size(); i++) {
        // Offsets count from the start of the block: with two texts the first lies at 16 + 8 = 24.
        // Records vary in length with their strings, so this table is the direct way to reach one.
        w.patchI32(table + 4 * i, static_cast<int32_t>(w.size()));
        w.i16(t.texts[i].font);
        w.i16(t.texts[i].flags);
        w.color(t.texts[i].color);
        w.str(t.texts[i].text);
    }
    w.patchI32(0, static_cast<int32_t>(w.size()));
    return w.bytes();
}

std::vector<uint8_t> countersBytes(const CountersDef& c) {
    ByteWriter w;
    w.i32(0);
    w.i32(c.cx);
    w.i32(c.cy);
    w.i16(c.player);
    w.i16(c.displayType);
    w.i16(c.displayFlags);
    w.i16(c.font);
    // The display type decides what follows the fixed 20 bytes: an image list for 1 and 4, a
    // border and fill for 2, 3 and 5, and nothing for other types.
    switch (c.displayType) {
        case 1:
        case 4:
            w.i16(static_cast<int16_t>(c.frames.size()));
            for (int16_t f : c.frames) w.i16(f);
            break;
        case 2:
        case 3:
        case 5:
            w.i16(c.borderSize);
            w.color(c.borderColor);
            w.i16(c.shape);
            w.i16(c.fillType);
            // Shape 1 has line flags in place of a fill, whatever the fill type says. Otherwise
            // fill type 2 adds two colours and flags, 1 adds one colour, and others add nothing.
            if (c.shape == 1) {
                w.i16(c.lineFlags);
            } else if (c.fillType == 2) {
                w.color(c.color1);
                w.color(c.color2);
                w.i32(c.gradientFlags);
            } else if (c.fillType == 1) {
                w.color(c.color1);
            }
            break;
        default:
            break;
    }
    w.patchI32(0, static_cast<int32_t>(w.size()));
    return w.bytes();
}

}  // namespace

std::vector<uint8_t> objectCommonBytes(const ObjectCommonDef& oc, bool unicode) {
    ByteWriter w(unicode);
    // The fixed header comes first, all zeros, so the offset of a part that is not present stays
    // 0. Parts are appended behind it, the first at 62.
    w.zeros(62);
    w.patchI32(16, oc.oeFlags);
    for (size_t i = 0; i < 8; i++) w.patchI16(20 + 2 * i, oc.qualifiers[i]);
    w.patchI16(42, oc.flags2);
    w.patchI16(44, oc.oePrefs);
    w.patchI32(46, oc.identifier);
    // Keeps the low 24 bits, so the highest byte is written as 0.
    w.patchI32(50, static_cast<int32_t>(oc.backColor & 0xFFFFFF));
    // Stores the current end as a part's offset, so it must be called just before that part is
    // written. The field has 16 bits, which limits how far in a part can start.
    auto at16 = [&](size_t field) { w.patchI16(field, static_cast<int16_t>(w.size())); };

    if (oc.movements) {
        at16(6);
        w.raw(movementListBytes(*oc.movements, unicode));
    }
    if (oc.values) {
        at16(38);
        w.i16(static_cast<int16_t>(oc.values->size()));
        for (int32_t v : *oc.values) w.i32(v);
        // The flags word needs both at least one value and the valueFlags bit; an empty list ends
        // after its count.
        if (!oc.values->empty() && (oc.flags2 & flags2::valueFlags) != 0) w.i32(oc.valueFlags);
    }
    if (oc.strings) {
        at16(40);
        w.i16(static_cast<int16_t>(oc.strings->size()));
        for (const auto& s : *oc.strings) w.str(s);
    }
    if (oc.animations) {
        at16(12);
        w.raw(animHeaderBytes(*oc.animations));
    }
    if (oc.counterRange) {
        at16(10);
        w.i16(0);
        w.i32(oc.counterRange->init);
        w.i32(oc.counterRange->mini);
        w.i32(oc.counterRange->maxi);
    }
    if (oc.extension) {
        at16(4);
        const auto& e = *oc.extension;
        // The 20 bytes are the five 32-bit fields starting with this size; the extension's own
        // data comes on top.
        w.i32(e.sizeOverride.value_or(static_cast<int32_t>(20 + e.data.size())));
        w.i32(0);
        w.i32(e.version);
        w.i32(e.id);
        w.i32(e.priv);
        w.raw(e.data);
    }
    if (oc.fadeIn) {
        // The two fade offsets are 32-bit fields, unlike those set through at16.
        w.patchI32(54, static_cast<int32_t>(w.size()));
        w.raw(transitionBytes(*oc.fadeIn, unicode));
    }
    if (oc.fadeOut) {
        w.patchI32(58, static_cast<int32_t>(w.size()));
        w.raw(transitionBytes(*oc.fadeOut, unicode));
    }
    // Counters, texts and pxe share the offset field at 14, so only one can be stored: counters
    // win over texts, and texts over pxe.
    if (oc.counters) {
        at16(14);
        w.raw(countersBytes(*oc.counters));
    } else if (oc.texts) {
        at16(14);
        w.raw(textsBytes(*oc.texts, unicode));
    } else if (oc.pxe) {
        at16(14);
        // The block's own length: three 32-bit fields, two 16-bit ones and the options make 20.
        w.i32(20);
        w.i32(oc.pxe->cx);
        w.i32(oc.pxe->cy);
        w.i16(oc.pxe->version);
        w.i16(oc.pxe->startFrame);
        w.i32(oc.pxe->options);
    }
    w.patchI32(0, static_cast<int32_t>(w.size()));
    return w.bytes();
}

std::vector<uint8_t> definitionBytes(const ObjectInfo& oi, bool unicode) {
    // Raw bytes win over the typed definitions; after them the order is quick backdrop, backdrop,
    // common. With none set the result is empty.
    if (oi.rawDefinition) return *oi.rawDefinition;
    ByteWriter w(unicode);
    if (oi.quickBackdrop) {
        const auto& q = *oi.quickBackdrop;
        w.i32(0);
        w.i16(q.obstacleType);
        w.i16(q.colMode);
        w.i32(q.cx);
        w.i32(q.cy);
        w.i16(q.borderSize);
        w.color(q.borderColor);
        w.i16(q.shape);
        w.i16(q.fillType);
        // Shape 1 takes line flags and no fill. The remaining shapes store only what their fill
        // type needs, so the length varies and is patched in at the end.
        if (q.shape == 1) {
            w.i16(q.lineFlags);
        } else if (q.fillType == 3) {
            w.i16(q.image);
        } else if (q.fillType == 2) {
            w.color(q.color1);
            w.color(q.color2);
            w.i32(q.gradientFlags);
        } else if (q.fillType == 1) {
            w.color(q.color1);
        }
        w.patchI32(0, static_cast<int32_t>(w.size()));
    } else if (oi.backdrop) {
        const auto& b = *oi.backdrop;
        // This layout has a fixed length: 4 + 2 + 2 + 4 + 4 + 2 = 18.
        w.i32(18);
        w.i16(b.obstacleType);
        w.i16(b.colMode);
        w.i32(b.cx);
        w.i32(b.cy);
        w.i16(b.image);
    } else if (oi.common) {
        return objectCommonBytes(*oi.common, unicode);
    }
    return w.bytes();
}

std::vector<uint8_t> objectInfoBytes(const ObjectInfo& oi, bool unicode) {
    ByteWriter w(unicode);
    // Shared by the two possible places of the name chunk; nameBeforeHeader selects one of them,
    // so the name is written at most once.
    auto name = [&] {
        if (!oi.name) return;
        size_t p = w.beginChunk(chunk::oiName);
        w.str(*oi.name);
        w.endChunk(p);
    };
    if (oi.nameBeforeHeader) name();
    size_t p = w.beginChunk(chunk::oiHeader);
    w.i16(oi.handle);
    w.i16(oi.type);
    w.i16(oi.flags);
    w.i16(0);
    w.i32(oi.inkEffect);
    w.i32(oi.inkEffectParam);
    w.endChunk(p);
    if (!oi.nameBeforeHeader) name();
    // An object without any definition gets no definition chunk at all, while an empty raw
    // definition still gives one without data.
    if (oi.quickBackdrop || oi.backdrop || oi.common || oi.rawDefinition)
        w.chunk(chunk::oiDefinition, definitionBytes(oi, unicode));
    // The bank stores a count but no length per object, so this marker is what separates one
    // object info from the next.
    w.endMarker();
    return w.bytes();
}

RawChunk objectInfoBank(const std::vector<ObjectInfo>& ois, bool unicode, int16_t id) {
    ByteWriter w(unicode);
    w.i32(static_cast<int32_t>(ois.size()));
    for (const auto& oi : ois) w.raw(objectInfoBytes(oi, unicode));
    return RawChunk{id, 0, w.bytes()};
}

}  // namespace dwzw
