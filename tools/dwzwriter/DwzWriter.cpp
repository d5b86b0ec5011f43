/*
 * Collects an application's parts in memory and serialises them into one file image. The add
 * methods store a part and return its handle, which other parts use to refer to it, so a part is
 * added before whatever needs its handle. Nothing is encoded until write(), which first checks the
 * handles and then emits the header, the optional chunks, the object infos, the frames and finally
 * the image, font and sound banks. writeFile() puts that result on disk.
 */
#include "dwzwriter/DwzWriter.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

namespace dwzw {

namespace {

// One more than the highest handle in use, or 0 for an empty list. Gaps are not filled: handles 0
// and 5 give 6.
template <typename T, typename H>
int16_t nextHandle(const std::vector<T>& items, H handleOf) {
    int n = 0;
    for (const auto& i : items) n = std::max(n, static_cast<int>(handleOf(i)) + 1);
    return static_cast<int16_t>(n);
}

// Two items of one bank with one handle would make the reader keep one of
// them for both: such a file is refused. Handles are compared as the reader
// keeps them, on 16 bits.
template <typename T, typename H>
void requireUniqueHandles(const char* bank, const std::vector<T>& items, H handleOf) {
    std::set<int16_t> seen;
    for (const auto& i : items) {
        // Narrowed before comparing, so handles given as 1 and 65537 count as the same.
        auto h = static_cast<int16_t>(handleOf(i));
        if (!seen.insert(h).second)
            throw std::invalid_argument(std::string("two ") + bank + " have the handle " + std::to_string(h));
    }
}

}  // namespace

// A negative handle asks for the next free one; any other is kept as given, and a clash is
// reported only by write().
int16_t Application::add(ObjectInfo oi) {
    if (oi.handle < 0) oi.handle = nextHandle(objectInfos, [](const ObjectInfo& o) { return o.handle; });
    objectInfos.push_back(std::move(oi));
    return objectInfos.back().handle;
}

// A backdrop with neither width nor height takes the size of its image, which must already have
// been added. If no image has that handle, the size stays 0 by 0.
int16_t Application::add(Backdrop o) {
    if (o.width == 0 && o.height == 0) {
        for (const auto& img : images) {
            if (img.handle != o.image) continue;
            o.width = img.width;
            o.height = img.height;
        }
    }
    return add(objectInfo(o));
}

int16_t Application::addImage(ImageRecord img) {
    if (img.handle < 0) img.handle = nextHandle(images, [](const ImageRecord& i) { return i.handle; });
    images.push_back(std::move(img));
    return images.back().handle;
}

// The handle is narrowed to 16 bits on return, as the uniqueness check does.
int16_t Application::addFont(FontRecord f) {
    if (f.handle < 0) f.handle = nextHandle(fonts, [](const FontRecord& r) { return r.handle; });
    fonts.push_back(std::move(f));
    return static_cast<int16_t>(fonts.back().handle);
}

int16_t Application::addSound(Sound s) {
    if (s.handle < 0) s.handle = nextHandle(sounds, [](const Sound& r) { return r.handle; });
    sounds.push_back(std::move(s));
    return sounds.back().handle;
}

int16_t Application::addExtension(Extension e) {
    // The position in the list, not the highest handle plus one; extensionListBytes falls back on
    // the same number for a negative handle.
    if (e.handle < 0) e.handle = static_cast<int16_t>(extensions.size());
    extensions.push_back(std::move(e));
    return extensions.back().handle;
}

ImageRecord solidImage(int width, int height, uint32_t rrggbbaa, int16_t format) {
    ImageRecord img;
    // Negative, so that addImage assigns the handle.
    img.handle = -1;
    img.format = format;
    img.width = static_cast<int16_t>(width);
    img.height = static_cast<int16_t>(height);
    img.rgba = solidRGBA(width, height, rrggbbaa);
    return img;
}

std::vector<uint8_t> extensionListBytes(const std::vector<Extension>& list, bool unicode, int16_t nHandles) {
    ByteWriter w(unicode);
    w.i16(static_cast<int16_t>(list.size()));
    int16_t n = nHandles;
    // A negative nHandles means the count is worked out as the highest handle plus one: two
    // extensions with handles 0 and 4 give 5, although the list size written before it is 2.
    if (n < 0) {
        n = 0;
        for (size_t i = 0; i < list.size(); i++)
            n = std::max<int16_t>(n, static_cast<int16_t>((list[i].handle >= 0 ? list[i].handle : i) + 1));
    }
    w.i16(n);
    for (size_t i = 0; i < list.size(); i++) {
        // A record starts with its size, negated.
        size_t start = w.size();
        // Holds the place of the size, which is known only once both strings are written. The size
        // includes these two bytes, so a record of 60 bytes is patched to -60.
        w.i16(0);
        w.i16(list[i].handle >= 0 ? list[i].handle : static_cast<int16_t>(i));
        w.zeros(12);
        w.str(list[i].name);
        w.str(list[i].subType);
        w.patchI16(start, static_cast<int16_t>(-static_cast<int>(w.size() - start)));
    }
    return w.bytes();
}

std::vector<uint8_t> appHeaderBytes(const AppHeader& h, int32_t nbFrames) {
    ByteWriter w;
    // The length of the whole record, this field included: the other fields and zeros make 108
    // bytes with it, and the colour the last four. Adding a field means changing this number.
    w.i32(112);
    w.i16(h.gaFlags);
    w.i16(h.gaNewFlags);
    w.i16(h.gaMode);
    w.i16(h.gaOtherFlags);
    w.i16(h.gaCxWin);
    w.i16(h.gaCyWin);
    // Score and lives are stored as their bitwise complement: 0 is written as -1 and 3 as -4.
    w.i32(~h.scoreInit);
    w.i32(~h.livesInit);
    w.zeros(8 + 64);
    w.color(h.borderColour);
    w.i32(nbFrames);
    w.i32(h.frameRate);
    w.i32(0);
    return w.bytes();
}

std::vector<uint8_t> appHeader2Bytes(const AppHeader2& h) {
    ByteWriter w;
    w.i32(h.options);
    w.zeros(10);
    w.i16(h.orientation);
    w.i16(h.viewMode);
    w.zeros(2);
    return w.bytes();
}

// Checks the handles before producing any bytes and throws std::invalid_argument on a duplicate.
// Optional parts that are not set leave no chunk behind.
std::vector<uint8_t> Application::write() const {
    requireUniqueHandles("object infos", objectInfos, [](const ObjectInfo& o) { return o.handle; });
    requireUniqueHandles("images", images, [](const ImageRecord& i) { return i.handle; });
    requireUniqueHandles("fonts", fonts, [](const FontRecord& f) { return f.handle; });
    requireUniqueHandles("sounds", sounds, [](const Sound& s) { return s.handle; });
    ByteWriter w(unicode);
    std::string m = magic.empty() ? (unicode ? "VOKU" : "VOKE") : magic;
    // Exactly four characters are written below, so a shorter magic is padded with spaces and a
    // longer one is cut.
    m.resize(4, ' ');
    w.raw(m.data(), 4);
    w.u16(version);
    w.i16(0);
    w.i32(0);
    w.i32(0);

    // A count set in the header wins over the real number of frames; a negative one means count
    // them.
    int32_t nb = header.nbFrames >= 0 ? header.nbFrames : static_cast<int32_t>(frames.size());
    w.chunk(chunk::appHeader, appHeaderBytes(header, nb));
    if (header2) w.chunk(chunk::appHeader2, appHeader2Bytes(*header2));
    if (name) {
        size_t p = w.beginChunk(chunk::appName);
        w.str(*name);
        w.endChunk(p);
    }
    if (editorPath) {
        size_t p = w.beginChunk(chunk::editorPath);
        w.str(*editorPath);
        w.endChunk(p);
    }
    if (targetPath) {
        size_t p = w.beginChunk(chunk::targetPath);
        w.str(*targetPath);
        w.endChunk(p);
    }
    if (codePage) {
        size_t p = w.beginChunk(chunk::codePage);
        w.i32(*codePage);
        w.endChunk(p);
    }
    if (!globalValues.empty()) {
        size_t p = w.beginChunk(chunk::globalValues);
        w.i16(static_cast<int16_t>(globalValues.size()));
        for (int32_t v : globalValues) w.i32(v);
        // One zero byte per value follows all the values, so three values take 2 + 12 + 3 bytes.
        for (size_t i = 0; i < globalValues.size(); i++) w.u8(0);
        w.endChunk(p);
    }
    if (!globalStrings.empty()) {
        size_t p = w.beginChunk(chunk::globalStrings);
        w.i32(static_cast<int32_t>(globalStrings.size()));
        for (const auto& s : globalStrings) w.str(s);
        w.endChunk(p);
    }
    if (!embeddedFiles.empty()) {
        size_t p = w.beginChunk(chunk::embeddedFiles);
        w.i32(static_cast<int32_t>(embeddedFiles.size()));
        for (const auto& f : embeddedFiles) {
            // The stored length is the writer's own character count for the name, and the same
            // count is passed to strFixed so that the two agree.
            size_t n = w.strChars(f.name);
            w.i16(static_cast<int16_t>(n));
            w.strFixed(f.name, n);
            w.i32(static_cast<int32_t>(f.data.size()));
            w.raw(f.data);
        }
        w.endChunk(p);
    }
    {
        // Written even when there are no frames. Without explicit handles, frames are numbered 0,
        // 1, 2 in list order.
        size_t p = w.beginChunk(chunk::frameHandles);
        if (frameHandles) {
            for (int16_t h : *frameHandles) w.i16(h);
        } else {
            for (size_t i = 0; i < frames.size(); i++) w.i16(static_cast<int16_t>(i));
        }
        w.endChunk(p);
    }
    // A given handle count forces the chunk out even when the list is empty; images and sounds
    // follow the same rule below.
    if (!extensions.empty() || extensionHandles)
        w.chunk(chunk::extensions, extensionListBytes(extensions, unicode, extensionHandles.value_or(-1)));
    if (!objectInfos.empty()) w.chunk(chunk::objectInfos, objectInfoBank(objectInfos, unicode).data);
    for (const auto& c : chunks) writeChunk(w, c);
    for (const auto& frame : frames) {
        FrameChunk f = frame.build(unicode);
        size_t p = w.beginChunk(chunk::frame);
        if (f.password) {
            size_t q = w.beginChunk(chunk::framePassword);
            w.str(*f.password);
            w.endChunk(q);
        }
        for (const auto& c : f.subChunks) writeChunk(w, c);
        // The frame's sub-chunks form a list of their own, so its end marker must come before the
        // frame chunk is closed.
        w.endMarker();
        w.endChunk(p);
    }
    if (!images.empty() || imageHandles) {
        std::vector<std::vector<uint8_t>> records;
        for (const auto& img : images) records.push_back(imageRecordBytes(img));
        writeChunk(w, imageBank(records, imageHandles.value_or(-1)));
    }
    if (!fonts.empty()) {
        std::vector<std::vector<uint8_t>> records;
        for (const auto& f : fonts) records.push_back(fontRecordBytes(f, unicode));
        writeChunk(w, fontBank(records));
    }
    if (!sounds.empty() || soundHandles) writeChunk(w, soundBank(sounds, unicode, soundHandles.value_or(-1)));
    for (const auto& c : trailingChunks) writeChunk(w, c);
    // Ends the outer list of chunks, so the trailing chunks have to be written before it.
    w.endMarker();
    return w.bytes();
}

bool Application::writeFile(const std::string& path) const {
    // Built before the file is opened: opening truncates it, so a duplicate handle that makes
    // write() throw leaves an existing file untouched.
    std::vector<uint8_t> b = write();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

}  // namespace dwzw
