// Inside the platform: what assistive technology reads of the windows the layer draws itself.
// Windows are dialogs (an ownerless one a frame) named by their caption, static texts are labels
// with their text, group boxes are groupings named by their title, and each edit is labelled by
// the static text right before it in its template, as Qt's form layouts label their fields.
#pragma once

#include "dialog_template.h"

#include <vector>

class QWidget;

namespace platform {

// Makes the platform's own windows known to Qt's accessibility; once per process, after the
// application object exists.
void InstallAccessibility();

// Labels and names the controls of a dialog made from the template (controls in template order):
// an edit's label is the static text right before it; the template's names become accessible
// names, and the tooltip of a button without text.
void NameControls(const DialogTemplate& dialogTemplate, const std::vector<QWidget*>& controls);

} // namespace platform
