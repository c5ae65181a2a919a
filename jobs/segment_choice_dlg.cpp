/*
 * Asks a two-button question and turns the OK and Cancel commands into the dialog results 0 and 1,
 * the same values JobState::allInOne holds.
 */
#include "segment_choice_dlg.h"

#include "resource.h"

CSegmentChoiceDlg::CSegmentChoiceDlg() : CDialog(IDD_SEGMENT_CHOICE) {}

void CSegmentChoiceDlg::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDOK, m_multiple);
    DDX_Control(exchange, IDCANCEL, m_allInOne);
}

bool CSegmentChoiceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_multiple.EnableRaisedBorder(true);
    m_allInOne.EnableRaisedBorder(true);
    return true;
}

void CSegmentChoiceDlg::OnOK() {
    EndDialog(0);
}

// No result means giving up: Cancel is an answer too.
void CSegmentChoiceDlg::OnCancel() {
    EndDialog(1);
}
