// The window menu: standard entries as the styles allow, entries the code appends, and every
// choice routed to OnSysCommand; the close commands reach OnCancel.
#include "modal_driver.h"
#include "waits.h"

#include "dialog.h"
#include "menu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The low four bits are zero because Windows keeps them for itself in a system command, and
// OnSysCommand masks them off: 0x0010 & 0xFFF0 is still 0x0010. The value lies below 0xF000, where
// the standard SC_ commands begin.
constexpr UINT kAbout = 0x0010;

// The style passed in adds the caption buttons under test. The single edit field gives the dialog
// a control to hold the focus, which the keyboard tests need as the target of their keys.
DialogTemplate MenuTemplate(uint32_t style) {
    return {902,
            "Menu",
            WS_POPUP | WS_CAPTION | DS_MODALFRAME | style,
            0,
            120,
            60,
            "MS Sans Serif",
            8,
            {{ControlKind::Edit, 40, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 5, 5, 100,
              12}}};
}

// Records each system command and adds an entry of its own to the window menu.
class MenuDlg : public CDialog {
public:
    explicit MenuDlg(const DialogTemplate* t) : CDialog(t) {}

    std::vector<UINT> commands;
    bool menuAvailable = false;

    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        // Without WS_SYSMENU there is no menu and the pointer is null. menuAvailable then stays
        // false and nothing is appended.
        if (CMenu* menu = GetSystemMenu(false)) {
            menuAvailable = true;
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, kAbout, "&About Morvane...");
        }
        return true;
    }
    void OnSysCommand(UINT id, LPARAM param) override {
        // Recorded before the base class acts, so a command that closes the dialog is in the list
        // too.
        commands.push_back(id & 0xFFF0);
        // The appended command stops here, as it has no standard action. The others go to the base
        // class, which opens the menu, minimizes or closes.
        if ((id & 0xFFF0) != kAbout)
            CDialog::OnSysCommand(id, param);
    }
};

// Opens the window menu with Alt+Space (the command SC_KEYMENU), hands it to choose, and returns
// its entries' texts.
std::vector<std::string> OpenMenu(CDialog& dlg, const std::function<void(QMenu*)>& choose) {
    std::vector<std::string> texts;
    // Queued before the key press because an open menu runs its own event loop: keyClick does not
    // return until the menu has closed, and this step runs inside that loop. For the same reason
    // choose has to close the menu.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            std::string text = action->isSeparator() ? "-" : action->text().toStdString();
            if (!action->isSeparator() && !action->isEnabled())
                text += " (grayed)";
            texts.push_back(text);
        }
        choose(menu);
    });
    // The key goes to the focused control, not to the dialog, as it would when a user types. By
    // the time the call returns, the step has filled texts.
    QTest::keyClick(dlg.GetFocus()->Widget(), Qt::Key_Space, Qt::AltModifier);
    return texts;
}

// Picks an entry by its full text, including the '&' and whatever follows a tab, such as
// "&Close\tAlt+F4".
void Choose(QMenu* menu, const std::string& text) {
    for (QAction* action : menu->actions()) {
        if (action->text().toStdString() == text) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text;
    // With no matching entry nothing would close the menu, and the loop that waits for it would go
    // on, so it is closed here after the failure is noted.
    menu->close();
}

TEST(WindowMenu, ListsStandardAndAppendedEntriesAndRoutesTheChoice) {
    const DialogTemplate t = MenuTemplate(WS_SYSMENU | WS_MINIMIZEBOX);
    MenuDlg dlg(&t);
    std::vector<std::string> texts;
    const INT_PTR result = modal::RunModal(dlg, [&] {
        texts = OpenMenu(dlg, [](QMenu* menu) { Choose(menu, "&About Morvane..."); });
        dlg.EndDialog(5);
    });
    // Restore is listed but grayed because the window is not minimized. The second separator and
    // the last entry are the two that OnInitDialog appended.
    EXPECT_EQ(texts, (std::vector<std::string>{"&Restore (grayed)", "Mi&nimize", "-",
                                               "&Close\tAlt+F4", "-", "&About Morvane..."}));
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{SC_KEYMENU, kAbout}));
    EXPECT_EQ(result, 5);
}

TEST(WindowMenu, MnemonicChoosesTheEntry) {
    const DialogTemplate t = MenuTemplate(WS_SYSMENU);
    MenuDlg dlg(&t);
    modal::RunModal(dlg, [&] {
        // The mnemonic is the letter after '&' in "&About Morvane...", so A alone chooses the
        // entry without Return.
        OpenMenu(dlg, [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_A); });
        dlg.EndDialog(0);
    });
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{SC_KEYMENU, kAbout}));
}

// One way to close the window: what the user does, and the commands it brings.
struct CloseWay {
    std::string name;
    std::function<void(CDialog&)> close;
    std::vector<UINT> commands;
};

void PrintTo(const CloseWay& c, std::ostream* os) {
    *os << c.name;
}

// Each case closes the window in its own way, and the steps never call EndDialog. The result
// IDCANCEL can therefore come only from the close command itself.
class CloseWays : public ::testing::TestWithParam<CloseWay> {};

TEST_P(CloseWays, EndTheDialogThroughOnCancel) {
    const DialogTemplate t = MenuTemplate(WS_SYSMENU);
    MenuDlg dlg(&t);
    const INT_PTR result = modal::RunModal(dlg, [&] { GetParam().close(dlg); });
    EXPECT_EQ(dlg.commands, GetParam().commands);
    EXPECT_EQ(result, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    WindowMenu, CloseWays,
    ::testing::Values(CloseWay{"MenuEntry",
                               [](CDialog& dlg) {
                                   OpenMenu(dlg,
                                            [](QMenu* menu) { Choose(menu, "&Close\tAlt+F4"); });
                               },
                               {SC_KEYMENU, SC_CLOSE}},
                      CloseWay{"AltF4",
                               [](CDialog& dlg) {
                                   // The shortcut closes without opening the menu, so SC_KEYMENU
                                   // is missing from the expected commands, unlike with the menu
                                   // entry.
                                   QTest::keyClick(dlg.GetFocus()->Widget(), Qt::Key_F4,
                                                   Qt::AltModifier);
                               },
                               {SC_CLOSE}},
                      // What the window manager sends when the close box is clicked.
                      CloseWay{"CloseBox",
                               [](CDialog& dlg) {
                                   QCloseEvent close;
                                   // Qt marks events from the window system as spontaneous.
                                   // sendEvent would clear that mark, so the event is marked by
                                   // hand and passed to notify directly.
                                   QSpontaneKeyEvent::setSpontaneous(&close);
                                   QApplication::instance()->notify(dlg.Widget(), &close);
                               },
                               {SC_CLOSE}}),
    [](const auto& info) { return info.param.name; });

TEST(WindowMenu, RightClickOnTheFaceOpensIt) {
    const DialogTemplate t = MenuTemplate(WS_SYSMENU);
    MenuDlg dlg(&t);
    std::vector<std::string> texts;
    modal::RunModal(dlg, [&] {
        // Queued before the click, so that it is already waiting when the menu opens and starts
        // its own loop.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    texts.push_back(action->text().toStdString());
                Choose(menu, "&About Morvane...");
            }
        });
        // Four pixels in from the bottom right corner. The edit field ends at 105 of 120 units
        // across and 17 of 60 down, so the point lies on the bare face of the dialog.
        const QPoint face(dlg.Widget()->width() - 4, dlg.Widget()->height() - 4);
        // The click is sent to the native window, so it takes the path of real input through Qt.
        // The wait that follows lets the events run until the choice has been recorded.
        QTest::mouseClick(dlg.Widget()->windowHandle(), Qt::RightButton, {}, face);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.commands.empty(); }, kHangMs));
        dlg.EndDialog(0);
    });
    // A fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "&About Morvane...");
    // The mouse opens the menu without SC_KEYMENU, so the choice is the only command.
    EXPECT_EQ(dlg.commands, std::vector<UINT>{kAbout});
}

TEST(WindowMenu, MinimizeMinimizesTheWindow) {
    const DialogTemplate t = MenuTemplate(WS_SYSMENU | WS_MINIMIZEBOX);
    MenuDlg dlg(&t);
    bool iconic = false;
    modal::RunModal(dlg, [&] {
        OpenMenu(dlg, [](QMenu* menu) { Choose(menu, "Mi&nimize"); });
        // Read before the dialog ends, while there is still a window to ask.
        iconic = dlg.IsIconic();
        dlg.EndDialog(0);
    });
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{SC_KEYMENU, SC_MINIMIZE}));
    EXPECT_TRUE(iconic);
}

TEST(WindowMenu, WindowWithoutSystemMenuHasNone) {
    const DialogTemplate t = MenuTemplate(0);
    MenuDlg dlg(&t);
    // popup starts as true, the value the check rejects, and looked shows that the step has run at
    // all.
    bool popup = true, looked = false;
    modal::RunModal(dlg, [&] {
        QTimer::singleShot(0, [&] {
            popup = QApplication::activePopupWidget() != nullptr;
            looked = true;
        });
        QTest::keyClick(dlg.GetFocus()->Widget(), Qt::Key_Space, Qt::AltModifier);
        // No menu opens here, so keyClick starts no loop that would run the queued step. The wait
        // gives it the chance to run before the dialog ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }, kHangMs));
        dlg.EndDialog(0);
    });
    EXPECT_FALSE(dlg.menuAvailable);
    EXPECT_FALSE(popup);
}

} // namespace
