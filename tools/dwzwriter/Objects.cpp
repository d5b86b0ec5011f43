/*
 * Turns the short description of each object kind into the ObjectInfo record that the writer
 * stores. Each objectInfo overload starts from header() for the handle, type and name, then fills
 * in one definition: a backdrop's, a quick backdrop's, or the common one begun by common(). Score,
 * lives and counter objects share countersDef for their look. Handles are copied as given, so a -1
 * is still -1 in the result. Nothing is shared between calls.
 */
#include "dwzwriter/Objects.h"

#include <algorithm>

namespace dwzw {

namespace {

ObjectInfo header(int16_t handle, int16_t type, const std::string& name) {
    ObjectInfo oi;
    oi.handle = handle;
    oi.type = type;
    // An empty name leaves the optional unset, which differs from a name that is set but has no
    // characters.
    if (!name.empty()) oi.name = name;
    return oi;
}

ObjectCommonDef common(int32_t oeFlags, bool visible, int16_t flags2 = 0) {
    ObjectCommonDef oc;
    oc.oeFlags = oeFlags;
    // The bit is added but not cleared: with visible false, a flags2 argument that already holds
    // it keeps it. Before ::, lookup finds namespaces and types, so the parameter of the same name
    // does not hide the namespace.
    oc.flags2 = static_cast<int16_t>(flags2 | (visible ? flags2::visibleAtStart : 0));
    return oc;
}

// The border, shape and line flags are not part of CounterLook and stay 0.
CountersDef countersDef(const CounterLook& l, int16_t player) {
    CountersDef c;
    c.cx = l.width;
    c.cy = l.height;
    c.player = player;
    c.displayType = l.display;
    c.font = l.font;
    c.frames = l.images;
    c.fillType = l.fillType;
    c.color1 = l.color;
    c.color2 = l.color2;
    c.displayFlags = l.displayFlags;
    c.gradientFlags = l.gradientFlags;
    return c;
}

}  // namespace

ObjectInfo objectInfo(const Plain& o) {
    ObjectInfo oi = header(o.handle, o.type, o.name);
    oi.flags = o.oiFlags;
    oi.common = common(o.oeFlags, o.visible, o.flags2);
    return oi;
}

ObjectInfo objectInfo(const Active& o) {
    ObjectInfo oi = header(o.handle, kind::active, o.name);
    oi.flags = o.oiFlags;
    oi.inkEffect = o.inkEffect;
    oi.inkEffectParam = o.inkEffectParam;
    ObjectCommonDef oc = common(o.oeFlags, o.visible, o.flags2);
    if (!o.images.empty() || !o.animations.empty()) {
        AnimHeaderDef h;
        auto put = [&](const AnimFrames& a) {
            // Entries outside these ranges are dropped without an error; direction 32 is already
            // too high.
            if (a.anim < 0 || a.dir < 0 || a.dir >= 32) return;
            // Grows the list up to the slot needed: animation 3 as the first entry gives four
            // slots, with 0 to 2 left empty.
            if (h.anims.size() <= static_cast<size_t>(a.anim)) h.anims.resize(static_cast<size_t>(a.anim) + 1);
            if (!h.anims[static_cast<size_t>(a.anim)]) h.anims[static_cast<size_t>(a.anim)] = AnimDef{};
            h.anims[static_cast<size_t>(a.anim)]->dirs[static_cast<size_t>(a.dir)] =
                AnimDirDef{a.minSpeed, a.maxSpeed, a.repeat, a.repeatFrame, a.images};
        };
        // Goes in first, so an entry of animations for animation 0, direction 0 replaces these
        // images and their default speeds.
        if (!o.images.empty()) put(AnimFrames{.images = o.images});
        for (const auto& a : o.animations) put(a);
        oc.animations = h;
    }
    // Empty lists stay unset, so the record can tell no list from a list of no entries.
    if (!o.movements.empty()) oc.movements = o.movements;
    if (!o.values.empty()) oc.values = o.values;
    if (!o.strings.empty()) oc.strings = o.strings;
    oi.common = oc;
    return oi;
}

ObjectInfo objectInfo(const Backdrop& o) {
    ObjectInfo oi = header(o.handle, kind::backdrop, o.name);
    oi.inkEffect = o.inkEffect;
    oi.inkEffectParam = o.inkEffectParam;
    oi.backdrop = BackdropDef{o.obstacle, o.colMode, o.width, o.height, o.image};
    return oi;
}

ObjectInfo objectInfo(const QuickBackdrop& o) {
    ObjectInfo oi = header(o.handle, kind::quickBackdrop, o.name);
    oi.inkEffect = o.inkEffect;
    oi.inkEffectParam = o.inkEffectParam;
    QuickBackdropDef q;
    q.obstacleType = o.obstacle;
    q.colMode = o.colMode;
    q.cx = o.width;
    q.cy = o.height;
    q.borderSize = o.borderSize;
    q.borderColor = o.borderColor;
    q.shape = o.shape;
    q.fillType = o.fillType;
    q.lineFlags = o.lineFlags;
    q.image = o.image;
    q.color1 = o.color1;
    q.color2 = o.color2;
    q.gradientFlags = o.gradientFlags;
    oi.quickBackdrop = q;
    return oi;
}

ObjectInfo objectInfo(const Text& o) {
    ObjectInfo oi = header(o.handle, kind::text, o.name);
    ObjectCommonDef oc = common(o.oeFlags, o.visible);
    oc.texts = TextsDef{o.width, o.height, {TextDef{o.font, o.flags, o.color, o.text}}};
    oi.common = oc;
    return oi;
}

ObjectInfo objectInfo(const Question& o) {
    ObjectInfo oi = header(o.handle, kind::question, o.name);
    ObjectCommonDef oc = common(o.oeFlags, o.visible);
    TextsDef t{o.width, o.height, {}};
    for (size_t i = 0; i < o.paragraphs.size(); i++) {
        // Matches on the paragraph's index, where 0 is the question itself: correct = {2} marks
        // paragraphs[2], the second answer.
        bool right = std::find(o.correct.begin(), o.correct.end(), static_cast<int>(i)) != o.correct.end();
        t.texts.push_back(TextDef{o.font, static_cast<int16_t>(right ? 0x100 : 0), o.color, o.paragraphs[i]});
    }
    oc.texts = t;
    oi.common = oc;
    return oi;
}

ObjectInfo objectInfo(const Counter& o) {
    ObjectInfo oi = header(o.handle, kind::counter, o.name);
    oi.flags = o.oiFlags;
    ObjectCommonDef oc = common(o.oeFlags, o.visible);
    oc.counterRange = CounterRangeDef{o.init, o.min, o.max};
    oc.counters = countersDef(o.look, 0);
    oi.common = oc;
    return oi;
}

ObjectInfo objectInfo(const Score& o) {
    ObjectInfo oi = header(o.handle, kind::score, o.name);
    oi.flags = o.oiFlags;
    ObjectCommonDef oc = common(o.oeFlags, o.visible);
    oc.counters = countersDef(o.look, o.player);
    oi.common = oc;
    return oi;
}

ObjectInfo objectInfo(const Lives& o) {
    ObjectInfo oi = header(o.handle, kind::lives, o.name);
    oi.flags = o.oiFlags;
    ObjectCommonDef oc = common(o.oeFlags, o.visible);
    oc.counters = countersDef(o.look, o.player);
    oi.common = oc;
    return oi;
}

}  // namespace dwzw
