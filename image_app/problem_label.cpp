#include "problem_label.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// The problem line as screen readers see it: an alert, which they read out when it comes into
// sight (the AT-SPI bridge passes no Alert event on, but it does pass an object shown).
class ProblemAccessible : public QAccessibleWidget {
public:
    explicit ProblemAccessible(ProblemLabel* label)
        : QAccessibleWidget(label, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* label = qobject_cast<ProblemLabel*>(object);
    return className == QLatin1String("ProblemLabel") && label ? new ProblemAccessible(label)
                                                               : nullptr;
}

} // namespace

ProblemLabel::ProblemLabel(QWidget* parent) : QLabel(parent) {
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
    setAccessibleName(tr("Problem"));
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setStyleSheet(QStringLiteral("QLabel { color: #b00020; font-weight: bold; }"));
    hide();
}

void ProblemLabel::showProblem(const QString& text) {
    if (text == this->text())
        return; // the same problem again (as typing goes on) is said once
    setText(text);
    // Read out with what it says: a label's own text is not offered beside an accessible name.
    setAccessibleName(text.isEmpty() ? tr("Problem") : tr("Problem: %1").arg(text));
    // A new problem comes into sight anew, so that a screen reader reads the alert again.
    if (!isHidden())
        hide();
    if (!text.isEmpty()) {
        show();
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        emit announced(text);
    }
}
