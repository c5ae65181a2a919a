/*
 * Implements the edit control as a QLineEdit that answers Windows edit messages. CreateEditWindow
 * sets it up from a template item; afterwards CEdit's calls and the dialog's focus handling reach
 * it as messages in DefaultMessage, and what it does not know goes on to WindowHost.
 */
#include "edit.h"

#include "control_hosts.h"
#include "window_host.h"

#include <QLineEdit>

#include <climits>

namespace platform {

namespace {

class EditHost final : public Host<QLineEdit> {
public:
    explicit EditHost(QWidget* parent) : Host<QLineEdit>(parent) { setMouseTracking(true); }

    std::string Text() const override { return text().toStdString(); }

protected:
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case EM_LIMITTEXT:
            // The limit holds for typing and pasting alike; 0 lifts it.
            setMaxLength(wParam == 0 || wParam > WPARAM(INT_MAX) ? INT_MAX : int(wParam));
            return 0;
        case EM_GETLIMITTEXT:
            return maxLength();
        case EM_SETSEL: {
            const int start = int(std::intptr_t(wParam));
            const int end = int(lParam);
            const int length = int(text().size());
            if (start < 0) {
                deselect();
            } else {
                // A negative end means the end of the text, and both ends are cut to its length.
                // With 5 characters, 2 and -1 select 3 from position 2; 4 and 1 give length -3, a
                // selection running backwards.
                const int stop = end < 0 ? length : std::min(end, length);
                setSelection(std::min(start, length), stop - std::min(start, length));
            }
            return 0;
        }
        case WM_SETTEXT:
            setText(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
            return 1;
        case WM_PASTE:
            paste();
            return 0;
        case WM_GETDLGCODE:
            // Claiming the arrows keeps the dialog from moving the focus with them; Tab and Enter
            // are not claimed and stay with the dialog.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        default:
            return WindowHost::DefaultMessage(message, wParam, lParam);
        }
    }
};

} // namespace

QWidget* CreateEditWindow(QWidget* parent, const DialogItem& item) {
    auto* edit = new EditHost(parent);
    edit->id = item.id;
    edit->winStyle = item.style;
    edit->setFrame(item.style & WS_BORDER);
    edit->setReadOnly(item.style & ES_READONLY);
    edit->setText(QString::fromUtf8(item.text ? item.text : ""));
    // Without WS_TABSTOP the field is skipped by Tab but can still be clicked into.
    edit->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    edit->SetFallback(std::make_unique<CEdit>());
    return edit;
}

} // namespace platform
