// The application object: one static instance of a class derived from CWinApp. The platform's
// main() makes the application, calls InitInstance and, if that returns true, runs the event loop.
#pragma once

#include "icon.h"
#include "win_defs.h"

class CWnd;

class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up; false ends the program once it returns.
    virtual bool InitInstance();
    virtual int ExitInstance();
    // The event loop of an application whose InitInstance returned true.
    virtual int Run();

    HICON LoadIcon(int resourceId) const;

    CWnd* m_pMainWnd = nullptr;
    const char* m_pszAppName = nullptr;
    // The line printed, ending in a line feed, when the program starts where no windowing system
    // can be reached; nullptr leaves it to Qt.
    const char* m_pszNoDisplayLine = nullptr;
    // The name of the program's desktop entry, without ".desktop": what docks and task switchers
    // match the windows with (the Wayland app id). Unset, Qt takes the executable's file name.
    const char* m_pszDesktopEntry = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// What the framework offers for the embedded-control and 3-D look set-up of older systems: the
// widgets of this platform already draw in 3-D and embed no foreign controls.
void AfxEnableControlContainer();
void Enable3dControlsStatic();

// The platform's entry: makes the Qt application, runs the application object, returns its code.
// When no windowing system can be reached and the application object names m_pszNoDisplayLine,
// that line is printed instead of Qt's own messages and the program ends with status 1.
int AfxWinMain(int argc, char** argv);
