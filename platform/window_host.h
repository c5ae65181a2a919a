// Inside the platform: the widget side of a window. Every widget the layer makes is a Host<Base>,
// which turns the widget's Qt events into messages for the CWnd that handles the window, and runs
// the widget's own Qt handling when that CWnd asks for the default handling.
#pragma once

#include "gdi.h"
#include "wnd.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <utility>

class CMenu;
class QPainter;

namespace platform {

class WindowHost {
public:
    explicit WindowHost(QWidget* self);
    virtual ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    static WindowHost* Of(const QWidget* widget);
    static WindowHost* Of(HWND hwnd) { return Of(reinterpret_cast<QWidget*>(hwnd)); }
    HWND Handle() const { return reinterpret_cast<HWND>(widget); }
    CWnd* Owner() const { return owner; }
    // The object that handles the messages now; the fallback handler takes over when it leaves.
    void SetOwner(CWnd* wnd);
    void SetFallback(std::unique_ptr<CWnd> wnd);
    void ReleaseOwner(CWnd* wnd);

    // The message procedure's default for the message: the widget's own Qt handling of the event
    // being dispatched, or the kind's handling of a message sent by code.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being processed (CWnd::Default).
    LRESULT CurrentDefault();
    // Sends a message to the window's handler, as SendMessage does.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's text (caption or control text).
    virtual std::string Text() const;
    // A control of this top-level window took the focus (the dialog manager follows it).
    virtual void ChildFocused(WindowHost* child);
    // A window that the mouse cannot hit: WindowFromPoint passes it by (static controls).
    virtual bool HitTransparent() const { return false; }
    // The style bits changed (ModifyStyle, BM_SETSTYLE).
    virtual void StyleChanged() {}
    // The role a screen reader gives a window that is no Qt widget of its own kind, named by its
    // Text(); NoRole for those Qt's own accessibility describes.
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::NoRole; }
    // Fills the widget with the brush that answerer gives for the colour request (a WM_CTLCOLOR
    // message) about this window: the background a window is painted on.
    void FillBackground(WindowHost& answerer, UINT message, CDC& dc, QPainter& painter);

    // Timers of the window (SetTimer ids to Qt timer ids).
    void StartTimer(UINT_PTR id, UINT elapse);
    bool StopTimer(UINT_PTR id);

    QWidget* const widget;
    int id = 0;
    std::uint32_t winStyle = 0;
    std::uint32_t winExStyle = 0;
    bool trackLeave = false;             // one WM_MOUSELEAVE requested (TME_LEAVE)
    bool disabledTop = false;            // a top-level window disabled by EnableWindow(false)
    bool placed = false;                 // moved or centred by the code since creation
    HICON icons[2] = {nullptr, nullptr}; // ICON_SMALL, ICON_BIG
    std::unique_ptr<CMenu> systemMenu;

protected:
    // Called from the widget's event(): the event becomes one or more messages.
    bool HandleEvent(QEvent* event);
    // The widget class's own handling of a Qt event.
    virtual bool BaseEvent(QEvent* event) = 0;
    // The kind's handling of a message that has no Qt event behind it.
    virtual LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam);

public:
    // Detaches the handlers and stops the timers; called first thing in the widget's destructor.
    void Destroying();
    bool Dispatching() const { return frame != nullptr; }

private:
    struct Frame {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        QEvent* event;
        bool deferred;     // a key press waits for both WM_KEYDOWN and WM_CHAR defaults
        bool wantsDefault; // the handler asked for the default handling
        bool baseDone;
        bool baseResult;
    };
    // Runs the frame's message through the window's procedure with the frame current; false when
    // the widget, and this host with it, was destroyed meanwhile.
    bool Dispatch(Frame& f);
    // Dispatches the event as one message; the widget handles the event only if the handler asks
    // for the default handling.
    bool Route(UINT message, WPARAM wParam, LPARAM lParam, QEvent* event);
    // Dispatches one message of a key press; returns whether the handler asked for the default.
    bool RouteDeferred(UINT message, WPARAM wParam, LPARAM lParam, QEvent* event);
    bool HandleKey(class QKeyEvent* event);
    bool HandleMouse(class QMouseEvent* event);
    bool HandleDrop(class QDropEvent* event);
    bool InputBlocked() const;
    bool PreTranslate(MSG* msg);

    CWnd* owner = nullptr;
    std::unique_ptr<CWnd> fallback;
    Frame* frame = nullptr;
    std::map<UINT_PTR, int> timers;
    bool lastExplicitEnabled = true;
};

template <class Base> class Host : public Base, public WindowHost {
public:
    template <class... Args>
    explicit Host(Args&&... args) : Base(std::forward<Args>(args)...), WindowHost(this) {}
    ~Host() override { Destroying(); }

protected:
    bool event(QEvent* event) override { return HandleEvent(event); }
    bool BaseEvent(QEvent* event) override { return Base::event(event); }
};

// Destroys a window and its children now; while one of them is handling a message, they are
// detached from their handlers now and deleted once the event loop runs again.
void DestroyWidget(QWidget* widget);

// The top-level window whose child the widget is (the widget itself for a top-level window).
WindowHost* TopLevelHost(const QWidget* widget);

// The input state of the message being processed, for GetKeyState.
void RecordInput(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
bool KeyDown(UINT virtualKey);
POINT CursorPoint();
// Applies the window's ICON_BIG / ICON_SMALL icons to its widget.
void ApplyWindowIcon(WindowHost* host);
// Shows the window menu of a top-level window at a screen position (by default below the
// caption) and sends the chosen entry to the window as WM_SYSCOMMAND.
void ShowWindowMenu(WindowHost* host);
void ShowWindowMenu(WindowHost* host, QPoint globalPos);
// The brush of a system colour, owned by the platform.
HBRUSH SysColorBrush(int index);

} // namespace platform
