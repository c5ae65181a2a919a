// The application object: hands over to a running instance, or runs the main window.
#pragma once

#include "app.h"

class CMainApp : public CWinApp {
public:
    CMainApp();
    // Always false: the program ends once the main window has closed (or a running instance
    // was brought to the front).
    bool InitInstance() override;
};
