// Window properties and top-level windows shared between processes on one X server. The test
// starts its own Xvfb; this process plays the running instance, find_instance_helper the second
// instance that finds it and brings it to the front. The same hand-over is checked on a bare
// server and under a window manager (openbox), where windows sit in the manager's frames.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "waits.h"
#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A program run in the background for as long as the object lives.
class Child {
public:
    // Starts argv[0] with argv; keeps writeFd open in the child (-1 for none).
    Child(std::vector<std::string> argv, int writeFd = -1) {
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> args;
            for (std::string& arg : argv)
                args.push_back(arg.data());
            args.push_back(nullptr);
            // Descriptors above the standard three are closed, apart from writeFd: the child could
            // otherwise keep the pipe's read end, or this process's X connection, open for as long
            // as it runs.
            for (int fd = 3; fd < 256; ++fd) {
                if (fd != writeFd)
                    close(fd);
            }
            execvp(args[0], args.data());
            // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers
            // copied from the parent, which must not run or be written twice.
            _exit(127);
        }
    }
    ~Child() {
        // After a failed fork pid_ is -1, and kill with -1 would signal every process this user
        // may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// A private Xvfb on the first free display number, which it reports through a pipe.
class XvfbServer {
public:
    // On any failure display_ stays empty, which main takes as the sign that there is no server.
    XvfbServer() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"},
            fds[1]);
        // With the parent's copy of the write end closed, an Xvfb that dies early gives end of
        // file and the read below stops instead of waiting forever.
        close(fds[1]);
        // Xvfb writes the number and the newline in two writes.
        std::string number;
        char c = 0;
        // The newline comes once the number is complete: the bytes 9, 9, newline give display :99.
        // At end of file c keeps the last byte read, so a number cut short is refused below.
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (c == '\n' && !number.empty())
            display_ = ":" + number;
    }
    const std::string& Display() const { return display_; }

private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

// Qt's own connection, so the tests' requests and those of Qt's widgets reach the server in one
// order. Null on a platform other than xcb.
Display* AppDisplay() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

// A window of this process is named by its widget, as CWnd::m_hWnd names it.
HWND HandleOf(const QWidget& widget) {
    return reinterpret_cast<HWND>(const_cast<QWidget*>(&widget));
}

HANDLE Value(std::uintptr_t v) {
    return reinterpret_cast<HANDLE>(v);
}

Window Xid(const QWidget& widget) {
    return Window(widget.winId());
}

// Reads the property raw from the server, past the code under test. Xlib hands format 32 items
// over as longs, 8 bytes each on 64-bit Linux although the server keeps 32 bits, hence the cast. A
// missing property gives an empty list.
std::vector<unsigned long> Property(Window w, const char* name) {
    Display* dpy = AppDisplay();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1024, False, AnyPropertyType,
                       &type, &format, &count, &rest, &data);
    if (data != nullptr) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
        XFree(data);
    }
    return items;
}

std::vector<unsigned long> RootProperty(const char* name) {
    return Property(DefaultRootWindow(AppDisplay()), name);
}

// IsViewable asks that all ancestors are mapped too, so a window inside an unmapped frame counts
// as not viewable.
bool Viewable(const QWidget& widget) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(AppDisplay(), Xid(widget), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// XQueryTree lists the root's children from bottom to top, so the last is the topmost. Under a
// window manager that would be a frame, so only the bare desktop's tests compare it with a
// widget's window.
Window Topmost() {
    Display* dpy = AppDisplay();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count);
    const Window top = count > 0 ? children[count - 1] : 0;
    XFree(children);
    return top;
}

Window Focus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(AppDisplay(), &focus, &revert);
    return focus;
}

bool WindowManagerRuns() {
    return !RootProperty("_NET_SUPPORTING_WM_CHECK").empty();
}

struct HelperRun {
    int exitCode = -1;
    unsigned long found = 0;
};

// Runs the second instance, which looks for the window whose property propName is 1.
HelperRun RunHelper(const char* propName) {
    // The helper inherits DISPLAY as main set it. waitForFinished runs no event loop for the
    // widgets, so they react to what the helper did only once a later qWaitFor runs.
    QProcess helper;
    helper.start(QStringLiteral(FIND_INSTANCE_HELPER), {QString::fromLatin1(propName)});
    HelperRun run;
    if (helper.waitForFinished(60000) && helper.exitStatus() == QProcess::NormalExit) {
        run.exitCode = helper.exitCode();
        run.found = helper.readAllStandardOutput().trimmed().toULong();
    }
    return run;
}

// Two top-level windows of this process: the one the second instance must find, and another.
class X11Desktop : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(AppDisplay(), nullptr) << "needs the xcb platform on an X server";
        // The geometries asked for overlap: first covers x 40 to 240 and y 40 to 160, other starts
        // at 120, 120. Each test gets a fresh pair, so no property carries over.
        first_ = MakeWindow("first", 40);
        other_ = MakeWindow("other", 120);
    }

    static std::unique_ptr<QWidget> MakeWindow(const char* title, int x) {
        auto widget = std::make_unique<QWidget>();
        widget->setWindowTitle(QString::fromLatin1(title));
        widget->setGeometry(x, x, 200, 120);
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get(), kHangMs));
        return widget;
    }

    std::unique_ptr<QWidget> first_;
    std::unique_ptr<QWidget> other_;
};

class BareDesktop : public X11Desktop {
protected:
    void SetUp() override {
        X11Desktop::SetUp();
        // Topmost and InFront hold only while top-level windows are direct children of the root,
        // which a manager's frames would end.
        ASSERT_FALSE(WindowManagerRuns());
    }

    // What a window manager would do to iconify a window: unmap it and record the state.
    void Iconify(const QWidget& widget) {
        Display* dpy = AppDisplay();
        const Window w = Xid(widget);
        XUnmapWindow(dpy, w);
        const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
        // WM_STATE has two items, the state and the icon window, here none. Format 32 data is
        // passed as longs whatever their size.
        const long iconic[2] = {IconicState, 0};
        XChangeProperty(dpy, w, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(iconic), 2);
        const long hidden = long(XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False));
        XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&hidden), 1);
        // Waits until the server has carried the requests out, so that a check right after this
        // sees the window unmapped.
        XSync(dpy, False);
    }

    // The window is on top and has the input focus, as the server has it now.
    static bool InFront(const QWidget& widget) {
        XSync(AppDisplay(), False);
        return Topmost() == Xid(widget) && Focus() == Xid(widget);
    }

    // The window must be viewable: XSetInputFocus on one that is not gives a BadMatch error.
    void BringToFront(const QWidget& widget) {
        Display* dpy = AppDisplay();
        XRaiseWindow(dpy, Xid(widget));
        XSetInputFocus(dpy, Xid(widget), RevertToParent, CurrentTime);
        XSync(dpy, False);
    }
};

// The same desktop managed by openbox, started for this suite alone.
class ManagedDesktop : public X11Desktop {
protected:
    static void SetUpTestSuite() {
        manager_ = new Child({"openbox", "--sm-disable"});
        // The manager's sign on the root comes first, then the probe; if either fails, ready_
        // stays false and each test stops in SetUp.
        ready_ = QTest::qWaitFor(WindowManagerRuns, kHangMs) && ManagesNewWindows();
    }

    // A window mapped while the manager is still starting can go unmanaged, so the manager is
    // ready once a probe window shown after its start gets managed (WM_STATE).
    static bool ManagesNewWindows() {
        // Each attempt shows a new probe, since one that went unmanaged may stay so. Twelve waits
        // of kHangMs / 12 keep the total within about kHangMs.
        for (int attempt = 0; attempt < 12; ++attempt) {
            QWidget probe;
            probe.show();
            if (QTest::qWaitFor([&] { return !Property(Xid(probe), "WM_STATE").empty(); },
                                kHangMs / 12))
                return true;
        }
        return false;
    }
    static void TearDownTestSuite() {
        delete manager_;
        manager_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(ready_) << "openbox did not start";
        X11Desktop::SetUp();
    }

    // The manager's record and Qt's own view change at different moments, so callers poll until
    // both agree.
    static bool Active(const QWidget& widget) {
        const auto active = RootProperty("_NET_ACTIVE_WINDOW");
        return !active.empty() && active[0] == Xid(widget) &&
               QApplication::activeWindow() == &widget;
    }
    // The list runs from bottom to top and names client windows, not frames, so its last item can
    // be compared with a widget's window.
    static bool OnTop(const QWidget& widget) {
        const auto stacking = RootProperty("_NET_CLIENT_LIST_STACKING");
        return !stacking.empty() && stacking.back() == Xid(widget);
    }

    static Child* manager_;
    static bool ready_;
};

Child* ManagedDesktop::manager_ = nullptr;
bool ManagedDesktop::ready_ = false;

struct Seen {
    std::vector<HWND> windows;
    size_t stopAfter = SIZE_MAX;
};

// The window is stored before the count is checked: with stopAfter 1 the first call gives 1 < 1,
// false, and the enumeration ends after one window.
bool Collect(HWND window, LPARAM param) {
    auto* seen = reinterpret_cast<Seen*>(param);
    seen->windows.push_back(window);
    return seen->windows.size() < seen->stopAfter;
}

} // namespace

TEST_F(BareDesktop, PropertiesAreKeptOnTheWindowAndReadBack) {
    EXPECT_EQ(GetProp(HandleOf(*first_), "MORVANE_UNSET"), nullptr);
    for (std::uintptr_t value : {std::uintptr_t(1), std::uintptr_t(0x12345678)}) {
        ASSERT_TRUE(SetProp(HandleOf(*first_), "MORVANE_VALUE", Value(value)));
        EXPECT_EQ(GetProp(HandleOf(*first_), "MORVANE_VALUE"), Value(value));
        // One item with the plain number is what another process will read from the X window.
        EXPECT_EQ(Property(Xid(*first_), "MORVANE_VALUE"), std::vector<unsigned long>{value});
    }
    EXPECT_EQ(GetProp(HandleOf(*other_), "MORVANE_VALUE"), nullptr);
    EXPECT_FALSE(SetProp(nullptr, "MORVANE_VALUE", Value(1)));
}

TEST_F(BareDesktop, AWindowThatHasGoneHasNoProperties) {
    // The id must be taken while the widget lives. Below it serves as the handle itself, as for a
    // window without a widget in this process.
    const Window gone = Xid(*other_);
    other_.reset();
    XSync(AppDisplay(), False);
    const HWND handle = reinterpret_cast<HWND>(std::uintptr_t(gone));
    EXPECT_EQ(GetProp(handle, "MORVANE_VALUE"), nullptr);
    EXPECT_FALSE(SetProp(handle, "MORVANE_VALUE", Value(1)));
    EXPECT_FALSE(ShowWindow(handle, SW_SHOWNORMAL));
    EXPECT_FALSE(SetForegroundWindow(handle));
}

TEST_F(BareDesktop, PropertiesOutliveANewXWindow) {
    struct Recreatable : QWidget {
        using QWidget::destroy;
    };
    Recreatable widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, kHangMs));
    ASSERT_TRUE(SetProp(HandleOf(widget), "MORVANE", Value(1)));
    const Window before = Xid(widget);

    widget.hide();
    widget.destroy(); // the X window goes; showing the widget again makes a new one
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, kHangMs));
    // If Qt had kept the X window, the last check would pass without the property being set anew.
    ASSERT_NE(Xid(widget), before);
    EXPECT_EQ(Property(Xid(widget), "MORVANE"), std::vector<unsigned long>{1});
}

TEST_F(BareDesktop, EnumerationListsTheTopLevelWindowsTopmostFirstAndStopsWhenAsked) {
    BringToFront(*other_);
    Seen all;
    EXPECT_TRUE(EnumWindows(Collect, reinterpret_cast<LPARAM>(&all)));
    ASSERT_FALSE(all.windows.empty());
    EXPECT_EQ(all.windows.front(), HandleOf(*other_));
    EXPECT_NE(std::find(all.windows.begin(), all.windows.end(), HandleOf(*first_)),
              all.windows.end());

    Seen one;
    one.stopAfter = 1;
    // False tells that the callback ended the walk; the full walk above gives true.
    EXPECT_FALSE(EnumWindows(Collect, reinterpret_cast<LPARAM>(&one)));
    EXPECT_EQ(one.windows.size(), 1u);
}

TEST_F(BareDesktop, SecondProcessFindsTheMarkedWindowAndBringsItToTheFront) {
    ASSERT_TRUE(SetProp(HandleOf(*first_), "MORVANE", Value(1)));
    ASSERT_TRUE(SetProp(HandleOf(*other_), "MORVANE", Value(2))); // marked, but not with 1
    // With other_ on top the helper meets it first and must pass over its value 2 to reach first_.
    BringToFront(*other_);
    ASSERT_EQ(Topmost(), Xid(*other_));

    const HelperRun run = RunHelper("MORVANE");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.found, Xid(*first_));

    // The helper's requests reach the server before it exits, but the server may serve this
    // process first: wait until it has carried them out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return InFront(*first_); }, kHangMs));
    EXPECT_EQ(Topmost(), Xid(*first_));
    EXPECT_EQ(Focus(), Xid(*first_));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == first_.get(); }, kHangMs));
}

TEST_F(BareDesktop, SecondProcessRestoresTheIconifiedWindow) {
    ASSERT_TRUE(SetProp(HandleOf(*first_), "MORVANE", Value(1)));
    Iconify(*first_);
    BringToFront(*other_);
    ASSERT_FALSE(Viewable(*first_));
    // Qt has to take in the new state before the helper runs, so that the last check sees a change
    // from minimised to normal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first_->isMinimized(); }, kHangMs));

    const HelperRun run = RunHelper("MORVANE");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.found, Xid(*first_));

    EXPECT_TRUE(QTest::qWaitFor([&] { return Viewable(*first_) && InFront(*first_); }, kHangMs));
    EXPECT_TRUE(Viewable(*first_));
    EXPECT_EQ(Topmost(), Xid(*first_));
    EXPECT_EQ(Focus(), Xid(*first_));
    EXPECT_EQ(Property(Xid(*first_), "WM_STATE").at(0), static_cast<unsigned long>(NormalState));
    EXPECT_TRUE(Property(Xid(*first_), "_NET_WM_STATE").empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first_->isMinimized(); }, kHangMs));
}

TEST_F(BareDesktop, SecondProcessFindsNothingWhenNoWindowIsMarked) {
    // The property exists but is not 1, so a helper that looked only for its presence would fail
    // here.
    ASSERT_TRUE(SetProp(HandleOf(*other_), "MORVANE_NONE", Value(2)));
    const HelperRun run = RunHelper("MORVANE_NONE");
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(ManagedDesktop, SecondProcessFindsTheWindowInItsFrameAndActivatesIt) {
    ASSERT_TRUE(SetProp(HandleOf(*first_), "MORVANE", Value(1)));
    // With other_ active first, a later activation of first_ must be the helper's doing.
    other_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Active(*other_); }, kHangMs));

    const HelperRun run = RunHelper("MORVANE");
    ASSERT_EQ(run.exitCode, 0);
    // The id must be that of the client window inside the frame, though the root's children are
    // the frames.
    EXPECT_EQ(run.found, Xid(*first_));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Active(*first_) && OnTop(*first_); }, kHangMs));
}

TEST_F(ManagedDesktop, SecondProcessRestoresTheMinimisedWindow) {
    ASSERT_TRUE(SetProp(HandleOf(*first_), "MORVANE", Value(1)));
    first_->showMinimized();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !Viewable(*first_) && first_->isMinimized(); }, kHangMs));

    const HelperRun run = RunHelper("MORVANE");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.found, Xid(*first_));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Viewable(*first_) && !first_->isMinimized() && Active(*first_) && OnTop(*first_);
        },
        kHangMs));
}

TEST_F(ManagedDesktop, ShowingNormallyAloneRestoresTheMinimisedWindow) {
    first_->showMinimized();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !Viewable(*first_) && first_->isMinimized(); }, kHangMs));

    EXPECT_FALSE(ShowWindow(HandleOf(*first_), SW_SHOWNORMAL)); // it was not visible
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Viewable(*first_) && !first_->isMinimized(); }, kHangMs));
}

int main(int argc, char** argv) {
    // Declared before app, so it is destroyed after it and the server outlives Qt's connection.
    XvfbServer server;
    if (server.Display().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    // Must be set before QApplication, which connects to the display when constructed; openbox and
    // the helper inherit it.
    setenv("DISPLAY", server.Display().c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
