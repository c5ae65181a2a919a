// The second process of the window-sharing test: does what a second instance of the program
// does at start. It looks through the desktop's top-level windows for one whose property
// argv[1] equals 1, shows it in its normal state and brings it to the front. Prints the found
// window's X id in decimal and exits 0, or exits 1 when no window has the property.
#include <QApplication>
#include <cstdint>
#include <cstdio>

#include "x11_windows.h"

namespace {

const char* g_propName = nullptr;

bool FindInstanceProc(HWND window, LPARAM found) {
    if (GetProp(window, g_propName) == reinterpret_cast<HANDLE>(1)) {
        *reinterpret_cast<HWND*>(found) = window;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    g_propName = argv[1];

    HWND found = nullptr;
    EnumWindows(FindInstanceProc, reinterpret_cast<LPARAM>(&found));
    if (found == nullptr)
        return 1;
    ShowWindow(found, SW_SHOWNORMAL);
    SetForegroundWindow(found);
    std::printf("%ju\n", std::uintmax_t(reinterpret_cast<std::uintptr_t>(found)));
    return 0;
}
