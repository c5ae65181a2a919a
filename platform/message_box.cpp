/*
 * Runs a modal Qt message box over the main window and turns the button that closed it into a
 * Windows-style id. The caption is taken from the application object or, failing that, from the
 * string resources.
 */
#include "message_box.h"

#include <QMessageBox>

#include "app.h"
#include "owner_focus.h"
#include "resources.h"
#include "wnd.h"

namespace {

const char* AppName() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pszAppName != nullptr)
        return app->m_pszAppName;
    const char* title = FindStringResource(AFX_IDS_APP_TITLE);
    return title != nullptr ? title : "";
}

} // namespace

int AfxMessageBox(std::string_view text, UINT type) {
    // The button set is a number in the low four bits, so flags above them do not disturb the
    // test: 0x24 still means Yes/No.
    const bool yesNo = (type & 0xFu) == MB_YESNO;
    CWnd* owner = AfxGetMainWnd();

    // Declared before the box and therefore destroyed after it: the focus goes back to the owner
    // once the box is gone.
    const platform::OwnerFocus ownerFocus(owner != nullptr ? owner->Widget() : nullptr);
    QMessageBox box(owner != nullptr ? owner->Widget() : nullptr);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromUtf8(AppName()));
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
