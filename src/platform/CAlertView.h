#pragma once
// Our stand-in for the platform's alert view: a title and buttons shown
// modally over the game view. Shown alerts form a stack; the last one shown
// is in front, is drawn over the frame and takes the input. A button tapped
// (or chosen by number) dismisses the alert and tells its delegate the
// button's index. An alert without buttons is dismissed by a tap anywhere,
// which answers -1 (cancelled), so that no alert can hold the game forever.
//
// An alert may also hold text fields (its input styles): one for a line of
// text, or a name and a hidden password. Typed text goes to the focused
// field of the alert in front; a tap on a field focuses it.
//
// Drawing needs a current GL context; everything else works without one.
#include <memory>
#include <string>
#include <vector>

class CAlertView;
class CImage;
class CRenderer;

// A text field of an alert.
struct CTextField {
    std::u16string text;
    // Drawn as bullets.
    bool secureTextEntry = false;
    // 4: the number pad, which types digits only.
    int keyboardType = 0;
};

class CAlertViewDelegate {
public:
    virtual ~CAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(CAlertView* alert, int index) = 0;
};

class CAlertView {
public:
    // The delegate may be null; it must outlive the alert's being shown.
    CAlertView(const std::u16string& title, const std::u16string& message, CAlertViewDelegate* delegate);
    // Leaves the shown alerts.
    ~CAlertView();
    CAlertView(const CAlertView&) = delete;
    CAlertView& operator=(const CAlertView&) = delete;

    // Answers the new button's index.
    int addButtonWithTitle(const std::u16string& title);
    void show();
    void dismiss();
    bool isVisible() const;
    // Dismisses the alert, then tells the delegate. An index that names no
    // button does nothing, except -1 on an alert without buttons.
    void clickButton(int index);

    // Input styles.
    static constexpr int UIAlertViewStyleDefault = 0;
    static constexpr int UIAlertViewStylePlainTextInput = 2;
    static constexpr int UIAlertViewStyleLoginAndPasswordInput = 3;
    static constexpr int UIKeyboardTypeNumberPad = 4;
    // Sets the style and makes its fields (empty, the first focused): none
    // for the default, one for plain text, a name and a hidden password
    // for login. Any other style counts as the default. Answers true: this
    // alert offers input styles.
    bool setAlertViewStyle(int style);
    int alertViewStyle() const { return style_; }
    // The field at that index, or null.
    CTextField* textFieldAtIndex(int index);
    const CTextField* textFieldAtIndex(int index) const;
    int focusedField() const { return focused_; }
    // Types into the focused field: characters are added ("\t" moves to the
    // next field, "\b" deletes the last character, "\n" presses the first
    // button other than cancel, "\x1b" the cancel button); a number pad
    // keeps digits only.
    void typeText(const std::u16string& typed);

    // The alert in front, or null.
    static CAlertView* frontmost();
    // Answer n to the alert in front: 0 its cancel button (or a dismissal
    // without buttons), n the n-th of its other buttons (with no cancel
    // button, simply the n-th button); false when there is none or it cannot
    // take that answer.
    static bool answerFrontmost(int n);
    // Typed text for the alert in front (see typeText); false when no alert
    // with fields is in front.
    static bool typeIntoFrontmost(const std::u16string& typed);
    // True when the alert in front has text fields.
    static bool frontmostTakesText();
    // A tap at (x, y) of a screen of that size, given to the alert in front;
    // false when no alert is shown (the tap belongs to the game).
    static bool tapFrontmost(int x, int y, int width, int height);
    // Draws the alert in front over the screen of that size (pixels, y
    // downward): the screen dimmed, the alert centred.
    static void drawFrontmost(CRenderer* renderer, int width, int height);

    // The button at (x, y) of a screen of that size; -1 outside the buttons.
    int buttonAt(int x, int y, int width, int height) const;
    // The text field there, likewise.
    int fieldAt(int x, int y, int width, int height) const;

    CAlertViewDelegate* delegate;
    std::u16string title;
    std::u16string message;
    std::vector<std::u16string> buttons;
    // The cancel button's index among the buttons; -1: none.
    int cancelButtonIndex = -1;

private:
    struct Layout {
        int x = 0, y = 0, width = 0, height = 0;
        int textHeight = 0;  // title and message
        int fieldsHeight = 0;
        int buttonHeight = 0;
    };
    Layout layout(int width, int height) const;
    void draw(CRenderer* renderer, int width, int height);

    std::unique_ptr<CImage> picture_;
    std::unique_ptr<CImage> shade_;
    int pictureFor_[2] = {-1, -1};  // the screen size the picture was made for
    size_t pictureButtons_ = 0;
    // Counts changes of the fields, so that the picture follows them.
    unsigned revision_ = 0;
    unsigned pictureRevision_ = 0;
    int style_ = UIAlertViewStyleDefault;
    std::vector<CTextField> fields_;
    int focused_ = 0;
};
