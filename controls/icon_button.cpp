/*
 * An owner-drawn push button that shows one or two icons beside or instead of its text, with its
 * own colours for hover, focus and rest. Windows asks for painting through DrawItem, which stores
 * the pressed, focus and disabled state and then paints face, frame, icon and caption in that
 * order. The mouse and focus handlers change the hover flag and invalidate the window, leaving the
 * drawing to DrawItem. The button owns its icons and destroys them when they are replaced or when
 * it goes away.
 */
#include "icon_button.h"

#include <cstdint>

namespace {

constexpr int kIconMargin = 3;    // between the left edge and an icon drawn beside text
constexpr int kPressedOffset = 1; // icon and text move right and down while pressed
constexpr UINT kStyleTypeBits = 0x1F;

// A weighted brightness, cut to a whole number: pure red (255, 0, 0) gives 76 in each channel.
COLORREF GrayRule(COLORREF c) {
    const int g = int(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c));
    return RGB(g, g, g);
}

COLORREF DarkRule(COLORREF c) {
    return CIconButton::DimColor(c, 0.25);
}

} // namespace

// These two are markers, not icons. They must never reach DestroyIcon or a drawing call;
// AttachIcons swaps them for a real copy before storing anything.
const HICON CIconButton::kGrayCopy = reinterpret_cast<HICON>(std::intptr_t(-2));
const HICON CIconButton::kDarkCopy = reinterpret_cast<HICON>(std::intptr_t(-3));

CIconButton::CIconButton() {
    ResetColors(false);
}

CIconButton::~CIconButton() {
    ReleaseIcons();
}

void CIconButton::EnableRaisedBorder(bool on) {
    m_raisedBorder = on;
}

// `secondIcon` is 0 for none, -2 for a gray copy of the first, -3 for a dark one, and otherwise a
// resource id.
int CIconButton::LoadIcons(int iconId, int secondIcon) {
    // Size 0 without LR_DEFAULTSIZE keeps the resource's own size. The icons are loaded without
    // LR_SHARED, so the button may destroy them.
    auto load = [](int id) {
        return static_cast<HICON>(
            LoadImage(AfxGetResourceHandle(), id, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    };
    const HICON first = load(iconId);
    HICON second = nullptr;
    switch (secondIcon) {
    case 0:
        break;
    case -2:
        second = kGrayCopy;
        break;
    case -3:
        second = kDarkCopy;
        break;
    default:
        // Keeps the low 16 bits as the resource id: 0x10065 loads 0x65.
        second = load(int(LOWORD(std::uintptr_t(secondIcon))));
        break;
    }
    return AttachIcons(first, second);
}

bool CIconButton::ReadIconSize(Icon& icon) {
    ICONINFO info;
    if (!icon.handle || !GetIconInfo(icon.handle, &info))
        return false;
    // The hotspot of an icon lies at its centre.
    icon.width = int(info.xHotspot) * 2;
    icon.height = int(info.yHotspot) * 2;
    // GetIconInfo makes new bitmaps for the caller, who must delete them; otherwise each call
    // would leak two GDI objects.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return true;
}

// Returns 1 when an icon's size can't be read, which leaves the button without icons, and 0
// otherwise, also for a null `first`. The old icons are destroyed at once, so neither argument may
// be a handle the button still holds.
int CIconButton::AttachIcons(HICON first, HICON second) {
    ReleaseIcons();
    if (!first) {
        // The button owns what it is given, even when it can't show it.
        if (second != kGrayCopy && second != kDarkCopy)
            DestroyIcon(second);
        return 0;
    }
    m_first.handle = first;
    if (!ReadIconSize(m_first)) {
        ReleaseIcons();
        return 1;
    }
    if (second) {
        // A copy that could not be made is null, which ReadIconSize refuses, so the first icon is
        // given up as well.
        m_second.handle = second == kGrayCopy   ? MakeGrayIcon(first)
                          : second == kDarkCopy ? MakeDarkIcon(first)
                                                : second;
        if (!ReadIconSize(m_second)) {
            ReleaseIcons();
            return 1;
        }
    }
    // Icons may be attached before the window exists; then there is nothing to repaint yet.
    if (m_hWnd)
        Invalidate();
    return 0;
}

// Each slot is reset after its icon is destroyed, so a repeated call does not destroy a handle
// twice.
void CIconButton::ReleaseIcons() {
    for (Icon* icon : {&m_first, &m_second}) {
        if (icon->handle)
            DestroyIcon(icon->handle);
        *icon = Icon();
    }
}

HICON CIconButton::MakeGrayIcon(HICON icon) {
    return MakeCopy(icon, GrayRule);
}

HICON CIconButton::MakeDarkIcon(HICON icon) {
    return MakeCopy(icon, DarkRule);
}

// Builds a new icon by passing the colour pixels through `rule`. The caller owns the result, which
// is null when a step fails.
HICON CIconButton::MakeCopy(HICON icon, COLORREF (*rule)(COLORREF)) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return nullptr;
    const int width = int(info.xHotspot) * 2;
    const int height = int(info.yHotspot) * 2;
    HICON copy = nullptr;
    CWindowDC screen(nullptr);
    CDC source;
    CDC target;
    BITMAP colour;
    // A monochrome icon has no colour bitmap, so GetObject fails for it and no copy is made.
    if (screen.GetSafeHdc() && source.CreateCompatibleDC(&screen) &&
        target.CreateCompatibleDC(&screen) && GetObject(info.hbmColor, sizeof colour, &colour)) {
        CBitmap pixels;
        if (pixels.CreateBitmap(width, height, colour.bmPlanes, colour.bmBitsPixel, nullptr)) {
            const HGDIOBJ oldSource = source.SelectObject(info.hbmColor);
            CBitmap* oldTarget = target.SelectObject(&pixels);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const COLORREF c = source.GetPixel(x, y);
                    if (c != 0)
                        target.SetPixel(x, y, rule(c));
                }
            }
            // The old bitmaps go back first, because a bitmap still selected into a device context
            // can't be deleted.
            source.SelectObject(oldSource);
            target.SelectObject(oldTarget);
            ICONINFO made;
            made.fIcon = true;
            // The original mask gives the copy the same transparent area. CreateIconIndirect
            // copies both bitmaps, so they can be deleted afterwards.
            made.hbmMask = info.hbmMask;
            made.hbmColor = pixels.GetSafeHandle();
            copy = CreateIconIndirect(&made);
        }
    }
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return copy;
}

// Takes the share `factor` off each channel: 0.25 turns 200 into 150, and 1 gives black. The
// negated test also catches a NaN, which returns the colour unchanged like any factor outside the
// range.
COLORREF CIconButton::DimColor(COLORREF colour, double factor) {
    if (!(factor > 0 && factor <= 1))
        return colour;
    auto dim = [factor](int c) { return int(c - factor * c); };
    return RGB(dim(GetRValue(colour)), dim(GetGValue(colour)), dim(GetBValue(colour)));
}

// All three states get the same system colours, so after a reset hover and focus no longer change
// the face.
void CIconButton::ResetColors(bool repaint) {
    const Colours system{GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
    m_active = system;
    m_focused = system;
    m_normal = system;
    if (repaint && m_hWnd)
        Invalidate();
}

// Does nothing without a hover, so the handlers below can call it freely without causing a
// repaint.
void CIconButton::EndHover() {
    if (!m_hover)
        return;
    m_hover = false;
    Invalidate(true);
}

void CIconButton::PreSubclassWindow() {
    // Has to be read before ModifyStyle replaces the type bits; afterwards `m_default` is the
    // record of it.
    if ((GetStyle() & kStyleTypeBits) == BS_DEFPUSHBUTTON)
        m_default = true;
    ModifyStyle(kStyleTypeBits, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

bool CIconButton::PreTranslateMessage(MSG* msg) {
    // An owner-drawn button takes a double-click as no press: make it a second press.
    if (msg->message == WM_LBUTTONDBLCLK && msg->hwnd == m_hWnd)
        msg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(msg);
}

void CIconButton::DrawItem(DRAWITEMSTRUCT* item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    // Stored before any painting, because StateColours reads these members for both the face and
    // the caption.
    m_pressed = item->itemState & ODS_SELECTED;
    m_focus = item->itemState & ODS_FOCUS;
    m_disabled = item->itemState & ODS_DISABLED;

    CRect rect(item->rcItem);
    dc->SetBkMode(TRANSPARENT);
    PaintFace(dc, rect);
    PaintFrame(dc, rect);

    const std::string text = GetWindowText();
    const CRect itemRect(item->rcItem);
    CRect textRect(item->rcItem);
    // The icon comes before the caption, since PaintIcon moves the left edge of `textRect` past
    // itself.
    if (m_first.handle)
        PaintIcon(dc, !text.empty(), itemRect, textRect, m_pressed, m_disabled);
    if (!text.empty())
        PaintCaption(dc, text, itemRect, textRect, m_pressed, m_disabled);
    // The keyboard focus shows as the dotted focus rectangle just inside the one-pixel frame,
    // clear of the centred icon.
    if (m_focus) {
        CRect focusRect(itemRect);
        focusRect.DeflateRect(1, 1);
        dc->DrawFocusRect(&focusRect);
    }
}

const CIconButton::Colours& CIconButton::StateColours() const {
    // Hover and press win over focus, and focus over the normal colours.
    if (m_hover || m_pressed)
        return m_active;
    return m_focus ? m_focused : m_normal;
}

void CIconButton::PaintFace(CDC* dc, CRect& rect) {
    dc->FillSolidRect(&rect, StateColours().background);
}

void CIconButton::PaintFrame(CDC* dc, CRect& rect) {
    // Swapping light and shadow makes the pressed button look sunken. At rest there is no frame
    // unless the raised border is on.
    if (m_pressed)
        dc->Draw3dRect(&rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (m_hover || m_raisedBorder)
        dc->Draw3dRect(&rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

CPoint CIconButton::LayoutIcon(const Icon& icon, bool hasText, const CRect& itemRect,
                               CRect& textRect, bool pressed) const {
    CPoint at;
    // In a button 100 wide starting at 0, a 32-wide icon beside text goes to x = 3 and the text
    // area starts at 35; without text the icon goes to x = 34.
    if (hasText) {
        at.x = itemRect.left + kIconMargin;
        textRect.left += kIconMargin + icon.width;
    } else {
        at.x = itemRect.left + (itemRect.Width() - icon.width) / 2;
    }
    at.y = itemRect.top + (itemRect.Height() - icon.height) / 2;
    if (pressed)
        at.Offset(kPressedOffset, kPressedOffset);
    return at;
}

void CIconButton::PaintIcon(CDC* dc, bool hasText, const CRect& itemRect, CRect& textRect,
                            bool pressed, bool disabled) {
    // The second icon is the resting picture; hovering or pressing brings back the first.
    const Icon& icon = (pressed || m_hover || !m_second.handle) ? m_first : m_second;
    const CPoint at = LayoutIcon(icon, hasText, itemRect, textRect, pressed);
    dc->DrawState(at, CSize(icon.width, icon.height), icon.handle,
                  DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL), nullptr);
}

void CIconButton::PaintCaption(CDC* dc, const std::string& text, const CRect&, CRect& textRect,
                               bool pressed, bool disabled) {
    if (pressed)
        textRect.OffsetRect(kPressedOffset, kPressedOffset);
    // Measure the wrapped text, then centre what it needs in the room there is.
    CRect measured = textRect;
    // DT_CALCRECT draws nothing and just sizes the rectangle. Text 60 wide in room for 100 is then
    // moved 20 to the right.
    dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    measured.OffsetRect((textRect.Width() - measured.Width()) / 2,
                        (textRect.Height() - measured.Height()) / 2);
    if (disabled) {
        // The light copy is drawn first, one pixel down and right, so that the shadow-coloured
        // text lies on top and looks engraved.
        CRect lower = measured;
        lower.OffsetRect(1, 1);
        dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        dc->DrawText(text, &lower, DT_WORDBREAK | DT_CENTER);
        dc->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER);
        return;
    }
    dc->SetTextColor(StateColours().text);
    dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER);
}

void CIconButton::OnMouseMove(UINT flags, CPoint point) {
    CButton::OnMouseMove(flags, point);
    POINT cursor;
    // The position is taken from the screen, because a button that holds the mouse capture also
    // gets moves from outside its window.
    GetCursorPos(&cursor);
    CWnd* under = WindowFromPoint(cursor);
    // Dragging onto the button with the left button held does not start a hover.
    if ((GetKeyState(VK_LBUTTON) & 0x8000) && !m_hover)
        return;
    if (under && under->m_hWnd == m_hWnd) {
        if (m_hover)
            return;
        m_hover = true;
        Invalidate(true);
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        _TrackMouseEvent(&track);
    } else {
        EndHover();
    }
}

void CIconButton::OnMouseLeave() {
    EndHover();
}

void CIconButton::OnKillFocus(CWnd* newWnd) {
    CButton::OnKillFocus(newWnd);
    EndHover();
}

void CIconButton::OnCancelMode() {
    CButton::OnCancelMode();
    EndHover();
}

void CIconButton::OnEnable(bool enable) {
    CButton::OnEnable(enable);
    if (!enable) {
        // Whether or not it had the focus, the focus goes on to the next tab stop.
        if (CWnd* parent = GetParent()) {
            if (CWnd* next = parent->GetNextDlgTabItem(this))
                next->SetFocus();
            else
                parent->SetFocus();
        }
    }
    // Runs on enabling as well as disabling, so a change of state always starts without a hover.
    EndHover();
}

void CIconButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    ResetColors(true);
}

UINT CIconButton::OnGetDlgCode() {
    // The owner-draw type hides whether this is the default button, so the dialog manager is told
    // from `m_default`.
    return CButton::OnGetDlgCode() | (m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT CIconButton::OnSetStyle(WPARAM style, LPARAM redraw) {
    // The dialog manager moves the default button by sending BM_SETSTYLE; the request is noted
    // here, and other types leave the flag alone.
    if ((style & kStyleTypeBits) == BS_DEFPUSHBUTTON)
        m_default = true;
    else if ((style & kStyleTypeBits) == BS_PUSHBUTTON)
        m_default = false;
    // The button stays owner-drawn whatever the dialog manager asks.
    return DefWindowProc(BM_SETSTYLE, (style & ~WPARAM(0x14)) | WPARAM(BS_OWNERDRAW), redraw);
}

HBRUSH CIconButton::CtlColor(CDC*, UINT) {
    // An empty brush, since PaintFace fills the whole face; being a stock object it needs no
    // deleting.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

bool CIconButton::OnClicked() {
    SetFocus();
    return false;
}
