// CWnd: one window of the program. It wraps a widget of the platform and turns the widget's input,
// focus, paint and timer events into window messages handled by virtual functions.
#pragma once

#include "gdi.h"
#include "geometry.h"
#include "win_defs.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class QWidget;
class CDC;
class CMenu;
class CFont;

// What WM_CREATE hands to OnCreate.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    std::uint32_t style = 0;
    const char* lpszName = nullptr;
    std::uint32_t dwExStyle = 0;
};

// An owner-drawn control's paint request (WM_DRAWITEM).
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem{};
    std::uintptr_t itemData = 0;
};

// One queued input message as the pre-translation sees it.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    POINT pt{};
};

// TrackMouseEvent request: one WM_MOUSELEAVE when the mouse leaves hwndTrack.
struct TRACKMOUSEEVENT {
    std::uint32_t cbSize = sizeof(TRACKMOUSEEVENT);
    std::uint32_t dwFlags = 0;
    HWND hwndTrack = nullptr;
    std::uint32_t dwHoverTime = 0;
};

namespace platform {
class WindowHost;
}

// Messages reach WindowProc, which calls the virtual handler of each (OnTimer, OnMouseMove, ...);
// a handler that calls its base class gets the window's own handling (Default()), one that does
// not replaces it. Input first passes PreTranslateMessage of the window it is aimed at and of each
// parent up to the top-level window; true there swallows it, and a changed message is delivered
// as changed. Everything runs on the user-interface thread.
class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    // The widget behind the window, for the platform's own services; nullptr before creation.
    QWidget* Widget() const;
    // The object that handles the messages of a window of this process, or nullptr.
    static CWnd* FromHandle(HWND hwnd);

    // Subclassing: this object takes over an existing window and handles its messages.
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(int id, CWnd* parent);
    virtual void PreSubclassWindow();

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual bool PreTranslateMessage(MSG* msg);

    // Text, visibility, state. ShowWindow returns whether the window was visible before,
    // EnableWindow whether it was disabled before; a disabled top-level window takes no input but
    // its controls keep their look.
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void GetWindowText(std::string& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const;
    bool ShowWindow(int cmdShow);
    bool IsWindowVisible() const;
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    bool IsIconic() const;
    std::uint32_t GetStyle() const;
    bool ModifyStyle(std::uint32_t remove, std::uint32_t add, UINT swpFlags = 0);
    // Files dragged from the desktop may be dropped on the window or on a child that does not
    // take them itself (WS_EX_ACCEPTFILES); a drop sends WM_DROPFILES (OnDropFiles).
    void DragAcceptFiles(bool accept = true);

    // Family and focus.
    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    CWnd* GetNextDlgTabItem(CWnd* control, bool previous = false) const;
    CWnd* GetNextDlgGroupItem(CWnd* control, bool previous = false) const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* WindowFromPoint(POINT point);

    // Geometry, in pixels.
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const RECT* rect, bool repaint = true);
    void ClientToScreen(POINT* point) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);

    // Painting.
    void Invalidate(bool erase = true);

    // Window timers: OnTimer(id) every elapse milliseconds until KillTimer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* unused = nullptr);
    bool KillTimer(UINT_PTR id);

    // Icons of a top-level window (ICON_BIG / ICON_SMALL); the window does not own them.
    HICON SetIcon(HICON icon, bool bigIcon);
    HICON GetIcon(bool bigIcon) const;

    // The window menu (Alt+Space), which GetSystemMenu(false) lets the code extend.
    CMenu* GetSystemMenu(bool revert);

    bool DestroyWindow();

    // The message procedure: dispatches to the handlers below; Default() runs the window's own
    // handling of the message being processed.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();

protected:
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // WM_COMMAND: reflected to the control first (OnChildNotify), then OnClick for BN_CLICKED.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // A notification or owner-draw request that the parent reflects back to this control.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A click of the control id; return true when handled (see RouteClick).
    virtual bool OnClick(int id);

    // Handlers: each default runs the window's own handling of the message (Default()).
    virtual int OnCreate(CREATESTRUCT* create);
    virtual void OnDestroy();
    virtual void OnPaint();
    virtual bool OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSysCommand(UINT id, LPARAM param);
    virtual HICON OnQueryDragIcon();
    virtual void OnClose();
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnCancelMode();
    virtual void OnEnable(bool enable);
    virtual void OnSysColorChange();
    virtual UINT OnGetDlgCode();
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    // One local file was dropped at point (client coordinates) of a window that accepts files:
    // its path, decoded. A drag that carries anything else is refused before it can be dropped.
    virtual void OnDropFiles(CPoint point, const std::string& path);
    // Whether a file dragged over point (client coordinates) would be taken there; the drag's
    // cursor tells the user. By default the whole window takes it.
    virtual bool OnQueryDropFiles(CPoint point);
    // Reflected colour request: a brush to paint this control's background with, or nullptr for
    // the platform's own background. The stock NULL_BRUSH leaves the background unpainted.
    virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);

    // Takes a widget the platform made for this object, which then owns it.
    void AttachCreated(QWidget* widget);

    platform::WindowHost* Host() const;

private:
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    bool m_ownsWidget = false; // made by this object (a dialog), not subclassed
};

// A static table that maps control ids to click handlers of a window class:
//   static const ClickHandler<CMainDlg> kClicks[] = {{1005, &CMainDlg::OnHex2BinConvert}, ...};
//   bool CMainDlg::OnClick(int id) { return RouteClick(this, kClicks, id); }
template <class T> struct ClickHandler {
    int id;
    void (T::*handler)();
};

template <class T> bool RouteClick(T* window, std::span<const ClickHandler<T>> table, int id) {
    for (const ClickHandler<T>& entry : table) {
        if (entry.id == id) {
            (window->*entry.handler)();
            return true;
        }
    }
    return false;
}

template <class T, std::size_t N>
bool RouteClick(T* window, const ClickHandler<T> (&table)[N], int id) {
    return RouteClick(window, std::span<const ClickHandler<T>>(table, N), id);
}

// The state of a virtual key when the current input message was generated: bit 15 set = down.
short GetKeyState(int virtualKey);
bool GetCursorPos(POINT* point);
// Requests WM_MOUSELEAVE for the window when the mouse leaves it (TME_LEAVE), or cancels it.
bool TrackMouseEvent(TRACKMOUSEEVENT* request);
bool _TrackMouseEvent(TRACKMOUSEEVENT* request);
