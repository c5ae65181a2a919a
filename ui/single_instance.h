// The single-instance marker: the main window carries the window property "MORVANE" = 1, which a
// second start looks for among the desktop's top-level windows.
#pragma once

#include "win_defs.h"

#include <string>

extern const std::string g_instancePropName;

// Window-enumeration callback: stores the window in *found (an HWND*) and stops when the window
// is marked as the running instance's main window; goes on otherwise.
bool FindInstanceProc(HWND window, LPARAM found);
