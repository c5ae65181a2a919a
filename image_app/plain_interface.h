// Qt may make a plain widget's accessible interface of a widget while QWidget's constructor runs,
// before the widget is of its own class, and keeps it. A widget with an interface of its own
// drops that one at the end of its constructor, so that the next question gets `Ours`.
#pragma once

#include <QAccessible>
#include <QWidget>

template <class Ours> void DropPlainInterface(QWidget* widget) {
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<Ours*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
