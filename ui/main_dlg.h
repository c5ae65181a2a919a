// The main window (dialog 102): five panels of source and destination fields with browse and
// command buttons, About and Close. It marks itself as the running instance when created.
#pragma once

#include "dialog.h"
#include "edit.h"
#include "icon_button.h"

#include <array>

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* parent = nullptr);
    ~CMainDlg() override;

    // Handlers of the buttons.
    void OnAbout();

    // The edits and buttons of the template, in the order they are bound.
    static constexpr std::array<int, 11> kFieldIds = {1000, 1001, 1002, 1003, 1004, 1012,
                                                      1013, 1014, 1015, 1033, 1034};
    static constexpr std::array<int, 20> kButtonIds = {2,    1005, 1006, 1007, 1008, 1009, 1010,
                                                       1016, 1017, 1018, 1019, 1020, 1021, 1022,
                                                       1023, 1024, 1025, 1035, 1036, 1037};

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    bool PreTranslateMessage(MSG* msg) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int OnCreate(CREATESTRUCT* create) override;
    void OnSysCommand(UINT id, LPARAM param) override;
    void OnPaint() override;
    HICON OnQueryDragIcon() override;
    bool OnClick(int id) override;

    CEdit& Field(int id);
    CIconButton& Button(int id);

private:
    HICON m_hIcon;
    std::array<CEdit, kFieldIds.size()> m_fields;
    std::array<CIconButton, kButtonIds.size()> m_buttons;
};
