// The ELF info window (dialog 139): the number of program headers of an ELF/AXF file and the
// address and length of the first three, in file order.
#pragma once

#include "job_dlg.h"

class CElfInfoDlg : public CJobDlg {
public:
    CElfInfoDlg();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void ShowSuccess() override;

private:
    CStatic m_segmentNumber;
    CStatic m_segmentLines[3];
};
