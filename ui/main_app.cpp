#include "main_app.h"

#include "main_dlg.h"
#include "program_resources.h"
#include "single_instance.h"
#include "x11_windows.h"

// The message-box caption is the application's name. The windows find their templates, strings
// and icons in the program's resources, handed to the platform here, before any window exists.
CMainApp::CMainApp() : CWinApp("Morvane") {
    AfxSetResources(&ProgramResources());
    m_pszNoDisplayLine = "morvane: no display to open the window on; morvane-cli converts firmware "
                         "images without a desktop (see morvane-cli --help)\n";
}

bool CMainApp::InitInstance() {
    HWND found = nullptr;
    EnumWindows(FindInstanceProc, reinterpret_cast<LPARAM>(&found));
    if (found) {
        ShowWindow(found, SW_SHOWNORMAL);
        SetForegroundWindow(found);
        return false;
    }

    AfxEnableControlContainer();
    Enable3dControlsStatic();

    CMainDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}
