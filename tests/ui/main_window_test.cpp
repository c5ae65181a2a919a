// The main window: the base-address key filter, Escape and Enter, the tab order, the window
// menu and its About entry, the window icon, the buttons' set-up, and the ways to close it.
#include "app_windows.h"

#include "about_dlg.h"
#include "dialog_templates.h"
#include "gdi.h"
#include "main_dlg.h"
#include "menu.h"
#include "panels.h"
#include "resource.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <vector>

namespace {

// The id must name a line edit: the cast gives null for any other widget, and the result is used
// at once.
QString Text(CDialog& dlg, int id) {
    return qobject_cast<QLineEdit*>(modal::Control(dlg, id))->text();
}

// Ends the main window with this code a little later, from its own loop: had a key ended it
// already, the window is gone and the timer with it, and DoModal returns the key's result.
constexpr INT_PTR kStillOpen = 1234;
// Returns at once with the 100 ms still to run, so the calling script can finish first. The dialog
// is captured by reference and has to outlive its loop.
void EndLater(CMainDlg& dlg) {
    QTimer::singleShot(100, dlg.Widget(), [&dlg] { dlg.EndDialog(int(kStillOpen)); });
}

// One typing case for a field: the keys in order (text, or one special key), and the result.
struct Key {
    // When set, the whole string is typed and the other three members are ignored.
    const char* text = nullptr;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QChar ch; // the character the key types, when it is not its own text
};
// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct TypingCase {
    const char* name;
    int field;
    std::vector<Key> keys;
    // Null leaves the clipboard as it is; otherwise the text is put there before the window opens,
    // ready for a paste key.
    const char* clipboard;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(FieldTyping, LeavesTheExpectedText) {
    const TypingCase& c = GetParam();
    CMainDlg dlg;
    // Filled while the window is open and compared after RunMainWindow has returned.
    QString text;
    if (c.clipboard)
        QApplication::clipboard()->setText(c.clipboard);
    RunMainWindow(dlg, [&] {
        QWidget* field = modal::Control(dlg, c.field);
        dlg.GetDlgItem(c.field)->SetFocus();
        for (const Key& k : c.keys) {
            // The order of the branches decides how a key is sent. Text wins; a key with its own
            // character is sent with that character as the event's text, so kPaste arrives as
            // Ctrl+V carrying 0x16; kBackspace has neither and goes out as a plain key click.
            if (k.text)
                QTest::keyClicks(field, k.text);
            else if (!k.ch.isNull())
                QTest::sendKeyEvent(QTest::Click, field, k.key, QString(k.ch), k.modifiers);
            else
                QTest::keyClick(field, k.key, k.modifiers);
        }
        // Read before EndDialog, while the control still exists.
        text = Text(dlg, c.field);
        dlg.EndDialog(0);
    });
    EXPECT_EQ(text.toStdString(), c.expected);
}

// Only the pointer is kept, so pass a string literal or other text that lives until the tests have
// run.
Key Typed(const char* text) {
    Key k;
    k.text = text;
    return k;
}
const Key kBackspace{nullptr, Qt::Key_Backspace, Qt::NoModifier, QChar()};
// Ctrl+V types the control character 0x16, as the X keyboard reports it.
const Key kPaste{nullptr, Qt::Key_V, Qt::ControlModifier, QChar(0x16)};

// The base address is filtered per typed key and limited to ten characters. "0X1a" becomes "0x1A";
// the twelve letters "abcdefABCDEF" turn upper case and stop at "ABCDEFABCD"; "1g2 3-4.5+Z" keeps
// "12345". A paste passes the filter unchanged, so "0X10" and "-16 g" survive, but the length
// limit still holds: the fourteen characters of "0x1234567890AB" end as "0x12345678". The last two
// cases pin that other fields have neither the filter nor the limit.
INSTANTIATE_TEST_SUITE_P(
    BaseAddress, FieldTyping,
    ::testing::Values(
        TypingCase{"HexDigitsUpperCaseAndLowerX", IDC_BASE_ADDR, {Typed("0X1a")}, nullptr, "0x1A"},
        TypingCase{"AllHexLetters", IDC_BASE_ADDR, {Typed("abcdefABCDEF")}, nullptr, "ABCDEFABCD"},
        TypingCase{"OtherCharactersSwallowed", IDC_BASE_ADDR, {Typed("g -.")}, nullptr, ""},
        TypingCase{"SwallowedAmongDigits", IDC_BASE_ADDR, {Typed("1g2 3-4.5+Z")}, nullptr, "12345"},
        TypingCase{"BackspaceWorks",
                   IDC_BASE_ADDR,
                   {Typed("0x1A"), kBackspace, Typed("F")},
                   nullptr,
                   "0x1F"},
        TypingCase{"EleventhCharacterRefused",
                   IDC_BASE_ADDR,
                   {Typed("0123456789A")},
                   nullptr,
                   "0123456789"},
        TypingCase{"PasteKeepsCapitalX", IDC_BASE_ADDR, {kPaste}, "0X10", "0X10"},
        TypingCase{"PasteIsNotFiltered", IDC_BASE_ADDR, {kPaste}, "-16 g", "-16 g"},
        TypingCase{"PasteIsCutToTen", IDC_BASE_ADDR, {kPaste}, "0x1234567890AB", "0x12345678"},
        TypingCase{"OtherFieldsTakeEverything",
                   IDC_HEX2BIN_SRC,
                   {Typed("fw g-1.hex")},
                   nullptr,
                   "fw g-1.hex"},
        TypingCase{"OtherFieldsHaveNoLimit",
                   IDC_BIN2HEX_SRC,
                   {Typed("firmware_image.bin")},
                   nullptr,
                   "firmware_image.bin"}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyPress {
    const char* name;
    // Id of the control that gets the focus before the key is pressed.
    int focus;
    Qt::Key key;
};

void PrintTo(const KeyPress& c, std::ostream* os) {
    *os << c.name;
}

class KeysThatDoNothing : public ::testing::TestWithParam<KeyPress> {};

// The window always ends here, so the proof lies in the code it ends with: kStillOpen can come
// only from the timer, which means that the key did not end the window first.
TEST_P(KeysThatDoNothing, LeaveTheWindowOpen) {
    const KeyPress& c = GetParam();
    CMainDlg dlg;
    const INT_PTR result = RunMainWindow(dlg, [&] {
        dlg.GetDlgItem(c.focus)->SetFocus();
        // Sent to the widget that really has the focus, as a user's key would be, and not to one
        // looked up by id.
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EndLater(dlg);
    });
    EXPECT_EQ(result, kStillOpen);
}

// Escape is tried on buttons as well as in fields, the Close button included. Qt reports the main
// Enter key as Key_Return and the keypad's as Key_Enter, so both occur.
INSTANTIATE_TEST_SUITE_P(
    EscapeAndEnter, KeysThatDoNothing,
    ::testing::Values(KeyPress{"EscapeInSourceField", IDC_HEX2BIN_SRC, Qt::Key_Escape},
                      KeyPress{"EscapeInBaseAddress", IDC_BASE_ADDR, Qt::Key_Escape},
                      KeyPress{"EscapeOnConvert", IDC_HEX2BIN_CONVERT, Qt::Key_Escape},
                      KeyPress{"EscapeOnClose", IDCANCEL, Qt::Key_Escape},
                      KeyPress{"EscapeOnBrowse", IDC_BROWSE_ELF2BIN_SRC, Qt::Key_Escape},
                      KeyPress{"EnterInSourceField", IDC_HEX2BIN_SRC, Qt::Key_Return},
                      KeyPress{"EnterInBaseAddress", IDC_BASE_ADDR, Qt::Key_Return},
                      KeyPress{"KeypadEnterInSwapField", IDC_SWAP_DST, Qt::Key_Enter}),
    [](const auto& info) { return std::string(info.param.name); });

struct Closer {
    const char* name;
    // Called while the main window is open; it has to bring about the end of the window by itself.
    std::function<void(CMainDlg&)> close;
};

void PrintTo(const Closer& c, std::ostream* os) {
    *os << c.name;
}

class ClosingTheWindow : public ::testing::TestWithParam<Closer> {};

// There is no EndLater here: the result must come from the way of closing itself, and each one has
// to give the same code as the Close button, IDCANCEL.
TEST_P(ClosingTheWindow, EndsItWithCancel) {
    CMainDlg dlg;
    const INT_PTR result = RunMainWindow(dlg, [&] { GetParam().close(dlg); });
    EXPECT_EQ(result, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheWindow,
    ::testing::Values(Closer{"CloseButton",
                             [](CMainDlg& dlg) {
                                 QTest::mouseClick(modal::Control(dlg, IDCANCEL), Qt::LeftButton);
                             }},
                      Closer{"AltF4",
                             [](CMainDlg&) {
                                 // QTest delivers the key inside the application, where no window
                                 // manager turns it into a close request, so the program has to
                                 // act on it.
                                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4,
                                                 Qt::AltModifier);
                             }},
                      Closer{"WindowMenuClose",
                             [](CMainDlg& dlg) { dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the id that has the focus at the start and after each Tab, then compares the whole
// sequence, so a control that is skipped, added or moved shows up.
TEST(MainWindow, FocusStartsInTheHexSourceAndTabFollowsTheTemplate) {
    CMainDlg dlg;
    std::vector<int> order;
    int afterBacktab = 0;
    RunMainWindow(dlg, [&] {
        order.push_back(modal::FocusId());
        // There are 31 tab stops, so 31 presses go once round and give 32 entries, the last equal
        // to the first. A new tab stop needs one more turn here and its id in the expected list.
        for (int i = 0; i < 31; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.push_back(modal::FocusId());
        }
        // Qt reports Shift+Tab as Key_Backtab. The focus is back on the first control by now, so
        // one step backwards has to wrap to the last, IDC_SWAP.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        afterBacktab = modal::FocusId();
        dlg.EndDialog(0);
    });
    const std::vector<int> expected{IDC_HEX2BIN_SRC,
                                    IDC_HEX2BIN_DST,
                                    IDC_HEX2BIN_CONVERT,
                                    IDC_BASE_ADDR,
                                    IDC_BIN2HEX_SRC,
                                    IDC_BIN2HEX_DST,
                                    IDC_BIN2HEX_CONVERT,
                                    IDCANCEL,
                                    IDC_BROWSE_HEX2BIN_SRC,
                                    IDC_BROWSE_HEX2BIN_DST,
                                    IDC_BROWSE_BIN2HEX_SRC,
                                    IDC_BROWSE_BIN2HEX_DST,
                                    IDC_ELF2BIN_SRC,
                                    IDC_ELF2BIN_DST,
                                    IDC_ELF2HEX_SRC,
                                    IDC_ELF2HEX_DST,
                                    IDC_BROWSE_ELF2BIN_SRC,
                                    IDC_BROWSE_ELF2BIN_DST,
                                    IDC_ELF2BIN_CONVERT,
                                    IDC_BROWSE_ELF2HEX_SRC,
                                    IDC_BROWSE_ELF2HEX_DST,
                                    IDC_ELF2HEX_CONVERT,
                                    IDC_ABOUT,
                                    IDC_ELF2BIN_ELFINFO,
                                    IDC_ELF2HEX_ELFINFO,
                                    IDC_HEXINFO,
                                    IDC_SWAP_SRC,
                                    IDC_SWAP_DST,
                                    IDC_BROWSE_SWAP_SRC,
                                    IDC_BROWSE_SWAP_DST,
                                    IDC_SWAP,
                                    IDC_HEX2BIN_SRC};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(afterBacktab, IDC_SWAP);
}

TEST(MainWindow, WindowMenuEndsWithSeparatorAndAboutEntry) {
    CMainDlg dlg;
    std::vector<CMenu::Item> items;
    RunMainWindow(dlg, [&] {
        // Copied into the local vector while the window exists, so that the checks can run after
        // it has closed.
        items = dlg.GetSystemMenu(false)->Items();
        dlg.EndDialog(0);
    });
    // An assertion and not an expectation, because the test must stop here on a short list: with
    // fewer than two items the unsigned subtraction below would wrap round.
    ASSERT_GE(items.size(), 3u) << "the standard entries come first";
    EXPECT_TRUE(items[items.size() - 2].flags & MF_SEPARATOR);
    EXPECT_EQ(items.back().id, UINT_PTR(IDM_ABOUTBOX));
    EXPECT_EQ(items.back().text, "&About Morvane...");
    // Checks that the entries before the separator do not include a second About. Written as i + 2
    // < size to avoid an unsigned subtraction; with three items only index 0 is looked at.
    for (std::size_t i = 0; i + 2 < items.size(); ++i)
        EXPECT_NE(items[i].id, UINT_PTR(IDM_ABOUTBOX));
}

TEST(MainWindow, OneIconServesBothSizesAndTheDraggedMinimisedWindow) {
    CMainDlg dlg;
    HICON big = nullptr, small = nullptr, dragged = nullptr;
    RunMainWindow(dlg, [&] {
        big = dlg.GetIcon(true);
        small = dlg.GetIcon(false);
        // The message returns the icon as a plain number, hence the cast back to a handle.
        dragged = reinterpret_cast<HICON>(dlg.SendMessage(WM_QUERYDRAGICON));
        dlg.EndDialog(0);
    });
    // Needed besides the two comparisons below, which three null handles would also pass.
    EXPECT_NE(big, nullptr);
    EXPECT_EQ(small, big);
    EXPECT_EQ(dragged, big);
}

// The two formats order the channels differently: COLORREF keeps red in the lowest byte, QRgb
// keeps blue there and sets alpha to full. 0x00332211 has red 0x11, green 0x22 and blue 0x33 and
// becomes 0xFF112233.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST(MainWindow, TextButtonsHaveRaisedBordersAndBrowseButtonsTheFolderIcon) {
    CMainDlg dlg;
    RunMainWindow(dlg, [&] {
        // The expected colours come from the system colours and not from constants, so the test
        // follows the palette in use. The comparisons below mask with 0xFFFFFF to leave alpha out.
        const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE));
        const QRgb light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
        const QRgb shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
        QCursor::setPos(0, 0); // no button is hovered
        for (int id : {IDC_ABOUT, IDCANCEL, IDC_HEX2BIN_CONVERT, IDC_BIN2HEX_CONVERT,
                       IDC_ELF2HEX_CONVERT, IDC_ELF2BIN_CONVERT, IDC_ELF2BIN_ELFINFO,
                       IDC_ELF2HEX_ELFINFO, IDC_HEXINFO, IDC_SWAP}) {
            const QImage image = modal::Control(dlg, id)->grab().toImage();
            // A raised border is recognised by two corners: highlight at the top left, shadow at
            // the bottom right.
            EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, light & 0xFFFFFF) << "button " << id;
            EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1) & 0xFFFFFF,
                      shadow & 0xFFFFFF)
                << "button " << id;
        }
        for (int id : {IDC_BROWSE_HEX2BIN_SRC, IDC_BROWSE_HEX2BIN_DST, IDC_BROWSE_BIN2HEX_SRC,
                       IDC_BROWSE_BIN2HEX_DST, IDC_BROWSE_ELF2BIN_SRC, IDC_BROWSE_ELF2BIN_DST,
                       IDC_BROWSE_ELF2HEX_SRC, IDC_BROWSE_ELF2HEX_DST, IDC_BROWSE_SWAP_SRC,
                       IDC_BROWSE_SWAP_DST}) {
            const QImage image = modal::Control(dlg, id)->grab().toImage();
            // A browse button has no such border, so its corner shows the plain face colour.
            EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, face & 0xFFFFFF) << "flat button " << id;
            // Counts the pixels that differ from the face colour, each comparison adding 0 or 1. A
            // button without a picture would give about none; more than 40 is taken as an icon
            // being drawn.
            int iconPixels = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    iconPixels += (image.pixel(x, y) & 0xFFFFFF) != (face & 0xFFFFFF);
            }
            EXPECT_GT(iconPixels, 40) << "button " << id << " shows its icon";
        }
        dlg.EndDialog(0);
    });
}

// The panel table and the template name the same controls: a control missing from the table
// would be neither bound nor routed, a row without a control would fail at run time.
TEST(MainWindow, PanelTableNamesEveryControlOfTheTemplate) {
    const std::vector<int> fields = PanelFieldIds();
    const std::vector<int> buttons = PanelButtonIds();
    // Multisets keep duplicates: an id listed twice in the table counts two against one in the
    // template and fails the comparison, where a plain set would hide it.
    std::multiset<int> fromTable(fields.begin(), fields.end());
    fromTable.insert(buttons.begin(), buttons.end());
    // These two buttons belong to no panel and are added by hand; any other control outside the
    // panels would have to be added here too.
    fromTable.insert({IDC_ABOUT, IDCANCEL});
    std::set<std::string> titles;
    for (const Panel& panel : Panels())
        titles.insert(panel.name);
    std::multiset<int> fromTemplate;
    std::set<std::string> groupBoxes;
    for (const DialogItem& item : MainDialogTemplates()[0].items) {
        // Items with IDC_STATIC have no id of their own to compare. Among them, those of the
        // button kind are the group boxes, whose titles must match the panel names; the rest, such
        // as labels, are passed over.
        if (item.id != IDC_STATIC)
            fromTemplate.insert(item.id);
        else if (item.kind == ControlKind::Button)
            groupBoxes.insert(item.text);
    }
    EXPECT_EQ(fromTable, fromTemplate);
    EXPECT_EQ(titles, groupBoxes);
}

// A widget's address serves as its window handle. A widget with no CWnd behind it gives an empty
// string.
QString WindowText(QWidget* widget) {
    CWnd* wnd = CWnd::FromHandle(reinterpret_cast<HWND>(widget));
    return wnd ? QString::fromStdString(wnd->GetWindowText()) : QString();
}

// Looks at direct children only and returns the first whose text matches exactly, or null. The
// cast skips children that are not widgets.
QWidget* ChildWithText(QWidget* window, const char* text) {
    for (QObject* child : window->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && WindowText(w) == text)
            return w;
    }
    return nullptr;
}

// The About window: opened from the button or the window menu, closed by OK, Enter or Escape.
struct AboutCase {
    const char* name;
    // True opens About through the window menu's command, false through the button.
    bool fromMenu;
    std::function<void(QWidget*)> close;
};

void PrintTo(const AboutCase& c, std::ostream* os) {
    *os << c.name;
}

class AboutWindow : public ::testing::TestWithParam<AboutCase> {};

TEST_P(AboutWindow, OpensModallyAndCloses) {
    const AboutCase& c = GetParam();
    CMainDlg dlg;
    // Each starts with the opposite of what is expected, so the test fails if the About window
    // never appears and the callback below never runs.
    bool mainEnabledMeanwhile = true, closeBox = true, shown = false;
    QString product;
    // Becomes null by itself when the widget is destroyed, which lets the test check for that
    // without touching a dead object.
    QPointer<QWidget> aboutWindow;
    const INT_PTR result = RunMainWindow(dlg, [&] {
        // Has to be set up before About is opened: opening it blocks until it is closed, so only a
        // callback can look at it and close it.
        modal::WhenActive("About Morvane", [&](QWidget* about) {
            shown = true;
            aboutWindow = about;
            mainEnabledMeanwhile = dlg.IsWindowEnabled();
            closeBox = about->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            if (QWidget* line = ChildWithText(about, "Morvane V3.0 (BUILD 20140228)"))
                product = WindowText(line);
            // Comes last, after everything has been read from the window.
            c.close(about);
        });
        if (c.fromMenu)
            dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX);
        else
            QTest::mouseClick(modal::Control(dlg, IDC_ABOUT), Qt::LeftButton);
        // Reached only once About has closed, so the main window must accept input again.
        EXPECT_TRUE(dlg.IsWindowEnabled());
        EXPECT_TRUE(aboutWindow.isNull()) << "the About window is destroyed when it closes";
        // Also shows that the Enter or Escape that closed About did not go on to end the main
        // window.
        EndLater(dlg);
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(mainEnabledMeanwhile);
    EXPECT_FALSE(closeBox);
    EXPECT_EQ(product.toStdString(), "Morvane V3.0 (BUILD 20140228)");
    EXPECT_EQ(result, kStillOpen) << "closing About leaves the main window open";
}

// Needs a child whose text is exactly OK, since the lookup gives null otherwise.
const auto kPressOk = [](QWidget* about) {
    QTest::mouseClick(ChildWithText(about, "OK"), Qt::LeftButton);
};
// This key and Escape below go to the focused widget and ignore the window passed in, so the focus
// has to be in About by then.
const auto kEnter = [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
const auto kEscape = [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };

// Both ways to open are paired with all three ways to close, which makes six cases.
INSTANTIATE_TEST_SUITE_P(OpenAndClose, AboutWindow,
                         ::testing::Values(AboutCase{"ButtonThenOk", false, kPressOk},
                                           AboutCase{"ButtonThenEnter", false, kEnter},
                                           AboutCase{"ButtonThenEscape", false, kEscape},
                                           AboutCase{"MenuThenOk", true, kPressOk},
                                           AboutCase{"MenuThenEnter", true, kEnter},
                                           AboutCase{"MenuThenEscape", true, kEscape}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
