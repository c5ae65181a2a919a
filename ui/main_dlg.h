// The main window (dialog 102): five panels of source and destination fields with browse and
// command buttons, About and Close. It marks itself as the running instance when created.
#pragma once

#include "dialog.h"
#include "edit.h"
#include "icon_button.h"

#include <array>

struct RequestCommand;
struct BrowseCommand;

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* parent = nullptr);
    ~CMainDlg() override;

    // Handlers of the buttons. The commands check their panel's fields and run a job window.
    void OnHex2BinConvert();
    void OnBin2HexConvert();
    void OnElf2BinConvert();
    void OnElf2HexConvert();
    void OnElf2BinElfInfo();
    void OnElf2HexElfInfo();
    void OnHexInfo();
    void OnSwap();
    // The browse buttons fill a field from a file dialog.
    void OnBrowseHex2BinSource();
    void OnBrowseHex2BinDest();
    void OnBrowseBin2HexSource();
    void OnBrowseBin2HexDest();
    void OnBrowseElf2BinSource();
    void OnBrowseElf2BinDest();
    void OnBrowseElf2HexSource();
    void OnBrowseElf2HexDest();
    void OnBrowseSwapSource();
    void OnBrowseSwapDest();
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
    std::array<CEdit, kFieldIds.size()> m_fields;
    std::array<CIconButton, kButtonIds.size()> m_buttons;
};
