#include "owner_focus.h"

#include <QApplication>

namespace platform {

OwnerFocus::OwnerFocus(QWidget* owner) : owner_(owner ? owner->window() : nullptr) {
    if (owner_)
        focus_ = owner_->focusWidget();
}

OwnerFocus::~OwnerFocus() {
    // Another modal window that still runs over the owner keeps the focus.
    QWidget* modal = QApplication::activeModalWidget();
    if (!owner_ || !owner_->isVisible() || (modal && modal != owner_))
        return;
    // The window manager activates the window in its own time; Qt is told at once, so that the
    // next key already finds the focused control.
    owner_->activateWindow();
    if (QApplication::activeWindow() != owner_)
        QApplication::setActiveWindow(owner_);
    if (focus_ && focus_->window() == owner_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace platform
