#include "message_box.h"

#include <QMessageBox>

#include "app.h"
#include "wnd.h"

int AfxMessageBox(std::string_view text, UINT type) {
    const bool yesNo = (type & 0xFu) == MB_YESNO;
    CWinApp* app = AfxGetApp();
    CWnd* owner = AfxGetMainWnd();

    QMessageBox box(owner != nullptr ? owner->Widget() : nullptr);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(
        QString::fromUtf8(app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : ""));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}
