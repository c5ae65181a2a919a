/*
 * The data exchange binds m_ok to the OK button, and OnInitDialog then gives that button its
 * raised border.
 */
#include "about_dlg.h"

#include "resource.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

void CAboutDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDOK, m_ok);
}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_ok.EnableRaisedBorder(true);
    return true;
}
