// Drives a dialog from a test while it runs modally: the steps run from the dialog's own event
// loop once its window is active, and must end the dialog; one still running long after the steps
// (a hang) fails the test and is ended with -999.
#pragma once

#include "dialog.h"
#include "waits.h"

#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

inline INT_PTR RunModal(CDialog& dialog, const std::function<void()>& steps) {
    QObject scope;
    QTimer::singleShot(0, &scope, [&dialog, &steps, &scope] {
        if (!dialog.Widget())
            return;
        if (!QTest::qWaitForWindowActive(dialog.Widget(), kHangMs))
            ADD_FAILURE() << "the dialog's window did not become active";
        steps();
        QTimer::singleShot(kHangMs, &scope, [&dialog] {
            ADD_FAILURE() << "the dialog did not end";
            dialog.EndDialog(-999);
        });
    });
    return dialog.DoModal();
}

// The widget of a control of the dialog.
inline QWidget* Control(CDialog& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item ? item->Widget() : nullptr;
}
