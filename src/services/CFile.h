#pragma once
// The reader of every binary record: the mapped data file, a data object or
// raw bytes. Little-endian primitives, 16.16 and 32.32 fixed point, colours,
// strings in 8-bit (Windows-1252) or 16-bit (UTF-16LE) mode.
//
// Reading past the end never touches memory outside the bytes: the missing
// bytes read as zeros and the reader is marked overrun (isOverrun()), which
// stays set until clearOverrun(). Loaders check it and refuse the data.
// A Bound puts the end at the end of one chunk while the chunk is read, so
// that what a chunk announces can be checked against what it holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFontInfo;

// A read-only file mapping; the reader that owns it unmaps it.
class CMappedFile {
public:
    static std::unique_ptr<CMappedFile> open(const std::string& path);
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    const uint8_t* bytes() const { return bytes_; }
    uint64_t length() const { return length_; }

private:
    CMappedFile() = default;
    const uint8_t* bytes_ = nullptr;
    uint64_t length_ = 0;
};

using CData = std::vector<uint8_t>;

class CFile {
public:
    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // A file that cannot be opened gives a reader with no bytes.
    static std::unique_ptr<CFile> initWithMemoryMappedFile(const std::string& path);
    static std::unique_ptr<CFile> initWithPath(const std::string& path);
    static std::unique_ptr<CFile> initWithNSData(std::shared_ptr<const CData> data);
    // The caller keeps the data alive while the reader is used.
    static std::unique_ptr<CFile> initWithNSDataNoRelease(const CData& data);
    // The caller keeps the bytes alive while the reader is used.
    static std::unique_ptr<CFile> initWithBytes(const uint8_t* bytes, uint64_t length);

    void setUnicode(bool unicode) { bUnicode = unicode; }
    bool isUnicode() const { return bUnicode; }
    uint64_t getFilePointer() const { return pointer; }
    void seek(uint64_t pos) { pointer = pos; }
    void setFilePointer(uint64_t pos) { pointer = pos; }
    void skipBytes(int64_t n) { pointer = static_cast<uint64_t>(static_cast<int64_t>(pointer) + n); }
    void skipBack(int64_t n) { skipBytes(-n); }
    void skipStringOfLength(int64_t n) { skipBytes(bUnicode ? 2 * n : n); }
    void adjustTo8() { pointer = (pointer + 7) & ~static_cast<uint64_t>(7); }
    bool IsEOF() const { return pointer >= readEnd; }
    // The length of all the bytes, whatever the bound.
    uint64_t length() const { return maxLength; }
    // Where reading stops: the length, or the end of the current bound.
    uint64_t limit() const { return readEnd; }
    // Bytes left from the position to the limit (0 at or past it).
    uint64_t remaining() const { return pointer < readEnd ? readEnd - pointer : 0; }

    // Reading stops at `end` (never beyond an outer bound) until the bound
    // goes out of scope.
    class Bound {
    public:
        Bound(CFile& file, uint64_t end);
        ~Bound();
        Bound(const Bound&) = delete;
        Bound& operator=(const Bound&) = delete;

    private:
        CFile& file;
        uint64_t saved;
    };

    bool isOverrun() const { return overrun; }
    void clearOverrun() { overrun = false; }

    int readUnsignedByte();
    uint8_t readAByte() { return static_cast<uint8_t>(readUnsignedByte()); }
    int8_t readAChar() { return static_cast<int8_t>(readUnsignedByte()); }
    int16_t readAShort();
    uint16_t readAUnichar();
    int32_t readAInt();
    int32_t readAColor();
    float readAFloat();
    double readADouble();

    void readACharBuffer(uint8_t* dest, uint64_t n);
    void readAUnicharBuffer(char16_t* dest, uint64_t n);
    // Readers over raw bytes have no data object: nullopt.
    std::optional<CData> readNSData(uint64_t n);
    std::optional<CData> getSubData(uint64_t n);

    std::u16string readAString();
    std::u16string readAStringWithSize(int64_t n);
    void skipAString();
    std::u16string readAStringEOL();

    std::unique_ptr<CFontInfo> readLogFont();
    std::unique_ptr<CFontInfo> readLogFont16();

    // The bytes themselves (for inflating records in place).
    const uint8_t* bytes() const { return base; }

private:
    // Copies n bytes from the position into dest (zeros past the end).
    void copyOut(uint8_t* dest, uint64_t n);

    std::shared_ptr<const CData> data;
    std::unique_ptr<CMappedFile> mapping;
    const uint8_t* base = nullptr;
    uint64_t pointer = 0;
    uint64_t maxLength = 0;
    uint64_t readEnd = 0;
    bool bUnicode = false;
    bool useData = false;
    bool overrun = false;
};

class CChunk {
public:
    static constexpr int16_t END = 0x7F7F;

    int16_t chID = 0;
    int16_t chFlags = 0;
    int32_t chSize = 0;

    int16_t readHeader(CFile& file);
    void skipChunk(CFile& file) { file.skipBytes(chSize); }

    enum class Step { Data, End, Damaged };
    // One step of a chunk sequence that must end by `end` (and by the
    // reader's limit): passes chunks without data and answers Data with the
    // reader at a chunk's data, which lies wholly within the bound; End at an
    // end chunk without data; Damaged for a header or data past the bound.
    Step next(CFile& file, uint64_t end = UINT64_MAX);
};
