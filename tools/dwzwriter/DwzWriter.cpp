#include "dwzwriter/DwzWriter.h"

#include <fstream>

namespace dwzw {

void writeChunk(ByteWriter& w, const RawChunk& c) {
    w.chunk(c.id, c.data, c.flags);
}

std::vector<uint8_t> appHeaderBytes(const AppHeader& h, int32_t nbFrames) {
    ByteWriter w;
    w.i32(112);
    w.i16(h.gaFlags);
    w.i16(h.gaNewFlags);
    w.i16(h.gaMode);
    w.i16(h.gaOtherFlags);
    w.i16(h.gaCxWin);
    w.i16(h.gaCyWin);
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

std::vector<uint8_t> Application::write() const {
    ByteWriter w(unicode);
    std::string m = magic.empty() ? (unicode ? "VOKU" : "VOKE") : magic;
    m.resize(4, ' ');
    w.raw(m.data(), 4);
    w.u16(version);
    w.i16(0);
    w.i32(0);
    w.i32(0);

    int32_t nb = header.nbFrames >= 0 ? header.nbFrames : static_cast<int32_t>(frames.size());
    w.chunk(0x2223, appHeaderBytes(header, nb));
    if (header2) w.chunk(0x2245, appHeader2Bytes(*header2));
    if (name) {
        size_t p = w.beginChunk(0x2224);
        w.str(*name);
        w.endChunk(p);
    }
    if (editorPath) {
        size_t p = w.beginChunk(0x222E);
        w.str(*editorPath);
        w.endChunk(p);
    }
    if (targetPath) {
        size_t p = w.beginChunk(0x222F);
        w.str(*targetPath);
        w.endChunk(p);
    }
    if (codePage) {
        size_t p = w.beginChunk(0x2246);
        w.i32(*codePage);
        w.endChunk(p);
    }
    if (!globalValues.empty()) {
        size_t p = w.beginChunk(0x2232);
        w.i16(static_cast<int16_t>(globalValues.size()));
        for (int32_t v : globalValues) w.i32(v);
        for (size_t i = 0; i < globalValues.size(); i++) w.u8(0);
        w.endChunk(p);
    }
    if (!globalStrings.empty()) {
        size_t p = w.beginChunk(0x2233);
        w.i32(static_cast<int32_t>(globalStrings.size()));
        for (const auto& s : globalStrings) w.str(s);
        w.endChunk(p);
    }
    if (!embeddedFiles.empty()) {
        size_t p = w.beginChunk(0x2238);
        w.i32(static_cast<int32_t>(embeddedFiles.size()));
        for (const auto& f : embeddedFiles) {
            size_t n = w.strChars(f.name);
            w.i16(static_cast<int16_t>(n));
            w.strFixed(f.name, n);
            w.i32(static_cast<int32_t>(f.data.size()));
            w.raw(f.data);
        }
        w.endChunk(p);
    }
    {
        size_t p = w.beginChunk(0x222B);
        if (frameHandles) {
            for (int16_t h : *frameHandles) w.i16(h);
        } else {
            for (size_t i = 0; i < frames.size(); i++) w.i16(static_cast<int16_t>(i));
        }
        w.endChunk(p);
    }
    for (const auto& c : chunks) writeChunk(w, c);
    for (const auto& f : frames) {
        size_t p = w.beginChunk(0x3333);
        if (f.password) {
            size_t q = w.beginChunk(0x3336);
            w.str(*f.password);
            w.endChunk(q);
        }
        for (const auto& c : f.subChunks) writeChunk(w, c);
        w.endMarker();
        w.endChunk(p);
    }
    for (const auto& c : trailingChunks) writeChunk(w, c);
    w.endMarker();
    return w.bytes();
}

bool Application::writeFile(const std::string& path) const {
    std::vector<uint8_t> b = write();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

}  // namespace dwzw
