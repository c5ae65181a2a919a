// The HEX info window (dialog 138): the base address and total length of an Intel HEX file. The
// two value lines are hidden until the report replaces the status line that lies across them.
#pragma once

#include "job_dlg.h"

class CHexInfoDlg : public CJobDlg {
public:
    CHexInfoDlg();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    ResultCode PrepareJob() override;
    void ShowSuccess() override;

private:
    CStatic m_totalLength;
    CStatic m_baseAddress;
};
