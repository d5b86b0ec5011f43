/*
 * Turns a frame description into its ordered list of sub-chunks, and builds the transition records
 * and minimal event data that can go into it. Frame::build either hands back the raw sub-chunks it
 * was given or encodes the parts one after another; in the second case the virtual rectangle, the
 * layers and the placed objects are written even when left at their defaults. Transition records
 * count offsets from their own start, so object definitions can embed them as well.
 */
#include "dwzwriter/Frames.h"

#include <string>

namespace dwzw {

std::vector<uint8_t> transitionBytes(const Transition& t, bool unicode) {
    ByteWriter w(unicode);
    w.zeros(4);
    w.i32(t.id);
    w.i32(t.duration);
    w.i32(t.flags);
    w.color(t.color);
    // Seven 4-byte fields, this one and the data offset included, make 28.
    w.i32(28);  // the name follows the fixed fields
    size_t dataOffsetPos = w.size();
    w.i32(0);
    w.str(t.module);
    // The name's length varies, so the offset of the private data is known only now; it is set
    // even when there is no private data.
    w.patchI32(dataOffsetPos, static_cast<int32_t>(w.size()));
    w.raw(t.privateData);
    return w.bytes();
}

std::vector<uint8_t> emptyEventChunk(int16_t maxObjects) {
    ByteWriter w;
    w.raw("ER>>", 4);
    w.i16(maxObjects);
    w.i16(0);  // maxOi
    w.i16(1);  // players
    w.zeros(17 * 2);
    w.i16(0);  // qualifiers
    w.raw("ERes", 4);
    w.i32(0);
    w.raw("<<ER", 4);
    return w.bytes();
}

FrameChunk Frame::build(bool unicode) const {
    FrameChunk fc;
    fc.password = password;
    // The password is copied before this return, so a frame with raw sub-chunks still keeps it,
    // while the other settings are ignored.
    if (rawSubChunks) {
        fc.subChunks = *rawSubChunks;
        return fc;
    }
    auto add = [&](int16_t id, const ByteWriter& w) { fc.subChunks.push_back(RawChunk{id, 0, w.bytes()}); };
    if (header) {
        ByteWriter w(unicode);
        w.i32(width);
        w.i32(height);
        w.color(background);
        w.i32(flags);
        add(chunk::frameHeader, w);
    }
    if (name) {
        ByteWriter w(unicode);
        w.str(*name);
        add(chunk::frameName, w);
    }
    {
        ByteWriter w(unicode);
        // Without a rectangle this gives 0, 0, width, height, for example 0, 0, 640, 480 for a
        // default frame.
        w.i32(static_cast<int32_t>(virtualRect ? virtualRect->left : 0));
        w.i32(static_cast<int32_t>(virtualRect ? virtualRect->top : 0));
        w.i32(virtualRect ? virtualRect->right : width);
        w.i32(virtualRect ? virtualRect->bottom : height);
        add(chunk::virtualRect, w);
    }
    {
        ByteWriter w(unicode);
        w.i32(static_cast<int32_t>(layers.size()));
        for (const auto& l : layers) {
            w.i32(l.options);
            w.fixed16(l.xCoef);
            w.fixed16(l.yCoef);
            w.i32(l.nBkdLOs);
            w.i32(l.firstLOIndex);
            w.str(l.name);
        }
        add(chunk::layers, w);
    }
    {
        ByteWriter w(unicode);
        w.i32(static_cast<int32_t>(objects.size()));
        for (size_t i = 0; i < objects.size(); i++) {
            const LevelObject& o = objects[i];
            // Any negative handle is replaced by the position in the list, so the third object
            // gets 2; explicit handles are written unchanged.
            w.i16(o.handle >= 0 ? o.handle : static_cast<int16_t>(i));
            w.i16(o.oi);
            w.i32(o.x);
            w.i32(o.y);
            w.i16(o.parentType);
            w.i16(o.oiParentHandle);
            w.i16(o.layer);
            w.i16(0);
        }
        add(chunk::levelObjects, w);
    }
    if (fadeIn) fc.subChunks.push_back(RawChunk{chunk::frameFadeIn, 0, transitionBytes(*fadeIn, unicode)});
    if (fadeOut) fc.subChunks.push_back(RawChunk{chunk::frameFadeOut, 0, transitionBytes(*fadeOut, unicode)});
    if (randomSeed) {
        ByteWriter w(unicode);
        w.i16(*randomSeed);
        add(chunk::randomSeed, w);
    }
    if (mvtTimerBase) {
        ByteWriter w(unicode);
        w.i32(*mvtTimerBase);
        add(chunk::movementTimerBase, w);
    }
    if (joystick) {
        ByteWriter w(unicode);
        w.i16(*joystick);
        w.i16(iPhoneOptions);
        add(chunk::joystick, w);
    }
    // An empty vector still gives an event sub-chunk without data; only nullopt leaves it out.
    if (events) fc.subChunks.push_back(RawChunk{chunk::events, 0, *events});
    for (const auto& c : extra) fc.subChunks.push_back(c);
    return fc;
}

}  // namespace dwzw
