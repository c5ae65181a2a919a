// Inside the platform: the widgets behind the controls of a dialog template.
#pragma once

#include "dialog_template.h"

class QWidget;

namespace platform {

// Each makes the control as a child of parent, with the item's id, style and text, handled by a
// CButton, CEdit or CStatic until a member object subclasses it.
QWidget* CreateButtonWindow(QWidget* parent, const DialogItem& item);
QWidget* CreateEditWindow(QWidget* parent, const DialogItem& item);
QWidget* CreateStaticWindow(QWidget* parent, const DialogItem& item);

} // namespace platform

namespace platform {
// An icon control takes the size of its icon once it is placed.
void FitStaticIcon(QWidget* control);
} // namespace platform
