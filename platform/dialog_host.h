// Inside the platform: the top-level widget of a dialog and its dialog manager.
#pragma once

#include "window_host.h"

#include "dialog_font.h"

namespace platform {

class DialogHost final : public Host<QWidget> {
public:
    DialogHost(QWidget* owner, Qt::WindowFlags flags);

    void ChildFocused(WindowHost* child) override;
    WindowHost* Child(int id) const;
    // A window with a taskbar button of its own (the main window) is a frame, the others are
    // dialogs.
    QAccessible::Role AccessibleRole() const override {
        return (winExStyle & WS_EX_APPWINDOW) ? QAccessible::Window : QAccessible::Dialog;
    }

    int defId = 0; // the dialog's default button (DM_GETDEFID)
    BaseUnits units{};

protected:
    void paintEvent(QPaintEvent* event) override;
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// IsDialogMessage: the keyboard interface of a dialog.
bool DialogKeys(CDialog* dialog, MSG* msg);

} // namespace platform
