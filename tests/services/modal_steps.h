// Drives a modal window of Qt's from a test: the action runs from the window's own event loop
// once a visible modal widget of the wanted type is up. The watch ends with the scope object.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class W> void WhenModal(QObject* scope, std::function<void(W*)> action) {
    auto* timer = new QTimer(scope);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* widget = qobject_cast<W*>(QApplication::activeModalWidget());
        if (widget == nullptr || !widget->isVisible())
            return;
        timer->stop();
        action(widget);
    });
    timer->start(10);
}
