// After a file dialog or a message box, however it ended, the owner is the active window again
// with the focus on the control that had it, even when Qt was left with no active window (as a
// completion list closing with its dialog can leave it).
#include "file_dialog.h"
#include "message_box.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app.h"
#include "dialog.h"
#include "modal_driver.h"

namespace {

constexpr int kFirst = 10, kSecond = 11;
constexpr uint32_t kField = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;

const DialogTemplate kMain{1,
                           "Main",
                           WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                           0,
                           120,
                           60,
                           "MS Sans Serif",
                           8,
                           {{ControlKind::Edit, kFirst, "", kField, 5, 5, 100, 12},
                            {ControlKind::Edit, kSecond, "", kField, 5, 20, 100, 12}}};

// Ends the next modal window of type W with `end`, and leaves Qt without an active window.
template <class W> void EndAndLoseActivation(QObject* scope, std::function<void(W*)> end) {
    modal::WhenModal<W>(scope, [end](W* window) {
        end(window);
        QApplication::setActiveWindow(nullptr);
    });
}

} // namespace

TEST(OwnerFocus, ReturnsAfterFileDialogsAndMessageBoxes) {
    CWinApp app("Morvane");
    CDialog main(&kMain);
    app.m_pMainWnd = &main;
    std::vector<std::pair<std::string, int>> after; // active window, focused control
    auto note = [&] { after.emplace_back(modal::ActiveCaption(), modal::FocusId()); };
    modal::RunModal(main, [&] {
        main.GetDlgItem(kSecond)->SetFocus();
        for (const bool open : {true, false}) {
            for (const int result : {QDialog::Accepted, QDialog::Rejected}) {
                QObject scope;
                EndAndLoseActivation<QFileDialog>(
                    &scope, [result](QFileDialog* fd) { static_cast<QDialog*>(fd)->done(result); });
                CFileDialog dialog(open, "hex", nullptr, OFN_HIDEREADONLY,
                                   "Intel HEX Files (*.hex)|*.hex||");
                dialog.DoModal();
                note();
            }
        }
        for (const bool yes : {true, false}) {
            QObject scope;
            EndAndLoseActivation<QMessageBox>(&scope, [yes](QMessageBox* box) {
                QTest::keyClick(box, yes ? Qt::Key_Return : Qt::Key_Escape);
            });
            AfxMessageBox("Overwrite?", MB_YESNO);
            note();
        }
        main.EndDialog(0);
    });
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(after, (std::vector<std::pair<std::string, int>>(6, {"Main", kSecond})));
}
