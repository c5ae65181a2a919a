// Drives a dialog from a test while it runs modally: the steps run from the dialog's own event
// loop once its window is active.
#pragma once

#include "dialog.h"

#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

inline INT_PTR RunModal(CDialog& dialog, const std::function<void()>& steps) {
    QObject scope;
    QTimer::singleShot(0, &scope, [&dialog, &steps] {
        if (!dialog.Widget())
            return;
        if (!QTest::qWaitForWindowActive(dialog.Widget()))
            ADD_FAILURE() << "the dialog's window did not become active";
        steps();
    });
    return dialog.DoModal();
}

// The widget of a control of the dialog.
inline QWidget* Control(CDialog& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item ? item->Widget() : nullptr;
}
