#pragma once
// The edit box ("qxedit"): a text field, or a text view of several lines,
// over the game at the object's place. It takes the keyboard through the
// application's focused text receiver, slides out of the keyboard's way
// while edited and back after, and is drawn with the game's font and
// colours. The game reads and sets its text, loads and saves it, shows,
// hides, enables and moves it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "application/TextFocus.h"
#include "extensions/CRunExtension.h"
#include "extensions/QxEditText.h"

class CFont;
class CFontFace;
class CFontInfo;
class CTextSurface;

// Private data flags.
constexpr int QXEDIT_SCROLL = 0x4;
constexpr int QXEDIT_READONLY = 0x10;
constexpr int QXEDIT_MULTILINE = 0x20;
constexpr int QXEDIT_PASSWORD = 0x40;
constexpr int QXEDIT_BORDER = 0x80;
constexpr int QXEDIT_HIDDEN = 0x100;
constexpr int QXEDIT_3DLOOK = 0x2000;
constexpr int QXEDIT_ALIGN_CENTER = 0x10000;
constexpr int QXEDIT_ALIGN_RIGHT = 0x20000;

class CRunqxedit : public CRunExtension, public TextReceiver {
public:
    CRunqxedit();
    ~CRunqxedit() override;

    int getNumberOfConditions() override { return 7; }
    bool createRunObject(CFile* file, CCreateObjectInfo* cob, int version) override;
    int handleRunObject() override;
    void displayRunObject(CRenderer* renderer) override;
    void destroyRunObject(bool fast) override;
    std::unique_ptr<CFontInfo> getRunObjectFont() override;
    void setRunObjectFont(const CFontInfo& info, const CRect& rect) override;
    int getRunObjectTextColor() override { return textColor; }
    void setRunObjectTextColor(int color) override { textColor = color; }
    bool condition(int num, CCndExtension* cnd) override;
    void action(int num, CActExtension* act) override;
    CValue* expression(int num) override;

    // TextReceiver: typing while the box has the keyboard.
    void insertText(const std::string& text) override;
    void setComposition(const std::string& text) override;
    void textKey(TextKey key, bool shift) override;
    void resignFocus() override;

    // Editing begins (the keyboard is taken) and ends.
    void becomeFirstResponder();
    void resignFirstResponder();
    bool isMultiline() const { return (flags & QXEDIT_MULTILINE) != 0; }
    // 0 left, 1 centred, 2 right.
    int alignment() const;
    // The text as shown: bullets for secure entry, the composition at the caret.
    std::u16string shownText() const;
    void loadText(const std::u16string& name);
    // The whole text replaced (line breaks as the kind keeps them), the
    // caret at its end.
    void setText(const std::u16string& text);
    // What the box is painted into (null until first displayed).
    const CTextSurface* surface() const { return surface_.get(); }
    void saveText(const std::u16string& name);

    int backColor = 0xFFFFFF;
    int textColor = 0;
    int gotoX = -1;
    int gotoY = -1;
    int flags = 0;
    int gotoSpeed = 75;
    std::unique_ptr<CFontInfo> font;
    int gotoStartX = 0, gotoStartY = 0, gotoEndX = 0, gotoEndY = 0;
    int gotoSavedX = 0, gotoSavedY = 0;
    double gotoPlusPosition = 0;
    double gotoPosition = 0;
    bool bGoto = false;
    bool bModified = false;
    bool bEditing = false;

    // The control's state.
    EditText edit;
    std::u16string composition;
    bool hidden = false;
    bool enabled = true;   // a text field's
    bool editable = true;  // a text view's
    bool firstResponder = false;

private:
    // What the box was last painted with.
    struct Painted {
        uint64_t layout;  // which layout of the text
        size_t caret, anchor, caretLine;
        bool focused;
        int width, height, flags, textColor, backColor, scrollX, scrollY;
        bool operator==(const Painted&) const = default;
    };
    // What the text was last laid out for: the text, the composition and
    // the caret it shows at (none without the keyboard).
    struct LaidOutFor {
        std::u16string text, composition;
        size_t composedAt;
        int width, height, flags;
        const CFontFace* face;
    };
    // Where the paragraphs are drawn (before scrolling).
    struct Placement {
        int left = 0, width = 0;
        TextAlign align = TextAlign::Left;
    };

    CFont* drawingFont();
    void paint();
    bool hitByClick() const;
    // Another shown box drawn in front of this one lies under the pointer:
    // the click is that box's.
    bool coveredAtPointer() const;
    // The size the box is painted at.
    std::pair<int, int> boxSize() const;
    // The text as drawn: bullets for secure entry, the composition at the
    // caret; and a text position's place in it, and back.
    std::u16string drawnText() const;
    size_t toDrawn(size_t position) const;
    size_t fromDrawn(size_t position) const;
    // The drawn text laid out in the box, made again when it changed.
    const EditLayout& laidOut();
    // The caret (extend: its end of the selection) where the pointer is.
    void pointAt(bool extend);
    // The caret a line up (-1) or down (1), or to its line's start or end.
    void moveByLine(int direction, bool extend);
    void moveInLine(bool toEnd, bool extend);
    void moveCaret(size_t drawnPosition, bool extend, bool atLineEnd);
    void forgetLinePlace();

    std::unique_ptr<CFont> drawFont_;
    std::unique_ptr<CTextSurface> surface_;
    std::optional<Painted> painted_;
    EditLayout layout_;
    std::optional<LaidOutFor> laidOutFor_;
    // The text as laid out (drawnText()), and how many layouts were made.
    std::u16string laidOutText_;
    uint64_t layouts_ = 0;
    Placement placement_;
    // The text moves under the box only to keep the caret in view.
    int scrollX_ = 0, scrollY_ = 0;
    // Where one line ends as the next begins, the caret shows at the end of
    // the first.
    bool atLineEnd_ = false;
    // The x that lines up and down aim at, kept while they repeat.
    std::optional<int> goalX_;
    // A press in the box while it has the keyboard, not yet released.
    bool dragging_ = false;
};
