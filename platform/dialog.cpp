/*
 * Builds a modal dialog from a template and runs it until it has a result. DoModal picks the
 * template and the owner, disables the owner, lets CreateFromTemplate make the window and its
 * controls, sends WM_INITDIALOG and then waits in a nested event loop. EndDialog only records the
 * result and stops that loop; m_ended covers the case where it is called before the loop exists.
 * DialogHost is the widget behind the dialog and keeps track of the default button. The close box
 * reaches CDialog::OnCommand as the same WM_COMMAND that a Cancel button sends.
 */
#include "dialog.h"

#include "accessibility.h"
#include "app.h"
#include "control_hosts.h"
#include "dialog_host.h"
#include "gdi_objects.h"
#include "owner_focus.h"
#include "resources.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

using platform::DialogHost;
using platform::WindowHost;

namespace platform {

DialogHost::DialogHost(QWidget* owner, Qt::WindowFlags flags) : Host<QWidget>(owner, flags) {
    // The dialog's own surface takes no focus by click or Tab, so the focus stays with the
    // controls.
    setFocusPolicy(Qt::NoFocus);
}

// Searches direct children only and passes over those that are windows themselves, such as a
// dialog owned by this one. The first match in child order wins; null when there is none.
WindowHost* DialogHost::Child(int childId) const {
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        WindowHost* host = widget && !widget->isWindow() ? WindowHost::Of(widget) : nullptr;
        if (host && host->id == childId)
            return host;
    }
    return nullptr;
}

void DialogHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CDC dc;
    PaintTarget::OnPainter(dc, &painter, font());
    FillBackground(*this, WM_CTLCOLORDLG, dc, painter);
}

LRESULT DialogHost::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: {
        // As the Cancel command; a disabled Cancel button refuses it.
        WindowHost* cancel = Child(IDCANCEL);
        // WA_ForceDisabled is set only on a widget disabled explicitly, so a Cancel button that is
        // inactive merely because its dialog is disabled does not refuse the close.
        if (cancel && cancel->widget->testAttribute(Qt::WA_ForceDisabled)) {
            QApplication::beep();
            return 0;
        }
        // Without a Cancel control the command is still sent, with a zero lParam, so such a dialog
        // can be closed too.
        Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
             cancel ? reinterpret_cast<LPARAM>(cancel->Handle()) : 0);
        return 0;
    }
    case DM_GETDEFID:
        return defId ? LRESULT(MAKEWPARAM(UINT(defId), DC_HASDEFID)) : 0;
    case DM_SETDEFID: {
        WindowHost* old = Child(defId);
        defId = int(wParam);
        WindowHost* now = Child(defId);
        // The old button is changed only if it has the default look at this moment, as the focus
        // may have given that look to another button. Setting the same id again leaves old equal
        // to now and demotes nothing.
        if (old && old != now && (old->Send(WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            old->Send(BM_SETSTYLE, BS_PUSHBUTTON, 1);
        if (now && (now->Send(WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            now->Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
        return 1;
    }
    case WM_ICONERASEBKGND:
        if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam)))
            dc->FillSolidRect(0, 0, width(), height(), GetSysColor(COLOR_BTNFACE));
        return 1;
    default:
        return WindowHost::DefaultMessage(message, wParam, lParam);
    }
}

// The default button follows the focus: a push button that takes the focus becomes the default,
// and when the focus leaves the push buttons the dialog's own default button is default again.
// Every other push button is then an ordinary one.
void DialogHost::ChildFocused(WindowHost* child) {
    auto pushButton = [](WindowHost* host) {
        return host &&
               (host->Send(WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
    };
    // With OK as defId, focus on another push button makes that one wanted and OK loses the
    // default look; focus on an edit field then makes OK wanted again.
    WindowHost* wanted = pushButton(child) ? child : Child(defId);
    if (!pushButton(wanted))
        wanted = nullptr;
    // The look is taken from the other buttons before it is given to the wanted one, so two
    // buttons never get it at once. With nothing wanted, this loop alone clears it.
    for (QObject* object : children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        WindowHost* host = widget && !widget->isWindow() ? WindowHost::Of(widget) : nullptr;
        if (host && host != wanted && (host->Send(WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            host->Send(BM_SETSTYLE, BS_PUSHBUTTON, 1);
    }
    if (wanted && (wanted->Send(WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        wanted->Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
}

} // namespace platform

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    // Data exchange runs on every UpdateData, in both directions, so a control bound by an earlier
    // pass must be left alone here.
    if (control.m_hWnd)
        return;
    CWnd* item = exchange->m_pDlgWnd->GetDlgItem(id);
    if (item)
        control.SubclassWindow(item->m_hWnd);
}

CDialog::CDialog(int templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}

// Keeps the pointer, not a copy: the template must stay alive until DoModal has built the window.
CDialog::CDialog(const DialogTemplate* dialogTemplate, CWnd* parent)
    : m_pParentWnd(parent), m_template(dialogTemplate) {}

CDialog::~CDialog() = default;

// A given parent is used even if hidden, and resolves to its top-level window when it is a
// control. The active and main windows serve only while visible, and the dialog never owns itself
// through the main window.
QWidget* CDialog::FindOwner() const {
    if (m_pParentWnd && m_pParentWnd->Widget())
        return m_pParentWnd->Widget()->window();
    QWidget* active = QApplication::activeWindow();
    if (active && WindowHost::Of(active) && active->isVisible())
        return active;
    CWnd* main = AfxGetMainWnd();
    if (main && main != this && main->Widget() && main->Widget()->isVisible())
        return main->Widget()->window();
    return nullptr;
}

bool CDialog::CreateFromTemplate(const DialogTemplate& t, QWidget* owner) {
    // CustomizeWindowHint drops Qt's default title bar parts, so the window gets just those the
    // style bits below ask for.
    Qt::WindowFlags flags = (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    // WS_CAPTION is made of more than one bit, one of them shared with WS_BORDER, so all of them
    // must be present.
    if ((t.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (t.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    platform::InstallAccessibility();
    auto* host = new DialogHost(owner, flags);
    if (owner)
        host->setWindowModality(Qt::WindowModal);
    host->winStyle = t.style;
    host->winExStyle = t.exStyle;
    const QFont font = platform::DialogFont(t.fontFace, t.pointSize);
    host->setFont(font);
    host->units = platform::DialogBaseUnits(font);
    host->setWindowTitle(QString::fromUtf8(t.caption ? t.caption : ""));
    // The units come from the font, so the font has to be chosen first. With base units 6 by 13, a
    // template of 200 by 100 gives 300 by 163 pixels (162.5 rounded up).
    const CRect client = platform::MapDialogRect(host->units, 0, 0, t.cx, t.cy);
    host->setFixedSize(client.Width(), client.Height());
    AttachCreated(host);

    // A WM_CREATE handler may destroy the window; the guard then turns null and host is not
    // touched again.
    QPointer<QWidget> guard(host);
    CREATESTRUCT create;
    create.hwndParent = owner ? reinterpret_cast<HWND>(owner) : nullptr;
    create.cx = client.Width();
    create.cy = client.Height();
    create.style = t.style;
    create.lpszName = t.caption;
    create.dwExStyle = t.exStyle;
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1 || !guard) {
        DestroyWindow();
        return false;
    }
    // The controls in template order, which is also their tab order.
    std::vector<QWidget*> controls;
    for (const DialogItem& item : t.items) {
        QWidget* control = nullptr;
        switch (item.kind) {
        case ControlKind::Button:
            control = platform::CreateButtonWindow(host, item);
            break;
        case ControlKind::Edit:
            control = platform::CreateEditWindow(host, item);
            break;
        case ControlKind::Static:
            control = platform::CreateStaticWindow(host, item);
            break;
        }
        const CRect place = platform::MapDialogRect(host->units, item.x, item.y, item.cx, item.cy);
        control->setGeometry(place.left, place.top, place.Width(), place.Height());
        control->setFont(font);
        platform::FitStaticIcon(control);
        if (!(item.style & WS_VISIBLE))
            control->hide();
        if (item.style & WS_DISABLED)
            control->setEnabled(false);
        // The first default push button in template order sets defId; later ones do not replace
        // it. The button type is a value within a bit field, so the whole field is compared.
        if (!host->defId && item.kind == ControlKind::Button &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            host->defId = item.id;
        controls.push_back(control);
    }
    // Each item adds exactly one entry, so controls[i] belongs to t.items[i].
    platform::NameControls(t, controls);
    return true;
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* t = m_template ? m_template : FindDialogTemplate(m_templateId);
    // An unknown template, or a dialog that already has a window, gives -1 before the owner is
    // touched.
    if (!t || m_hWnd)
        return -1;
    QWidget* owner = FindOwner();
    // The owner may be deleted while the loop runs; the guard keeps it from being enabled
    // afterwards.
    QPointer<QWidget> ownerGuard(owner);
    CWnd* ownerWnd = owner ? CWnd::FromHandle(reinterpret_cast<HWND>(owner)) : nullptr;
    // The owner's focus window leaves any mode it is in (capture, hover), then the owner is
    // disabled while the dialog runs.
    if (owner && owner->focusWidget()) {
        if (WindowHost* focus = WindowHost::Of(owner->focusWidget()))
            focus->Send(WM_CANCELMODE, 0, 0);
    }
    // Made before the owner is disabled, since disabling takes the focus away from its widgets,
    // and destroyed on return, after the owner is enabled again.
    const platform::OwnerFocus ownerFocus(owner);
    bool enableOwner = false;
    // Only an owner that this call disabled is enabled again; one that was disabled before stays
    // so.
    if (ownerWnd && ownerWnd->IsWindowEnabled()) {
        ownerWnd->EnableWindow(false);
        enableOwner = true;
    }

    // Reset before the window is created, because handlers of WM_CREATE and WM_INITDIALOG may
    // already call EndDialog, and the object may be run more than once.
    m_ended = false;
    m_result = -1;
    INT_PTR result = -1;
    if (CreateFromTemplate(*t, owner)) {
        SendMessage(WM_INITDIALOG);
        // Fetched after WM_INITDIALOG, whose handler may have destroyed the window.
        WindowHost* host = Host();
        if (!m_ended && host) {
            if (!host->placed)
                CenterWindow();
            host->widget->show();
            host->widget->activateWindow();
            QEventLoop loop;
            m_loop = &loop;
            // Showing and activating can run handlers that end the dialog. An exit requested
            // before exec is forgotten by QEventLoop, so the flag has to be tested again here.
            if (!m_ended)
                loop.exec(QEventLoop::DialogExec);
            m_loop = nullptr;
        }
        // Still -1 if the window was destroyed without EndDialog.
        result = m_result;
        if (WindowHost* shown = Host())
            shown->widget->hide();
    }
    if (enableOwner && ownerGuard && ownerWnd)
        ownerWnd->EnableWindow(true);
    DestroyWindow();
    return result;
}

// The window stays up until DoModal leaves its loop; if this is called again before then, the
// later result counts.
void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop)
        m_loop->exit(0);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // OnInitDialog returns false when it has placed the focus itself, and then the focus is
        // left where it is.
        if (OnInitDialog() && !m_ended) {
            if (CWnd* first = GetNextDlgTabItem(nullptr))
                GotoDlgCtrl(first);
        }
        return 0;
    // A window destroyed from elsewhere must also stop the loop, or DoModal would go on waiting
    // for a dialog that no longer exists.
    case WM_DESTROY:
        if (m_loop)
            m_loop->exit(0);
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return true;
}

bool CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base class goes first: a command it handles, IDOK included, never gets to OnOK or
    // OnCancel.
    if (CWnd::OnCommand(wParam, lParam))
        return true;
    if (HIWORD(wParam) != BN_CLICKED)
        return false;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
        OnCancel();
        return true;
    default:
        return false;
    }
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (!control)
        return;
    control->SetFocus();
    // 0 to -1 selects the whole text, so typing after a Tab replaces it. Controls that do not
    // report DLGC_HASSETSEL just get the focus.
    if (control->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL)
        control->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::MapDialogRect(RECT* rect) const {
    // Before the window exists there are no base units, and the rectangle is left as it was.
    auto* host = dynamic_cast<DialogHost*>(Host());
    if (!host)
        return;
    *rect = platform::MapDialogRect(host->units, rect->left, rect->top, rect->right - rect->left,
                                    rect->bottom - rect->top);
}

bool CDialog::PreTranslateMessage(MSG* msg) {
    return platform::DialogKeys(this, msg);
}
