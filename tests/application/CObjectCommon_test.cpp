/*
 * Encodes object definitions with the dwzw writers, loads them into CObjectCommon, COCQBackdrop or
 * COCBackground and compares the fields. loadCommon goes from a definition struct to a loaded
 * object, while loadRaw takes bytes, which lets a test damage a record first. The type passed to
 * load decides which kind-specific data is read, so the same definition can give different results
 * under another type. Enumeration is checked with Marker, which notes the image and font handles
 * that a loaded object reports.
 */
#include "application/CObjectCommon.h"

#include <gtest/gtest.h>

#include "application/IEnum.h"
#include "dwzwriter/ObjectInfos.h"
#include "services/CFile.h"

namespace application_CObjectCommon_test {

namespace {

using namespace dwzw;

// Holds the result of a load. The reader is local to the load functions and gone when they return,
// so checks can rely only on what load stored in oc.
struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<COC> oc;
    // Null when oc is a COCQBackdrop or COCBackground. The object stays owned by oc.
    CObjectCommon* common() const { return dynamic_cast<CObjectCommon*>(oc.get()); }
};

// Builds a CObjectCommon whatever the type is; type only steers what load reads from the record.
// The reader's text width has to match the one the bytes were encoded with, and be set before
// load.
Loaded loadCommon(const ObjectCommonDef& def, int16_t type, bool unicode = false) {
    Loaded l;
    l.bytes = objectCommonBytes(def, unicode);
    auto f = CFile::initWithBytes(l.bytes.data(), l.bytes.size());
    f->setUnicode(unicode);
    l.oc = std::make_unique<CObjectCommon>();
    l.oc->load(*f, type, nullptr);
    return l;
}

// Here the type also picks the class: 0 and 1 are the two backdrop classes, and other values give
// a CObjectCommon. The reader's text width stays at its default, so callers encode with unicode
// off.
Loaded loadRaw(std::vector<uint8_t> bytes, int16_t type) {
    Loaded l;
    l.bytes = std::move(bytes);
    auto f = CFile::initWithBytes(l.bytes.data(), l.bytes.size());
    if (type == 0)
        l.oc = std::make_unique<COCQBackdrop>();
    else if (type == 1)
        l.oc = std::make_unique<COCBackground>();
    else
        l.oc = std::make_unique<CObjectCommon>();
    l.oc->load(*f, type, nullptr);
    return l;
}

// Answers -1 for each handle, which leaves the object's own handle as it was: a text font of 2
// still reads 2 after such a pass.
struct Marker : IEnum {
    std::vector<int16_t> marked;
    int16_t enumerate(int16_t h) override {
        marked.push_back(h);
        return -1;
    }
};

// Fills nearly all parts of one record so that they have to be found side by side, each through
// its own offset, in both text widths.
TEST(CObjectCommon, HeaderAndEveryKindOfSubRecordRoundTrip) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "16-bit" : "8-bit");
        ObjectCommonDef d;
        // Two bits sets that must come back as one value, 0x0330.
        d.oeFlags = 0x0230 | 0x100;
        d.qualifiers = {3, 5, -1, 0, 0, 0, 0, 0};
        // Bit 0x80 announces a flags word after the values. Without it the 0x8001 set below would
        // not be read back.
        d.flags2 = 0x0008 | 0x0080;
        d.oePrefs = 12;
        d.identifier = 0x4B4C4D4E;
        d.backColor = 0x302010;
        d.movements =
            std::vector<MovementDef>{EightDirections{.speed = 50, .acc = 1, .dec = 2, .bounceMult = 3, .dirs = -1}};
        d.values = std::vector<int32_t>{5, -6, 7};
        d.valueFlags = 0x8001;
        d.strings = std::vector<std::string>{"one", "", "caf\xC3\xA9"};
        AnimHeaderDef anims;
        // Two slots with only the second filled, so an empty slot must not shift the index of the
        // next.
        anims.anims.resize(2);
        anims.anims[1] = AnimDef{};
        anims.anims[1]->dirs[0] = AnimDirDef{0, 50, 0, 0, {11, 12}};
        d.animations = anims;
        // Version 3, ID 0x1234 and private value 99, then 8 data bytes. ocExtLength counts the
        // data bytes only, not the block's header.
        d.extension = ExtensionDataDef{3, 0x1234, 99, {1, 2, 3, 4, 5, 6, 7, 8}, std::nullopt};
        // The name loses its extension on loading, "fade.ext" becoming "fade". The fade-out's
        // "wipe" has none and stays whole.
        d.fadeIn = Transition{1, 500, 1, 0x0000FF, "fade.ext", {}};
        d.fadeOut = Transition{2, 0, 0, 0, "wipe", {}};
        // The euro sign must come back as U+20AC from the 8-bit record too, not only from the
        // 16-bit one.
        d.texts = TextsDef{100, 40, {TextDef{2, 0x101, 0x00FF00, "Hello"}, TextDef{-1, 0, 0, "\xE2\x82\xAC"}}};
        Loaded l = loadCommon(d, 3, unicode);
        CObjectCommon* oc = l.common();
        EXPECT_EQ(oc->ocOEFlags, 0x0330);
        EXPECT_EQ(oc->ocQualifiers[0], 3);
        EXPECT_EQ(oc->ocQualifiers[2], -1);
        EXPECT_EQ(oc->ocFlags2, 0x0088);
        EXPECT_EQ(oc->ocOEPrefs, 12);
        EXPECT_EQ(oc->ocIdentifier, 0x4B4C4D4E);
        EXPECT_EQ(oc->ocBackColor, 0x302010);
        ASSERT_TRUE(oc->ocMovements);
        EXPECT_EQ(oc->ocMovements->get(0)->mvType, 3);
        ASSERT_TRUE(oc->ocValues);
        EXPECT_EQ(oc->ocValues->nValues, 3);
        EXPECT_EQ(oc->ocValues->values, (std::vector<int32_t>{5, -6, 7}));
        EXPECT_EQ(oc->ocValues->flags, 0x8001);
        ASSERT_TRUE(oc->ocStrings);
        EXPECT_EQ(oc->ocStrings->strings, (std::vector<std::u16string>{u"one", u"", u"caf\u00E9"}));
        ASSERT_TRUE(oc->ocAnimations);
        EXPECT_EQ(oc->ocAnimations->ahAnims[1]->anDirs[0]->adFrames, (std::vector<int16_t>{11, 12}));
        EXPECT_EQ(oc->ocVersion, 3);
        EXPECT_EQ(oc->ocID, 0x1234);
        EXPECT_EQ(oc->ocPrivate, 99);
        EXPECT_EQ(oc->ocExtLength, 8);
        EXPECT_EQ(oc->ocExtension, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
        ASSERT_TRUE(oc->ocFadeIn);
        EXPECT_EQ(oc->ocFadeIn->dllName, u"fade");
        EXPECT_EQ(oc->ocFadeIn->transDuration, 500);
        EXPECT_EQ(oc->ocFadeIn->transColor, 0xFF);
        ASSERT_TRUE(oc->ocFadeOut);
        EXPECT_EQ(oc->ocFadeOut->dllName, u"wipe");
        CDefTexts* t = oc->texts();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->otCx, 100);
        EXPECT_EQ(t->otCy, 40);
        ASSERT_EQ(t->otNumberOfText, 2);
        EXPECT_EQ(t->otTexts[0]->tsFont, 2);
        EXPECT_EQ(t->otTexts[0]->tsFlags, 0x101);
        EXPECT_EQ(t->otTexts[0]->tsColor, 0x00FF00);
        EXPECT_EQ(t->otTexts[0]->tsText, u"Hello");
        EXPECT_EQ(t->otTexts[1]->tsText, u"\u20AC");
        // Type 3 takes its kind data as texts, so the counter part stays null.
        EXPECT_EQ(oc->ocCounters, nullptr);

        Marker images, fonts;
        oc->enumElements(&images, &fonts);
        // Images come from the animation frames and fonts from the texts. A font of -1 is reported
        // like any other handle.
        EXPECT_EQ(images.marked, (std::vector<int16_t>{11, 12}));
        EXPECT_EQ(fonts.marked, (std::vector<int16_t>{2, -1}));
        Marker onlyImages;
        oc->enumElements(&onlyImages, nullptr);  // no font enumerator: fonts untouched
        EXPECT_EQ(t->otTexts[0]->tsFont, 2);
    }
}

// Each case pairs a definition with the type it is loaded as and a check on the result. Several
// definitions are copied from one another and changed in one place, so the order in which they are
// built matters.
TEST(CObjectCommon, Cases) {
    struct Case {
        const char* what;
        ObjectCommonDef def;
        int16_t type;
        std::function<void(CObjectCommon&)> check;
    };
    ObjectCommonDef empty;
    ObjectCommonDef ext20;
    // With no data bytes the block is its 20-byte header alone. Its fields are still read, while
    // ocExtLength, which is the size less 20, is 0.
    ext20.extension = ExtensionDataDef{1, 2, 3, {}, std::nullopt};
    ObjectCommonDef values0;
    // The flag bit is set but there are no values, and then no flags word follows. The loaded
    // flags must stay 0 and the string list must still be found.
    values0.flags2 = 0x80;
    values0.values = std::vector<int32_t>{};
    values0.strings = std::vector<std::string>{"after"};
    // Inherits the flag bit and the strings from values0, so two values and a flags word of 7 are
    // expected.
    ObjectCommonDef values2flags = values0;
    values2flags.values = std::vector<int32_t>{4, 5};
    values2flags.valueFlags = 0x7;
    ObjectCommonDef values2 = values2flags;
    // Only the bit is cleared; valueFlags is still 7 in the definition. The loaded flags are 0,
    // which shows that the bit decides and not the number.
    values2.flags2 = 0;
    ObjectCommonDef counter;
    counter.counterRange = CounterRangeDef{5, -10, 100};
    counter.counters = CountersDef{};
    counter.counters->displayType = 1;
    // Fourteen frames, each equal to its position, so that frames[13] being 13 proves the list was
    // read to its end.
    counter.counters->frames = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // Counter data in a record loaded as type 2. The type has no kind data, so the offset is not
    // followed and both pointers stay null.
    ObjectCommonDef activeWithData;
    activeWithData.counters = CountersDef{};
    ObjectCommonDef pxe;
    pxe.pxe = PXEDef{320, 200, 2, 3, 0x10};
    ObjectCommonDef manyValues;
    manyValues.values = std::vector<int32_t>();
    // Value i is i + 1, so the last one kept, at position 25, is 26. The flags word comes after
    // all 30, so load has to step over the 4 it drops before reading 0x55.
    for (int i = 0; i < 30; i++) manyValues.values->push_back(i + 1);
    manyValues.flags2 = 0x80;
    manyValues.valueFlags = 0x55;
    ObjectCommonDef manyStrings;
    manyStrings.strings = std::vector<std::string>();
    // Each string is its own position. Two of the twelve are dropped, and the last one kept is
    // "9".
    for (int i = 0; i < 12; i++) manyStrings.strings->push_back(std::to_string(i));

    const std::vector<Case> cases = {
        {"all offsets 0", empty, 2,
         [](CObjectCommon& oc) {
             EXPECT_FALSE(oc.ocMovements || oc.ocValues || oc.ocStrings || oc.ocAnimations || oc.ocCounters ||
                          oc.ocObject || oc.ocFadeIn || oc.ocFadeOut);
             EXPECT_EQ(oc.ocExtLength, 0);
             EXPECT_TRUE(oc.ocExtension.empty());
         }},
        {"extension size 20: no private data", ext20, 32,
         [](CObjectCommon& oc) {
             EXPECT_EQ(oc.ocExtLength, 0);
             EXPECT_TRUE(oc.ocExtension.empty());
             EXPECT_EQ(oc.ocVersion, 1);
             EXPECT_EQ(oc.ocPrivate, 3);
         }},
        {"no values with the flag bit: no flags word read", values0, 2,
         [](CObjectCommon& oc) {
             ASSERT_TRUE(oc.ocValues);
             EXPECT_EQ(oc.ocValues->nValues, 0);
             EXPECT_EQ(oc.ocValues->flags, 0);
             ASSERT_TRUE(oc.ocStrings);
             EXPECT_EQ(oc.ocStrings->strings[0], u"after");
         }},
        {"2 values with the flag bit", values2flags, 2,
         [](CObjectCommon& oc) {
             EXPECT_EQ(oc.ocValues->values, (std::vector<int32_t>{4, 5}));
             EXPECT_EQ(oc.ocValues->flags, 7);
         }},
        {"2 values without the flag bit", values2, 2,
         [](CObjectCommon& oc) {
             EXPECT_EQ(oc.ocValues->values, (std::vector<int32_t>{4, 5}));
             EXPECT_EQ(oc.ocValues->flags, 0);
         }},
        {"counter with range and display", counter, 7,
         [](CObjectCommon& oc) {
             ASSERT_NE(oc.counter(), nullptr);
             EXPECT_EQ(oc.counter()->ctInit, 5);
             EXPECT_EQ(oc.counter()->ctMini, -10);
             EXPECT_EQ(oc.counter()->ctMaxi, 100);
             ASSERT_TRUE(oc.ocCounters);
             EXPECT_EQ(oc.ocCounters->nFrames, 14);
             EXPECT_EQ(oc.ocCounters->frames[13], 13);
             EXPECT_EQ(oc.texts(), nullptr);
         }},
        {"active with kind data reads none", activeWithData, 2,
         [](CObjectCommon& oc) {
             EXPECT_FALSE(oc.ocCounters);
             EXPECT_FALSE(oc.ocObject);
         }},
        {"sub-application", pxe, 9,
         [](CObjectCommon& oc) {
             ASSERT_NE(oc.pxe(), nullptr);
             EXPECT_EQ(oc.pxe()->odCx, 320);
             EXPECT_EQ(oc.pxe()->odCy, 200);
             EXPECT_EQ(oc.pxe()->odVersion, 2);
             EXPECT_EQ(oc.pxe()->odNStartFrame, 3);
             EXPECT_EQ(oc.pxe()->odOptions, 0x10);
         }},
        {"30 values: 26 kept, flags word still found", manyValues, 2,
         [](CObjectCommon& oc) {
             ASSERT_TRUE(oc.ocValues);
             EXPECT_EQ(oc.ocValues->nValues, 26);
             EXPECT_EQ(oc.ocValues->values.size(), 26u);
             EXPECT_EQ(oc.ocValues->values[25], 26);
             EXPECT_EQ(oc.ocValues->flags, 0x55);
         }},
        {"12 strings: 10 kept", manyStrings, 2,
         [](CObjectCommon& oc) {
             ASSERT_TRUE(oc.ocStrings);
             EXPECT_EQ(oc.ocStrings->nStrings, 10);
             EXPECT_EQ(oc.ocStrings->strings[9], u"9");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l = loadCommon(c.def, c.type);
        // An ASSERT that fails inside a check leaves only that lambda, so the loop goes on with
        // the next case.
        c.check(*l.common());
    }
}

// Hands the writer the same frames, font, colours and border for each display type, so the
// expected columns show which of them a type really uses. Fields that a type doesn't use must stay
// 0.
TEST(CDefCounters, EveryDisplayType) {
    struct Case {
        int16_t displayType;
        int16_t shape;
        int16_t fillType;
        int32_t color1, color2, gradient;
        int16_t lineFlags;
        int16_t nFrames;
        std::vector<int16_t> marked;  // images for 1 and 4, the font for 5
    };
    const Case cases[] = {
        {0, 0, 2, 0, 0, 0, 0, 0, {}},           {1, 0, 0, 0, 0, 0, 0, 3, {20, 21, 22}},
        {2, 0, 2, 0x10, 0x20, 1, 0, 0, {}},     {3, 0, 1, 0x30, 0, 0, 0, 0, {}},
        {3, 1, 2, 0, 0, 0, 6, 0, {}},  // a line: its flags only
        {4, 0, 0, 0, 0, 0, 0, 3, {20, 21, 22}}, {5, 0, 1, 0x40, 0, 0, 0, 0, {7}},
        {6, 0, 2, 0, 0, 0, 0, 0, {}},  // nothing after the first 20 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayType);
        ObjectCommonDef d;
        CountersDef cd;
        cd.cx = 10;
        cd.cy = 11;
        cd.player = 1;
        cd.displayType = c.displayType;
        cd.displayFlags = 2;
        cd.font = 7;
        cd.frames = {20, 21, 22};
        cd.shape = c.shape;
        cd.fillType = c.fillType;
        // Gives types 3 and 5 a colour of their own: 0x10 + 0x20 is 0x30 for type 3, and 0x10 +
        // 0x30 is 0x40 for type 5. Other types get 0x10, though only type 2 is expected to show
        // it.
        cd.color1 = 0x10 + (c.displayType == 3 ? 0x20 : 0) + (c.displayType == 5 ? 0x30 : 0);
        cd.color2 = 0x20;
        cd.gradientFlags = 1;
        cd.lineFlags = 6;
        cd.borderSize = 2;
        cd.borderColor = 0xABCDEF;
        d.counters = cd;
        Loaded l = loadCommon(d, 5);
        CDefCounters* ctr = l.common()->ocCounters.get();
        ASSERT_NE(ctr, nullptr);
        EXPECT_EQ(ctr->odCx, 10);
        EXPECT_EQ(ctr->odPlayer, 1);
        EXPECT_EQ(ctr->odDisplayFlags, 2);
        EXPECT_EQ(ctr->nFrames, c.nFrames);
        EXPECT_EQ(ctr->ocColor1, c.color1);
        // A fill type of 1 reads one colour and leaves the second 0, although the definition has
        // 0x20 there.
        EXPECT_EQ(ctr->ocColor2, c.color2);
        EXPECT_EQ(ctr->ocGradientFlags, c.gradient);
        EXPECT_EQ(ctr->ocLineFlags, c.lineFlags);
        // Types 2, 3 and 5 carry a shape with a border, and so does the line case of type 3. For
        // the others the border size of 2 is not read.
        bool hasShape = c.displayType == 2 || c.displayType == 3 || c.displayType == 5;
        EXPECT_EQ(ctr->ocBorderSize, hasShape ? 2 : 0);
        Marker images, fonts;
        // Called on the common object, so this also proves that it passes the enumerators on to
        // its counter part.
        l.common()->enumElements(&images, &fonts);
        EXPECT_EQ(c.displayType == 5 ? fonts.marked : images.marked, c.marked);
    }
}

// The fill type and shape decide which fields follow the fixed part. A solid fill is stored as
// fill type 2 with the same colour twice, here 0x112233, so it can be treated as a gradient. This
// differs from the counter test above, where a fill type of 1 leaves the second colour 0.
TEST(COCQBackdrop, FillTypesAndShapes) {
    struct Case {
        const char* what;
        QuickBackdropDef def;
        int16_t fillType;
        int32_t color1, color2, gradient;
        int16_t image, lineFlags;
        // Follows the fill type, not the shape: the line case has fill type 3, so it reports one
        // handle even though its image was not read and is 0.
        bool marks;
    };
    const Case cases[] = {
        {"solid becomes a one-colour gradient",
         {1, 0, 32, 16, 1, 0xFF, 0, 1, 0, 0, 0x112233, 0, 0},
         2,
         0x112233,
         0x112233,
         0,
         0,
         0,
         false},
        {"gradient", {0, 0, 32, 16, 0, 0, 0, 2, 0, 0, 1, 2, 3}, 2, 1, 2, 3, 0, 0, false},
        {"image", {2, 1, 32, 16, 0, 0, 0, 3, 0, 44, 0, 0, 0}, 3, 0, 0, 0, 44, 0, true},
        {"line reads its flags only", {0, 0, 32, 16, 0, 0, 1, 3, 9, 44, 0, 0, 0}, 3, 0, 0, 0, 0, 9, true},
        {"other fill type", {0, 0, 32, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectInfo oi;
        // Must agree with the definition that is set, since definitionBytes gets only oi to tell
        // which kind to write.
        oi.type = 0;
        oi.quickBackdrop = c.def;
        Loaded l = loadRaw(definitionBytes(oi, false), 0);
        auto* q = dynamic_cast<COCQBackdrop*>(l.oc.get());
        EXPECT_EQ(q->ocObstacleType, c.def.obstacleType);
        EXPECT_EQ(q->ocColMode, c.def.colMode);
        EXPECT_EQ(q->ocCx, 32);
        EXPECT_EQ(q->ocCy, 16);
        EXPECT_EQ(q->ocFillType, c.fillType);
        EXPECT_EQ(q->ocColor1, c.color1);
        EXPECT_EQ(q->ocColor2, c.color2);
        EXPECT_EQ(q->ocGradientFlags, c.gradient);
        EXPECT_EQ(q->ocImage, c.image);
        EXPECT_EQ(q->ocLineFlags, c.lineFlags);
        Marker m;
        q->enumElements(&m, nullptr);
        EXPECT_EQ(m.marked.size(), c.marks ? 1u : 0u);
    }
}

// The plain backdrop has no fill or shape, so its image is read and reported without a condition
// on either.
TEST(COCBackground, ReadsAndMarksItsImage) {
    ObjectInfo oi;
    oi.type = 1;
    oi.backdrop = BackdropDef{1, 1, 64, 48, 17};
    Loaded l = loadRaw(definitionBytes(oi, false), 1);
    auto* b = dynamic_cast<COCBackground*>(l.oc.get());
    EXPECT_EQ(b->ocObstacleType, 1);
    EXPECT_EQ(b->ocColMode, 1);
    EXPECT_EQ(b->ocCx, 64);
    EXPECT_EQ(b->ocCy, 48);
    EXPECT_EQ(b->ocImage, 17);
    Marker m;
    b->enumElements(&m, nullptr);
    EXPECT_EQ(m.marked, (std::vector<int16_t>{17}));
}

// Lowest byte first and without a bounds check, so at + 1 must lie in the buffer. A value of -8
// becomes F8 FF.
void put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// As put16 but with four bytes; -1 becomes FF FF FF FF.
void put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; i++) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

TEST(CObjectCommon, ImpossibleSubRecordsAreDropped) {
    // Each case starts from a record with values, strings, texts and an
    // extension block, breaks one thing and checks that only that sub-record
    // is gone.
    ObjectCommonDef d;
    d.values = std::vector<int32_t>{1, 2};
    d.strings = std::vector<std::string>{"s"};
    d.texts = TextsDef{1, 1, {TextDef{0, 0, 0, "t"}}};
    d.extension = ExtensionDataDef{1, 2, 3, {9, 9, 9, 9}, std::nullopt};
    // The fade-in is the fifth sub-record. Losing one of the five must leave four.
    d.fadeIn = Transition{};
    const std::vector<uint8_t> good = objectCommonBytes(d, false);
    // Follows a 16-bit offset field of the undamaged record to the start of a sub-record. Bytes 40
    // 01 give 0x0140, which is 320. It reads good and not the copy, so an edit to the copy can't
    // move the target.
    auto offsetOf = [&](size_t field) { return static_cast<size_t>(good[field] | (good[field + 1] << 8)); };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> breakIt;
        std::function<bool(CObjectCommon&)> gone;
    };
    // Fields 38, 40, 14 and 4 hold the offsets of the values, strings, texts and extension, and 54
    // that of the fade-in. In the texts block the count is at 12 and the first text's offset at
    // 16. An extension size of 12 is less than the 20-byte header, so even the version stays 0.
    const std::vector<Case> cases = {
        {"values offset past the record", [&](auto& b) { put16(b, 38, 0x7000); },
         [](CObjectCommon& oc) { return !oc.ocValues; }},
        {"negative strings offset", [&](auto& b) { put16(b, 40, -8); },
         [](CObjectCommon& oc) { return !oc.ocStrings; }},
        {"value count beyond the record", [&](auto& b) { put16(b, offsetOf(38), 30000); },
         [](CObjectCommon& oc) { return !oc.ocValues; }},
        {"negative text count", [&](auto& b) { put32(b, offsetOf(14) + 12, -1); },
         [](CObjectCommon& oc) { return oc.ocObject == nullptr; }},
        {"text offset past the record", [&](auto& b) { put32(b, offsetOf(14) + 16, 100000); },
         [](CObjectCommon& oc) { return oc.ocObject == nullptr; }},
        {"extension size below its header", [&](auto& b) { put32(b, offsetOf(4), 12); },
         [](CObjectCommon& oc) { return oc.ocExtension.empty() && oc.ocExtLength == 0 && oc.ocVersion == 0; }},
        {"extension size past the record", [&](auto& b) { put32(b, offsetOf(4), 5000); },
         [](CObjectCommon& oc) { return oc.ocExtension.empty() && oc.ocExtLength == 0; }},
        {"fade offset past the record", [&](auto& b) { put32(b, 54, 1 << 30); },
         [](CObjectCommon& oc) { return !oc.ocFadeIn; }},
        {"negative fade offset", [&](auto& b) { put32(b, 54, -4); }, [](CObjectCommon& oc) { return !oc.ocFadeIn; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the damage doesn't add up.
        std::vector<uint8_t> b = good;
        c.breakIt(b);
        // Type 3 is needed for the texts to be read at all.
        Loaded l = loadRaw(b, 3);
        CObjectCommon& oc = *l.common();
        EXPECT_TRUE(c.gone(oc));
        int kept = (oc.ocValues ? 1 : 0) + (oc.ocStrings ? 1 : 0) + (oc.ocObject ? 1 : 0) +
                   (oc.ocExtension.empty() ? 0 : 1) + (oc.ocFadeIn ? 1 : 0);
        EXPECT_EQ(kept, 4);
    }
    // A record cut inside its header keeps no sub-record.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 30);
    Loaded l = loadRaw(cut, 3);
    EXPECT_FALSE(l.common()->ocValues);
    EXPECT_FALSE(l.common()->ocObject);
}

}  // namespace

}  // namespace application_CObjectCommon_test
