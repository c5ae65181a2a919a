#include "x11_windows.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>
#include <optional>
#include <vector>

// Xlib last: its macros (None, Bool, Status, ...) would clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* AppDisplay() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}

Atom Intern(Display* dpy, const char* name, bool onlyIfExists = false) {
    return XInternAtom(dpy, name, onlyIfExists ? True : False);
}

// A property's items: format-32 values arrive as longs. Empty when the window lacks it or is
// gone.
std::vector<unsigned long> ReadProperty(Display* dpy, Window w, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(dpy, w, property, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &rest, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            items.assign(longs, longs + count);
        }
        XFree(data);
    }
    return items;
}

bool HasProperty(Display* dpy, Window w, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(dpy, w, property, 0, 0, False, AnyPropertyType, &type,
                                       &format, &count, &rest, &data) == Success;
    if (data != nullptr)
        XFree(data);
    return ok && type != 0;
}

std::vector<Window> Children(Display* dpy, Window w) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    if (XQueryTree(dpy, w, &root, &parent, &children, &count) != 0 && children != nullptr) {
        list.assign(children, children + count);
        XFree(children);
    }
    return list;
}

// The client's own window inside a child of the root: the child itself without a window
// manager, otherwise the window within the manager's frame that carries WM_STATE.
Window ClientWindow(Display* dpy, Window topLevel, Atom wmState) {
    if (wmState == 0 || HasProperty(dpy, topLevel, wmState))
        return topLevel;
    std::vector<Window> level = Children(dpy, topLevel);
    while (!level.empty()) {
        std::vector<Window> next;
        for (Window w : level) {
            if (HasProperty(dpy, w, wmState))
                return w;
            const std::vector<Window> below = Children(dpy, w);
            next.insert(next.end(), below.begin(), below.end());
        }
        level.swap(next);
    }
    return topLevel;
}

// The EWMH window manager's check window, when a manager runs.
bool HasWindowManager(Display* dpy) {
    const Atom check = Intern(dpy, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == 0)
        return false;
    const auto root = ReadProperty(dpy, DefaultRootWindow(dpy), check);
    if (root.empty())
        return false;
    const auto self = ReadProperty(dpy, Window(root[0]), check);
    return !self.empty() && self[0] == root[0];
}

void SendToWindowManager(Display* dpy, Window w, const char* message, long d0, long d1 = 0,
                         long d2 = 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = Intern(dpy, message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = d0;
    event.xclient.data.l[1] = d1;
    event.xclient.data.l[2] = d2;
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Without a window manager the restore is ours to record: WM_STATE back to normal and
// _NET_WM_STATE without the hidden state, as a manager would leave them.
void ClearHiddenState(Display* dpy, Window w) {
    const Atom wmState = Intern(dpy, "WM_STATE", true);
    if (wmState != 0 && HasProperty(dpy, w, wmState)) {
        const long normal[2] = {NormalState, 0};
        XChangeProperty(dpy, w, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(normal), 2);
    }
    const Atom netState = Intern(dpy, "_NET_WM_STATE", true);
    const Atom hidden = Intern(dpy, "_NET_WM_STATE_HIDDEN", true);
    if (netState == 0 || hidden == 0)
        return;
    std::vector<long> kept;
    for (unsigned long state : ReadProperty(dpy, w, netState)) {
        if (state != hidden)
            kept.push_back(long(state));
    }
    XChangeProperty(dpy, w, netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kept.data()), int(kept.size()));
}

bool WriteProperty(Display* dpy, Window w, const char* name, HANDLE value) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(dpy, w, &attributes) == 0)
        return false;
    const long item = long(reinterpret_cast<std::uintptr_t>(value));
    XChangeProperty(dpy, w, Intern(dpy, name), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&item), 1);
    XFlush(dpy);
    return true;
}

// The properties set on windows of this process, written again whenever Qt gives the widget a
// new X window.
class PropertyKeeper : public QObject {
public:
    explicit PropertyKeeper(QWidget* topLevel) : QObject(topLevel) {
        setObjectName(kName);
        topLevel->installEventFilter(this);
    }
    static PropertyKeeper* For(QWidget* topLevel) {
        QObject* keeper = topLevel->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
        return keeper != nullptr ? static_cast<PropertyKeeper*>(keeper)
                                 : new PropertyKeeper(topLevel);
    }
    void Keep(const char* name, HANDLE value) { values_.insert(QByteArray(name), value); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange) {
            auto* widget = static_cast<QWidget*>(watched);
            if (Display* dpy = AppDisplay()) {
                for (auto it = values_.cbegin(); it != values_.cend(); ++it)
                    WriteProperty(dpy, Window(widget->winId()), it.key().constData(), it.value());
            }
        }
        return false;
    }

private:
    static constexpr const char* kName = "morvane-x11-properties";
    QHash<QByteArray, HANDLE> values_;
};

// The top-level widget of a window of this process, or nullptr for a handle that holds an X
// window id. Only pointer values are compared: a handle of another process is no pointer.
QWidget* LocalTopLevel(HWND window) {
    auto* widget = reinterpret_cast<QWidget*>(window);
    return QApplication::allWidgets().contains(widget) ? widget->window() : nullptr;
}

// The X window a handle names: a local window's top-level X window (made now if Qt has not
// made it yet), or the X window id a handle of another process's window holds.
Window XWindowOf(HWND window) {
    if (QWidget* topLevel = LocalTopLevel(window))
        return Window(topLevel->winId());
    return Window(reinterpret_cast<std::uintptr_t>(window));
}

// The handle of a top-level X window: its widget's HWND when it is one of ours.
HWND HandleOf(Window w) {
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->internalWinId() == WId(w))
            return reinterpret_cast<HWND>(topLevel);
    }
    return reinterpret_cast<HWND>(std::uintptr_t(w));
}

// A top-level window as the X server knows it.
struct Target {
    Display* dpy;
    Window window;
    XWindowAttributes attributes;
};

// The window's display, X window and attributes; nothing without a display or a live window.
std::optional<Target> TargetOf(HWND window) {
    Target target{AppDisplay(), 0, {}};
    if (target.dpy == nullptr || window == nullptr)
        return std::nullopt;
    target.window = XWindowOf(window);
    if (XGetWindowAttributes(target.dpy, target.window, &target.attributes) == 0)
        return std::nullopt;
    return target;
}

} // namespace

bool SetProp(HWND window, const char* name, HANDLE value) {
    Display* dpy = AppDisplay();
    if (dpy == nullptr || window == nullptr || name == nullptr)
        return false;
    if (QWidget* topLevel = LocalTopLevel(window))
        PropertyKeeper::For(topLevel)->Keep(name, value);
    return WriteProperty(dpy, XWindowOf(window), name, value);
}

HANDLE GetProp(HWND window, const char* name) {
    Display* dpy = AppDisplay();
    if (dpy == nullptr || window == nullptr || name == nullptr)
        return nullptr;
    const Atom property = Intern(dpy, name, true);
    if (property == 0)
        return nullptr; // no window has ever had it
    const auto items = ReadProperty(dpy, XWindowOf(window), property);
    return items.empty() ? nullptr : reinterpret_cast<HANDLE>(std::uintptr_t(items[0]));
}

bool EnumWindows(WNDENUMPROC proc, LPARAM param) {
    Display* dpy = AppDisplay();
    if (dpy == nullptr || proc == nullptr)
        return false;
    const Atom wmState = Intern(dpy, "WM_STATE", true);
    const std::vector<Window> topLevels = Children(dpy, DefaultRootWindow(dpy));
    // The tree lists the root's children bottom first.
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
        if (!proc(HandleOf(ClientWindow(dpy, *it, wmState)), param))
            return false;
    }
    return true;
}

bool ShowWindow(HWND window, int cmdShow) {
    if (cmdShow != SW_SHOWNORMAL)
        return false;
    const std::optional<Target> target = TargetOf(window);
    if (!target)
        return false;
    auto [dpy, w, attributes] = *target;
    if (HasWindowManager(dpy)) {
        // Mapping an iconified client asks its manager to restore it (ICCCM 4.1.4).
        XMapWindow(dpy, w);
    } else {
        XMapRaised(dpy, w);
        ClearHiddenState(dpy, w);
    }
    XFlush(dpy);
    return attributes.map_state == IsViewable;
}

bool SetForegroundWindow(HWND window) {
    const std::optional<Target> target = TargetOf(window);
    if (!target)
        return false;
    auto [dpy, w, attributes] = *target;
    if (HasWindowManager(dpy)) {
        // Source 2 (a pager, acting for the user) so that focus-stealing prevention lets it pass.
        SendToWindowManager(dpy, w, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    } else {
        XRaiseWindow(dpy, w);
        if (attributes.map_state == IsViewable)
            XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    }
    XFlush(dpy);
    return true;
}
