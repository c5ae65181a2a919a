/*
 * Builds a popup from the items of a window's system menu, runs it at a screen position and sends
 * the chosen id to the window as WM_SYSCOMMAND. Nothing is shown for a window without a system
 * menu.
 */
#include "menu.h"
#include "window_host.h"

#include <QMenu>
#include <QPointer>

namespace platform {

void ShowWindowMenu(WindowHost* host) {
    ShowWindowMenu(host, host->widget->mapToGlobal(QPoint(0, 0)));
}

void ShowWindowMenu(WindowHost* host, QPoint globalPos) {
    const CMenu* menu = host->systemMenu.get();
    if (!menu)
        return;
    const bool minimized = host->widget->isMinimized();
    QMenu popup(host->widget);
    for (const CMenu::Item& item : menu->Items()) {
        if (item.flags & MF_SEPARATOR) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(QString::fromUtf8(item.text));
        bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        // These two also depend on the window's state: a minimized window can be restored but not
        // minimized again.
        if (item.id == SC_RESTORE)
            enabled = enabled && minimized;
        else if (item.id == SC_MINIMIZE)
            enabled = enabled && !minimized;
        action->setEnabled(enabled);
        action->setData(QVariant::fromValue<qulonglong>(item.id));
    }
    QPointer<QWidget> guard(host->widget);
    QAction* chosen = popup.exec(globalPos);
    if (chosen && guard)
        host->Send(WM_SYSCOMMAND, WPARAM(chosen->data().toULongLong()), 0);
}

} // namespace platform
