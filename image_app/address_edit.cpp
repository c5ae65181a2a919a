/*
 * Makes a parentless line edit, at most as wide as its placeholder text plus 16 pixels.
 */
#include "address_edit.h"

#include <QLineEdit>

QLineEdit* NewAddressEdit(const QString& accessibleName) {
    auto* edit = new QLineEdit;
    edit->setAccessibleName(accessibleName);
    edit->setPlaceholderText(QStringLiteral("0x00000000"));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0x00000000")) + 16);
    return edit;
}
