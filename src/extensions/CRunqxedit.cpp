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
#include "graphics/CSprite.h"
#include "graphics/CTextSurface.h"
#include "graphics/TextLayout.h"
#include "runtime/CRCom.h"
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

bool CRunqxedit::coveredAtPointer() const {
    CSprite* mine = ho->roc ? ho->roc->rcSprite : nullptr;
    if (mine == nullptr) return false;
    // The display list runs from back to front.
    for (CSprite* s = mine->objNext; s != nullptr; s = s->objNext) {
        auto* host = dynamic_cast<CExtension*>(s->sprExtraInfo);
        auto* box = host != nullptr ? dynamic_cast<CRunqxedit*>(host->ext.get()) : nullptr;
        if (box != nullptr && box != this && !box->hidden && box->hitByClick()) return true;
    }
    return false;
}

int CRunqxedit::handleRunObject() {
    CRunApp* app = rh != nullptr ? rh->rhApp : nullptr;
    // No platform control takes the taps on the box: a click on it gives it
    // the keyboard, or places the caret when it has it already (and a drag
    // from there selects); a click elsewhere ends a text view's editing.
    if (app != nullptr && app->mouseClick > 0) {
        dragging_ = false;
        if (!hidden && hitByClick() && !coveredAtPointer()) {
            if (firstResponder) {
                pointAt(false);
                dragging_ = app->bMouseDown;
            } else {
                becomeFirstResponder();
            }
        } else if (isMultiline() && bEditing) {
            resignFirstResponder();
        }
    } else if (dragging_) {
        // To where the pointer is, or was let go.
        if (app != nullptr && firstResponder) pointAt(true);
        dragging_ = app != nullptr && firstResponder && app->bMouseDown;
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
    forgetLinePlace();
}

void CRunqxedit::setText(const std::u16string& text) {
    edit.set(text);
    forgetLinePlace();
}

void CRunqxedit::forgetLinePlace() {
    atLineEnd_ = false;
    goalX_.reset();
}

void CRunqxedit::setComposition(const std::string& text) { composition = fromUtf8(text); }

void CRunqxedit::textKey(TextKey key, bool shift) {
    CRunApp* app = rh != nullptr ? rh->rhApp : nullptr;
    bool secure = (flags & QXEDIT_PASSWORD) != 0;
    // Lines up and down aim at the x the first of them started from; the
    // keys that move by lines place the caret on its line themselves.
    if (key == TextKey::Home || key == TextKey::End)
        goalX_.reset();
    else if (key != TextKey::Up && key != TextKey::Down)
        forgetLinePlace();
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
        case TextKey::Up:
            moveByLine(-1, shift);
            break;
        case TextKey::Down:
            moveByLine(1, shift);
            break;
        case TextKey::Home:
            moveInLine(false, shift);
            break;
        case TextKey::End:
            moveInLine(true, shift);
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
    laidOutFor_.reset();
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

std::pair<int, int> CRunqxedit::boxSize() const {
    // No more than the window can show at once is painted: a box larger
    // than the window (a damaged file's) claims no more than the window.
    int w = std::max<int>(1, ho->hoImgWidth), h = std::max<int>(1, ho->hoImgHeight);
    if (rh != nullptr && rh->rhApp != nullptr) {
        w = std::min(w, std::max(1, rh->rhApp->gaCxWin));
        h = std::min(h, std::max(1, rh->rhApp->gaCyWin));
    }
    return {w, h};
}

void CRunqxedit::displayRunObject(CRenderer* renderer) {
    // Nothing to place: the box is drawn where the object is.
    if (renderer == nullptr || hidden || ho == nullptr) return;
    auto [w, h] = boxSize();
    if (!surface_)
        surface_ = CTextSurface::initWidthWidth(w, h);
    else
        surface_->resize(w, h);
    paint();
    surface_->draw(renderer, ho->hoX, ho->hoY, 0, 0);
}

std::u16string CRunqxedit::drawnText() const {
    std::u16string s = shownText();
    if (firstResponder && !composition.empty()) s.insert(toDrawn(edit.caret) - composition.size(), composition);
    return s;
}

size_t CRunqxedit::toDrawn(size_t position) const {
    position = std::min(position, edit.text.size());
    auto bullets = [&](size_t n) {
        if ((flags & QXEDIT_PASSWORD) == 0) return n;
        size_t c = 0;
        for (size_t i = 0; i < n; i++)
            if (!(edit.text[i] >= 0xDC00 && edit.text[i] <= 0xDFFF)) c++;
        return c;
    };
    size_t d = bullets(position);
    // The composition stands before the caret.
    if (firstResponder && !composition.empty() && d >= bullets(edit.caret)) d += composition.size();
    return d;
}

size_t CRunqxedit::fromDrawn(size_t d) const {
    if (firstResponder && !composition.empty()) {
        size_t at = toDrawn(edit.caret) - composition.size();
        if (d > at + composition.size())
            d -= composition.size();
        else if (d > at)
            d = at;
    }
    if ((flags & QXEDIT_PASSWORD) == 0) return std::min(d, edit.text.size());
    // The d-th bullet's character.
    size_t i = 0;
    for (size_t c = 0; i < edit.text.size(); i++) {
        if (edit.text[i] >= 0xDC00 && edit.text[i] <= 0xDFFF) continue;
        if (c++ == d) return i;
    }
    return i;
}

const EditLayout& CRunqxedit::laidOut() {
    // At the size last painted (cut to what a surface holds).
    auto [w, h] = surface_ ? std::pair{surface_->width, surface_->height} : boxSize();
    CFont* f = drawingFont();
    CFontFace* face = f != nullptr ? f->createFont() : nullptr;
    // Compared with what it was made from, field by field: nothing is copied
    // while the text stays as it was.
    const bool composing = firstResponder && !composition.empty();
    const size_t composedAt = composing ? edit.caret : 0;
    static const std::u16string none;
    const std::u16string& composed = composing ? composition : none;
    if (laidOutFor_ && laidOutFor_->text == edit.text && laidOutFor_->composition == composed &&
        laidOutFor_->composedAt == composedAt && laidOutFor_->width == w && laidOutFor_->height == h &&
        laidOutFor_->flags == flags && laidOutFor_->face == face)
        return layout_;
    LaidOutFor now{edit.text, composed, composedAt, w, h, flags, face};
    laidOutText_ = drawnText();
    layouts_++;
    const int room = std::max(1, w - 2 * kInset);
    const int align = alignment();
    placement_ = {kInset, room, align == 1 ? TextAlign::Center : align == 2 ? TextAlign::Right : TextAlign::Left};
    layout_ = layOutEditText(laidOutText_, face, room, isMultiline());
    EditLines& lines = layout_.lines;
    int top = kInset;
    if (!isMultiline()) {
        // Centred down the box; a line too long for it starts at its left
        // and scrolls.
        const int t = static_cast<int>(lines.lines.size()) * lines.lineHeight;
        top = static_cast<int>(std::trunc(static_cast<double>((kInset + h - kInset) / 2) - t / 2.0));
        int total = 0;
        for (const EditLines::Line& l : lines.lines) total = std::max(total, l.width);
        if (total > room) placement_ = {kInset, total + 1, TextAlign::Left};
    }
    lines.place(placement_.left, top, placement_.width, placement_.align);
    laidOutFor_ = std::move(now);
    return layout_;
}

void CRunqxedit::moveCaret(size_t drawnPosition, bool extend, bool atLineEnd) {
    edit.moveTo(fromDrawn(drawnPosition), extend);
    atLineEnd_ = atLineEnd;
}

void CRunqxedit::pointAt(bool extend) {
    if (ho == nullptr) return;
    const EditLines& lines = laidOut().lines;
    // The pointer in the box's pixels, as the text was drawn there: the
    // frame's scroll and the box's place taken off, its own scroll added.
    const int64_t x = int64_t{rh->rh2MouseX} + rh->rhWindowX - ho->hoX + scrollX_;
    const int64_t y = int64_t{rh->rh2MouseY} + rh->rhWindowY - ho->hoY + scrollY_;
    const size_t line = lines.lineAt(clampToInt(y));
    const size_t at = lines.nearest(line, clampToInt(x));
    goalX_.reset();
    moveCaret(at, extend, lines.endsBeforeNext(line, at));
}

void CRunqxedit::moveByLine(int direction, bool extend) {
    // Without extending, a selection first collapses to its side.
    if (!extend && edit.hasSelection())
        edit.moveTo(direction < 0 ? std::min(edit.caret, edit.anchor) : std::max(edit.caret, edit.anchor), false);
    const EditLines& lines = laidOut().lines;
    const size_t caret = toDrawn(edit.caret);
    const size_t line = lines.lineOf(caret, atLineEnd_);
    const int x = goalX_ ? *goalX_ : lines.xOf(line, caret);
    // Past the first line is the text's start, past the last its end.
    if (direction < 0 && line == 0)
        moveCaret(0, extend, false);
    else if (direction > 0 && line + 1 >= lines.lines.size())
        moveCaret(laidOutText_.size(), extend, false);
    else {
        const size_t to = line + (direction < 0 ? -1 : 1);
        const size_t at = lines.nearest(to, x);
        moveCaret(at, extend, lines.endsBeforeNext(to, at));
    }
    goalX_ = x;
}

void CRunqxedit::moveInLine(bool toEnd, bool extend) {
    const EditLines& lines = laidOut().lines;
    const size_t line = lines.lineOf(toDrawn(edit.caret), atLineEnd_);
    const EditLines::Line& l = lines.lines[line];
    if (toEnd)
        moveCaret(l.end, extend, lines.endsBeforeNext(line, l.end));
    else
        moveCaret(l.start, extend, false);
}

void CRunqxedit::paint() {
    const int w = surface_->width, h = surface_->height;
    const EditLayout& layout = laidOut();
    const EditLines& lines = layout.lines;
    // The composition shows before the caret, not yet in the text, and
    // nothing is selected meanwhile.
    size_t caret = toDrawn(edit.caret), anchor = toDrawn(edit.anchor);
    if (firstResponder && !composition.empty()) anchor = caret;
    const size_t caretLine = lines.lineOf(caret, atLineEnd_);
    const int room = std::max(1, w - 2 * kInset), roomY = std::max(1, h - 2 * kInset);
    const int lineH = lines.lineHeight;

    // The text moves only as far as keeps the caret in view while editing.
    if (!firstResponder) {
        scrollX_ = scrollY_ = 0;
    } else if (!isMultiline()) {
        // Across, when the line is longer than the box.
        const int x = lines.xOf(caretLine, caret) - kInset;
        if (x < scrollX_) scrollX_ = x;
        if (x - scrollX_ > room - 1) scrollX_ = x - (room - 1);
        scrollX_ = std::clamp(scrollX_, 0, std::max(0, placement_.width - room));
    } else if ((flags & QXEDIT_SCROLL) != 0) {
        // Down, a scrolling text view.
        const int top = lines.lines[caretLine].top - kInset;
        if (top < scrollY_) scrollY_ = top;
        if (top + lineH - scrollY_ > roomY) scrollY_ = top + lineH - roomY;
        const int most = static_cast<int>(lines.lines.size()) * lineH - roomY;
        scrollY_ = std::max(0, std::min(scrollY_, most));
    }

    // Laying text out costs more than drawing the box: only a change paints.
    Painted now{layouts_, caret, anchor,    caretLine, firstResponder, w,
                h,        flags, textColor, backColor, scrollX_,       scrollY_};
    if (painted_ && *painted_ == now) return;
    painted_ = now;

    CBitmap& bitmap = *surface_->textBitmap;
    fillOpaque(bitmap, 0, 0, w, h, backColor);
    // A single line's caret and selection run down the middle of the box.
    auto rowOf = [&](size_t line) {
        if (!isMultiline()) {
            const int rowH = std::min(roomY, lineH);
            return std::pair{(h - rowH) / 2, rowH};
        }
        return std::pair{lines.lines[line].top - scrollY_, lineH};
    };
    // Inside the border.
    auto fillInside = [&](int x1, int y1, int x2, int y2, int color) {
        x1 = std::max(x1, kInset);
        y1 = std::max(y1, kInset);
        x2 = std::min(x2, w - kInset);
        y2 = std::min(y2, h - kInset);
        if (x1 < x2 && y1 < y2) fillOpaque(bitmap, x1, y1, x2 - x1, y2 - y1, color);
    };
    if (firstResponder && caret != anchor) {
        const size_t from = std::min(caret, anchor), to = std::max(caret, anchor);
        for (size_t i = 0; i < lines.lines.size(); i++) {
            const EditLines::Line& l = lines.lines[i];
            const size_t a = std::max(from, l.start), b = std::min(to, l.end);
            if (a >= b) continue;
            auto [y, rowH] = rowOf(i);
            fillInside(lines.xOf(i, a) - scrollX_, y, lines.xOf(i, b) - scrollX_, y + rowH, kSelection);
        }
    }
    // Text and caret stay inside the border.
    const int x1 = bitmap.clipX1, y1 = bitmap.clipY1, x2 = bitmap.clipX2, y2 = bitmap.clipY2;
    bitmap.setClipWithX1(kInset, kInset, w - kInset, h - kInset);
    const int color = swap_rb_opaque(textColor) & 0xFFFFFF;
    size_t line = 0;
    for (const TextLayout& p : layout.paragraphs) {
        const int top = lines.lines[line].top - scrollY_;
        if (top < h && top + p.height() > 0)
            p.draw(bitmap, placement_.left - scrollX_, top, placement_.width, placement_.align, color);
        line += std::max<size_t>(1, p.lines().size());
    }
    bitmap.setClipWithX1(x1, y1, x2, y2);
    if (firstResponder && lineH > 0 && w > 2 * kInset) {
        const int x = std::clamp(lines.xOf(caretLine, caret) - scrollX_, kInset, w - kInset - 1);
        auto [y, rowH] = rowOf(caretLine);
        fillInside(x, y, x + 1, y + rowH, textColor);
    }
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
    layout_ = EditLayout();
    laidOutFor_.reset();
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
        setText(std::u16string());
        return;
    }
    // Bytes no encoding fits leave the text as it was.
    if (std::optional<std::u16string> text = CRunApp::stringGuessingEncoding(*data)) setText(*text);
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
            setText(act->getParamExpString(rh, 0));
            break;
        case 9:
            setText(std::u16string());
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
