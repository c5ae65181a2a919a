#include "single_instance.h"

#include "x11_windows.h"

const std::string g_instancePropName = "MORVANE";

bool FindInstanceProc(HWND window, LPARAM found) {
    if (GetProp(window, g_instancePropName.c_str()) != reinterpret_cast<HANDLE>(1))
        return true;
    *reinterpret_cast<HWND*>(found) = window;
    return false;
}
