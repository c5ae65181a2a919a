#include "accessibility.h"

#include "win_defs.h"
#include "window_host.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>

namespace platform {

namespace {

// A window of the layer that is no Qt widget of its own kind: its role comes from the window, its
// name from the window's text unless an accessible name was given.
class HostAccessible final : public QAccessibleWidget {
public:
    HostAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const WindowHost* host = WindowHost::Of(widget()))
                return QString::fromStdString(host->Text());
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* HostFactory(const QString&, QObject* object) {
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const WindowHost* host = WindowHost::Of(widget);
    const QAccessible::Role role = host ? host->AccessibleRole() : QAccessible::NoRole;
    return role == QAccessible::NoRole ? nullptr : new HostAccessible(widget, role);
}

bool IsStaticText(const DialogItem& item) {
    if (item.kind != ControlKind::Static)
        return false;
    const std::uint32_t type = item.style & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
}

} // namespace

void InstallAccessibility() {
    // Factories installed later are asked first, so this one comes after Qt's own.
    static const bool installed = (QAccessible::installFactory(HostFactory), true);
    (void)installed;
}

void NameControls(const DialogTemplate& t, const std::vector<QWidget*>& controls) {
    for (size_t i = 1; i < controls.size() && i < t.items.size(); ++i) {
        if (t.items[i].kind == ControlKind::Edit && IsStaticText(t.items[i - 1])) {
            if (auto* label = qobject_cast<QLabel*>(controls[i - 1]))
                label->setBuddy(controls[i]);
        }
    }
    for (const ControlName& name : t.names) {
        for (size_t i = 0; i < controls.size() && i < t.items.size(); ++i) {
            if (t.items[i].id != name.id)
                continue;
            const QString text = QString::fromUtf8(name.name);
            controls[i]->setAccessibleName(text);
            if (auto* button = qobject_cast<QAbstractButton*>(controls[i]);
                button && button->text().isEmpty())
                button->setToolTip(text);
        }
    }
}

} // namespace platform
