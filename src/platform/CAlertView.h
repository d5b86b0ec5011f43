#pragma once
// Our stand-in for the platform's alert view: a title and buttons shown
// modally over the game view. Shown alerts form a stack; the last one shown
// is in front, is drawn over the frame and takes the input. A button tapped
// (or chosen by number) dismisses the alert and tells its delegate the
// button's index. An alert without buttons is dismissed by a tap anywhere,
// which answers -1 (cancelled), so that no alert can hold the game forever.
//
// Drawing needs a current GL context; everything else works without one.
#include <memory>
#include <string>
#include <vector>

class CAlertView;
class CImage;
class CRenderer;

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

    // The alert in front, or null.
    static CAlertView* frontmost();
    // Answer n (1 = the first button, 0 = cancel) to the alert in front;
    // false when there is none or it cannot take that answer.
    static bool answerFrontmost(int n);
    // A tap at (x, y) of a screen of that size, given to the alert in front;
    // false when no alert is shown (the tap belongs to the game).
    static bool tapFrontmost(int x, int y, int width, int height);
    // Draws the alert in front over the screen of that size (pixels, y
    // downward): the screen dimmed, the alert centred.
    static void drawFrontmost(CRenderer* renderer, int width, int height);

    // The button at (x, y) of a screen of that size; -1 outside the buttons.
    int buttonAt(int x, int y, int width, int height) const;

    CAlertViewDelegate* delegate;
    std::u16string title;
    std::u16string message;
    std::vector<std::u16string> buttons;

private:
    struct Layout {
        int x = 0, y = 0, width = 0, height = 0;
        int textHeight = 0;  // title and message
        int buttonHeight = 0;
    };
    Layout layout(int width, int height) const;
    void draw(CRenderer* renderer, int width, int height);

    std::unique_ptr<CImage> picture_;
    std::unique_ptr<CImage> shade_;
    int pictureFor_[2] = {-1, -1};  // the screen size the picture was made for
    size_t pictureButtons_ = 0;
};
