#pragma once
// Kind data of object definitions: sub-application, counter range, texts and
// questions, the display of scores, lives and counters, and the initial
// alterable values and strings.
//
// Loaders answer false when a count or offset is impossible or the record
// runs past the data; the owner then drops the whole sub-record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;
class IEnum;

class CDefObject {
public:
    virtual ~CDefObject() = default;
    virtual bool load(CFile& file) { return true; }
    virtual void enumElements(IEnum* imageEnum, IEnum* fontEnum) {}
};

// Sub-application object.
class CDefPXE : public CDefObject {
public:
    int32_t odCx = 0;
    int32_t odCy = 0;
    int16_t odVersion = 0;
    int16_t odNStartFrame = 0;
    int32_t odOptions = 0;
    bool load(CFile& file) override;
};

// A counter's initial value and range.
class CDefCounter : public CDefObject {
public:
    int32_t ctInit = 0;
    int32_t ctMini = 0;
    int32_t ctMaxi = 0;
    bool load(CFile& file) override;
};

class CDefText {
public:
    int16_t tsFont = 0;
    int16_t tsFlags = 0;
    int32_t tsColor = 0;
    std::u16string tsText;
    void load(CFile& file);
};

// Texts of a text object, or the question and answers of a question.
class CDefTexts : public CDefObject {
public:
    int32_t otCx = 0;
    int32_t otCy = 0;
    int32_t otNumberOfText = 0;
    std::vector<std::unique_ptr<CDefText>> otTexts;
    bool load(CFile& file) override;
    void enumElements(IEnum* imageEnum, IEnum* fontEnum) override;
};

// Display of scores, lives and counters.
class CDefCounters {
public:
    int32_t odCx = 0;
    int32_t odCy = 0;
    int16_t odPlayer = 0;
    int16_t odDisplayType = 0;
    int16_t odDisplayFlags = 0;
    int16_t odFont = 0;
    int16_t ocBorderSize = 0;
    int32_t ocBorderColor = 0;
    int16_t ocShape = 0;
    int16_t ocFillType = 0;
    int16_t ocLineFlags = 0;
    int32_t ocColor1 = 0;
    int32_t ocColor2 = 0;
    int32_t ocGradientFlags = 0;
    int16_t nFrames = 0;
    std::vector<int16_t> frames;  // image handles
    bool load(CFile& file);
    void enumElements(IEnum* imageEnum, IEnum* fontEnum);
};

// Initial alterable values. The run-time record holds 26 values: values
// beyond them are skipped.
class CDefValues {
public:
    static constexpr int kMaxValues = 26;
    int16_t nValues = 0;
    std::vector<int32_t> values;
    int32_t flags = 0;
    bool load(CFile& file, bool initFlags);
};

// Initial alterable strings. The run-time record holds 10 strings: strings
// beyond them are not read.
class CDefStrings {
public:
    static constexpr int kMaxStrings = 10;
    int16_t nStrings = 0;
    std::vector<std::u16string> strings;
    bool load(CFile& file);
};
