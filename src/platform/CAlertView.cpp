#include "platform/CAlertView.h"

#include <algorithm>

#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CServices.h"

namespace {

constexpr int kPadding = 12;
constexpr int kMaxWidth = 300;
constexpr int kButtonHeight = 40;
constexpr int kTextSize = 16;
constexpr int kBackground = 0xF2F2F2;
constexpr int kSeparator = 0xC8C8C8;
constexpr int kTitleColor = 0x000000;
constexpr int kButtonColor = 0x0A60D0;
constexpr uint8_t kShadeAlpha = 110;

std::vector<CAlertView*>& shownAlerts() {
    static std::vector<CAlertView*> alerts;
    return alerts;
}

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
    return CServices::drawText(nullptr, s, DT_CENTER, crect_make(0, 0, width, 1 << 20), 0, &alertFont(bold), 0, 0);
}

// Opaque pixels in the bitmap's order (red first).
void fillOpaque(CBitmap& b, int x, int y, int w, int h, int color) {
    uint32_t p = 0xFF000000u | static_cast<uint32_t>((color >> 16) & 0xFF) | static_cast<uint32_t>(color & 0xFF00) |
                 static_cast<uint32_t>(color & 0xFF) << 16;
    for (int yy = std::max(y, 0); yy < std::min(y + h, b.height); yy++) {
        uint32_t* row = b.row(yy);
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
    if (!isVisible()) shownAlerts().push_back(this);
}

void CAlertView::dismiss() {
    auto& alerts = shownAlerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
}

bool CAlertView::isVisible() const {
    const auto& alerts = shownAlerts();
    return std::find(alerts.begin(), alerts.end(), this) != alerts.end();
}

void CAlertView::clickButton(int index) {
    bool cancel = index == -1 && buttons.empty();
    if (!cancel && (index < 0 || static_cast<size_t>(index) >= buttons.size())) return;
    dismiss();
    if (delegate != nullptr) delegate->alertViewClickedButtonAtIndex(this, index);
}

CAlertView* CAlertView::frontmost() {
    const auto& alerts = shownAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

bool CAlertView::answerFrontmost(int n) {
    CAlertView* a = frontmost();
    if (a == nullptr) return false;
    if (n == 0 && !a->buttons.empty()) return false;
    if (n < 0 || static_cast<size_t>(n) > a->buttons.size()) return false;
    a->clickButton(n - 1);
    return true;
}

bool CAlertView::tapFrontmost(int x, int y, int width, int height) {
    CAlertView* a = frontmost();
    if (a == nullptr) return false;
    if (a->buttons.empty())
        a->clickButton(-1);
    else if (int i = a->buttonAt(x, y, width, height); i >= 0)
        a->clickButton(i);
    return true;
}

CAlertView::Layout CAlertView::layout(int width, int height) const {
    Layout l;
    l.width = std::max(1, std::min(width - 16, kMaxWidth));
    int inner = std::max(1, l.width - 2 * kPadding);
    int titleH = textHeight(title, inner, true);
    int messageH = textHeight(message, inner, false);
    l.textHeight = titleH + (messageH > 0 ? messageH + 4 : 0);
    l.buttonHeight = kButtonHeight;
    l.height = 2 * kPadding + l.textHeight + static_cast<int>(buttons.size()) * kButtonHeight;
    l.x = (width - l.width) / 2;
    l.y = std::max(0, (height - l.height) / 2);
    return l;
}

int CAlertView::buttonAt(int x, int y, int width, int height) const {
    Layout l = layout(width, height);
    if (x < l.x || x >= l.x + l.width) return -1;
    int top = l.y + 2 * kPadding + l.textHeight;
    if (y < top) return -1;
    int i = (y - top) / l.buttonHeight;
    return static_cast<size_t>(i) < buttons.size() ? i : -1;
}

void CAlertView::drawFrontmost(CRenderer* renderer, int width, int height) {
    if (CAlertView* a = frontmost()) a->draw(renderer, width, height);
}

void CAlertView::draw(CRenderer* renderer, int width, int height) {
    if (renderer == nullptr || width <= 0 || height <= 0) return;
    Layout l = layout(width, height);
    if (!picture_ || pictureFor_[0] != width || pictureFor_[1] != height || pictureButtons_ != buttons.size()) {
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
        int top = 2 * kPadding + l.textHeight;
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
    }
    if (!shade_) {
        shade_ = CImage::initWithWidth(1, 1);
        shade_->data[3] = kShadeAlpha;
    }
    renderer_set_current_layer(renderer, nullptr);
    renderer_render_image(renderer, shade_.get(), 0, 0, width, height, 0, 0);
    renderer_render_image(renderer, picture_.get(), l.x, l.y, picture_->width, picture_->height, 0, 0);
    renderer_flush_batch(renderer);
}
