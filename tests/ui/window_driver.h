// Drives modal windows from a test. Each step waits, from inside the running modal loops, until
// the window it is meant for is the active one, then acts on it; steps that open another modal
// window schedule the next step first.
#pragma once

#include "app.h"
#include "dialog.h"
#include "main_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Runs action once the active window is a window of the platform captioned title (not a message
// box), or, with messageBox set, once a message box is the active modal window.
inline void WhenActive(const QString& title, std::function<void(QWidget*)> action,
                       bool messageBox = false) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, title, action, messageBox] {
        QWidget* active = QApplication::activeWindow();
        if (!active || !active->isVisible() || active->windowTitle() != title)
            return;
        if ((qobject_cast<QMessageBox*>(active) != nullptr) != messageBox)
            return;
        timer->stop();
        timer->deleteLater();
        action(active);
    });
    timer->start(10);
}

// What one message box showed, and the button pressed to answer it.
struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Answers the next message box with the button and records what it showed.
inline void AnswerMessageBox(ShownBox* shown, QMessageBox::StandardButton answer) {
    WhenActive(
        "Morvane",
        [shown, answer](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            shown->caption = box->windowTitle();
            shown->text = box->text();
            shown->buttons = box->standardButtons();
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        },
        true);
}

// Runs the main window modally, as the application does, and performs steps once it is active;
// the steps end it.
inline INT_PTR RunMainWindow(CMainDlg& dlg, const std::function<void()>& steps) {
    CWinApp* app = AfxGetApp();
    app->m_pMainWnd = &dlg;
    WhenActive("Morvane", [&steps](QWidget*) { steps(); });
    const INT_PTR result = dlg.DoModal();
    app->m_pMainWnd = nullptr;
    return result;
}

inline QWidget* Control(CDialog& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item ? item->Widget() : nullptr;
}

inline int FocusId() {
    CWnd* focus = CWnd::GetFocus();
    return focus ? focus->GetDlgCtrlID() : 0;
}
