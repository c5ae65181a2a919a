// Inside the platform: a modal window the platform shows (a dialog, a file dialog, a message box)
// hands the keyboard focus back to its owner when it closes, however it closed, to the control
// that had it. Qt may leave no window active when a modal window closes while one of its popups
// (a completion list) is open; keys then reach no control until the user switches windows.
#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class OwnerFocus {
public:
    // Notes the owner's focused control; the owner may be nullptr.
    explicit OwnerFocus(QWidget* owner);
    // Activates the owner again, if it is still shown, and gives the control its focus back.
    ~OwnerFocus();
    OwnerFocus(const OwnerFocus&) = delete;
    OwnerFocus& operator=(const OwnerFocus&) = delete;

private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> focus_;
};

} // namespace platform
