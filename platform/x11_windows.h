// Top-level windows shared with other processes on the X server: window properties, enumeration
// of the desktop's top-level windows, and bringing a window to the front. This is what a second
// instance uses to find the first one's main window and hand over to it.
//
// Handles: a window of this process is named by its own HWND (CWnd::m_hWnd); a window of another
// process, as EnumWindows reports it, by a handle that holds its X window id. Such a handle is
// for these functions only: CWnd::FromHandle and the other window calls take this process's
// windows alone.
// All functions work on the X display of the application (Qt on xcb). On another platform, such
// as offscreen, there is no desktop to share: EnumWindows finds nothing and the rest fail.
#pragma once

#include "win_defs.h"

using HANDLE = void*;
using WNDENUMPROC = bool (*)(HWND window, LPARAM param);

// Sets the property name of the window's top-level window to value (stored as a 32-bit
// CARDINAL). A window of this process keeps the property when Qt re-creates its X window.
bool SetProp(HWND window, const char* name, HANDLE value);

// The value of the property, or nullptr when the window does not have it.
HANDLE GetProp(HWND window, const char* name);

// Calls proc(window, param) for every top-level window of the display, topmost first, until
// proc returns false. Under a window manager the windows are the clients' own windows, not
// the manager's frames. Returns false when proc stopped it or there is no X display.
bool EnumWindows(WNDENUMPROC proc, LPARAM param);

// SW_SHOWNORMAL: shows the window in its normal state, restoring it when it is minimised.
// Returns whether the window was visible before. Other commands are not offered (false).
bool ShowWindow(HWND window, int cmdShow);

// Raises the window above the others and gives it the keyboard focus (through the window
// manager where there is one). Returns whether the request was made.
bool SetForegroundWindow(HWND window);
