// The edit box through its host: private data, conditions, actions and
// expressions, the slide while edited, typing through the application's
// focused text receiver, and text files in the documents folder.
#include "extensions/CRunqxedit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "dwzwriter/EditBoxObject.h"
#include "dwzwriter/Routines.h"
#include "events/CValue.h"
#include "events/LoadedProgram.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "graphics/CFontInfo.h"
#include "graphics/CRenderer.h"
#include "graphics/CTextSurface.h"
#include "host/Clipboard.h"
#include "host/GLTestContext.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRun.h"

namespace extensions_CRunqxedit_test {

namespace {

using namespace dwzw;
namespace fs = std::filesystem;

constexpr int16_t TYPE_EDIT = 32;

struct Box : LoadedProgram {
    CObjInfo oil;
    CObjectCommon oc;
    CExtension host;
    CRunqxedit* q = nullptr;

    explicit Box(const std::vector<std::pair<int, std::vector<Param>>>& actions, const EditBoxDef& d = {})
        : LoadedProgram({group(actions)}) {
        app.gaCxWin = 480;
        app.gaCyWin = 320;
        oc.ocExtension = editBoxData(d, false);
        host.ext = std::make_unique<CRunqxedit>();
        host.hoAdRunHeader = &run;
        host.hoOiList = &oil;
        host.hoType = TYPE_EDIT;
        host.initObject(&oc, nullptr);
        q = static_cast<CRunqxedit*>(host.ext.get());
    }
    ~Box() { q->destroyRunObject(false); }
    static Group group(const std::vector<std::pair<int, std::vector<Param>>>& actions) {
        Group g{.conditions = {condition(cnd::always)}};
        for (const auto& a : actions) g.actions.push_back(editBoxAction(TYPE_EDIT, 0, a.first, a.second));
        return g;
    }
    void act(size_t k) {
        CActExtension a;
        tagEVT* e = event(0, k + 1);
        a.initialize(e);
        q->action(e->evtNum() - 80, &a);
    }
};

Param n(int32_t v) { return expression({num(v)}); }
Param s(const std::string& v) { return expression({str(v)}); }

TEST(CRunqxedit, PrivateDataGivesSizeColoursAndControlKind) {
    Box b({}, {.width = 120, .height = 40, .textColor = 0x0000FF, .backColor = 0x00FF00, .flags = 0x20 | 0x10 | 0x100});
    EXPECT_EQ(b.host.hoImgWidth, 120);
    EXPECT_EQ(b.host.hoImgHeight, 40);
    EXPECT_EQ(b.q->expression(editbox::textColour)->getInt(), 0x0000FF);
    EXPECT_EQ(b.q->expression(editbox::backgroundColour)->getInt(), 0x00FF00);
    EXPECT_TRUE(b.q->isMultiline());
    EXPECT_FALSE(b.q->condition(editbox::visible, nullptr)) << "hidden at creation";
    EXPECT_TRUE(b.q->condition(editbox::enabled, nullptr)) << "a text view is always enabled";
    EXPECT_FALSE(b.q->editable) << "read-only text view";
    EXPECT_EQ(b.q->font->lfHeight, 12);

    Box field({}, {.flags = 0x10});
    EXPECT_TRUE(field.q->editable) << "0x10 means nothing to a text field";
}

TEST(CRunqxedit, ANewFontIsCopiedAndItsRectangleSizesTheBox) {
    Box b({});
    b.host.hoRect = CRect{30, 20, 130, 44};
    CFontInfo bigger;
    bigger.lfHeight = 20;
    b.q->setRunObjectFont(bigger, CRect{});
    EXPECT_EQ(b.host.hoImgWidth, 100) << "an empty rectangle keeps the size";
    bigger.lfHeight = 30;  // the box holds its own copy
    EXPECT_EQ(b.q->getRunObjectFont()->lfHeight, 20);
    b.q->setRunObjectFont(bigger, CRect{0, 0, 200, 40});
    EXPECT_EQ(b.host.hoImgWidth, 200);
    EXPECT_EQ(b.host.hoImgHeight, 40);
    EXPECT_EQ(b.host.hoRect.right, 230) << "the object's rectangle follows its new width";
    EXPECT_EQ(b.host.hoRect.bottom, 60);
    EXPECT_EQ(b.q->getRunObjectFont()->lfHeight, 30);
}

TEST(CRunqxedit, NumberConditionAndExpressionFollowTheText) {
    const struct {
        const char* text;
        bool number;
        double value;
        bool isDouble;
    } cases[] = {{"0x1F", true, 31, false},
                 {"2.5", true, 2.5, true},
                 {"abc", false, 0, false},
                 {"  - 42", true, 0, false},
                 {"", false, 0, false}};
    for (const auto& c : cases) {
        Box b({{editbox::setText, {s(c.text)}}});
        b.act(0);
        EXPECT_EQ(b.q->condition(editbox::textIsNumber, nullptr), c.number) << c.text;
        CValue* v = b.q->expression(editbox::textAsNumber);
        EXPECT_EQ(v->getType() == CValue::TYPE_DOUBLE, c.isDouble) << c.text;
        EXPECT_DOUBLE_EQ(v->getDouble(), c.value) << c.text;
        EXPECT_EQ(b.q->expression(editbox::text)->getString(), std::u16string(c.text, c.text + std::strlen(c.text)));
    }
}

TEST(CRunqxedit, PositionsAreLessTheScroll) {
    Box b({{editbox::setX, {n(100)}}, {editbox::setY, {n(50)}}, {editbox::setPosition, {positionParam(-1, 0, -5, 7)}}});
    b.run.rhWindowX = 40;
    b.run.rhWindowY = 10;
    b.act(0);
    EXPECT_EQ(b.host.hoX, 60);
    b.act(1);
    EXPECT_EQ(b.host.hoY, 40);
    EXPECT_EQ(b.q->expression(editbox::xPosition)->getInt(), 60);
    b.act(2);
    EXPECT_EQ(b.host.hoX, -45) << "a negative X of the position, less the scroll";
    EXPECT_EQ(b.host.hoY, -3);
}

// Positions and clicks at the int's ends (run under the sanitizers).
TEST(CRunqxedit, PositionsAtTheIntsEndsStayInItsRange) {
    Box b({{editbox::setX, {n(INT32_MIN)}}, {editbox::setY, {n(INT32_MAX)}}});
    b.run.rhWindowX = 40;
    b.run.rhWindowY = -10;
    b.act(0);
    EXPECT_EQ(b.host.hoX, INT32_MIN);
    b.act(1);
    EXPECT_EQ(b.host.hoY, INT32_MAX);
    // A box at the far right, 100 wide, clicked inside.
    b.host.hoX = INT32_MAX - 10;
    b.host.hoY = 0;
    b.run.rhWindowX = INT32_MAX - 20;
    b.run.rhWindowY = 0;
    b.run.rh2MouseX = 15;
    b.run.rh2MouseY = 5;
    b.app.mouseClick = 1;
    b.q->handleRunObject();
    EXPECT_EQ(b.app.textReceiver, b.q) << "the click lands inside the box";
}

// The platform's text field takes no keyboard while disabled, and a field
// disabled while edited gives the keyboard up (and slides back, edited).
TEST(CRunqxedit, ADisabledFieldTakesNoKeyboardAndDisablingEndsItsEditing_Departure) {
    Box b({{editbox::disable, {}},
           {editbox::activate, {}},
           {editbox::enable, {}},
           {editbox::activate, {}},
           {editbox::disable, {}}});
    b.act(0);
    EXPECT_FALSE(b.q->condition(editbox::enabled, nullptr));
    b.act(1);
    EXPECT_EQ(b.app.textReceiver, nullptr) << "activating a disabled field";
    b.act(2);
    b.act(3);
    ASSERT_EQ(b.app.textReceiver, b.q);
    EXPECT_FALSE(b.q->condition(editbox::modified, nullptr));
    b.act(4);
    EXPECT_EQ(b.app.textReceiver, nullptr) << "disabled while edited";
    EXPECT_TRUE(b.q->condition(editbox::modified, nullptr)) << "editing ended as by the return key";
    EXPECT_TRUE(b.q->bGoto) << "sliding back";
}

TEST(CRunqxedit, SetSizeReadsWidthAndHeightFromTheirOwnParameters) {
    Box b({{editbox::setSize, {n(150), n(30)}}, {editbox::setWidth, {n(90)}}, {editbox::setHeight, {n(70)}}});
    b.act(0);
    EXPECT_EQ(b.host.hoImgWidth, 150);
    EXPECT_EQ(b.host.hoImgHeight, 30) << "the height is the second parameter, not the first again";
    b.act(1);
    b.act(2);
    EXPECT_EQ(b.q->expression(editbox::width)->getInt(), 90);
    EXPECT_EQ(b.q->expression(editbox::height)->getInt(), 70);
}

TEST(CRunqxedit, EditingSlidesIntoViewAndBackAndMarksModified) {
    Box b({{editbox::activate, {}}, {editbox::clearModified, {}}}, {.width = 100, .height = 30});
    b.host.hoX = 10;
    b.host.hoY = 300;
    b.act(0);
    EXPECT_EQ(b.app.textReceiver, b.q) << "the box has the keyboard";
    EXPECT_FALSE(b.q->condition(editbox::editing, nullptr)) << "a text field's editing does not set bEditing";
    int loops = 0;
    while (b.q->handleRunObject() != 0 && loops < 100) loops++;
    EXPECT_EQ(loops, 25) << "25 steps of pi/50 add up, in doubles, to a hair over a quarter turn";
    EXPECT_EQ(b.host.hoX, 190) << "480 / 2 - 100 / 2";
    EXPECT_EQ(b.host.hoY, 65) << "320 / 4 - 30 / 2";
    b.app.textReceiver->insertText("hi");
    b.app.textReceiver->textKey(TextKey::Return, false);
    EXPECT_EQ(b.app.textReceiver, nullptr) << "return ends a text field's editing";
    EXPECT_TRUE(b.q->condition(editbox::modified, nullptr));
    while (b.q->handleRunObject() != 0 && loops < 200) loops++;
    EXPECT_EQ(b.host.hoX, 10);
    EXPECT_EQ(b.host.hoY, 300);
    EXPECT_EQ(b.q->expression(editbox::text)->getString(), u"hi");
    b.act(1);
    EXPECT_FALSE(b.q->condition(editbox::modified, nullptr));
}

TEST(CRunqxedit, ATextViewIsEditedUntilAClickElsewhere) {
    Box b({{editbox::activate, {}}}, {.flags = 0x20});
    b.act(0);
    EXPECT_TRUE(b.q->condition(editbox::editing, nullptr));
    b.app.textReceiver->insertText("a\r\nb");
    b.app.mouseClick = 1;
    b.run.rh2MouseX = 400;
    b.q->handleRunObject();
    EXPECT_FALSE(b.q->condition(editbox::editing, nullptr));
    EXPECT_EQ(b.q->expression(editbox::text)->getString(), u"a\nb");
}

TEST(CRunqxedit, AClickInAScrolledFrameHitsTheBoxWhereItIsShown) {
    const struct {
        int x, y;
        bool hit;
    } clicks[] = {{110, 60, false}, {59, 35, false}, {60, 30, true}, {159, 53, true}, {160, 40, false}};
    for (const auto& c : clicks) {
        Box b({});
        b.host.hoX = 100;  // frame coordinates, 100 x 24
        b.host.hoY = 50;
        b.run.rhWindowX = 40;
        b.run.rhWindowY = 20;
        b.app.mouseClick = 1;
        b.run.rh2MouseX = c.x;  // window coordinates
        b.run.rh2MouseY = c.y;
        b.q->handleRunObject();
        EXPECT_EQ(b.app.textReceiver != nullptr, c.hit) << c.x << "," << c.y;
    }
}

TEST(CRunqxedit, AHugeBoxPaintsNoMoreThanAWindowsWorth) {
    GLContext* gl = GLTestContext::get();
    if (gl == nullptr) GTEST_SKIP() << GLTestContext::error();
    auto renderer = renderer_construct(gl, 64, 64);
    Box b({}, {.width = 30000, .height = -5});  // in a 480 x 320 window
    b.q->displayRunObject(renderer.get());
    ASSERT_NE(b.q->surface(), nullptr);
    EXPECT_EQ(b.q->surface()->width, 480);
    EXPECT_EQ(b.q->surface()->height, 1);
    Box small({}, {.width = 100, .height = 30});
    small.q->displayRunObject(renderer.get());
    EXPECT_EQ(small.q->surface()->width, 100);
    EXPECT_EQ(small.q->surface()->height, 30);
}

// A box too small for its inset still paints only inside its bitmap, with
// the caret and a selection on (ASan sees any write beside it).
TEST(CRunqxedit, TinyFocusedBoxesPaintInsideTheirBitmap) {
    GLContext* gl = GLTestContext::get();
    if (gl == nullptr) GTEST_SKIP() << GLTestContext::error();
    auto renderer = renderer_construct(gl, 64, 64);
    const std::pair<int16_t, int16_t> sizes[] = {{1, 1}, {3, 20}, {4, 4}, {20, 3}, {5, 5}};
    for (int32_t flags : {0x80, 0x20 | 0x4 | 0x80 | 0x2000}) {
        for (auto [w, h] : sizes) {
            Box b({{editbox::activate, {}}}, {.width = w, .height = h, .flags = flags});
            b.act(0);
            ASSERT_NE(b.app.textReceiver, nullptr);
            b.app.textReceiver->insertText("some text wider than the box");
            b.app.textReceiver->textKey(TextKey::Left, true);
            b.q->displayRunObject(renderer.get());
            ASSERT_NE(b.q->surface(), nullptr);
            EXPECT_EQ(b.q->surface()->width, w);
        }
    }
}

TEST(CRunqxedit, ColoursHaveRedAndBlueExchangedBack) {
    Box b({{editbox::setTextColour, {rawParam(24, {0x11, 0x22, 0x33, 0x00})}},
           {editbox::setBackgroundColour, {rawParam(24, {0x44, 0x55, 0x66, 0x00})}}});
    b.act(0);
    b.act(1);
    // getParamColour gives the event's colour with red and blue exchanged;
    // the box holds it back in the private data's order.
    EXPECT_EQ(b.q->getRunObjectTextColor(), 0x332211);
    EXPECT_EQ(b.q->expression(editbox::backgroundColour)->getInt(), 0x665544);
}

TEST(CRunqxedit, SecretsAreMaskedAndNeverCopied) {
    Box b({{editbox::activate, {}}}, {.flags = 0x40});
    b.app.setClipboard(u"before");
    b.act(0);
    b.app.textReceiver->insertText("pw\U0001F600");
    EXPECT_EQ(b.q->shownText(), u"\u2022\u2022\u2022");
    b.app.textReceiver->textKey(TextKey::SelectAll, false);
    b.app.textReceiver->textKey(TextKey::Copy, false);
    EXPECT_EQ(b.app.getClipboard(), u"before");
    memoryClipboard().clear();
}

TEST(CRunqxedit, SavedAsUtf8InsideTheDocumentsAndLoadedBack) {
    fs::path dir = fs::temp_directory_path() / ("dwzqxedit-" + std::to_string(getpid()));
    fs::create_directories(dir / "docs");
    Box b({{editbox::setText, {s("caf\xC3\xA9")}},
           {editbox::saveText, {editBoxFileName("t.txt")}},
           {editbox::clearText, {}},
           {editbox::loadText, {editBoxFileName("t.txt")}},
           {editbox::saveText, {editBoxFileName("../escape.txt")}},
           {editbox::loadText, {editBoxFileName("missing.txt")}},
           {editbox::saveText, {editBoxFileName("link.txt")}}});
    b.app.setDocumentsFolder((dir / "docs").string());
    b.act(0);
    b.act(1);
    std::ifstream in(dir / "docs" / "t.txt", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'c', 'a', 'f', 0xC3, 0xA9}));
    b.act(2);
    EXPECT_EQ(b.q->expression(editbox::text)->getString(), u"");
    b.act(3);
    EXPECT_EQ(b.q->expression(editbox::text)->getString(), u"caf\u00e9");
    b.act(4);
    EXPECT_FALSE(fs::exists(dir / "escape.txt")) << "a name leaving the documents folder is not written";
    b.act(5);
    EXPECT_EQ(b.q->expression(editbox::text)->getString(), u"") << "a missing file empties the box";
    // A link at the path is replaced by the file; what it pointed to stays.
    std::ofstream(dir / "target.txt") << "kept";
    fs::create_symlink(dir / "target.txt", dir / "docs" / "link.txt");
    b.act(6);
    EXPECT_FALSE(fs::is_symlink(dir / "docs" / "link.txt"));
    EXPECT_EQ(fs::file_size(dir / "docs" / "link.txt"), 0u);
    std::ifstream target(dir / "target.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), std::istreambuf_iterator<char>()), "kept");
    fs::remove_all(dir);
}

}  // namespace

}  // namespace extensions_CRunqxedit_test
