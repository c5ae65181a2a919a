// The main window (dialog 102): five panels of source and destination fields with browse and
// command buttons, About and Close. It marks itself as the running instance when created.
#pragma once

#include "dialog.h"
#include "edit.h"
#include "icon_button.h"

#include <map>

struct RequestCommand;
struct BrowseCommand;

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* parent = nullptr);
    ~CMainDlg() override;

    // The About button and the window menu's About entry. The command and browse buttons are
    // routed through the panel table (panels.h).
    void OnAbout();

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
    void OnDropFiles(CPoint point, const std::string& path) override;
    bool OnQueryDropFiles(CPoint point) override;

    CEdit& Field(int id);
    CIconButton& Button(int id);

private:
    void RunRequest(const RequestCommand& command);
    void Browse(const BrowseCommand& command);
    void Choose(const BrowseCommand& command, const std::string& path, const std::string& ext);
    const BrowseCommand* PathFieldAt(CPoint point);

    HICON m_hIcon;
    std::map<int, CEdit> m_fields;        // by control id
    std::map<int, CIconButton> m_buttons; // by control id
};
