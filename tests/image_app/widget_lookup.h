// Finds a window's widgets as a screen reader does: by their accessible names.
#pragma once

#include <QWidget>

template <class Widget> Widget* Named(const QWidget& parent, const QString& name) {
    for (Widget* widget : parent.findChildren<Widget*>()) {
        if (widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}
