// Dialogs built from templates and run modally: return codes, the owner, set-up, timers, the
// dialog manager's keys and the tab order.
#include "modal_driver.h"

#include "app.h"
#include "dialog.h"
#include "edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <vector>

namespace {

// The base style of the visible controls. kHidden spells out its style without WS_VISIBLE instead.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// The ids stay clear of IDOK and IDCANCEL (1 and 2), which the form also uses, so an id in a focus
// list names exactly one control.
constexpr int kName = 10, kDisabled = 11, kApply = 12, kHidden = 13, kNoTab = 14, kOther = 15;

// A form with controls that Tab must pass over: disabled, hidden, and one without a tab stop.
const DialogTemplate kForm{
    900,
    "Form",
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    200,
    100,
    "MS Sans Serif",
    8,
    {
        {ControlKind::Static, -1, "Name:", kChild, 5, 7, 40, 8},
        {ControlKind::Edit, kName, "", kChild | WS_BORDER | WS_TABSTOP, 50, 5, 100, 12},
        {ControlKind::Edit, kDisabled, "", kChild | WS_BORDER | WS_TABSTOP | WS_DISABLED, 50, 20,
         100, 12},
        {ControlKind::Button, kApply, "Apply", kChild | WS_TABSTOP, 5, 40, 50, 14},
        {ControlKind::Button, kHidden, "Hidden", WS_CHILD | WS_TABSTOP, 60, 40, 50, 14},
        {ControlKind::Button, kNoTab, "No tab", kChild, 115, 40, 50, 14},
        {ControlKind::Edit, kOther, "", kChild | WS_BORDER | WS_TABSTOP, 50, 60, 100, 12},
        {ControlKind::Button, IDOK, "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 80, 50, 14},
        {ControlKind::Button, IDCANCEL, "Cancel", kChild | WS_TABSTOP, 145, 80, 50, 14},
    }};

// The same form without a default button.
DialogTemplate FormWithoutDefault() {
    // Works on a copy, so kForm stays as it is for the other tests. The OK button keeps its id and
    // loses just the default style.
    DialogTemplate t = kForm;
    for (DialogItem& item : t.items) {
        if (item.id == IDOK)
            item.style &= ~BS_DEFPUSHBUTTON;
    }
    return t;
}

// A dialog that records what reaches it and lets each test plug in its own set-up and message
// filter, so that one class serves nearly all the tests below.
class FormDlg : public CDialog {
public:
    // Takes a pointer to the template. The tests with a local template declare it before the
    // dialog, so it outlives the dialog.
    explicit FormDlg(const DialogTemplate* t = &kForm, CWnd* parent = nullptr)
        : CDialog(t, parent) {}

    std::function<bool()> init;       // replaces the set-up when given
    std::function<bool(MSG*)> filter; // the pre-translation, before the dialog manager's
    // Button handlers in the order they ran, written before the base class acts, so the entry is
    // there even when the handler ends the dialog.
    std::vector<std::string> events;
    std::vector<UINT_PTR> ticks;

    void OnApply() { events.push_back("apply"); }
    void OnOK() override {
        events.push_back("ok");
        CDialog::OnOK();
    }
    void OnCancel() override {
        events.push_back("cancel");
        CDialog::OnCancel();
    }
    // The base set-up runs first, so init finds the window and its controls in place. The result
    // of init becomes the result of the whole set-up.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        return init ? init() : true;
    }
    // A filter that returns true swallows the message: the base class never sees it. On false the
    // message goes on with any change the filter made to it.
    bool PreTranslateMessage(MSG* msg) override {
        if (filter && filter(msg))
            return true;
        return CDialog::PreTranslateMessage(msg);
    }
    // The third tick stops the timer and ends the dialog with the timer's id, so a test can read
    // from the modal result which timer fired.
    void OnTimer(UINT_PTR id) override {
        ticks.push_back(id);
        if (ticks.size() == 3) {
            KillTimer(id);
            EndDialog(int(id));
        }
    }
    // Records that painting took place, which is how a test can tell that the window was really
    // shown.
    void OnPaint() override {
        painted = true;
        CDialog::OnPaint();
    }
    bool OnClick(int id) override;

    bool painted = false;
};

// Maps a control id to a member function. OnClick hands it to RouteClick, so a new button needs an
// entry here and a handler.
const ClickHandler<FormDlg> kFormClicks[] = {{kApply, &FormDlg::OnApply}};

bool FormDlg::OnClick(int id) {
    return RouteClick(this, kFormClicks, id);
}

// Gives the id of the focused control, or 0 when no window has the focus, so a lost focus shows up
// as a 0 in the lists compared below.
int FocusId() {
    CWnd* focus = CWnd::GetFocus();
    return focus ? focus->GetDlgCtrlID() : 0;
}

TEST(Dialog, EndDialogCodeIsTheModalResult) {
    FormDlg dlg;
    const INT_PTR result = modal::RunModal(dlg, [&] { dlg.EndDialog(1234); });
    EXPECT_EQ(result, 1234);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is destroyed when DoModal returns";
}

TEST(Dialog, EndingDuringSetUpIsNeverShown) {
    FormDlg dlg;
    // The dialog ends inside its own set-up, before the modal loop would show it. DoModal must
    // still return the code given there, 820, without a single paint.
    dlg.init = [&] {
        dlg.EndDialog(820);
        return true;
    };
    EXPECT_EQ(dlg.DoModal(), 820);
    EXPECT_FALSE(dlg.painted);
}

TEST(Dialog, MissingTemplateGivesMinusOne) {
    // No template has this id, so there is no window to create and DoModal must report -1 instead
    // of a button id.
    CDialog dlg(-12345);
    EXPECT_EQ(dlg.DoModal(), -1);
}

// Two modal loops are nested: the child runs from a step of the owner's loop. The child is given
// no parent, so it has to find its owner by itself from the active window.
TEST(Dialog, OwnerIsDisabledWhileModalAndEnabledAfter) {
    FormDlg owner;
    // Both flags start with the value the checks reject, so each must be overwritten by its step
    // for the test to pass.
    bool ownerEnabledDuring = true;
    bool ownerEnabledAfter = false;
    INT_PTR inner = 0;
    modal::RunModal(owner, [&] {
        FormDlg child;
        inner = modal::RunModal(child, [&] {
            ownerEnabledDuring = owner.IsWindowEnabled();
            EXPECT_EQ(child.GetParent(), &owner) << "the active window owns the dialog";
            child.EndDialog(7);
        });
        // Read after the inner loop has returned but while the owner still runs, the one stretch
        // in which re-enabling can be seen.
        ownerEnabledAfter = owner.IsWindowEnabled();
        owner.EndDialog(0);
    });
    EXPECT_EQ(inner, 7);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(ownerEnabledAfter);
}

TEST(Dialog, DisabledOwnerTakesNoInput) {
    FormDlg owner;
    modal::RunModal(owner, [&] {
        QLineEdit* name = qobject_cast<QLineEdit*>(modal::Control(owner, kName));
        FormDlg child;
        modal::RunModal(child, [&] {
            // The keys go straight to the owner's field without regard to the focus, so what keeps
            // them out is the disabled state of the owner and not the child having the keyboard.
            QTest::keyClicks(name, "abc");
            child.EndDialog(0);
        });
        EXPECT_EQ(name->text(), QString());
        owner.EndDialog(0);
    });
}

// The timer is started once and must repeat by itself: three ticks with id 7 give the list {7, 7,
// 7}, and the third one ends the dialog with 7.
TEST(Dialog, TimerFiresWithItsIdUntilKilled) {
    FormDlg dlg;
    dlg.init = [&] {
        dlg.SetTimer(7, 10);
        return true;
    };
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_EQ(dlg.ticks, (std::vector<UINT_PTR>{7, 7, 7}));
}

// The caption buttons a template asks for, and no more: the window manager is told of a close box
// and window menu only with WS_SYSMENU, of a minimise box only with WS_MINIMIZEBOX, never of a
// maximise box, and the window keeps the template's size.
struct FrameCase {
    const char* name;
    uint32_t style;
    bool systemMenu;
    bool minimize;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DialogFrame, TemplateStylesGiveTheCaptionButtons) {
    DialogTemplate t = kForm;
    t.style = GetParam().style;
    FormDlg dlg(&t);
    Qt::WindowFlags flags;
    QSize minimum, maximum;
    // Flags and sizes are read during set-up, when the window already exists, and the dialog ends
    // at once. No window has to appear for these cases.
    dlg.init = [&] {
        flags = dlg.Widget()->windowFlags();
        minimum = dlg.Widget()->minimumSize();
        maximum = dlg.Widget()->maximumSize();
        dlg.EndDialog(IDOK);
        return true;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_EQ(bool(flags & Qt::WindowSystemMenuHint), GetParam().systemMenu);
    EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), GetParam().systemMenu);
    EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), GetParam().minimize);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are how a Qt window is pinned to one size.
    EXPECT_EQ(minimum, maximum) << "the window cannot be resized";
}

INSTANTIATE_TEST_SUITE_P(
    Styles, DialogFrame,
    ::testing::Values(
        FrameCase{"CaptionOnly", WS_POPUP | WS_CAPTION | DS_MODALFRAME, false, false},
        FrameCase{"SystemMenu", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, true, false},
        FrameCase{"SystemMenuAndMinimize",
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dialog, ControlsArePlacedInDialogUnitsOfTheFont) {
    FormDlg dlg;
    modal::RunModal(dlg, [&] {
        // 8-point sans serif at 96 dpi: base units of about 6 x 13 pixels, as on Windows.
        RECT base{0, 0, 4, 8};
        // Dialog units are a quarter of the base width and an eighth of the base height, so a 4 by
        // 8 rectangle maps to the base units themselves. The ranges leave one pixel either way for
        // differences between fonts.
        dlg.MapDialogRect(&base);
        EXPECT_GE(base.right, 5);
        EXPECT_LE(base.right, 7);
        EXPECT_GE(base.bottom, 12);
        EXPECT_LE(base.bottom, 14);
        // The OK button's template entry, 90, 80, 50, 14, written as edges: 90 + 50 = 140 and 80 +
        // 14 = 94. Edges are mapped and then subtracted, so the expected size includes the same
        // rounding as the position.
        RECT ok{90, 80, 140, 94};
        dlg.MapDialogRect(&ok);
        EXPECT_EQ(modal::Control(dlg, IDOK)->geometry(),
                  QRect(ok.left, ok.top, ok.right - ok.left, ok.bottom - ok.top));
        RECT client{0, 0, 200, 100};
        dlg.MapDialogRect(&client);
        EXPECT_EQ(dlg.Widget()->size(), QSize(client.right, client.bottom))
            << "the client area is the template's size";
        dlg.EndDialog(0);
    });
}

TEST(Dialog, FocusStartsOnTheFirstTabStopAndTabFollowsTheTemplate) {
    FormDlg dlg;
    std::vector<int> forward, backward;
    modal::RunModal(dlg, [&] {
        // The first entry is the focus before any key. Five Tabs then visit kApply, kOther, OK and
        // Cancel and wrap round to kName, passing over the static text and the three controls that
        // cannot take part.
        forward.push_back(FocusId());
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward.push_back(FocusId());
        }
        for (int i = 0; i < 2; ++i) {
            // Qt reports Shift+Tab as its own key, Key_Backtab with the Shift modifier. From kName
            // the first step back wraps to Cancel and the second reaches OK.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(FocusId());
        }
        dlg.EndDialog(0);
    });
    EXPECT_EQ(forward, (std::vector<int>{kName, kApply, kOther, IDOK, IDCANCEL, kName}));
    EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, IDOK}));
}

// One key pressed in one control: the handlers it must reach and the modal result. withDefault
// chooses between kForm and the copy whose OK button is not a default button.
struct KeyCase {
    const char* name;
    bool withDefault;
    int focus;
    Qt::Key key;
    std::vector<std::string> events;
    INT_PTR result;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, EnterAndEscapeAreRoutedAsTheDialogManagerDoes) {
    const KeyCase& c = GetParam();
    // Built for every case, even when kForm is used, because the dialog takes a pointer and the
    // template must live as long as the dialog does.
    const DialogTemplate noDefault = FormWithoutDefault();
    FormDlg dlg(c.withDefault ? &kForm : &noDefault);
    const INT_PTR result = modal::RunModal(dlg, [&] {
        // The focus is moved first, since the same key means different things by place: Enter in a
        // field goes to OK, but on Apply it presses Apply.
        dlg.GotoDlgCtrl(dlg.GetDlgItem(c.focus));
        QTest::keyClick(QApplication::focusWidget(), c.key);
        // OnApply records its event without ending the dialog, so the step has to end it. The code
        // -5 matches neither IDOK nor IDCANCEL, which shows that no other handler closed the
        // window.
        if (dlg.events == std::vector<std::string>{"apply"})
            dlg.EndDialog(-5);
    });
    EXPECT_EQ(dlg.events, c.events);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(
        KeyCase{"EnterInFieldPressesDefault", true, kName, Qt::Key_Return, {"ok"}, IDOK},
        KeyCase{"EnterWithoutDefaultIsOk", false, kName, Qt::Key_Return, {"ok"}, IDOK},
        KeyCase{"EnterOnButtonPressesIt", true, kApply, Qt::Key_Return, {"apply"}, -5},
        KeyCase{"KeypadEnter", true, kOther, Qt::Key_Enter, {"ok"}, IDOK},
        KeyCase{"EscapeCancels", true, kName, Qt::Key_Escape, {"cancel"}, IDCANCEL},
        KeyCase{"EscapeOnButtonCancels", true, kApply, Qt::Key_Escape, {"cancel"}, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dialog, DefaultButtonFollowsTheFocus) {
    FormDlg dlg;
    std::vector<bool> okIsDefault;
    modal::RunModal(dlg, [&] {
        // Asks the button itself: its reply to WM_GETDLGCODE carries the DLGC_DEFPUSHBUTTON bit
        // while it is the default.
        auto isDefault = [&](int id) {
            return (dlg.GetDlgItem(id)->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON) != 0;
        };
        okIsDefault.push_back(isDefault(IDOK));
        // Another push button takes the default over while it has the focus. When the focus moves
        // on to a text field the default returns to OK, hence true, false, true.
        dlg.GotoDlgCtrl(dlg.GetDlgItem(kApply));
        okIsDefault.push_back(isDefault(IDOK));
        EXPECT_TRUE(isDefault(kApply));
        dlg.GotoDlgCtrl(dlg.GetDlgItem(kOther));
        okIsDefault.push_back(isDefault(IDOK));
        EXPECT_FALSE(isDefault(kApply));
        dlg.EndDialog(0);
    });
    EXPECT_EQ(okIsDefault, (std::vector<bool>{true, false, true}));
}

TEST(Dialog, PreTranslateMessageChangesAndSwallowsCharacters) {
    FormDlg dlg;
    QString typed;
    // Letters become upper case, '-' never reaches the field, all else passes.
    dlg.filter = [&](MSG* msg) {
        // Other messages and other controls pass unchanged. The focus test matters because the
        // filter sees the messages of the whole dialog.
        if (msg->message != WM_CHAR || CWnd::GetFocus() != dlg.GetDlgItem(kName))
            return false;
        if (msg->wParam == '-')
            return true;
        // Changing wParam in place is enough, as the same message goes on to the field. 'a' - 'A'
        // is 32, so 'a' (97) becomes 'A' (65).
        if (msg->wParam >= 'a' && msg->wParam <= 'z')
            msg->wParam -= 'a' - 'A';
        return false;
    };
    modal::RunModal(dlg, [&] {
        QWidget* name = modal::Control(dlg, kName);
        // Typing "ab-c1" leaves "ABC1" in the field. Backspace passes the filter unchanged and
        // removes the last character, giving "ABC".
        QTest::keyClicks(name, "ab-c1");
        QTest::keyClick(name, Qt::Key_Backspace);
        typed = qobject_cast<QLineEdit*>(name)->text();
        dlg.EndDialog(0);
    });
    EXPECT_EQ(typed, QString("ABC"));
}

// An edit field that refuses digits in its own character handler.
class NoDigitsEdit : public CEdit {
protected:
    // A digit is dropped simply by not calling the base class, which is what would insert it.
    void OnChar(UINT ch, UINT repeat, UINT flags) override {
        if (ch < '0' || ch > '9')
            CEdit::OnChar(ch, repeat, flags);
    }
};

TEST(Dialog, CharacterHandlerOfAControlSeesTypedCharacters) {
    FormDlg dlg;
    NoDigitsEdit edit;
    QString typed;
    dlg.init = [&] {
        // The control exists only once the base set-up has run, so this is the earliest point at
        // which the object can take it over.
        edit.SubclassDlgItem(kName, &dlg);
        return true;
    };
    modal::RunModal(dlg, [&] {
        QTest::keyClicks(modal::Control(dlg, kName), "a1b2");
        // The typed text is "ab" by now. Left moves the caret between the two letters and "c"
        // lands there, giving "acb", so keys that bring no character must still work under the
        // handler.
        QTest::keyClick(modal::Control(dlg, kName), Qt::Key_Left);
        QTest::keyClicks(modal::Control(dlg, kName), "c");
        typed = qobject_cast<QLineEdit*>(modal::Control(dlg, kName))->text();
        dlg.EndDialog(0);
    });
    EXPECT_EQ(typed, QString("acb"));
}

TEST(Dialog, LimitTextHoldsForTypingAndPasting) {
    FormDlg dlg;
    QString typed, pasted;
    modal::RunModal(dlg, [&] {
        // The limit is set by message here and by method for the other field, so both routes are
        // covered. Twelve characters are typed and the last two must be refused.
        dlg.GetDlgItem(kName)->SendMessage(EM_LIMITTEXT, 10);
        QWidget* name = modal::Control(dlg, kName);
        QTest::keyClicks(name, "0123456789AB");
        typed = qobject_cast<QLineEdit*>(name)->text();
        auto* other = static_cast<CEdit*>(dlg.GetDlgItem(kOther));
        other->SetLimitText(4);
        // The clipboard text has 8 characters and the limit is 4. A paste that is too long is cut
        // to its first 4, "0X10", and not refused as a whole.
        QApplication::clipboard()->setText("0X10FFFF");
        other->Paste();
        pasted = qobject_cast<QLineEdit*>(other->Widget())->text();
        dlg.EndDialog(0);
    });
    EXPECT_EQ(typed, QString("0123456789"));
    EXPECT_EQ(pasted, QString("0X10"));
}

} // namespace
