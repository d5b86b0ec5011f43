/*
 * Shows modal alerts drawn by the player itself. show puts an alert on a shared stack, and the
 * static calls pass taps, typed text and numbered answers to the last one. Whatever the input, a
 * choice ends in clickButton, which takes the alert off the stack before it tells the delegate.
 * layout computes the geometry for both hit tests and drawing, so a tap lands on what is seen.
 * draw keeps the finished picture and makes it again when the screen size, the number of buttons
 * or the field revision changes.
 */
#include "platform/CAlertView.h"

#include <algorithm>

#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CServices.h"
#include "services/Strings.h"

namespace {

// Sizes are in pixels of the screen whose width and height the callers pass.
constexpr int kPadding = 12;
constexpr int kMaxWidth = 300;
constexpr int kButtonHeight = 40;
constexpr int kTextSize = 16;
// Colours are written 0xRRGGBB; fillOpaque reorders them for the bitmap.
constexpr int kBackground = 0xF2F2F2;
constexpr int kSeparator = 0xC8C8C8;
constexpr int kTitleColor = 0x000000;
constexpr int kButtonColor = 0x0A60D0;
// Out of 255, so the game behind the alert is dimmed by about 43 percent.
constexpr uint8_t kShadeAlpha = 110;
constexpr int kFieldHeight = 25;
constexpr int kFieldGap = 5;
constexpr int kFieldBorder = 0x8C8C8C;
constexpr int kFocusBorder = 0x0A60D0;
constexpr int kFieldBackground = 0xFFFFFF;
constexpr char16_t kBullet = u'\u2022';

// Removes the last character, both halves of a surrogate pair together.
void deleteLast(std::u16string& t) {
    // A letter followed by an emoji outside the basic plane is three units long; one deletion
    // leaves one unit, never half a pair.
    if (t.empty()) return;
    bool pair = t.size() >= 2 && t.back() >= 0xDC00 && t.back() <= 0xDFFF && t[t.size() - 2] >= 0xD800 &&
                t[t.size() - 2] <= 0xDBFF;
    t.resize(t.size() - (pair ? 2 : 1));
}

// What a field shows: its text, or a bullet a character when hidden.
std::u16string shownText(const CTextField& f) {
    // A surrogate pair gives one bullet, so the bullets match the characters typed and not the
    // units stored.
    if (!f.secureTextEntry) return f.text;
    std::u16string bullets;
    for (size_t i = 0; i < f.text.size(); i++) {
        char16_t c = f.text[i];
        if (c >= 0xDC00 && c <= 0xDFFF && i > 0) continue;  // the second half of a pair
        bullets += kBullet;
    }
    return bullets;
}

// The stack holds plain pointers and owns nothing; an alert takes itself out in its destructor, so
// no dead pointer stays here. The last entry is the one in front.
std::vector<CAlertView*>& shownAlerts() {
    static std::vector<CAlertView*> alerts;
    return alerts;
}

// Both fonts are built on first use and shared by measuring and drawing, so measured heights fit
// the drawn text.
CFont& alertFont(bool bold) {
    static CFont plain = [] {
        CFont f;
        f.lfFaceName = u"Helvetica";  // the system font
        f.lfHeight = kTextSize;
        f.lfWeight = 400;
        return f;
    }();
    static CFont strong = [] {
        CFont f;
        f.lfFaceName = u"Helvetica";
        f.lfHeight = kTextSize;
        f.lfWeight = 700;
        return f;
    }();
    return bold ? strong : plain;
}

int textHeight(const std::u16string& s, int width, bool bold) {
    if (s.empty()) return 0;
    // Called without a bitmap to get the height of the wrapped text; the rectangle is over a
    // million pixels tall so that its bottom does not limit the result.
    return CServices::drawText(nullptr, s, DT_CENTER, crect_make(0, 0, width, 1 << 20), 0, &alertFont(bold), 0, 0);
}

// Opaque pixels in the bitmap's order (red first).
void fillOpaque(CBitmap& b, int x, int y, int w, int h, int color) {
    // Red goes to the lowest byte and blue to the third: 0x0A60D0 becomes 0xFFD0600A.
    uint32_t p = 0xFF000000u | static_cast<uint32_t>((color >> 16) & 0xFF) | static_cast<uint32_t>(color & 0xFF00) |
                 static_cast<uint32_t>(color & 0xFF) << 16;
    for (int yy = std::max(y, 0); yy < std::min(y + h, b.height); yy++) {
        uint32_t* row = b.row(yy);
        // The end is clipped to the bitmap but never placed before the start, so a rectangle
        // wholly to the left, or one of negative width, fills nothing.
        std::fill(row + std::max(x, 0), row + std::max(std::max(x, 0), std::min(x + w, b.width)), p);
    }
}

}  // namespace

CAlertView::CAlertView(const std::u16string& t, const std::u16string& m, CAlertViewDelegate* d)
    : delegate(d), title(t), message(m) {}

CAlertView::~CAlertView() { dismiss(); }

int CAlertView::addButtonWithTitle(const std::u16string& t) {
    buttons.push_back(t);
    return static_cast<int>(buttons.size()) - 1;
}

void CAlertView::show() {
    // A second show neither adds a duplicate nor brings the alert to the front.
    if (isVisible()) return;
    shownAlerts().push_back(this);
}

void CAlertView::dismiss() {
    if (!isVisible()) return;
    auto& alerts = shownAlerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
}

bool CAlertView::setAlertViewStyle(int style) {
    if (style != UIAlertViewStylePlainTextInput && style != UIAlertViewStyleLoginAndPasswordInput)
        style = UIAlertViewStyleDefault;
    style_ = style;
    // Clearing before resizing makes the new fields empty; pointers from textFieldAtIndex are
    // invalid from here on.
    fields_.clear();
    if (style == UIAlertViewStylePlainTextInput) fields_.resize(1);
    if (style == UIAlertViewStyleLoginAndPasswordInput) {
        fields_.resize(2);
        fields_[1].secureTextEntry = true;
    }
    // Keeps the focus a valid index after the number of fields has shrunk.
    focused_ = 0;
    revision_++;
    return true;
}

CTextField* CAlertView::textFieldAtIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= fields_.size()) return nullptr;
    // The change is counted now, before the caller makes it, so a pointer kept past the next draw
    // should be asked for again before another change. The const overload leaves the picture
    // alone.
    revision_++;  // the caller may change it
    return &fields_[static_cast<size_t>(index)];
}

const CTextField* CAlertView::textFieldAtIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= fields_.size()) return nullptr;
    return &fields_[static_cast<size_t>(index)];
}

// Handles one unit at a time until a button is pressed, and drops the rest. On a login alert,
// "ab", a tab, "cd" and a newline fill the name with "ab" and the password with "cd", then press
// the first button that is not cancel.
void CAlertView::typeText(const std::u16string& typed) {
    for (char16_t c : typed) {
        if (c == u'\n' || c == u'\r') {
            // Return presses the first button other than cancel.
            for (size_t i = 0; i < buttons.size(); i++)
                if (static_cast<int>(i) != cancelButtonIndex) {
                    clickButton(static_cast<int>(i));
                    // The delegate has run and may have destroyed the alert, so no member is
                    // touched after this.
                    return;
                }
            continue;
        }
        if (c == 0x1B) {
            if (cancelButtonIndex >= 0) {
                clickButton(cancelButtonIndex);
                return;
            }
            continue;
        }
        // Checked after Return and Escape, which also work on alerts without fields.
        if (fields_.empty()) continue;
        CTextField& f = fields_[static_cast<size_t>(focused_)];
        if (c == u'\t') {
            // Wraps round: from the second of two fields, (1 + 1) % 2 leads back to the first.
            focused_ = (focused_ + 1) % static_cast<int>(fields_.size());
        } else if (c == u'\b') {
            deleteLast(f.text);
        } else if (c < 0x20 || c == 0x7F) {
            // Other control characters are dropped and do not count as a change.
            continue;
        } else if (f.keyboardType == UIKeyboardTypeNumberPad && (c < u'0' || c > u'9')) {
            continue;
        } else {
            f.text += c;
        }
        revision_++;
    }
}

bool CAlertView::isVisible() const {
    const auto& alerts = shownAlerts();
    return std::find(alerts.begin(), alerts.end(), this) != alerts.end();
}

void CAlertView::clickButton(int index) {
    // An index of -1 is accepted when there is no button to press, and the delegate receives it
    // unchanged.
    bool cancel = index == -1 && buttons.empty();
    if (!cancel && (index < 0 || static_cast<size_t>(index) >= buttons.size())) return;
    // Dismissed first, so the delegate finds the next alert in front and may show this one again.
    // Nothing of the alert is used after the delegate's call, which may delete it.
    dismiss();
    if (delegate != nullptr) delegate->alertViewClickedButtonAtIndex(this, index);
}

CAlertView* CAlertView::frontmost() {
    const auto& alerts = shownAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

bool CAlertView::answerFrontmost(int n) {
    CAlertView* a = frontmost();
    if (a == nullptr || n < 0) return false;
    int cancel = a->cancelButtonIndex;
    if (cancel >= 0 && static_cast<size_t>(cancel) < a->buttons.size()) {
        if (n == 0) {
            a->clickButton(cancel);
            return true;
        }
        // The n-th button other than cancel.
        int index = n - 1 < cancel ? n - 1 : n;
        if (static_cast<size_t>(index) >= a->buttons.size()) return false;
        a->clickButton(index);
        return true;
    }
    // Without a cancel button, 0 is valid just for an alert with no buttons, where n - 1 becomes
    // the -1 that clickButton takes as a dismissal.
    if (n == 0 && !a->buttons.empty()) return false;
    if (static_cast<size_t>(n) > a->buttons.size()) return false;
    a->clickButton(n - 1);
    return true;
}

bool CAlertView::typeIntoFrontmost(const std::u16string& typed) {
    CAlertView* a = frontmost();
    if (a == nullptr || a->fields_.empty()) return false;
    a->typeText(typed);
    return true;
}

bool CAlertView::frontmostTakesText() {
    CAlertView* a = frontmost();
    return a != nullptr && !a->fields_.empty();
}

bool CAlertView::tapFrontmost(int x, int y, int width, int height) {
    CAlertView* a = frontmost();
    if (a == nullptr) return false;
    // Fields are tried first, so a tap on a field of an alert without buttons focuses it instead
    // of dismissing the alert.
    if (int f = a->fieldAt(x, y, width, height); f >= 0) {
        a->focused_ = f;
        a->revision_++;
    } else if (a->buttons.empty()) {
        a->clickButton(-1);
    } else if (int i = a->buttonAt(x, y, width, height); i >= 0) {
        a->clickButton(i);
    }
    // A tap that hits nothing is still consumed, which keeps it from the game.
    return true;
}

CAlertView::Layout CAlertView::layout(int width, int height) const {
    Layout l;
    // On a screen 320 wide this is min(304, 300) = 300, leaving 276 for text and x = 10. Very
    // narrow screens still give a width of at least 1.
    l.width = std::max(1, std::min(width - 16, kMaxWidth));
    int inner = std::max(1, l.width - 2 * kPadding);
    int titleH = textHeight(title, inner, true);
    int messageH = textHeight(message, inner, false);
    l.textHeight = titleH + (messageH > 0 ? messageH + 4 : 0);
    // Each field brings the gap above it, so two fields take 60.
    l.fieldsHeight = static_cast<int>(fields_.size()) * (kFieldHeight + kFieldGap);
    l.buttonHeight = kButtonHeight;
    l.height = 2 * kPadding + l.textHeight + l.fieldsHeight + static_cast<int>(buttons.size()) * kButtonHeight;
    l.x = (width - l.width) / 2;
    // An alert taller than the screen starts at the top edge, and its lower part runs off the
    // bottom.
    l.y = std::max(0, (height - l.height) / 2);
    return l;
}

int CAlertView::buttonAt(int x, int y, int width, int height) const {
    Layout l = layout(width, height);
    if (x < l.x || x >= l.x + l.width) return -1;
    // With y = 168, 40 of text and no fields, the buttons start at 168 + 24 + 40 = 232; a tap at y
    // = 280 gives (280 - 232) / 40 = 1, the second button.
    int top = l.y + 2 * kPadding + l.textHeight + l.fieldsHeight;
    // Without this, a tap just above the buttons would give 0, since integer division rounds
    // towards zero.
    if (y < top) return -1;
    int i = (y - top) / l.buttonHeight;
    return static_cast<size_t>(i) < buttons.size() ? i : -1;
}

int CAlertView::fieldAt(int x, int y, int width, int height) const {
    if (fields_.empty()) return -1;
    Layout l = layout(width, height);
    if (x < l.x + kPadding || x >= l.x + l.width - kPadding) return -1;
    // The same sum as in draw, offset by the alert's position; change both together. A tap in the
    // gap between two fields hits neither.
    int top = l.y + kPadding + l.textHeight + kFieldGap;
    for (size_t i = 0; i < fields_.size(); i++) {
        int fieldTop = top + static_cast<int>(i) * (kFieldHeight + kFieldGap);
        if (y >= fieldTop && y < fieldTop + kFieldHeight) return static_cast<int>(i);
    }
    return -1;
}

void CAlertView::drawFrontmost(CRenderer* renderer, int width, int height) {
    if (CAlertView* a = frontmost()) a->draw(renderer, width, height);
}

void CAlertView::draw(CRenderer* renderer, int width, int height) {
    if (renderer == nullptr || width <= 0 || height <= 0) return;
    Layout l = layout(width, height);
    if (!picture_ || pictureFor_[0] != width || pictureFor_[1] != height || pictureButtons_ != buttons.size() ||
        pictureRevision_ != revision_) {
        // The picture has the alert's own size and coordinates starting at 0; l.x and l.y come in
        // when it is put on the screen.
        auto bitmap = CBitmap::initWithWidth(l.width, l.height);
        fillOpaque(*bitmap, 0, 0, l.width, l.height, kBackground);
        int inner = std::max(1, l.width - 2 * kPadding);
        int y = kPadding;
        if (!title.empty())
            y = CServices::drawText(bitmap.get(), title, DT_CENTER, crect_make(kPadding, y, kPadding + inner, l.height),
                                    kTitleColor, &alertFont(true), 0, 0);
        if (!message.empty())
            CServices::drawText(bitmap.get(), message, DT_CENTER,
                                crect_make(kPadding, y + 4, kPadding + inner, l.height), kTitleColor, &alertFont(false),
                                0, 0);
        for (size_t i = 0; i < fields_.size(); i++) {
            int fieldTop = kPadding + l.textHeight + kFieldGap + static_cast<int>(i) * (kFieldHeight + kFieldGap);
            int border = static_cast<int>(i) == focused_ ? kFocusBorder : kFieldBorder;
            // The border is a full rectangle, and the background drawn one pixel inside it leaves
            // a thin frame.
            fillOpaque(*bitmap, kPadding, fieldTop, inner, kFieldHeight, border);
            fillOpaque(*bitmap, kPadding + 1, fieldTop + 1, inner - 2, kFieldHeight - 2, kFieldBackground);
            // Long text is shortened at its start, so the end being typed stays in view.
            CServices::drawText(bitmap.get(), shownText(fields_[i]), DT_VCENTER | DT_SINGLELINE | DT_ELLIPSIS_START,
                                crect_make(kPadding + 4, fieldTop, kPadding + inner - 4, fieldTop + kFieldHeight),
                                kTitleColor, &alertFont(false), 0, 0);
        }
        // Has to match the top used by buttonAt, less l.y.
        int top = 2 * kPadding + l.textHeight + l.fieldsHeight;
        for (size_t i = 0; i < buttons.size(); i++) {
            int rowTop = top + static_cast<int>(i) * l.buttonHeight;
            fillOpaque(*bitmap, 0, rowTop, l.width, 1, kSeparator);
            CServices::drawText(bitmap.get(), buttons[i], DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_ELLIPSIS_END,
                                crect_make(kPadding, rowTop, l.width - kPadding, rowTop + l.buttonHeight), kButtonColor,
                                &alertFont(false), 0, 0);
        }
        picture_ = CImage::initWithWidth(bitmap->width, bitmap->height);
        picture_->loadBitmap(*bitmap);
        pictureFor_[0] = width;
        pictureFor_[1] = height;
        pictureButtons_ = buttons.size();
        // Recorded after the picture is made, so the next draw with nothing changed goes straight
        // to rendering.
        pictureRevision_ = revision_;
    }
    if (!shade_) {
        // A single pixel stretched over the whole screen does the dimming, so it need not be
        // remade when the size changes.
        shade_ = CImage::initWithWidth(1, 1);
        shade_->data[3] = kShadeAlpha;
    }
    renderer_set_current_layer(renderer, nullptr);
    renderer_render_image(renderer, shade_.get(), 0, 0, width, height, 0, 0);
    // Drawn after the shade, so the alert itself is not dimmed.
    renderer_render_image(renderer, picture_.get(), l.x, l.y, picture_->width, picture_->height, 0, 0);
    renderer_flush_batch(renderer);
}
