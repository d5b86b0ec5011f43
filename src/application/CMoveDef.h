#pragma once
// Movement definitions of an object: the list of its movements in the
// author's order, each of one kind with its own fields, and the steps of a
// path movement.
//
// An entry whose record lies outside the data, is shorter than its header or
// whose kind data cannot be read becomes a static movement (type 0) holding
// the common fields that could be read, so indexes of the list are kept.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;

class CMoveDef {
public:
    virtual ~CMoveDef() = default;

    int16_t mvType = 0;
    int16_t mvControl = 0;
    uint8_t mvMoveAtStart = 0;
    int32_t mvDirAtStart = 0;
    uint8_t mvOpt = 0;

    // Reads the kind data; length is the record's length less its 12-byte
    // header. False when the kind data is impossible (a negative count, data
    // past the end).
    virtual bool load(CFile& file, int32_t length) { return true; }
    void setData(int16_t type, int16_t control, uint8_t moveAtStart, int32_t dirAtStart, uint8_t options);
};

class CMoveDefStatic : public CMoveDef {};

class CMoveDefMouse : public CMoveDef {
public:
    int16_t mmDx = 0, mmFx = 0, mmDy = 0, mmFy = 0, mmFlags = 0;
    bool load(CFile& file, int32_t length) override;
};

class CMoveDefRace : public CMoveDef {
public:
    int16_t mrSpeed = 0, mrAcc = 0, mrDec = 0, mrRot = 0, mrBounceMult = 0, mrAngles = 0, mrOkReverse = 0;
    bool load(CFile& file, int32_t length) override;
};

class CMoveDefGeneric : public CMoveDef {
public:
    int16_t mgSpeed = 0, mgAcc = 0, mgDec = 0, mgBounceMult = 0;
    int32_t mgDir = 0;
    bool load(CFile& file, int32_t length) override;
};

class CMoveDefBall : public CMoveDef {
public:
    int16_t mbSpeed = 0, mbBounce = 0, mbAngles = 0, mbSecurity = 0, mbDecelerate = 0;
    bool load(CFile& file, int32_t length) override;
};

class CPathStep {
public:
    uint8_t mdSpeed = 0;
    uint8_t mdDir = 0;
    int16_t mdDx = 0, mdDy = 0;
    int16_t mdCosinus = 0, mdSinus = 0;
    int16_t mdLength = 0;
    int16_t mdPause = 0;
    std::u16string mdName;  // empty: the node has no name

    // Reads from the step's mdSpeed field.
    void load(CFile& file);
};

class CMoveDefPath : public CMoveDef {
public:
    int16_t mtNumber = 0;
    int16_t mtMinSpeed = 0;
    int16_t mtMaxSpeed = 0;
    uint8_t mtLoop = 0;
    uint8_t mtRepos = 0;
    uint8_t mtReverse = 0;
    std::vector<std::unique_ptr<CPathStep>> steps;
    bool load(CFile& file, int32_t length) override;
};

class CMoveDefPlatform : public CMoveDef {
public:
    int16_t mpSpeed = 0, mpAcc = 0, mpDec = 0, mpJumpControl = 0, mpGravity = 0, mpJump = 0;
    bool load(CFile& file, int32_t length) override;
};

class CMoveDefExtension : public CMoveDef {
public:
    std::u16string moduleName;
    int32_t mvtID = 0;
    std::vector<uint8_t> data;
    int32_t length = 0;
    // A length below the kind's 14-byte header gives no data.
    bool load(CFile& file, int32_t length) override;
    void setModuleName(const std::u16string& name, int32_t id);
};

class CMoveDefList {
public:
    int32_t nMovements = 0;
    std::vector<std::unique_ptr<CMoveDef>> moveList;

    // False (nothing kept) when the count is negative or its entries run
    // past the data.
    bool load(CFile& file);
    CMoveDef* get(int n) const { return n >= 0 && n < nMovements ? moveList[static_cast<size_t>(n)].get() : nullptr; }
};
