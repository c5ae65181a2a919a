/*
 * Implements the CWnd calls on top of Qt widgets: m_hWnd holds the widget's address, and the calls
 * look up the WindowHost behind it, giving a neutral result when there is none. Messages come the
 * other way: the host calls WindowProc, Dispatch picks the matching handler, and most base
 * handlers call Default, which returns to the host for the default handling. Commands, colour
 * requests and item drawing are first offered to the control concerned through OnChildNotify. A
 * CWnd bound by AttachCreated deletes its widget when it goes; one bound by SubclassWindow just
 * lets go of it.
 */
#include "wnd.h"

#include "menu.h"
#include "window_host.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QScreen>

using platform::WindowHost;

namespace {

// A handle is the address of a widget, so it must be null or belong to a live one: the cast in Of
// reads the object.
WindowHost* HostOf(HWND hwnd) {
    return hwnd ? WindowHost::Of(hwnd) : nullptr;
}

CWnd* OwnerOf(const QWidget* widget) {
    // Skips plain Qt widgets nested inside a control up to the nearest host. The walk ends there,
    // so a host without an owner gives null.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (WindowHost* host = WindowHost::Of(w))
            return host->Owner();
    }
    return nullptr;
}

// The child windows of a window in creation order, which is the dialog's z and tab order.
std::vector<WindowHost*> ChildHosts(const QWidget* parent) {
    std::vector<WindowHost*> result;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (WindowHost* host = WindowHost::Of(widget))
            result.push_back(host);
    }
    return result;
}

// Looks at the control's own flags, so a control can count as usable even while its dialog is
// still hidden or disabled.
bool Usable(const WindowHost* host) {
    return !host->widget->isHidden() && !host->widget->testAttribute(Qt::WA_ForceDisabled);
}

bool IsTabStop(const WindowHost* host) {
    return (host->winStyle & WS_TABSTOP) && Usable(host);
}

// Steps through the children from a starting one, wrapping around, for the first that passes.
template <class Pred>
WindowHost* Step(const std::vector<WindowHost*>& list, int from, bool previous, Pred pass) {
    const int n = int(list.size());
    // k runs up to n, so the starting control is tried last. Adding n keeps the index positive
    // when stepping back: with n = 5 and from = 0, -1 becomes 4. An empty list skips the loop and
    // with it a modulo by zero.
    for (int k = 1; k <= n; ++k) {
        const int i = ((previous ? from - k : from + k) % n + n) % n;
        if (pass(list[size_t(i)]))
            return list[size_t(i)];
    }
    return nullptr;
}

int IndexOf(const std::vector<WindowHost*>& list, const CWnd* control) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (control && list[i]->Handle() == control->m_hWnd)
            return int(i);
    }
    return -1;
}

} // namespace

CWnd::CWnd() = default;

// Without a host the object was not attached, or the window went first and cleared m_hWnd.
// Otherwise the window is released before an owned widget is deleted, so messages sent during that
// deletion do not reach this half-destroyed object.
CWnd::~CWnd() {
    WindowHost* host = Host();
    if (!host)
        return;
    if (m_ownsWidget) {
        QWidget* widget = host->widget;
        host->ReleaseOwner(this);
        delete widget;
    } else {
        host->ReleaseOwner(this);
    }
    m_hWnd = nullptr;
}

WindowHost* CWnd::Host() const {
    return HostOf(m_hWnd);
}

QWidget* CWnd::Widget() const {
    return reinterpret_cast<QWidget*>(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    WindowHost* host = HostOf(hwnd);
    return host ? host->Owner() : nullptr;
}

// The widget must be a Host, as the result of Of is used unchecked. From here on this object
// deletes the widget in its destructor.
void CWnd::AttachCreated(QWidget* widget) {
    WindowHost* host = WindowHost::Of(widget);
    host->SetOwner(this);
    m_ownsWidget = true;
}

bool CWnd::SubclassWindow(HWND hwnd) {
    WindowHost* host = HostOf(hwnd);
    if (!host || m_hWnd)
        return false;
    host->SetOwner(this);
    m_ownsWidget = false;
    PreSubclassWindow();
    return true;
}

bool CWnd::SubclassDlgItem(int id, CWnd* parent) {
    CWnd* item = parent ? parent->GetDlgItem(id) : nullptr;
    return item && SubclassWindow(item->m_hWnd);
}

void CWnd::PreSubclassWindow() {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHost* host = Host();
    return host ? host->Send(message, wParam, lParam) : 0;
}

// Delivers from the event loop to whichever CWnd owns the window by then. The parameters are
// copied as plain values, so a pointer passed in them must stay valid until delivery; the message
// is dropped if the widget is gone.
bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHost* host = Host();
    if (!host)
        return false;
    QPointer<QWidget> guard(host->widget);
    QMetaObject::invokeMethod(
        host->widget,
        [guard, message, wParam, lParam] {
            if (guard)
                WindowHost::Of(guard.data())->Send(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return true;
}

bool CWnd::PreTranslateMessage(MSG*) {
    return false;
}

void CWnd::SetWindowText(const std::string& text) {
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string CWnd::GetWindowText() const {
    WindowHost* host = Host();
    return host ? host->Text() : std::string();
}

int CWnd::GetWindowTextLength() const {
    return int(GetWindowText().size());
}

bool CWnd::ShowWindow(int cmdShow) {
    WindowHost* host = Host();
    if (!host)
        return false;
    QWidget* w = host->widget;
    const bool wasVisible = !w->isHidden();
    switch (cmdShow) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        // Set just for this show(), so that later ones activate the window again.
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (w->isWindow()) {
            w->showNormal();
            w->raise();
            w->activateWindow();
        } else {
            w->show();
        }
        break;
    default:
        w->show();
        if (w->isWindow())
            w->activateWindow();
        break;
    }
    return wasVisible;
}

bool CWnd::IsWindowVisible() const {
    WindowHost* host = Host();
    return host && host->widget->isVisible();
}

bool CWnd::EnableWindow(bool enable) {
    WindowHost* host = Host();
    if (!host)
        return false;
    QWidget* w = host->widget;
    if (w->isWindow()) {
        // A disabled top-level window takes no input, but its controls keep their own look.
        const bool wasDisabled = host->disabledTop;
        if (wasDisabled == !enable)
            return wasDisabled;
        // Sent while the window can still respond, so that a mouse grab ends before input is cut
        // off.
        if (!enable)
            host->Send(WM_CANCELMODE, 0, 0);
        host->disabledTop = !enable;
        // No Qt event stands behind disabledTop, so WM_ENABLE is sent by hand; for a child,
        // setEnabled below raises the EnabledChange event that HandleEvent turns into it.
        host->Send(WM_ENABLE, enable, 0);
        return wasDisabled;
    }
    const bool wasDisabled = w->testAttribute(Qt::WA_ForceDisabled);
    if (wasDisabled == !enable)
        return wasDisabled;
    if (!enable)
        host->Send(WM_CANCELMODE, 0, 0);
    w->setEnabled(enable);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    WindowHost* host = Host();
    if (!host)
        return false;
    if (host->widget->isWindow())
        return !host->disabledTop;
    return !host->widget->testAttribute(Qt::WA_ForceDisabled);
}

bool CWnd::IsIconic() const {
    WindowHost* host = Host();
    return host && host->widget->isWindow() && host->widget->isMinimized();
}

std::uint32_t CWnd::GetStyle() const {
    WindowHost* host = Host();
    if (!host)
        return 0;
    // Visibility, the disabled state and minimizing are worked out anew on each call, so copies of
    // these bits in winStyle are masked out first.
    std::uint32_t style = host->winStyle & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE);
    if (!host->widget->isHidden())
        style |= WS_VISIBLE;
    if (!IsWindowEnabled())
        style |= WS_DISABLED;
    if (IsIconic())
        style |= WS_MINIMIZE;
    return style;
}

void CWnd::DragAcceptFiles(bool accept) {
    WindowHost* host = Host();
    if (!host)
        return;
    host->winExStyle =
        accept ? host->winExStyle | WS_EX_ACCEPTFILES : host->winExStyle & ~WS_EX_ACCEPTFILES;
    // Drops are switched on but not off again: other drags, such as text, may depend on the
    // setting, and clearing the style bit is enough for HandleDrop to pass this window by.
    if (accept)
        host->widget->setAcceptDrops(true);
}

bool CWnd::ModifyStyle(std::uint32_t remove, std::uint32_t add, UINT) {
    WindowHost* host = Host();
    if (!host)
        return false;
    // Bits are removed before others are added, so a bit in both ends up set: style 5 with remove
    // 1 and add 3 gives 7.
    const std::uint32_t style = (host->winStyle & ~remove) | add;
    if (style == host->winStyle)
        return false;
    host->winStyle = style;
    host->StyleChanged();
    return true;
}

int CWnd::GetDlgCtrlID() const {
    WindowHost* host = Host();
    return host ? host->id : 0;
}

CWnd* CWnd::GetDlgItem(int id) const {
    WindowHost* host = Host();
    if (!host)
        return nullptr;
    for (WindowHost* child : ChildHosts(host->widget)) {
        if (child->id == id)
            return child->Owner();
    }
    return nullptr;
}

CWnd* CWnd::GetParent() const {
    WindowHost* host = Host();
    return host ? OwnerOf(host->widget->parentWidget()) : nullptr;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, bool previous) const {
    WindowHost* host = Host();
    if (!host)
        return nullptr;
    const std::vector<WindowHost*> list = ChildHosts(host->widget);
    if (list.empty())
        return nullptr;
    int from = IndexOf(list, control);
    // An unknown or null control starts at the end from which the first step wraps: with four
    // controls, forward goes from 3 to 0 and backward from 0 to 3.
    if (from < 0)
        from = previous ? 0 : int(list.size()) - 1;
    WindowHost* next = Step(list, from, previous, IsTabStop);
    return next ? next->Owner() : nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, bool previous) const {
    WindowHost* host = Host();
    if (!host)
        return nullptr;
    const std::vector<WindowHost*> list = ChildHosts(host->widget);
    const int at = IndexOf(list, control);
    if (at < 0)
        return nullptr;
    // The group: from the control that starts it (WS_GROUP) to the one before the next group.
    int first = at;
    // With WS_GROUP on controls 0 and 3, control 1 gives first = 0 and last = 2. The step after
    // control 2 is then (2 + 1) % 3 = 0, so stepping stays inside the group.
    while (first > 0 && !(list[size_t(first)]->winStyle & WS_GROUP))
        --first;
    int last = at;
    while (last + 1 < int(list.size()) && !(list[size_t(last) + 1]->winStyle & WS_GROUP))
        ++last;
    const std::vector<WindowHost*> group(list.begin() + first, list.begin() + last + 1);
    // The start is re-based to the group, and static controls are passed over; unlike in tab
    // order, WS_TABSTOP is not needed.
    WindowHost* next = Step(group, at - first, previous,
                            [](const WindowHost* h) { return Usable(h) && !h->HitTransparent(); });
    return next ? next->Owner() : nullptr;
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (WindowHost* host = Host())
        host->widget->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus() {
    return OwnerOf(QApplication::focusWidget());
}

CWnd* CWnd::WindowFromPoint(POINT point) {
    // The deepest window at the point that can be hit: shown, enabled, not a static control.
    for (QWidget* w = QApplication::widgetAt(point.x, point.y); w; w = w->parentWidget()) {
        WindowHost* host = WindowHost::Of(w);
        // A disabled child is passed over in favour of its parent, while a top-level window is hit
        // even when disabled.
        if (host && host->widget->isVisible() && !host->HitTransparent() &&
            (w->isWindow() || !w->testAttribute(Qt::WA_ForceDisabled)))
            return host->Owner();
    }
    return nullptr;
}

void CWnd::GetClientRect(RECT* rect) const {
    WindowHost* host = Host();
    *rect = host ? RECT{0, 0, host->widget->width(), host->widget->height()} : RECT{};
}

void CWnd::GetWindowRect(RECT* rect) const {
    WindowHost* host = Host();
    if (!host) {
        *rect = RECT{};
        return;
    }
    QWidget* w = host->widget;
    // Right and bottom lie one past the last pixel, so they are built from left + width:
    // QRect::right() would give 109 for left 10 and width 100, not 110.
    QRect r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::ClientToScreen(POINT* point) const {
    if (WindowHost* host = Host()) {
        const QPoint p = host->widget->mapToGlobal(QPoint(point->x, point->y));
        *point = POINT{p.x(), p.y()};
    }
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    WindowHost* host = Host();
    if (!host)
        return;
    QWidget* w = host->widget;
    if (w->isWindow()) {
        // A top-level window's rectangle includes its frame.
        const QSize frame = w->frameGeometry().size() - w->size();
        w->move(x, y);
        // resize() takes the client size without the frame: a requested width of 400 with 8 pixels
        // of frame becomes 392.
        w->resize(width - frame.width(), height - frame.height());
        host->placed = true;
    } else {
        w->setGeometry(x, y, width, height);
    }
    if (repaint)
        w->update();
}

void CWnd::MoveWindow(const RECT* rect, bool repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    WindowHost* host = Host();
    if (!host)
        return;
    QWidget* w = host->widget;
    if (!w->isWindow()) {
        const QRect area = w->parentWidget()->rect();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
        return;
    }
    // A window centres over its owner, or over the work area when the owner can't be seen.
    QWidget* over = alternateOwner && alternateOwner->Widget() ? alternateOwner->Widget()->window()
                    : w->parentWidget()                        ? w->parentWidget()->window()
                                                               : nullptr;
    // The work area comes from the owner's screen, so with several monitors the window opens on
    // the owner's.
    const QScreen* screen = (over ? over : w)->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const bool ownerShown = over && over->isVisible() && !over->isMinimized();
    const QRect target = ownerShown ? over->frameGeometry() : area;
    // Frames are centred, not client areas: a window the window manager has not framed yet is
    // taken to get a frame like its owner's. move() places the frame's top-left corner.
    QSize size = w->frameGeometry().size();
    if (over && size == w->size())
        size += over->frameGeometry().size() - over->size();
    QPoint at = target.center() - QPoint(size.width() / 2, size.height() / 2);
    if (!area.isEmpty()) {
        // The left and top limits are applied last, so a window larger than the work area keeps
        // its top-left corner inside it. With an area from 0 to 1919 and a width of 400, x is at
        // most 1520.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    }
    w->move(at);
    host->placed = true;
}

void CWnd::Invalidate(bool) {
    if (WindowHost* host = Host())
        host->widget->update();
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
    WindowHost* host = Host();
    if (!host)
        return 0;
    host->StartTimer(id, elapse);
    return id;
}

bool CWnd::KillTimer(UINT_PTR id) {
    WindowHost* host = Host();
    return host && host->StopTimer(id);
}

HICON CWnd::SetIcon(HICON icon, bool bigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(bool bigIcon) const {
    WindowHost* host = Host();
    return host ? host->icons[bigIcon ? 1 : 0] : nullptr;
}

CMenu* CWnd::GetSystemMenu(bool revert) {
    WindowHost* host = Host();
    if (!host || !host->widget->isWindow() || !(host->winStyle & WS_SYSMENU))
        return nullptr;
    if (revert) {
        // Frees the menu, so pointers returned earlier become invalid; the next call without
        // revert builds a fresh one.
        host->systemMenu.reset();
        return nullptr;
    }
    if (!host->systemMenu) {
        host->systemMenu = std::make_unique<CMenu>();
        platform::ResetWindowMenu(*host->systemMenu, host->winStyle);
    }
    return host->systemMenu.get();
}

bool CWnd::DestroyWindow() {
    WindowHost* host = Host();
    if (!host)
        return false;
    // WM_DESTROY goes out while the window and its children still exist. DestroyWidget then
    // detaches the owners, which clears m_hWnd, but does not delete this CWnd object.
    host->Send(WM_DESTROY, 0, 0);
    platform::DestroyWidget(host->widget);
    return true;
}

LRESULT CWnd::Default() {
    WindowHost* host = Host();
    return host ? host->CurrentDefault() : 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHost* host = Host();
    return host ? host->DefaultProc(message, wParam, lParam) : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return Dispatch(message, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Unpacked with its sign for the cases that carry a position; the others ignore it.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(UINT(wParam), lParam);
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), point);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(UINT(wParam), point);
        return 0;
    case WM_KEYDOWN:
        // The low word is the repeat count and the high word the flags: 0x40000001 splits into 1
        // and 0x4000.
        OnKeyDown(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
        return 0;
    case WM_KEYUP:
        OnKeyUp(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
        return 0;
    case WM_CHAR:
        OnChar(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_CANCELMODE:
        OnCancelMode();
        return 0;
    case WM_ENABLE:
        OnEnable(wParam != 0);
        return 0;
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return 0;
    case WM_GETDLGCODE:
        return LRESULT(OnGetDlgCode());
    case WM_COMMAND:
        return OnCommand(wParam, lParam) ? 0 : Default();
    case WM_DRAWITEM:
        OnDrawItem(int(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return 1;
    case WM_QUERYDROPFILES:
        return OnQueryDropFiles(point) ? 1 : 0;
    case WM_DROPFILES:
        // The text behind wParam is copied into a std::string for the call, so a handler that
        // needs it later must keep its own copy.
        OnDropFiles(point, reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        LRESULT result = 0;
        CWnd* child = FromHandle(reinterpret_cast<HWND>(lParam));
        // The child named in lParam may answer with its own brush before this window's default
        // applies. A window asking about itself skips this step and goes to the default.
        if (child && child != this && child->OnChildNotify(message, wParam, lParam, &result))
            return result;
        return Default();
    }
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam) {
        LRESULT result = 0;
        CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam));
        if (control && control->OnChildNotify(WM_COMMAND, wParam, lParam, &result))
            return true;
    }
    // BN_CLICKED is 0, so a command without a control handle but with a zero high word, such as a
    // menu entry, also reaches OnClick: wParam 5 gives OnClick(5).
    return HIWORD(wParam) == BN_CLICKED && OnClick(int(LOWORD(wParam)));
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    switch (message) {
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // Indexed by distance from WM_CTLCOLOREDIT: WM_CTLCOLORBTN is 2 above it and picks
        // CTLCOLOR_BTN. The zeros fill the places of messages that the case labels do not let in.
        static const UINT kinds[] = {CTLCOLOR_EDIT, 0, CTLCOLOR_BTN,
                                     CTLCOLOR_DLG,  0, CTLCOLOR_STATIC};
        HBRUSH brush = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                kinds[message - WM_CTLCOLOREDIT]);
        if (!brush)
            return false;
        *result = reinterpret_cast<LRESULT>(brush);
        return true;
    }
    default:
        return false;
    }
}

bool CWnd::OnClick(int) {
    return false;
}

// The base handlers drop their arguments because Default takes the message from the host's frame.
// An override that passes changed arguments to its base therefore still gets the default for the
// original ones.
int CWnd::OnCreate(CREATESTRUCT*) {
    return int(Default());
}
void CWnd::OnDestroy() {
    Default();
}
// For a paint event the default is the widget's own Qt painting; an override that does not call it
// has to paint the window itself.
void CWnd::OnPaint() {
    Default();
}
bool CWnd::OnEraseBkgnd(CDC*) {
    return Default() != 0;
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
HICON CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HICON>(Default());
}
// Default destroys the window, so an override that skips it keeps the window open.
void CWnd::OnClose() {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
void CWnd::OnEnable(bool) {
    Default();
}
void CWnd::OnSysColorChange() {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return UINT(Default());
}
HBRUSH CWnd::CtlColor(CDC*, UINT) {
    return nullptr;
}

void CWnd::OnDropFiles(CPoint, const std::string&) {
    Default();
}

bool CWnd::OnQueryDropFiles(CPoint) {
    return true;
}

void CWnd::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    LRESULT result = 0;
    CWnd* control = item ? FromHandle(item->hwndItem) : nullptr;
    // The default runs only when the control is missing or declines to draw itself.
    if (!control ||
        !control->OnChildNotify(WM_DRAWITEM, WPARAM(id), reinterpret_cast<LPARAM>(item), &result))
        Default();
}

short GetKeyState(int virtualKey) {
    // -32768 sets just the top bit, 0x8000, so callers can test for a negative value or mask that
    // bit. The toggle bit is not reported.
    return platform::KeyDown(UINT(virtualKey)) ? short(-32768) : short(0);
}

bool GetCursorPos(POINT* point) {
    *point = platform::CursorPoint();
    return true;
}

bool TrackMouseEvent(TRACKMOUSEEVENT* request) {
    WindowHost* host = request ? HostOf(request->hwndTrack) : nullptr;
    if (!host)
        return false;
    if (request->dwFlags & TME_CANCEL) {
        if (request->dwFlags & TME_LEAVE)
            host->trackLeave = false;
        return true;
    }
    if (!(request->dwFlags & TME_LEAVE))
        return true;
    host->trackLeave = true;
    // A mouse already outside the window gets its WM_MOUSELEAVE at once, posted.
    QWidget* w = host->widget;
    if (!w->isVisible() || !w->rect().contains(w->mapFromGlobal(QCursor::pos()))) {
        // Reset so that a later Leave event does not send the message a second time; posting lets
        // the caller finish first.
        host->trackLeave = false;
        if (CWnd* wnd = host->Owner())
            wnd->PostMessage(WM_MOUSELEAVE, 0, 0);
    }
    return true;
}

bool _TrackMouseEvent(TRACKMOUSEEVENT* request) {
    return TrackMouseEvent(request);
}
