#include "extensions/CRunqxedit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/CRunApp.h"
#include "events/CValue.h"
#include "events/NumberParsing.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CFontInfo.h"
#include "graphics/CServices.h"
#include "graphics/CTextSurface.h"
#include "graphics/TextLayout.h"
#include "runtime/CRun.h"
#include "services/AtomicFile.h"
#include "services/CFile.h"
#include "services/CRect.h"
#include "services/ColorUtils.h"
#include "services/Log.h"
#include "services/Strings.h"

namespace {
constexpr int kInset = 2;  // between the box's edge and its text
constexpr int kGrey = 0x808080;
constexpr int kSelection = 0xFFCC99;  // light blue, red in bits 0-7
constexpr int kCornerRadius = 5;

// Opaque pixels of a packed colour (red in bits 0-7), unlike the bitmap's
// fills, which leave alpha 0 for text to be drawn over.
// Cut to the bitmap: a rectangle outside it (a caret or selection of a box
// too small for its inset) fills nothing.
void fillOpaque(CBitmap& b, int x, int y, int w, int h, int color) {
    uint32_t p = (static_cast<uint32_t>(color) & 0xFFFFFF) | 0xFF000000u;
    const long long x0 = std::max(0LL, static_cast<long long>(x));
    const long long x1 = std::min(static_cast<long long>(b.width), static_cast<long long>(x) + w);
    const long long y1 = std::min(static_cast<long long>(b.height), static_cast<long long>(y) + h);
    if (x0 >= x1) return;
    for (long long yy = std::max(0LL, static_cast<long long>(y)); yy < y1; yy++) {
        uint32_t* r = b.row(static_cast<int>(yy));
        std::fill(r + x0, r + x1, p);
    }
}

// Rounds the frame's corners: what lies outside a quarter circle of that
// radius becomes transparent, its last pixel of width the frame's colour.
void roundCorners(CBitmap& b, int w, int h, int radius, int color) {
    radius = std::min({radius, w / 2, h / 2});
    uint32_t edge = (static_cast<uint32_t>(color) & 0xFFFFFF) | 0xFF000000u;
    for (int y = 0; y < radius; y++)
        for (int x = 0; x < radius; x++) {
            double d = std::hypot(radius - (x + 0.5), radius - (y + 0.5));
            if (d <= radius - 1) continue;
            for (auto [px, py] : {std::pair{x, y}, {w - 1 - x, y}, {x, h - 1 - y}, {w - 1 - x, h - 1 - y}})
                b.row(py)[px] = d > radius ? 0u : edge;
        }
}

void frameOpaque(CBitmap& b, int w, int h, int color) {
    fillOpaque(b, 0, 0, w, 1, color);
    fillOpaque(b, 0, h - 1, w, 1, color);
    fillOpaque(b, 0, 0, 1, h, color);
    fillOpaque(b, w - 1, 0, 1, h, color);
}
}  // namespace

CRunqxedit::CRunqxedit() = default;

CRunqxedit::~CRunqxedit() {
    // A box destroyed without its destroy call still gives the keyboard back.
    if (rh != nullptr && rh->rhApp != nullptr) releaseTextReceiver(*rh->rhApp, this);
}

bool CRunqxedit::createRunObject(CFile* file, CCreateObjectInfo*, int) {
    if (file != nullptr) {
        ho->hoImgWidth = file->readAShort();
        ho->hoImgHeight = file->readAShort();
        font = file->isUnicode() ? file->readLogFont() : file->readLogFont16();
        file->skipBytes(64);
        textColor = file->readAColor();
        backColor = file->readAColor();
        file->skipStringOfLength(40);
        flags = file->readAInt();
    }
    if (!font) font = std::make_unique<CFontInfo>();
    gotoX = gotoY = -1;
    gotoSpeed = 75;
    edit.multiline = isMultiline();
    hidden = (flags & QXEDIT_HIDDEN) != 0;
    editable = !isMultiline() || (flags & QXEDIT_READONLY) == 0;
    return true;
}

int CRunqxedit::alignment() const {
    if ((flags & QXEDIT_ALIGN_RIGHT) != 0) return (flags & QXEDIT_ALIGN_CENTER) != 0 ? 1 : 2;
    return (flags & QXEDIT_ALIGN_CENTER) != 0 ? 1 : 0;
}

bool CRunqxedit::hitByClick() const {
    // The pointer in frame coordinates, as the box's position; taken in 64
    // bits, so that a box at the int's far end is hit where it is.
    const int64_t x = int64_t{rh->rh2MouseX} + rh->rhWindowX, y = int64_t{rh->rh2MouseY} + rh->rhWindowY;
    return x >= ho->hoX && x < int64_t{ho->hoX} + ho->hoImgWidth && y >= ho->hoY &&
           y < int64_t{ho->hoY} + ho->hoImgHeight;
}

int CRunqxedit::handleRunObject() {
    CRunApp* app = rh != nullptr ? rh->rhApp : nullptr;
    // No platform control takes the taps on the box: a click on it gives it
    // the keyboard, a click elsewhere ends a text view's editing.
    if (app != nullptr && app->mouseClick > 0) {
        if (!hidden && hitByClick())
            becomeFirstResponder();
        else if (isMultiline() && bEditing)
            resignFirstResponder();
    }
    if (!bGoto) return 0;
    SlidePoint at;
    if (qxeditSlideAdvance(gotoPosition, gotoPlusPosition, {gotoStartX, gotoStartY}, {gotoEndX, gotoEndY}, at))
        bGoto = false;
    ho->hoX = at.x;
    ho->hoY = at.y;
    return REFLAG_DISPLAY;
}

void CRunqxedit::becomeFirstResponder() {
    if (firstResponder || rh == nullptr || rh->rhApp == nullptr) return;
    if (isMultiline() ? !editable : !enabled) return;
    focusTextReceiver(*rh->rhApp, this);
    firstResponder = true;
    // Out of the keyboard's way.
    gotoSavedX = ho->hoX;
    gotoSavedY = ho->hoY;
    SlidePoint end = qxeditSlideTarget(gotoX, gotoY, rh->rhApp->gaCxWin, rh->rhApp->gaCyWin, ho->hoImgWidth,
                                       ho->hoImgHeight, rh->rhWindowX, rh->rhWindowY);
    gotoEndX = end.x;
    gotoEndY = end.y;
    gotoSpeed = qxeditClampSpeed(gotoSpeed);
    gotoPlusPosition = qxeditSlideStep(gotoSpeed);
    gotoStartX = ho->hoX;
    gotoStartY = ho->hoY;
    gotoPosition = 0;
    bGoto = true;
    if (isMultiline()) bEditing = true;
}

void CRunqxedit::resignFirstResponder() {
    if (!firstResponder) return;
    if (rh != nullptr && rh->rhApp != nullptr) releaseTextReceiver(*rh->rhApp, this);
    firstResponder = false;
    composition.clear();
    // Back to where editing began.
    gotoEndX = gotoSavedX;
    gotoEndY = gotoSavedY;
    gotoStartX = ho->hoX;
    gotoStartY = ho->hoY;
    gotoPosition = 0;
    bGoto = true;
    bModified = true;
    if (isMultiline()) bEditing = false;
}

void CRunqxedit::resignFocus() { resignFirstResponder(); }

void CRunqxedit::insertText(const std::string& text) {
    composition.clear();
    edit.insert(fromUtf8(text));
}

void CRunqxedit::setComposition(const std::string& text) { composition = fromUtf8(text); }

void CRunqxedit::textKey(TextKey key, bool shift) {
    CRunApp* app = rh != nullptr ? rh->rhApp : nullptr;
    bool secure = (flags & QXEDIT_PASSWORD) != 0;
    switch (key) {
        case TextKey::Backspace:
            edit.erase(false);
            break;
        case TextKey::Delete:
            edit.erase(true);
            break;
        case TextKey::Left:
            edit.move(-1, shift);
            break;
        case TextKey::Right:
            edit.move(1, shift);
            break;
        case TextKey::Home:
            edit.moveTo(0, shift);
            break;
        case TextKey::End:
            edit.moveTo(edit.text.size(), shift);
            break;
        case TextKey::Return:
            if (isMultiline())
                edit.insert(u"\n");
            else
                resignFirstResponder();
            break;
        case TextKey::SelectAll:
            edit.selectAll();
            break;
        case TextKey::Copy:
        case TextKey::Cut:
            // A secret never leaves the box.
            if (secure || !edit.hasSelection() || app == nullptr) break;
            app->setClipboard(edit.selected());
            if (key == TextKey::Cut) edit.erase(false);
            break;
        case TextKey::Paste:
            if (app != nullptr && app->cndClipboard()) edit.insert(app->getClipboard());
            break;
        case TextKey::Tab:
        case TextKey::Escape:
            break;
    }
}

std::u16string CRunqxedit::shownText() const {
    std::u16string s = edit.text;
    if ((flags & QXEDIT_PASSWORD) != 0) {
        std::u16string dots;
        for (size_t i = 0; i < s.size(); i++)
            if (!(s[i] >= 0xDC00 && s[i] <= 0xDFFF)) dots.push_back(u'\u2022');
        s = dots;
    }
    return s;
}

std::unique_ptr<CFontInfo> CRunqxedit::getRunObjectFont() {
    return font ? CFontInfo::fontInfoFromFontInfo(*font) : std::make_unique<CFontInfo>();
}

void CRunqxedit::setRunObjectFont(const CFontInfo& info, const CRect& rect) {
    font = CFontInfo::fontInfoFromFontInfo(info);
    drawFont_.reset();  // made again from the new font when next painted
    painted_.reset();
    if (ho == nullptr) return;
    // Through the host, so that the object's rectangle follows the size.
    if (!crect_is_nil(rect)) {
        ho->setWidth(rect.right);
        ho->setHeight(rect.bottom);
    }
    ho->redraw();
}

CFont* CRunqxedit::drawingFont() {
    if (!drawFont_ && font) drawFont_ = CFont::createFromFontInfo(*font);
    return drawFont_.get();
}

void CRunqxedit::displayRunObject(CRenderer* renderer) {
    // Nothing to place: the box is drawn where the object is.
    if (renderer == nullptr || hidden || ho == nullptr) return;
    // No more than the window can show at once is painted: a box larger
    // than the window (a damaged file's) claims no more than the window.
    int w = std::max<int>(1, ho->hoImgWidth), h = std::max<int>(1, ho->hoImgHeight);
    if (rh != nullptr && rh->rhApp != nullptr) {
        w = std::min(w, std::max(1, rh->rhApp->gaCxWin));
        h = std::min(h, std::max(1, rh->rhApp->gaCyWin));
    }
    if (!surface_)
        surface_ = CTextSurface::initWidthWidth(w, h);
    else
        surface_->resize(w, h);
    paint();
    surface_->draw(renderer, ho->hoX, ho->hoY, 0, 0);
}

void CRunqxedit::paint() {
    const int w = surface_->width, h = surface_->height;
    // The composition shows at the caret, not yet in the text; secure text
    // shows a bullet a character, so the caret counts characters there.
    std::u16string shown = shownText();
    size_t caret = edit.caret, anchor = edit.anchor;
    if ((flags & QXEDIT_PASSWORD) != 0) {
        auto count = [&](size_t n) {
            size_t c = 0;
            for (size_t i = 0; i < n; i++)
                if (!(edit.text[i] >= 0xDC00 && edit.text[i] <= 0xDFFF)) c++;
            return c;
        };
        caret = count(caret);
        anchor = count(anchor);
    }
    if (firstResponder && !composition.empty()) {
        shown.insert(caret, composition);
        caret += composition.size();
        anchor = caret;
    }
    // Laying text out costs more than drawing the box: only a change paints.
    Painted now{shown, caret, anchor, firstResponder, w, h, flags, textColor, backColor};
    if (painted_ && *painted_ == now) return;
    painted_ = now;
    CFont* f = drawingFont();

    CBitmap& bitmap = *surface_->textBitmap;
    fillOpaque(bitmap, 0, 0, w, h, backColor);
    CFontFace* face = f != nullptr ? f->createFont() : nullptr;
    const int room = std::max(1, w - 2 * kInset), roomY = std::max(1, h - 2 * kInset);
    const int align = alignment();
    // What the text is drawn in, and where the caret goes: the text moves so
    // that the caret stays inside the box.
    CRect box{kInset, kInset, w - kInset, h - kInset};
    int16_t dt = static_cast<int16_t>(align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : 0);
    int caretX = -1, caretY = kInset, lineH = roomY;
    if (face != nullptr) {
        auto px = [&](const std::u16string& t) {
            return static_cast<int>((TextLayout::shapedWidth(face, t) + 63) / 64);
        };
        lineH = std::min(roomY, TextLayout(u"M", face, 0, LineBreakMode::Clip).lineHeight());
        if (!isMultiline()) {
            dt = static_cast<int16_t>(dt | DT_SINGLELINE | DT_VCENTER);
            int total = px(shown);
            int left = kInset + (align == 1 ? (room - total) / 2 : align == 2 ? room - total : 0);
            if (total > room) {
                // Too long for the box: its start shows, or the caret's side
                // while editing.
                left = kInset;
                if (firstResponder) left = std::min(kInset, kInset + room - 1 - px(shown.substr(0, caret)));
                box = CRect{left, kInset, left + total + 1, h - kInset};
                dt = static_cast<int16_t>(dt & ~(DT_CENTER | DT_RIGHT));
            }
            caretY = (h - lineH) / 2;
            if (firstResponder) {
                caretX = left + px(shown.substr(0, caret));
                if (caret != anchor) {
                    int a = px(shown.substr(0, std::min(caret, anchor)));
                    int b = px(shown.substr(0, std::max(caret, anchor)));
                    fillOpaque(bitmap, left + a, caretY, b - a, lineH, kSelection);
                }
            }
        } else if (firstResponder) {
            // The caret's line is the last of the text before it laid out
            // alone; a scrolling text view moves up when that line is below the box.
            std::u16string before = shown.substr(0, caret);
            TextLayout head(before, face, room, LineBreakMode::WordWrap);
            TextLayout all(shown, face, room, LineBreakMode::WordWrap);
            bool fresh = before.empty() || before.back() == u'\n';
            size_t line = head.lines().empty() ? 0 : head.lines().size() - (fresh ? 0 : 1);
            int x = fresh || head.lines().empty() ? 0 : head.lines().back().width;
            int lineW = line < all.lines().size() ? all.lines()[line].width : 0;
            int shift =
                (flags & QXEDIT_SCROLL) != 0 ? std::max(0, static_cast<int>(line + 1) * head.lineHeight() - roomY) : 0;
            box.top = kInset - shift;
            caretX = kInset + (align == 1 ? (room - lineW) / 2 : align == 2 ? room - lineW : 0) + x;
            caretY = kInset + static_cast<int>(line) * head.lineHeight() - shift;
            lineH = head.lineHeight();
        }
    }
    // Text and caret stay inside the border.
    const int x1 = bitmap.clipX1, y1 = bitmap.clipY1, x2 = bitmap.clipX2, y2 = bitmap.clipY2;
    bitmap.setClipWithX1(kInset, kInset, w - kInset, h - kInset);
    surface_->manualDrawText(shown, dt, box, swap_rb_opaque(textColor), f);
    bitmap.setClipWithX1(x1, y1, x2, y2);
    if (caretX >= 0 && w > 2 * kInset)
        fillOpaque(bitmap, std::clamp(caretX, kInset, w - kInset - 1), std::max(kInset, caretY), 1,
                   std::min(lineH, h - kInset - std::max(kInset, caretY)), textColor);
    bool border = (flags & QXEDIT_BORDER) != 0 || (!isMultiline() && (flags & QXEDIT_3DLOOK) != 0);
    if (border) frameOpaque(bitmap, w, h, !isMultiline() && (flags & QXEDIT_3DLOOK) == 0 ? 0 : kGrey);
    if (border && isMultiline() && (flags & QXEDIT_3DLOOK) != 0) roundCorners(bitmap, w, h, kCornerRadius, kGrey);
    surface_->manualUploadTexture();
}

void CRunqxedit::destroyRunObject(bool) {
    if (rh != nullptr && rh->rhApp != nullptr) releaseTextReceiver(*rh->rhApp, this);
    firstResponder = false;
    surface_.reset();
    painted_.reset();
    drawFont_.reset();
    font.reset();
}

bool CRunqxedit::condition(int num, CCndExtension*) {
    switch (num) {
        case 0:
            return !hidden;
        case 1:
            return isMultiline() || enabled;
        case 3:
            return bModified;
        case 4:
            return bEditing;
        case 5:
            return qxeditIsNumber(edit.text);
        default:
            return false;
    }
}

void CRunqxedit::loadText(const std::u16string& name) {
    if (rh == nullptr || rh->rhApp == nullptr) return;
    std::optional<CData> data = rh->rhApp->loadResourceData(name);
    if (!data || data->empty()) {
        edit.set(std::u16string());
        return;
    }
    // Bytes no encoding fits leave the text as it was.
    if (std::optional<std::u16string> text = CRunApp::stringGuessingEncoding(*data)) edit.set(*text);
}

void CRunqxedit::saveText(const std::u16string& name) {
    if (rh == nullptr || rh->rhApp == nullptr) return;
    // A name that would leave the documents folder gives no path.
    std::string path = rh->rhApp->getPathForWriting(name);
    if (path.empty()) {
        Log("Text file write error: %s", ("no place for " + toUtf8(name)).c_str());
        return;
    }
    // Replaced whole, as the other saves are: a link at the path is
    // replaced, never written through.
    const std::string bytes = toUtf8(edit.text);
    std::string error = writeFileAtomically(path, bytes.data(), bytes.size());
    if (!error.empty()) Log("Text file write error: %s", error.c_str());
}

void CRunqxedit::action(int num, CActExtension* act) {
    if (act == nullptr || ho == nullptr || rh == nullptr) return;
    auto resize = [&](int width, int height) {
        ho->hoImgWidth = width;
        ho->hoImgHeight = height;
        ho->redraw();
    };
    switch (num) {
        case 0:
            loadText(act->getParamFilename(rh, 0));
            break;
        case 2:
            saveText(act->getParamFilename(rh, 0));
            break;
        case 4:
            edit.set(act->getParamExpString(rh, 0));
            break;
        case 9:
            edit.set(std::u16string());
            break;
        case 12:
            hidden = false;
            break;
        case 13:
            hidden = true;
            break;
        case 16:
            becomeFirstResponder();
            break;
        case 17:
            enabled = true;
            break;
        case 18:
            enabled = false;
            if (!isMultiline()) resignFirstResponder();
            break;
        case 19:
            if (isMultiline()) editable = false;
            break;
        case 20:
            if (isMultiline()) editable = true;
            break;
        case 21:
            bModified = true;
            break;
        case 22:
            bModified = false;
            break;
        case 24: {
            // X in the low word and Y in the high word, both signed.
            int32_t p = act->getParamPosition(rh, 0);
            ho->hoX = clampToInt(int64_t{static_cast<int16_t>(p & 0xFFFF)} - rh->rhWindowX);
            ho->hoY = clampToInt(int64_t{static_cast<int16_t>((p >> 16) & 0xFFFF)} - rh->rhWindowY);
            ho->redraw();
            break;
        }
        case 25:
            ho->hoX = clampToInt(int64_t{act->getParamExpression(rh, 0)} - rh->rhWindowX);
            ho->redraw();
            break;
        case 26:
            ho->hoY = clampToInt(int64_t{act->getParamExpression(rh, 0)} - rh->rhWindowY);
            ho->redraw();
            break;
        case 27: {
            // Width and height each from their own parameter.
            int32_t width = act->getParamExpression(rh, 0);
            resize(width, act->getParamExpression(rh, 1));
            break;
        }
        case 28:
            resize(act->getParamExpression(rh, 0), ho->hoImgHeight);
            break;
        case 29:
            resize(ho->hoImgWidth, act->getParamExpression(rh, 0));
            break;
        case 34:
            textColor = swap_rb(act->getParamColour(rh, 0));
            break;
        case 35:
            backColor = swap_rb(act->getParamColour(rh, 0));
            break;
        default:
            break;
    }
}

CValue* CRunqxedit::expression(int num) {
    if (rh == nullptr) return nullptr;
    switch (num) {
        case 0:
            return rh->getTempString(edit.text);
        case 2:
            return rh->getTempValue(ho->hoX);
        case 3:
            return rh->getTempValue(ho->hoY);
        case 4:
            return rh->getTempValue(ho->hoImgWidth);
        case 5:
            return rh->getTempValue(ho->hoImgHeight);
        case 6: {
            CValue* v = rh->getTempValue(0);
            exp_ParseNumber(edit.text, v);
            return v;
        }
        case 8:
            return rh->getTempValue(1);
        case 9:
            return rh->getTempValue(textColor);
        case 10:
            return rh->getTempValue(backColor);
        default:
            return rh->getTempValue(0);
    }
}
