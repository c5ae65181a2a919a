#include "main_app.h"

#include "main_dlg.h"
#include "program_resources.h"
#include "session_instance.h"

// The message-box caption is the application's name. The windows find their templates, strings
// and icons in the program's resources, handed to the platform here, before any window exists.
CMainApp::CMainApp() : CWinApp("Morvane") {
    m_pszDesktopEntry = "morvane";
    AfxSetResources(&ProgramResources());
    m_pszNoDisplayLine = "morvane: no display to open the window on; morvane-cli converts firmware "
                         "images without a desktop (see morvane-cli --help)\n";
}

bool CMainApp::InitInstance() {
    // One copy per desktop session: a running copy found through the session's socket is asked
    // to come forward, and this start ends without a window.
    if (ClaimSessionInstance("morvane") == InstanceStart::HandedOver)
        return false;

    AfxEnableControlContainer(); // does nothing on Qt: kept as a step of the start-up
    Enable3dControlsStatic();    // does nothing on Qt: kept as a step of the start-up

    CMainDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}
