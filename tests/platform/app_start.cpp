// The platform's start: the static application object, main() making the Qt application and
// calling InitInstance, a main window run modally from there, and the exit code of ExitInstance.
// The process exits 0 when every check holds.
#include "app.h"
#include "dialog.h"

#include <cstdio>

namespace {

const DialogTemplate kMain{
    904, "Main", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 100, 40, "MS Sans Serif", 8, {}};

int g_failures = 0;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++g_failures;
    }
}

class MainDlg : public CDialog {
public:
    MainDlg() : CDialog(&kMain) {}
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        Check(AfxGetMainWnd() == this, "the main window is registered");
        SetTimer(1, 10);
        return true;
    }
    void OnTimer(UINT_PTR id) override {
        KillTimer(id);
        Check(IsWindowVisible(), "the main window is shown");
        EndDialog(IDCANCEL);
    }
};

class StartApp : public CWinApp {
public:
    bool InitInstance() override {
        Check(AfxGetApp() == this, "one application object");
        MainDlg dlg;
        m_pMainWnd = &dlg;
        Check(dlg.DoModal() == IDCANCEL, "the main window's result");
        m_pMainWnd = nullptr;
        return false;
    }
    int ExitInstance() override { return g_failures; }
};

StartApp theApp;

} // namespace
