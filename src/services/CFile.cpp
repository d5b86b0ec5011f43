/*
 * Reads little-endian values and strings from a range of bytes that is mapped, owned or borrowed,
 * depending on the factory used. Reads advance pointer and stop taking bytes at readEnd, which a
 * Bound can lower for a while. Most reads past that end give zeros, set overrun and still advance,
 * so a caller can read a whole record and check once. CChunk walks chunk headers on top of this
 * and leaves the pointer at a chunk's data.
 */
#include "services/CFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "graphics/CFontInfo.h"
#include "services/Strings.h"

std::unique_ptr<CMappedFile> CMappedFile::open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // Folders, pipes and devices are refused, since the size below is meaningful only for a
    // regular file.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<CMappedFile> m(new CMappedFile());
    // mmap fails on a length of zero, so an empty file gets an object with nothing mapped rather
    // than a failure.
    if (st.st_size > 0) {
        void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        m->bytes_ = static_cast<const uint8_t*>(p);
        m->length_ = static_cast<uint64_t>(st.st_size);
    }
    ::close(fd);
    // The mapping stays valid after its descriptor is closed.
    return m;
}

CMappedFile::~CMappedFile() {
    if (bytes_ != nullptr) munmap(const_cast<uint8_t*>(bytes_), static_cast<size_t>(length_));
}

// A file that cannot be mapped still gives a CFile, one with nothing to read, so a null result is
// not the sign of failure.
std::unique_ptr<CFile> CFile::initWithMemoryMappedFile(const std::string& path) {
    auto f = std::make_unique<CFile>();
    f->mapping = CMappedFile::open(path);
    if (f->mapping) {
        f->base = f->mapping->bytes();
        f->maxLength = f->readEnd = f->mapping->length();
    }
    f->useData = true;
    return f;
}

std::unique_ptr<CFile> CFile::initWithPath(const std::string& path) {
    auto bytes = std::make_shared<CData>();
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened leaves the data empty.
    if (in) bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return initWithNSData(std::move(bytes));
}

std::unique_ptr<CFile> CFile::initWithNSData(std::shared_ptr<const CData> d) {
    auto f = std::make_unique<CFile>();
    f->data = std::move(d);
    if (f->data) {
        f->base = f->data->data();
        f->maxLength = f->readEnd = f->data->size();
    }
    f->useData = true;
    return f;
}

std::unique_ptr<CFile> CFile::initWithNSDataNoRelease(const CData& d) { return initWithBytes(d.data(), d.size()); }

// The bytes are borrowed and must outlive the CFile. Clearing useData also makes readNSData and
// getSubData answer nothing.
std::unique_ptr<CFile> CFile::initWithBytes(const uint8_t* bytes, uint64_t length) {
    auto f = std::make_unique<CFile>();
    f->base = bytes;
    f->maxLength = f->readEnd = bytes != nullptr ? length : 0;
    f->useData = false;
    return f;
}

CFile::Bound::Bound(CFile& f, uint64_t end) : file(f), saved(f.readEnd) {
    // A bound can only narrow the range, so an inner one cannot reach beyond the outer. Nested
    // bounds must end in reverse order, as scopes do, for each to restore the right end.
    if (end < file.readEnd) file.readEnd = end;
}

CFile::Bound::~Bound() { file.readEnd = saved; }

void CFile::copyOut(uint8_t* dest, uint64_t n) {
    uint64_t avail = remaining();
    // With 10 bytes asked and 4 left, 4 are copied, 6 are zeroed and the pointer moves by 10.
    uint64_t take = n < avail ? n : avail;
    if (take > 0) std::memcpy(dest, base + pointer, static_cast<size_t>(take));
    if (take < n) {
        std::memset(dest + take, 0, static_cast<size_t>(n - take));
        overrun = true;
    }
    pointer += n;
}

int CFile::readUnsignedByte() {
    if (pointer < readEnd) return base[pointer++];
    overrun = true;
    pointer++;
    return 0;
}

int16_t CFile::readAShort() { return static_cast<int16_t>(readAUnichar()); }

uint16_t CFile::readAUnichar() {
    // Read in separate statements because the operands of | have no fixed order of evaluation.
    int b0 = readUnsignedByte();
    int b1 = readUnsignedByte();
    return static_cast<uint16_t>(b0 | (b1 << 8));
}

int32_t CFile::readAInt() {
    // Unsigned, so that a top byte of 0x80 or more can be shifted into place without signed
    // overflow.
    uint32_t b0 = static_cast<uint32_t>(readUnsignedByte());
    uint32_t b1 = static_cast<uint32_t>(readUnsignedByte());
    uint32_t b2 = static_cast<uint32_t>(readUnsignedByte());
    uint32_t b3 = static_cast<uint32_t>(readUnsignedByte());
    return static_cast<int32_t>(b0 | (b1 << 8) | (b2 << 16) | (b3 << 24));
}

int32_t CFile::readAColor() {
    int r = readUnsignedByte();
    int g = readUnsignedByte();
    int b = readUnsignedByte();
    // The fourth byte is unused but must be consumed to keep the next read in step.
    readUnsignedByte();
    return r + g * 256 + b * 65536;
}

// Signed fixed point with 16 fraction bits: 98304 reads as 1.5.
float CFile::readAFloat() { return static_cast<float>(static_cast<double>(readAInt()) / 65536.0); }

double CFile::readADouble() {
    // The cast to 32 unsigned bits keeps a low half with its top bit set from spreading ones over
    // the high half. The result has 32 fraction bits.
    uint64_t lo = static_cast<uint32_t>(readAInt());
    uint64_t hi = static_cast<uint32_t>(readAInt());
    int64_t v = static_cast<int64_t>((hi << 32) | lo);
    return static_cast<double>(v) / 4294967296.0;
}

void CFile::readACharBuffer(uint8_t* dest, uint64_t n) { copyOut(dest, n); }

void CFile::readAUnicharBuffer(char16_t* dest, uint64_t n) {
    for (uint64_t i = 0; i < n; i++) dest[i] = static_cast<char16_t>(readAUnichar());
}

std::optional<CData> CFile::readNSData(uint64_t n) {
    if (!useData) return std::nullopt;
    // Sized by what is left, so a huge count in damaged data does not allocate that much. The
    // pointer still ends n bytes on.
    CData out(static_cast<size_t>(n < remaining() ? n : remaining()));
    copyOut(out.data(), out.size());
    if (out.size() < n) {
        overrun = true;
        pointer += n - out.size();
    }
    return out;
}

std::optional<CData> CFile::getSubData(uint64_t n) {
    uint64_t save = pointer;
    auto d = readNSData(n);
    // Only the position is restored; overrun stays set if the bytes ran short.
    pointer = save;
    return d;
}

std::u16string CFile::readAString() {
    std::u16string out;
    if (bUnicode) {
        while (true) {
            if (pointer >= readEnd) {
                overrun = true;
                break;
            }
            char16_t c = static_cast<char16_t>(readAUnichar());
            if (c == 0) break;
            out.push_back(c);
        }
        return out;
    }
    uint64_t start = pointer;
    while (pointer < readEnd && base[pointer] != 0) pointer++;
    if (pointer > start) out = cp1252ToUtf16(base + start, static_cast<size_t>(pointer - start));
    // Running out before the terminator counts as an overrun. The step below passes the
    // terminator, which is not part of the string.
    if (pointer >= readEnd) overrun = true;
    pointer++;
    return out;
}

std::u16string CFile::readAStringWithSize(int64_t n) {
    if (n <= 0) return {};
    std::u16string out;
    if (bUnicode) {
        // Holds at most one character more than the whole ones left. The pointer is then set from
        // end, computed before the loop, so the full field is consumed even when fewer characters
        // were read.
        out.resize(static_cast<size_t>(n < static_cast<int64_t>(remaining() / 2 + 1) ? n : remaining() / 2 + 1));
        uint64_t end = pointer + 2 * static_cast<uint64_t>(n);
        for (auto& c : out) c = static_cast<char16_t>(readAUnichar());
        if (end > readEnd) overrun = true;
        pointer = end;
    } else {
        uint64_t take = static_cast<uint64_t>(n) < remaining() ? static_cast<uint64_t>(n) : remaining();
        if (take > 0) out = cp1252ToUtf16(base + pointer, static_cast<size_t>(take));
        if (take < static_cast<uint64_t>(n)) overrun = true;
        pointer += static_cast<uint64_t>(n);
    }
    // A fixed field may be padded, so the text ends at its first zero.
    size_t z = out.find(u'\0');
    if (z != std::u16string::npos) out.resize(z);
    return out;
}

void CFile::skipAString() { readAString(); }

std::u16string CFile::readAStringEOL() {
    std::u16string out;
    while (true) {
        if (pointer >= readEnd) break;
        char16_t c = bUnicode ? static_cast<char16_t>(readAUnichar()) : static_cast<char16_t>(readUnsignedByte());
        if (c == 13 || c == 10 || (!bUnicode && c == 0)) {
            if (c != 0 && pointer < readEnd) {
                uint64_t save = pointer;
                char16_t n =
                    bUnicode ? static_cast<char16_t>(readAUnichar()) : static_cast<char16_t>(readUnsignedByte());
                // CR LF and LF CR count as one line end. Any other character is put back, so LF LF
                // still yields an empty line in between.
                if (!((c == 13 && n == 10) || (c == 10 && n == 13))) pointer = save;
            }
            break;
        }
        out.push_back(c);
    }
    if (!bUnicode) {
        // The bytes are Windows-1252; decode what was gathered.
        std::string raw(out.begin(), out.end());
        return cp1252ToUtf16(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    }
    return out;
}

std::unique_ptr<CFontInfo> CFile::readLogFont() {
    auto fi = std::make_unique<CFontInfo>();
    int32_t h = readAInt();
    // Negated as unsigned because the lowest int32_t has no positive counterpart.
    fi->lfHeight = h < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(h)) : h;
    skipBytes(12);
    fi->lfWeight = readAInt();
    fi->lfItalic = readAByte();
    fi->lfUnderline = readAByte();
    fi->lfStrikeOut = readAByte();
    skipBytes(5);
    fi->lfFaceName = readAStringWithSize(32);
    return fi;
}

std::unique_ptr<CFontInfo> CFile::readLogFont16() {
    auto fi = std::make_unique<CFontInfo>();
    int16_t h = readAShort();
    // Widened before the negation, so -32768 becomes 32768.
    fi->lfHeight = h < 0 ? -static_cast<int32_t>(h) : h;
    skipBytes(6);
    fi->lfWeight = readAShort();
    fi->lfItalic = readAByte();
    fi->lfUnderline = readAByte();
    fi->lfStrikeOut = readAByte();
    skipBytes(5);
    bool old = bUnicode;
    // The name in this layout is 32 single bytes even when the file's strings are 16-bit, so the
    // mode is switched for this one read.
    bUnicode = false;
    fi->lfFaceName = readAStringWithSize(32);
    bUnicode = old;
    return fi;
}

int16_t CChunk::readHeader(CFile& file) {
    chID = file.readAShort();
    chFlags = file.readAShort();
    chSize = file.readAInt();
    return chID;
}

// On Step::Data the pointer is at the chunk's first data byte, and the caller must move it past
// chSize bytes before calling again.
CChunk::Step CChunk::next(CFile& file, uint64_t end) {
    if (end > file.limit()) end = file.limit();
    while (true) {
        uint64_t pos = file.getFilePointer();
        // The order matters: with pos beyond end the unsigned difference would wrap to a huge
        // value. A header takes 8 bytes.
        if (pos > end || end - pos < 8) return Step::Damaged;
        readHeader(file);
        // Empty chunks are passed over, and END closes the list only when its size is 0.
        if (chSize == 0) {
            if (chID == END) return Step::End;
            continue;
        }
        // The sign is tested before the cast, which would turn a negative size into a huge one.
        // With end at 100 and data starting at 88, a size of 12 fits and 13 is damaged.
        if (chSize < 0 || static_cast<uint64_t>(chSize) > end - file.getFilePointer()) return Step::Damaged;
        return Step::Data;
    }
}
