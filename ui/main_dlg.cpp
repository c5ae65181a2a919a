#include "main_dlg.h"

#include "about_dlg.h"
#include "menu.h"
#include "panels.h"
#include "resource.h"
#include "resources.h"
#include "single_instance.h"
#include "x11_windows.h"

namespace {

// The base-address field takes hexadecimal digits in upper case and a lower-case x. Returns
// false for a printable character the field must not receive; control characters (Backspace,
// the clipboard keys) and codes above 0x7E pass unchanged.
bool FilterBaseAddressChar(WPARAM& ch) {
    if (ch < 0x20 || ch > 0x7E)
        return true;
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'))
        return true;
    if (ch >= 'a' && ch <= 'f') {
        ch -= 'a' - 'A';
        return true;
    }
    if (ch == 'x' || ch == 'X') {
        ch = 'x';
        return true;
    }
    return false;
}

} // namespace

CMainDlg::CMainDlg(CWnd* parent)
    : CDialog(IDD_MAIN, parent), m_hIcon(LoadIcon(AfxGetInstanceHandle(), IDI_APP)) {}

CMainDlg::~CMainDlg() {
    DestroyIcon(m_hIcon);
}

CEdit& CMainDlg::Field(int id) {
    return m_fields.at(id);
}

CIconButton& CMainDlg::Button(int id) {
    return m_buttons.at(id);
}

// The fields and buttons are those of the panel table, with About and Close.
void CMainDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    for (int id : PanelFieldIds())
        DDX_Control(exchange, id, m_fields[id]);
    for (int id : {IDC_ABOUT, IDCANCEL})
        DDX_Control(exchange, id, m_buttons[id]);
    for (int id : PanelButtonIds())
        DDX_Control(exchange, id, m_buttons[id]);
}

int CMainDlg::OnCreate(CREATESTRUCT* create) {
    if (CDialog::OnCreate(create) == -1)
        return -1;
    // Set before the controls exist, so that a second start finds this window from now on.
    SetProp(m_hWnd, g_instancePropName.c_str(), reinterpret_cast<HANDLE>(1));
    return 0;
}

bool CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    const char* aboutEntry = FindStringResource(IDS_ABOUTBOX);
    if (CMenu* menu = GetSystemMenu(false); menu && aboutEntry && *aboutEntry) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutEntry);
    }

    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    // Buttons with a text get a raised border, the browse buttons the folder icon.
    Button(IDC_ABOUT).EnableRaisedBorder(true);
    Button(IDCANCEL).EnableRaisedBorder(true);
    for (const Panel& panel : Panels()) {
        for (const RequestCommand& command : panel.commands)
            Button(command.button).EnableRaisedBorder(true);
        for (const BrowseCommand& browse : panel.browse)
            Button(browse.button).LoadIcons(IDI_BROWSE, 0);
    }

    Field(IDC_BASE_ADDR).SetLimitText(10);
    DragAcceptFiles(); // a file dropped on a path field goes there
    return true;
}

bool CMainDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_CHAR) {
        CWnd* focus = GetFocus();
        if (focus && focus->GetParent() == this && focus->GetDlgCtrlID() == IDC_BASE_ADDR &&
            !FilterBaseAddressChar(msg->wParam))
            return true;
    } else if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        return true; // Escape never closes the main window
    }
    return CDialog::PreTranslateMessage(msg);
}

// Enter in a field must not close the main window.
void CMainDlg::OnOK() {}

// Reached by Close, the close box, Alt+F4 and Close in the window menu.
void CMainDlg::OnCancel() {
    CDialog::OnCancel();
}

void CMainDlg::OnSysCommand(UINT id, LPARAM param) {
    if ((id & 0xFFF0u) == UINT(IDM_ABOUTBOX))
        OnAbout();
    else
        CDialog::OnSysCommand(id, param);
}

void CMainDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
    CRect client;
    GetClientRect(&client);
    const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HICON CMainDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CMainDlg::OnAbout() {
    CAboutDlg about;
    about.DoModal();
}

namespace {
const ClickHandler<CMainDlg> kClicks[] = {{IDC_ABOUT, &CMainDlg::OnAbout}};
} // namespace

bool CMainDlg::OnClick(int id) {
    for (const Panel& panel : Panels()) {
        for (const RequestCommand& command : panel.commands) {
            if (command.button == id) {
                RunRequest(command);
                return true;
            }
        }
        for (const BrowseCommand& browse : panel.browse) {
            if (browse.button == id) {
                Browse(browse);
                return true;
            }
        }
    }
    return RouteClick(this, kClicks, id);
}
