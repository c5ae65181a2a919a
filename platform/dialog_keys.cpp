/*
 * Turns navigation keys pressed in a dialog into focus moves or click commands. DialogKeys first
 * asks the focused control through WM_GETDLGCODE which keys it wants for itself; true means the
 * key is used up, false that it is left to normal handling.
 */
#include "dialog.h"
#include "dialog_host.h"

#include <QApplication>

namespace platform {

namespace {

// Sends the dialog a click command of a control, as a button of the dialog would.
void Command(CDialog* dialog, int id) {
    CWnd* control = dialog->GetDlgItem(id);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(UINT(id), BN_CLICKED),
                        control ? reinterpret_cast<LPARAM>(control->m_hWnd) : 0);
}

void Enter(CDialog* dialog, CWnd* focus, LRESULT code) {
    // A focused default push button is pressed by its own id, even where the dialog's defId names
    // another.
    if (focus && (code & DLGC_DEFPUSHBUTTON)) {
        Command(dialog, focus->GetDlgCtrlID());
        return;
    }
    const LRESULT defId = dialog->GetDefID();
    if (HIWORD(WPARAM(defId)) != DC_HASDEFID) {
        Command(dialog, IDOK);
        return;
    }
    const int id = int(LOWORD(WPARAM(defId)));
    CWnd* button = dialog->GetDlgItem(id);
    // A disabled default button blocks Enter with a beep; there is no falling back to IDOK.
    if (button && !button->IsWindowEnabled()) {
        QApplication::beep();
        return;
    }
    Command(dialog, id);
}

} // namespace

bool DialogKeys(CDialog* dialog, MSG* msg) {
    if (msg->message != WM_KEYDOWN)
        return false;
    CWnd* focus = CWnd::FromHandle(msg->hwnd);
    // Focus on the dialog itself counts as none, so Tab begins without a starting control.
    if (focus == dialog)
        focus = nullptr;
    // Keys of a window that is not a direct child are left alone.
    if (focus && focus->GetParent() != dialog)
        return false;
    const LRESULT code =
        focus ? focus->SendMessage(WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
    if (code & DLGC_WANTALLKEYS)
        return false;
    switch (msg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return false;
        const bool back = GetKeyState(VK_SHIFT) & 0x8000;
        dialog->GotoDlgCtrl(dialog->GetNextDlgTabItem(focus, back));
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // An edit field asks for the arrows, which then move its caret.
        if ((code & DLGC_WANTARROWS) || !focus)
            return false;
        const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        if (CWnd* next = dialog->GetNextDlgGroupItem(focus, back))
            dialog->GotoDlgCtrl(next);
        return true;
    }
    case VK_RETURN:
        Enter(dialog, focus, code);
        return true;
    case VK_ESCAPE:
        Command(dialog, IDCANCEL);
        return true;
    default:
        return false;
    }
}

} // namespace platform
