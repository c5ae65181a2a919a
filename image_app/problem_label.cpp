#include "problem_label.h"

#include <QAccessible>

ProblemLabel::ProblemLabel(QWidget* parent) : QLabel(parent) {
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
    setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        emit announced(text);
    }
}
