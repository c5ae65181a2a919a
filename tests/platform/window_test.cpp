// Window operations on a dialog and its controls: texts, visibility, enabling, creation order,
// subclassing by data exchange, placement, static controls, icons and mouse-leave tracking.
#include "modal_driver.h"

#include "app.h"
#include "button.h"
#include "dialog.h"
#include "static_ctrl.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr int kEdit = 50, kButton = 51, kLabel = 52, kLine = 53, kIcon = 54;

// The last field of the icon item, 128, is the icon's id, the same number that the icon test loads
// by hand. Rectangles are in dialog units, so the tests that need pixels ask the widgets for them.
const DialogTemplate kWindow{
    903,
    "Window",
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    0,
    160,
    90,
    "MS Sans Serif",
    8,
    {
        {ControlKind::Edit, kEdit, "start", kChild | WS_BORDER | WS_TABSTOP, 5, 5, 100, 12},
        {ControlKind::Button, kButton, "Go", kChild | WS_TABSTOP, 110, 5, 40, 14},
        {ControlKind::Static, kLabel, "Label text", kChild, 5, 25, 100, 8},
        {ControlKind::Static, kLine, "", kChild | SS_ETCHEDHORZ, 5, 40, 150, 1},
        {ControlKind::Static, kIcon, "", kChild | SS_ICON, 5, 50, 20, 20, 128},
    }};

// Records the order of creation, set-up and subclassing, and the enable messages of a control.
class Recorder : public CButton {
public:
    explicit Recorder(std::vector<std::string>& log) : log(log) {}
    // The text can be read here because the control is already attached, so the entry carries the
    // caption from the template: "subclass Go".
    void PreSubclassWindow() override { log.push_back("subclass " + GetWindowText()); }
    void OnEnable(bool enable) override {
        log.push_back(enable ? "enable" : "disable");
        CButton::OnEnable(enable);
    }
    void OnMouseLeave() override { log.push_back("leave"); }
    // Refers to the dialog's own log, so that entries of the dialog and of the button fall into
    // one sequence and their order can be compared.
    std::vector<std::string>& log;
};

class WindowDlg : public CDialog {
public:
    explicit WindowDlg(CWnd* parent = nullptr) : CDialog(&kWindow, parent), button(log) {}

    // Must stay declared before the button: members are built in this order and destroyed in
    // reverse, so the vector that the button refers to exists for the button's whole life.
    std::vector<std::string> log;
    Recorder button;
    bool failCreate = false;

    // The failure leaves before anything is logged, which is why the failing case expects an empty
    // log. On success the entry tells whether the edit control could already be found.
    int OnCreate(CREATESTRUCT* create) override {
        if (CDialog::OnCreate(create) == -1 || failCreate)
            return -1;
        log.push_back(GetDlgItem(kEdit) ? "create after controls" : "create");
        return 0;
    }
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Control(exchange, kButton, button);
    }
    // Logged ahead of the base call, because the base runs the data exchange that attaches the
    // button. With the two lines swapped, "subclass Go" would come before "init".
    bool OnInitDialog() override {
        log.push_back("init");
        return CDialog::OnInitDialog();
    }
};

TEST(Window, CreateComesBeforeTheControlsAndSubclassingInTheSetUp) {
    WindowDlg dlg;
    modal::RunModal(dlg, [&] {
        EXPECT_EQ(dlg.GetDlgItem(kButton), &dlg.button) << "the member handles the control";
        dlg.EndDialog(0);
    });
    // The log is compared whole, so a second subclassing or an extra enable message would fail
    // here as well as a wrong order.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"create", "init", "subclass Go"}));
    EXPECT_EQ(dlg.button.m_hWnd, nullptr) << "the member lets go of the destroyed control";
}

TEST(Window, CreateFailureGivesMinusOne) {
    WindowDlg dlg;
    dlg.failCreate = true;
    // Calls DoModal directly, as a dialog that fails in OnCreate never gets to the point where an
    // action could end it.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.log, std::vector<std::string>{});
}

TEST(Window, TextsOfCaptionAndControls) {
    WindowDlg dlg;
    modal::RunModal(dlg, [&] {
        EXPECT_EQ(dlg.GetWindowText(), "Window");
        dlg.SetWindowText("Caption");
        EXPECT_EQ(dlg.Widget()->windowTitle(), QString("Caption"));
        for (int id : {kEdit, kButton, kLabel}) {
            CWnd* item = dlg.GetDlgItem(id);
            item->SetWindowText("Text " + std::to_string(id));
            EXPECT_EQ(item->GetWindowText(), "Text " + std::to_string(id));
            // "Text " and a two-digit id make seven characters, for example "Text 50". The length
            // doesn't count a terminating null.
            EXPECT_EQ(item->GetWindowTextLength(), 7);
        }
        // Reads the Qt widgets themselves, so a text that was only remembered by the CWnd object
        // and never shown would be noticed.
        EXPECT_EQ(qobject_cast<QLineEdit*>(modal::Control(dlg, kEdit))->text(), QString("Text 50"));
        EXPECT_EQ(qobject_cast<QPushButton*>(modal::Control(dlg, kButton))->text(),
                  QString("Text 51"));
        dlg.EndDialog(0);
    });
}

TEST(Window, ShowAndEnableReportThePreviousState) {
    WindowDlg dlg;
    modal::RunModal(dlg, [&] {
        CWnd* label = dlg.GetDlgItem(kLabel);
        // ShowWindow returns whether the window was visible before the call: true for the first
        // hide, false for the show that follows it.
        EXPECT_TRUE(label->ShowWindow(SW_HIDE));
        EXPECT_FALSE(label->IsWindowVisible());
        EXPECT_FALSE(label->ShowWindow(SW_SHOW));
        EXPECT_TRUE(label->IsWindowVisible());
        // EnableWindow returns whether the window was disabled before the call, the opposite sense
        // to ShowWindow: false at first, then true on the repeated call.
        EXPECT_FALSE(dlg.button.EnableWindow(false)) << "was enabled";
        EXPECT_TRUE(dlg.button.EnableWindow(false)) << "was disabled";
        EXPECT_FALSE(dlg.button.IsWindowEnabled());
        EXPECT_TRUE(dlg.button.GetStyle() & WS_DISABLED);
        dlg.button.EnableWindow(true);
        dlg.EndDialog(0);
    });
    // Three calls give two messages. The second EnableWindow(false) changes nothing and so must
    // not reach OnEnable.
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "disable"), 1);
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "enable"), 1);
}

TEST(Window, DisablingTheOwnerSendsNoEnableToItsControls) {
    WindowDlg owner;
    modal::RunModal(owner, [&] {
        // The child is given no parent, so its owner has to be worked out from the dialog that is
        // already running.
        WindowDlg child;
        modal::RunModal(child, [&] { child.EndDialog(0); });
        owner.EndDialog(0);
    });
    // A Qt parent passes its disabled state on to its children, while Windows sends the enable
    // message only to the window itself. The owner's button must therefore log nothing while the
    // child runs.
    EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), "disable"), 0);
    EXPECT_TRUE(owner.button.m_hWnd == nullptr);
}

TEST(Window, DialogIsShownCentredOverItsOwner) {
    WindowDlg owner;
    QPoint ownerCentre, childCentre;
    modal::RunModal(owner, [&] {
        // Gives the owner a known place with its centre near (290, 230), so that a child centred
        // on the screen instead would normally be told apart.
        owner.MoveWindow(40, 30, 500, 400);
        WindowDlg child;
        modal::RunModal(child, [&] {
            // Both frames are measured while both windows are open, and compared only after the
            // two dialogs have ended.
            ownerCentre = owner.Widget()->frameGeometry().center();
            childCentre = child.Widget()->frameGeometry().center();
            child.EndDialog(0);
        });
        owner.EndDialog(0);
    });
    // The sum of the horizontal and vertical distance may be 2, which leaves one pixel on each
    // axis for the rounding when odd sizes are halved.
    EXPECT_LE((ownerCentre - childCentre).manhattanLength(), 2);
}

TEST(Window, StaticControlsDrawTextLinesAndIcons) {
    WindowDlg dlg;
    modal::RunModal(dlg, [&] {
        // The cast is unchecked: it relies on GetDlgItem giving a CStatic for an item of the
        // Static kind.
        auto* icon = static_cast<CStatic*>(dlg.GetDlgItem(kIcon));
        ASSERT_NE(icon->GetIcon(), nullptr);
        EXPECT_EQ(modal::Control(dlg, kIcon)->size(), QSize(32, 32)) << "sized to its icon";

        const QImage line = modal::Control(dlg, kLine)->grab().toImage();
        // The mask drops the alpha byte. The system colour is taken apart into channels because a
        // COLORREF holds red in its lowest byte, while a QRgb holds blue there.
        EXPECT_EQ(QColor(line.pixel(3, 0)).rgb() & 0xFFFFFF,
                  QColor(GetRValue(GetSysColor(COLOR_BTNSHADOW)),
                         GetGValue(GetSysColor(COLOR_BTNSHADOW)),
                         GetBValue(GetSysColor(COLOR_BTNSHADOW)))
                          .rgb() &
                      0xFFFFFF);

        // Disabled text is embossed: highlight and shadow, no text colour.
        CWnd* label = dlg.GetDlgItem(kLabel);
        label->EnableWindow(false);
        const QImage image = modal::Control(dlg, kLabel)->grab().toImage();
        // Collects each distinct colour of the picture in COLORREF order, so that the system
        // colours can be looked up without knowing where the glyphs lie.
        std::set<COLORREF> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                colours.insert(RGB(qRed(p), qGreen(p), qBlue(p)));
            }
        }
        EXPECT_TRUE(colours.count(GetSysColor(COLOR_BTNSHADOW)));
        EXPECT_FALSE(colours.count(GetSysColor(COLOR_WINDOWTEXT)));
        dlg.EndDialog(0);
    });
}

TEST(Window, WindowIconsAreKeptAndShown) {
    WindowDlg dlg;
    // Loads the icon through the application object if one exists, and otherwise straight by its
    // id, so the test runs in either setting.
    const HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(128) : LoadIcon(nullptr, 128);
    modal::RunModal(dlg, [&] {
        // SetIcon returns the icon it replaces, which is null on the first call for the big icon.
        EXPECT_EQ(dlg.SetIcon(icon, true), nullptr);
        dlg.SetIcon(icon, false);
        EXPECT_EQ(dlg.GetIcon(true), icon);
        EXPECT_FALSE(dlg.Widget()->windowIcon().isNull());
        dlg.EndDialog(0);
    });
    // Destroyed only after the dialog has ended, since the window refers to the icon while it is
    // open.
    DestroyIcon(icon);
}

TEST(Window, MouseLeaveComesOnceWhenTracked) {
    WindowDlg dlg;
    modal::RunModal(dlg, [&] {
        QWidget* button = dlg.button.Widget();
        // The pointer has to be over the button before tracking is asked for, because a leave can
        // only follow from inside.
        QTest::mouseMove(button);
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = dlg.button.m_hWnd;
        // One request yields one leave message. The first move to the edit uses it up, so coming
        // back and leaving again without a new request adds no entry.
        ASSERT_TRUE(TrackMouseEvent(&track));
        QTest::mouseMove(modal::Control(dlg, kEdit));
        QTest::mouseMove(button);
        QTest::mouseMove(modal::Control(dlg, kEdit));
        dlg.EndDialog(0);
    });
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "leave"), 1);
}

TEST(Window, WindowFromPointFindsTheControlAndPassesStatics) {
    WindowDlg dlg;
    modal::RunModal(dlg, [&] {
        // Goes through the centre of the control in screen coordinates, the form that
        // WindowFromPoint takes.
        auto at = [&](int id) {
            const QWidget* w = modal::Control(dlg, id);
            const QPoint p = w->mapToGlobal(w->rect().center());
            return CWnd::WindowFromPoint(POINT{p.x(), p.y()});
        };
        EXPECT_EQ(at(kButton), &dlg.button);
        EXPECT_EQ(at(kLabel), &dlg) << "static text lets the mouse through";
        // Comes last, as the first check needs the button enabled. The same point then falls
        // through to the dialog behind it.
        dlg.button.EnableWindow(false);
        EXPECT_EQ(at(kButton), &dlg) << "a disabled window can't be hit";
        dlg.EndDialog(0);
    });
}

} // namespace
