// The question asked for an ELF/AXF file with two or more program headers: one file per segment
// (Multiple, Enter: result 0) or one file for all the data (All In One, Escape: result 1).
#pragma once

#include "dialog.h"
#include "icon_button.h"

class CSegmentChoiceDlg : public CDialog {
public:
    CSegmentChoiceDlg();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    bool OnInitDialog() override;
    // Multiple: ends at once, without a data exchange.
    void OnOK() override;
    // All In One.
    void OnCancel() override;

private:
    CIconButton m_multiple;
    CIconButton m_allInOne;
};
