/*
 * Turns the Qt events of a widget into window messages for the CWnd that owns it, and runs the
 * widget's own Qt handling when that CWnd asks for the default. An event enters at HandleEvent, is
 * put in a Frame by Route or RouteDeferred and goes to the owner's WindowProc; a call back into
 * DefaultProc finds that frame and runs BaseEvent once. Messages sent by code pass through Send
 * with a frame that has no event, so their default is DefaultMessage. Handlers may destroy the
 * widget, and the host with it, so a QPointer guard is checked before the host is touched again.
 */
#include "window_host.h"

#include "dropped_file.h"
#include "gdi_objects.h"
#include "keys.h"
#include "menu.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

namespace platform {

namespace {

// Input state of the latest recorded key or mouse event, shared by the windows: KeyDown answers
// from it, so a handler sees the state that belonged to its message even if the keyboard has moved
// on.
Qt::MouseButtons g_buttons;
Qt::KeyboardModifiers g_modifiers;
bool g_inputSeen = false;

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

UINT MouseMessage(const QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    switch (event->type()) {
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress:
        return left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0;
    case QEvent::MouseButtonRelease:
        return left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0;
    case QEvent::MouseButtonDblClick:
        // A quick second right click arrives as another WM_RBUTTONDOWN, so a right double-click
        // looks like two presses.
        return left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDOWN : 0;
    default:
        return 0;
    }
}

// The Qt event that stands for a mouse message the pre-translation turned the original into.
QEvent::Type MouseEventType(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        return QEvent::MouseButtonPress;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        return QEvent::MouseButtonRelease;
    case WM_LBUTTONDBLCLK:
        return QEvent::MouseButtonDblClick;
    default:
        return QEvent::MouseMove;
    }
}

} // namespace

void RecordInput(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    g_buttons = buttons;
    g_modifiers = modifiers;
    g_inputSeen = true;
}

WindowHost* TopLevelHost(const QWidget* widget) {
    return widget ? WindowHost::Of(widget->window()) : nullptr;
}

WindowHost::WindowHost(QWidget* self) : widget(self) {}

WindowHost::~WindowHost() = default;

// The cast crosses from the QWidget side of a Host<Base> to its WindowHost side; a plain Qt widget
// or null yields null.
WindowHost* WindowHost::Of(const QWidget* widget) {
    return dynamic_cast<WindowHost*>(const_cast<QWidget*>(widget));
}

// Clears the owner's handle so that its later calls find no host. The fallback is deleted after
// owner is cleared, so a ReleaseOwner call from its destructor returns at once. DestroyWidget may
// run this before the widget's destructor does; the second run finds nothing left to detach.
void WindowHost::Destroying() {
    for (const auto& [id, qtId] : timers)
        widget->killTimer(qtId);
    timers.clear();
    if (owner && owner != fallback.get())
        owner->m_hWnd = nullptr;
    owner = nullptr;
    fallback.reset();
}

void WindowHost::SetOwner(CWnd* wnd) {
    // The handler being replaced loses its handle, except the fallback, which stays with the host
    // and is put back by ReleaseOwner.
    if (owner && owner != fallback.get() && owner != wnd)
        owner->m_hWnd = nullptr;
    owner = wnd;
    if (wnd)
        wnd->m_hWnd = Handle();
}

void WindowHost::SetFallback(std::unique_ptr<CWnd> wnd) {
    fallback = std::move(wnd);
    if (!owner)
        SetOwner(fallback.get());
}

void WindowHost::ReleaseOwner(CWnd* wnd) {
    if (owner != wnd)
        return;
    wnd->m_hWnd = nullptr;
    owner = fallback.get();
    if (owner)
        owner->m_hWnd = Handle();
}

void WindowHost::FillBackground(WindowHost& answerer, UINT message, CDC& dc, QPainter& painter) {
    const auto brush = reinterpret_cast<HBRUSH>(answerer.Send(
        message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(Handle())));
    if (brush && !brush->hollow)
        painter.fillRect(widget->rect(), brush->Colour());
}

LRESULT WindowHost::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    Frame f{message, wParam, lParam, nullptr, false, false, false, false};
    Frame* saved = frame;
    frame = &f;
    QPointer<QWidget> guard(widget);
    const LRESULT result =
        owner ? owner->WindowProc(message, wParam, lParam) : DefaultProc(message, wParam, lParam);
    // A handler that destroyed the widget destroyed this host too, so frame may be restored only
    // while the guard still holds; result is a local and can be returned either way.
    if (guard)
        frame = saved;
    return result;
}

LRESULT WindowHost::CurrentDefault() {
    // Uses the arguments stored in the frame, so changes a handler made to its own copies have no
    // effect.
    return frame ? DefaultProc(frame->message, frame->wParam, frame->lParam) : 0;
}

LRESULT WindowHost::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Qt event is used once, and only for the message it stands for: a second request, or one
    // for another message, goes to DefaultMessage.
    if (frame && frame->event && frame->message == message && !frame->baseDone) {
        // For a key press the request is just noted; HandleKey runs the widget's handling once,
        // after both messages have been seen.
        if (frame->deferred) {
            frame->wantsDefault = true;
            return 0;
        }
        frame->baseDone = true;
        frame->baseResult = BaseEvent(frame->event);
        return 0;
    }
    return DefaultMessage(message, wParam, lParam);
}

LRESULT WindowHost::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        widget->setWindowTitle(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
        return 1;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) {
            if (WindowHost* top = TopLevelHost(widget))
                top->Send(WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        if (wParam == VK_SPACE) {
            if (WindowHost* top = TopLevelHost(widget))
                top->Send(WM_SYSCOMMAND, SC_KEYMENU, ' ');
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system and dropped before the
        // comparison: 0xF062 still matches SC_CLOSE, which is 0xF060.
        switch (wParam & 0xFFF0u) {
        case SC_CLOSE:
            return Send(WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
            widget->showMinimized();
            return 0;
        case SC_RESTORE:
            widget->showNormal();
            return 0;
        case SC_KEYMENU:
            if (systemMenu && widget->isWindow())
                ShowWindowMenu(this);
            return 0;
        default:
            return 0;
        }
    // Destroying the window is the default answer, so a handler keeps it open by not asking for
    // the default. The message is still in progress here, so DestroyWidget detaches the handlers
    // and postpones the deletion.
    case WM_CLOSE:
        if (owner)
            owner->DestroyWindow();
        return 0;
    case WM_SETICON: {
        const int which = wParam == ICON_BIG ? 1 : 0;
        HICON old = icons[which];
        icons[which] = reinterpret_cast<HICON>(lParam);
        ApplyWindowIcon(this);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        return reinterpret_cast<LRESULT>(SysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return 0;
    case WM_CANCELMODE:
        if (QWidget::mouseGrabber() == widget)
            widget->releaseMouse();
        return 0;
    default:
        return 0;
    }
}

// EnableWindow marks a disabled top-level window with a flag and leaves the Qt widget enabled, so
// Qt keeps delivering input and the event handlers must drop it themselves.
bool WindowHost::InputBlocked() const {
    const WindowHost* top = TopLevelHost(widget);
    return top && top->disabledTop;
}

// Offers the message to this window's owner first and then outward through the enclosing windows,
// stopping at the top-level window or at the first owner that consumes it. The owners may rewrite
// msg or destroy the widget, so callers check both.
bool WindowHost::PreTranslate(MSG* msg) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        WindowHost* host = Of(w);
        if (host && host->owner && host->owner->PreTranslateMessage(msg))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool WindowHost::Dispatch(Frame& f) {
    Frame* saved = frame;
    frame = &f;
    QPointer<QWidget> guard(widget);
    if (owner)
        owner->WindowProc(f.message, f.wParam, f.lParam);
    else
        DefaultProc(f.message, f.wParam, f.lParam);
    if (!guard)
        return false;
    frame = saved;
    return true;
}

bool WindowHost::Route(UINT message, WPARAM wParam, LPARAM lParam, QEvent* event) {
    Frame f{message, wParam, lParam, event, false, false, false, false};
    if (!Dispatch(f))
        return true;
    if (f.baseDone)
        return f.baseResult;
    // Without a request for the default the event is consumed, so Qt does not pass it on to the
    // parent widget.
    event->accept();
    return true;
}

bool WindowHost::RouteDeferred(UINT message, WPARAM wParam, LPARAM lParam, QEvent* event) {
    Frame f{message, wParam, lParam, event, true, false, false, false};
    return Dispatch(f) && f.wantsDefault;
}

// Both messages go through PreTranslate before either is dispatched, so consuming the character
// also suppresses the key-down. The widget's Qt handling comes last and runs once, because one Qt
// key event covers what are two messages here.
bool WindowHost::HandleKey(QKeyEvent* event) {
    RecordInput(QGuiApplication::mouseButtons(), event->modifiers());
    if (InputBlocked())
        return true;
    const UINT vk = VirtualKeyFromQt(event->key());
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Bit 30 marks a key that was already down, bit 29 the Alt key, and the low word is the repeat
    // count: an auto-repeated key with Alt gives 0x60000001.
    const LPARAM keyData = LPARAM(event->isAutoRepeat() ? 0x40000001 : 1) | (alt ? 1 << 29 : 0);
    QPointer<QWidget> guard(widget);

    MSG down{Handle(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, keyData, CursorPoint()};
    if (PreTranslate(&down) || !guard)
        return true;

    // The character the key produces, as TranslateMessage would post it after the key-down.
    const QString text = event->text();
    const bool hasChar = !alt && !text.isEmpty();
    std::unique_ptr<QKeyEvent> replaced;
    QKeyEvent* delivered = event;
    if (hasChar) {
        MSG ch{Handle(), WM_CHAR, text.at(0).unicode(), keyData, CursorPoint()};
        if (PreTranslate(&ch) || !guard)
            return true;
        if (ch.message != WM_CHAR)
            return true;
        // The widget takes its text from the event, so a changed character needs a new event: 97
        // ('a') rewritten to 65 ('A') delivers a press whose text is "A".
        if (ch.wParam != text.at(0).unicode()) {
            const QChar c(char16_t(ch.wParam));
            replaced =
                std::make_unique<QKeyEvent>(QEvent::KeyPress, QtKeyFromChar(c), event->modifiers(),
                                            QString(c), event->isAutoRepeat());
            delivered = replaced.get();
        }
    }

    const bool downDefault = RouteDeferred(down.message, vk, keyData, delivered);
    if (!guard)
        return true;
    bool charDefault = true;
    if (hasChar) {
        const char16_t c = delivered->text().at(0).unicode();
        charDefault = RouteDeferred(WM_CHAR, c, keyData, delivered);
        if (!guard)
            return true;
    }
    if (downDefault && charDefault) {
        // Alt+F4 and Alt+Space have their default in DefaultMessage and not in the widget.
        if (alt && (vk == VK_F4 || vk == VK_SPACE)) {
            DefaultMessage(WM_SYSKEYDOWN, vk, keyData);
        } else {
            BaseEvent(delivered);
        }
    }
    event->accept();
    return true;
}

bool WindowHost::HandleMouse(QMouseEvent* event) {
    RecordInput(event->buttons(), event->modifiers());
    if (InputBlocked())
        return true;
    const UINT message = MouseMessage(event);
    if (!message)
        return BaseEvent(event);
    const QPoint local = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    const WPARAM flags = MouseKeyFlags(event->buttons(), event->modifiers());
    // Each coordinate gets 16 bits and keeps its sign when unpacked with GET_X_LPARAM or
    // GET_Y_LPARAM: x = -3, y = 10 packs to 0x000AFFFD.
    const LPARAM where = MAKELPARAM(local.x(), local.y());
    QPointer<QWidget> guard(widget);

    MSG msg{Handle(), message, flags, where, POINT{global.x(), global.y()}};
    if (PreTranslate(&msg) || !guard)
        return true;
    if (msg.message == message)
        return Route(message, flags, where, event);
    // The pre-translation turned the message into another one: deliver that instead.
    QMouseEvent other(MouseEventType(msg.message), event->position(), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    // The substitute event has the type of the new message, so if the handler asks for the
    // default, the widget reacts to, say, a double-click and not to the original press.
    Route(msg.message, msg.wParam, msg.lParam, &other);
    event->accept();
    return true;
}

bool WindowHost::HandleEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        RecordInput(QGuiApplication::mouseButtons(), key->modifiers());
        if (InputBlocked())
            return true;
        const bool alt = key->modifiers() & Qt::AltModifier;
        return Route(alt ? WM_SYSKEYUP : WM_KEYUP, VirtualKeyFromQt(key->key()), 1, event);
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return HandleMouse(static_cast<QMouseEvent*>(event));
    case QEvent::Leave:
        if (trackLeave) {
            // Cleared first, so the handler can ask for the next leave while it handles this one.
            trackLeave = false;
            Send(WM_MOUSELEAVE, 0, 0);
        }
        return BaseEvent(event);
    case QEvent::FocusIn: {
        const bool result = Route(WM_SETFOCUS, 0, 0, event);
        if (WindowHost* top = TopLevelHost(widget); top && top != this)
            top->ChildFocused(this);
        return result;
    }
    case QEvent::FocusOut:
        return Route(WM_KILLFOCUS, reinterpret_cast<WPARAM>(QApplication::focusWidget()), 0, event);
    case QEvent::EnabledChange: {
        const bool enabled = !widget->testAttribute(Qt::WA_ForceDisabled);
        // Qt also raises this event when a parent is enabled or disabled. WA_ForceDisabled
        // reflects the widget's own setting, so WM_ENABLE goes out just when that has changed.
        if (enabled == lastExplicitEnabled)
            return BaseEvent(event);
        lastExplicitEnabled = enabled;
        return Route(WM_ENABLE, enabled, 0, event);
    }
    case QEvent::ApplicationPaletteChange: {
        // Qt tells the top-level windows; as the framework does, they tell every window inside.
        QPointer<QWidget> guard(widget);
        const bool result = Route(WM_SYSCOLORCHANGE, 0, 0, event);
        if (guard && widget->isWindow()) {
            for (QWidget* child : widget->findChildren<QWidget*>()) {
                WindowHost* host = Of(child);
                if (host && !child->isWindow())
                    host->Send(WM_SYSCOLORCHANGE, 0, 0);
            }
        }
        return result;
    }
    case QEvent::Timer: {
        const int qtId = static_cast<QTimerEvent*>(event)->timerId();
        for (const auto& [id, running] : timers) {
            if (running == qtId) {
                // Return straight after the send: the handler may stop or restart timers, which
                // changes the map being walked.
                Send(WM_TIMER, id, 0);
                return true;
            }
        }
        return BaseEvent(event);
    }
    case QEvent::Paint:
        return Route(WM_PAINT, 0, 0, event);
    case QEvent::Close:
        if (event->spontaneous()) {
            // A close asked for by the window system is refused here and sent as SC_CLOSE, so the
            // owner decides; a close() from code goes to the widget.
            event->ignore();
            Send(WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        return BaseEvent(event);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return HandleDrop(static_cast<QDropEvent*>(event));
    case QEvent::ContextMenu:
        if (widget->isWindow() && systemMenu && !InputBlocked()) {
            ShowWindowMenu(this, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return BaseEvent(event);
    default:
        return BaseEvent(event);
    }
}

// A drag that carries links to files is taken by the nearest window, from this one up to its
// top-level window, that accepts files, only when it names one local file and only where that
// window says it takes it (WM_QUERYDROPFILES); the file's path goes to that window as
// WM_DROPFILES. Drags of plain text keep the widget's own handling.
bool WindowHost::HandleDrop(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data->hasFormat("text/uri-list"))
        return BaseEvent(event);
    WindowHost* target = nullptr;
    for (QWidget* w = widget; w && !target; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (WindowHost* host = Of(w); host && (host->winExStyle & WS_EX_ACCEPTFILES))
            target = host;
    }
    const std::optional<std::string> path =
        target && !InputBlocked() ? LocalPathFromUriList(data->data("text/uri-list").toStdString())
                                  : std::nullopt;
    const QPoint at =
        target ? widget->mapTo(target->widget, event->position().toPoint()) : QPoint();
    if (!path || !target->Send(WM_QUERYDROPFILES, 0, MAKELPARAM(at.x(), at.y()))) {
        event->ignore();
        return true;
    }
    event->acceptProposedAction();
    // The path is a local string, so the pointer in wParam is good only during this send.
    if (event->type() == QEvent::Drop)
        target->Send(WM_DROPFILES, reinterpret_cast<WPARAM>(path->c_str()),
                     MAKELPARAM(at.x(), at.y()));
    return true;
}

void WindowHost::ChildFocused(WindowHost*) {}

void WindowHost::StartTimer(UINT_PTR id, UINT elapse) {
    // Without this, an id started twice would leave its first Qt timer running with no entry to
    // stop it.
    StopTimer(id);
    const int qtId = widget->startTimer(std::chrono::milliseconds(elapse));
    if (qtId)
        timers[id] = qtId;
}

bool WindowHost::StopTimer(UINT_PTR id) {
    const auto it = timers.find(id);
    if (it == timers.end())
        return false;
    widget->killTimer(it->second);
    timers.erase(it);
    return true;
}

POINT CursorPoint() {
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

} // namespace platform

namespace platform {

std::string WindowHost::Text() const {
    return widget->windowTitle().toStdString();
}

bool KeyDown(UINT virtualKey) {
    const Qt::MouseButtons buttons = g_inputSeen ? g_buttons : QGuiApplication::mouseButtons();
    const Qt::KeyboardModifiers modifiers =
        g_inputSeen ? g_modifiers : QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case VK_LBUTTON:
        return buttons & Qt::LeftButton;
    case VK_RBUTTON:
        return buttons & Qt::RightButton;
    case VK_MBUTTON:
        return buttons & Qt::MiddleButton;
    case VK_SHIFT:
        return modifiers & Qt::ShiftModifier;
    case VK_CONTROL:
        return modifiers & Qt::ControlModifier;
    case VK_MENU:
        return modifiers & Qt::AltModifier;
    default:
        return false;
    }
}

void DestroyWidget(QWidget* widget) {
    std::vector<WindowHost*> hosts;
    if (WindowHost* host = WindowHost::Of(widget))
        hosts.push_back(host);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (WindowHost* host = WindowHost::Of(child))
            hosts.push_back(host);
    }
    bool busy = false;
    for (WindowHost* host : hosts)
        busy = busy || host->Dispatching();
    // A host in the middle of a message is still in use further up the call stack, so its deletion
    // must wait. Nested children count too, since they would be deleted along with the widget.
    if (!busy) {
        delete widget;
        return;
    }
    for (WindowHost* host : hosts)
        host->Destroying();
    widget->hide();
    widget->deleteLater();
}

} // namespace platform
