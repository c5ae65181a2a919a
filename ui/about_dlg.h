// The About window (dialog 100): product, version, the maker's addresses and the rights notice.
#pragma once

#include "dialog.h"
#include "icon_button.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    bool OnInitDialog() override;

private:
    CIconButton m_ok;
};
