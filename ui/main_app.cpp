#include "main_app.h"

#include "main_dlg.h"
#include "program_resources.h"
#include "single_instance.h"
#include "x11_windows.h"

// The message-box caption is the application's name. The windows find their templates, strings
// and icons in the program's resources, handed to the platform here, before any window exists.
CMainApp::CMainApp() : CWinApp("Morvane") {
    AfxSetResources(&ProgramResources());
}

bool CMainApp::InitInstance() {
    HWND found = nullptr;
    EnumWindows(FindInstanceProc, reinterpret_cast<LPARAM>(&found));
    if (found) {
        ShowWindow(found, SW_SHOWNORMAL);
        SetForegroundWindow(found);
        return false;
    }

    AfxEnableControlContainer(); // does nothing on Qt: kept as a step of the start-up
    Enable3dControlsStatic();    // does nothing on Qt: kept as a step of the start-up

    CMainDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}
