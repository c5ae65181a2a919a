#include "main_dlg.h"

#include "about_dlg.h"
#include "menu.h"
#include "resource.h"
#include "resources.h"
#include "single_instance.h"
#include "x11_windows.h"

#include <algorithm>

namespace {

constexpr int kTextButtonIds[] = {IDC_ABOUT,           IDCANCEL,
                                  IDC_HEX2BIN_CONVERT, IDC_BIN2HEX_CONVERT,
                                  IDC_ELF2HEX_CONVERT, IDC_ELF2BIN_CONVERT,
                                  IDC_ELF2BIN_ELFINFO, IDC_ELF2HEX_ELFINFO,
                                  IDC_HEXINFO,         IDC_SWAP};
constexpr int kBrowseButtonIds[] = {
    IDC_BROWSE_HEX2BIN_DST, IDC_BROWSE_BIN2HEX_DST, IDC_BROWSE_BIN2HEX_SRC, IDC_BROWSE_HEX2BIN_SRC,
    IDC_BROWSE_ELF2HEX_SRC, IDC_BROWSE_ELF2HEX_DST, IDC_BROWSE_ELF2BIN_SRC, IDC_BROWSE_ELF2BIN_DST,
    IDC_BROWSE_SWAP_SRC,    IDC_BROWSE_SWAP_DST};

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

template <std::size_t N> std::size_t IndexOf(const std::array<int, N>& ids, int id) {
    return std::size_t(std::find(ids.begin(), ids.end(), id) - ids.begin());
}

} // namespace

CMainDlg::CMainDlg(CWnd* parent)
    : CDialog(IDD_MAIN, parent), m_hIcon(LoadIcon(AfxGetInstanceHandle(), IDI_APP)) {}

CMainDlg::~CMainDlg() {
    DestroyIcon(m_hIcon);
}

CEdit& CMainDlg::Field(int id) {
    return m_fields.at(IndexOf(kFieldIds, id));
}

CIconButton& CMainDlg::Button(int id) {
    return m_buttons.at(IndexOf(kButtonIds, id));
}

void CMainDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    for (std::size_t i = 0; i < kFieldIds.size(); ++i)
        DDX_Control(exchange, kFieldIds[i], m_fields[i]);
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        DDX_Control(exchange, kButtonIds[i], m_buttons[i]);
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

    for (int id : kTextButtonIds)
        Button(id).EnableRaisedBorder(true);
    for (int id : kBrowseButtonIds)
        Button(id).LoadIcons(IDI_BROWSE, 0);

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
const ClickHandler<CMainDlg> kClicks[] = {
    {IDC_HEX2BIN_CONVERT, &CMainDlg::OnHex2BinConvert},
    {IDC_BIN2HEX_CONVERT, &CMainDlg::OnBin2HexConvert},
    {IDC_ELF2BIN_CONVERT, &CMainDlg::OnElf2BinConvert},
    {IDC_ELF2HEX_CONVERT, &CMainDlg::OnElf2HexConvert},
    {IDC_ELF2BIN_ELFINFO, &CMainDlg::OnElf2BinElfInfo},
    {IDC_ELF2HEX_ELFINFO, &CMainDlg::OnElf2HexElfInfo},
    {IDC_HEXINFO, &CMainDlg::OnHexInfo},
    {IDC_SWAP, &CMainDlg::OnSwap},
    {IDC_BROWSE_HEX2BIN_SRC, &CMainDlg::OnBrowseHex2BinSource},
    {IDC_BROWSE_HEX2BIN_DST, &CMainDlg::OnBrowseHex2BinDest},
    {IDC_BROWSE_BIN2HEX_SRC, &CMainDlg::OnBrowseBin2HexSource},
    {IDC_BROWSE_BIN2HEX_DST, &CMainDlg::OnBrowseBin2HexDest},
    {IDC_BROWSE_ELF2BIN_SRC, &CMainDlg::OnBrowseElf2BinSource},
    {IDC_BROWSE_ELF2BIN_DST, &CMainDlg::OnBrowseElf2BinDest},
    {IDC_BROWSE_ELF2HEX_SRC, &CMainDlg::OnBrowseElf2HexSource},
    {IDC_BROWSE_ELF2HEX_DST, &CMainDlg::OnBrowseElf2HexDest},
    {IDC_BROWSE_SWAP_SRC, &CMainDlg::OnBrowseSwapSource},
    {IDC_BROWSE_SWAP_DST, &CMainDlg::OnBrowseSwapDest},
    {IDC_ABOUT, &CMainDlg::OnAbout},
};
} // namespace

bool CMainDlg::OnClick(int id) {
    return RouteClick(this, kClicks, id);
}
