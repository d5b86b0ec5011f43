// The edit box through its host: private data, conditions, actions and
// expressions, the slide while edited, typing through the application's
// focused text receiver, and text files in the documents folder.
#include "extensions/CRunqxedit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CFontInfo.h"
#include "graphics/CRenderer.h"
#include "graphics/CTextSurface.h"
#include "graphics/TextLayout.h"
#include "host/Clipboard.h"
#include "host/GLTestContext.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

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

// The box's own font, to measure its text with.
struct Measure {
    std::unique_ptr<CFont> font;
    CFontFace* face;
    explicit Measure(const CRunqxedit& q) : font(CFont::createFromFontInfo(*q.font)), face(font->createFont()) {}
    int px(const std::u16string& s) const { return static_cast<int>((TextLayout::shapedWidth(face, s) + 63) / 64); }
    int lineHeight() const { return TextLayout(u"M", face, 0, LineBreakMode::Clip).lineHeight(); }
};

// A box at the frame's corner that has the keyboard and stays where it is
// while edited, holding the text; its text starts 2 pixels in.
struct Edited : Box {
    Edited(const std::u16string& text, EditBoxDef d) : Box({{editbox::activate, {}}}, d) {
        act(0);
        q->bGoto = false;  // no slide
        q->edit.set(text);
    }
    // The pointer at a frame point in one frame loop: pressed there (held
    // or let go in the same tick), or moved or let go there.
    void pointer(int x, int y, bool press, bool held) {
        app.mouseClick = press ? 1 : 0;
        app.bMouseDown = held;
        run.rh2MouseX = x - run.rhWindowX;
        run.rh2MouseY = y - run.rhWindowY;
        q->handleRunObject();
        app.mouseClick = 0;
    }
    void type(TextKey key, bool shift = false) { q->textKey(key, shift); }
};

TEST(CRunqxedit, AClickInABoxThatHasTheKeyboardPlacesTheCaretThere) {
    const struct {
        const char* name;
        int32_t flags;
        std::u16string text;
        size_t line;            // clicked on
        std::u16string before;  // what the line shows left of the click
        std::u16string result;  // after typing "#" there
    } cases[] = {
        {"a field's middle", 0, u"abcdef", 0, u"abc", u"abc#def"},
        {"a field's start", 0, u"abcdef", 0, u"", u"#abcdef"},
        {"a centred field", 0x10000, u"abc", 0, u"a", u"a#bc"},
        {"a text view's second line", 0x20, u"one\ntwo\nthree", 1, u"t", u"one\nt#wo\nthree"},
        {"below a text view's last line", 0x20, u"one\ntwo\nthree", 5, u"thr", u"one\ntwo\nthr#ee"},
    };
    for (const auto& c : cases) {
        Edited b(c.text, {.width = 100, .height = 80, .flags = c.flags});
        Measure m(*b.q);
        // Centred in 96 pixels of room, the line starts at half what it leaves.
        int left = 2;
        if (c.flags & 0x10000) left += (96 - m.px(c.text)) / 2;
        // Down the middle of a field; a text view's lines from its top (the
        // box's bottom row at most).
        int y = 40;
        if ((c.flags & 0x20) != 0) y = std::min(79, 2 + static_cast<int>(c.line) * m.lineHeight() + m.lineHeight() / 2);
        b.pointer(left + m.px(c.before), y, true, false);
        b.q->insertText("#");
        EXPECT_EQ(b.q->edit.text, c.result) << c.name;
    }
}

TEST(CRunqxedit, ADragInABoxThatHasTheKeyboardSelects) {
    Edited b(u"abcdef", {.width = 100, .height = 30});
    b.host.hoX = 100;  // in a frame scrolled by (40, 20)
    b.host.hoY = 50;
    b.run.rhWindowX = 40;
    b.run.rhWindowY = 20;
    Measure m(*b.q);
    auto at = [&](const std::u16string& before) { return 100 + 2 + m.px(before); };
    b.pointer(at(u"a"), 60, true, true);
    EXPECT_EQ(b.q->edit.caret, 1u);
    EXPECT_FALSE(b.q->edit.hasSelection());
    b.pointer(at(u"abcd"), 60, false, true);
    EXPECT_EQ(b.q->edit.selected(), u"bcd") << "dragged";
    b.pointer(at(u"abcde"), 90, false, false);
    EXPECT_EQ(b.q->edit.selected(), u"bcde") << "let go there, below the box";
    b.pointer(at(u"abcdef"), 60, false, false);
    EXPECT_EQ(b.q->edit.selected(), u"bcde") << "a pointer that moves after it was let go selects nothing more";
    b.pointer(at(u"ab"), 60, true, false);
    EXPECT_EQ(b.q->edit.caret, 2u) << "a click";
    EXPECT_FALSE(b.q->edit.hasSelection());
}

struct KeyStep {
    TextKey key;
    bool shift;
    size_t caret, anchor;
};

TEST(CRunqxedit, LinesUpAndDownAndTheirStartsAndEnds) {
    const std::vector<KeyStep> view = {
        // From the end of "three", up at its x to the ends of the shorter
        // lines, and past the first line to the start; down again at that x.
        {TextKey::Up, false, 7, 7},   {TextKey::Up, false, 3, 3},     {TextKey::Up, false, 0, 0},
        {TextKey::Down, false, 7, 7}, {TextKey::Down, false, 13, 13}, {TextKey::Down, false, 13, 13},
        {TextKey::Home, false, 8, 8}, {TextKey::End, true, 13, 8},    {TextKey::Up, true, 7, 8},
        {TextKey::Home, false, 4, 4}, {TextKey::End, false, 7, 7},    {TextKey::Home, true, 4, 7},
    };
    const std::vector<KeyStep> field = {{TextKey::Home, false, 0, 0},
                                        {TextKey::End, true, 3, 0},
                                        {TextKey::Up, false, 0, 0},
                                        {TextKey::Down, true, 3, 0}};
    const struct {
        const char* name;
        int32_t flags;
        std::u16string text;
        const std::vector<KeyStep>& steps;
    } cases[] = {{"text view", 0x20, u"one\ntwo\nthree", view}, {"field", 0, u"abc", field}};
    for (const auto& c : cases) {
        Edited b(c.text, {.width = 200, .height = 80, .flags = c.flags});
        for (size_t i = 0; i < c.steps.size(); i++) {
            b.type(c.steps[i].key, c.steps[i].shift);
            EXPECT_EQ(b.q->edit.caret, c.steps[i].caret) << c.name << " step " << i;
            EXPECT_EQ(b.q->edit.anchor, c.steps[i].anchor) << c.name << " step " << i;
        }
    }
}

TEST(CRunqxedit, HomeAndEndStayOnAWrappedLine) {
    // "hello world" wraps after the space: the lines are "hello" and "world".
    Edited probe(u"", {});
    Measure m(*probe.q);
    Edited b(u"hello world", {.width = static_cast<int16_t>(4 + m.px(u"hello wo")), .height = 80, .flags = 0x20});
    b.type(TextKey::Home);
    EXPECT_EQ(b.q->edit.caret, 6u);
    b.type(TextKey::Up);
    EXPECT_EQ(b.q->edit.caret, 0u);
    b.type(TextKey::End);
    EXPECT_EQ(b.q->edit.caret, 5u);

    // A word longer than the line breaks inside: the end of its first line
    // is the start of the next, and Home from there goes back to the first's.
    Edited word(u"abcdefghijklmnopqrstuvwxyz",
                {.width = static_cast<int16_t>(4 + m.px(u"abcdefgh")), .height = 80, .flags = 0x20});
    word.type(TextKey::SelectAll);
    word.type(TextKey::Left);
    word.type(TextKey::End);
    EXPECT_GT(word.q->edit.caret, 0u);
    EXPECT_LT(word.q->edit.caret, 26u);
    word.type(TextKey::Home);
    EXPECT_EQ(word.q->edit.caret, 0u);
}

// The columns in which two paintings of a box differ.
int differingColumns(const CBitmap& a, const std::vector<uint32_t>& before) {
    int n = 0;
    for (int x = 0; x < a.width; x++)
        for (int y = 0; y < a.height; y++)
            if (a.pixel(x, y) != before[static_cast<size_t>(a.height - 1 - y) * a.width + x]) {
                n++;
                break;
            }
    return n;
}

TEST(CRunqxedit, TextScrollsOnlyToKeepTheCaretInView) {
    GLContext* gl = GLTestContext::get();
    if (gl == nullptr) GTEST_SKIP() << GLTestContext::error();
    auto renderer = renderer_construct(gl, 64, 64);
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyz";

    // A line longer than its field shows the caret at its right edge; Left
    // moves the caret over the text, which stays where it is.
    Edited b(u"", {.width = 60, .height = 20, .flags = 0x80});
    Measure m(*b.q);
    b.q->insertText(toUtf8(letters));
    b.q->displayRunObject(renderer.get());
    const std::vector<uint32_t> typed = b.q->surface()->textBitmap->data;
    for (int i = 0; i < 3; i++) b.type(TextKey::Left);
    b.q->displayRunObject(renderer.get());
    EXPECT_LE(differingColumns(*b.q->surface()->textBitmap, typed), 2) << "only the caret moved";
    // A click lands on the letters as shown: the field's last column inside
    // its inset is the end of the text.
    b.pointer(57, 10, true, false);
    EXPECT_EQ(b.q->edit.caret, 26u);
    // At the start, the text's start shows.
    b.type(TextKey::Home);
    b.q->displayRunObject(renderer.get());
    b.pointer(2 + m.px(u"ab"), 10, true, false);
    EXPECT_EQ(b.q->edit.caret, 2u);

    // A scrolling text view with more lines than it shows keeps the
    // caret's line in view, and moves no further.
    Edited view(u"", {.width = 80, .height = 36, .flags = 0x20 | 0x4 | 0x80});
    view.q->insertText("one\ntwo\nthree\nfour\nfive");
    view.q->displayRunObject(renderer.get());
    const std::vector<uint32_t> last = view.q->surface()->textBitmap->data;
    view.type(TextKey::Up);
    view.q->displayRunObject(renderer.get());
    EXPECT_LE(differingColumns(*view.q->surface()->textBitmap, last), 2) << "the line above is in view";
    view.type(TextKey::Down);
    view.q->displayRunObject(renderer.get());
    EXPECT_EQ(differingColumns(*view.q->surface()->textBitmap, last), 0) << "back at the end";
}

// The input method's text shows at the caret as it changes, and goes when
// the composition ends: the box as it was before.
TEST(CRunqxedit, TheCompositionShowsAtTheCaretAsItChanges) {
    GLContext* gl = GLTestContext::get();
    if (gl == nullptr) GTEST_SKIP() << GLTestContext::error();
    auto renderer = renderer_construct(gl, 64, 64);
    Edited b(u"", {.width = 60, .height = 20, .flags = 0x80});
    b.q->insertText("ab");
    b.q->displayRunObject(renderer.get());
    const std::vector<uint32_t> plain = b.q->surface()->textBitmap->data;
    b.q->setComposition("k");
    b.q->displayRunObject(renderer.get());
    const std::vector<uint32_t> one = b.q->surface()->textBitmap->data;
    EXPECT_GT(differingColumns(*b.q->surface()->textBitmap, plain), 2) << "more than the caret moved";
    b.q->setComposition("ka");
    b.q->displayRunObject(renderer.get());
    EXPECT_GT(differingColumns(*b.q->surface()->textBitmap, one), 2) << "the second letter shows";
    b.q->setComposition("");
    b.q->displayRunObject(renderer.get());
    EXPECT_EQ(differingColumns(*b.q->surface()->textBitmap, plain), 0);
    EXPECT_EQ(b.q->edit.text, u"ab");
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
           {editbox::saveText, {editBoxFileName("t.txt", false)}},
           {editbox::clearText, {}},
           {editbox::loadText, {editBoxFileName("t.txt", false)}},
           {editbox::saveText, {editBoxFileName("../escape.txt", false)}},
           {editbox::loadText, {editBoxFileName("missing.txt", false)}},
           {editbox::saveText, {editBoxFileName("link.txt", false)}}});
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
