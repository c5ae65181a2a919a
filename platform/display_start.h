// The making of the Qt application when no windowing system can be reached (no DISPLAY, no
// Wayland socket, a server gone): Qt then ends the process from inside the constructor with an
// abort and a plea to reinstall. This guard turns that into one line of the program's own.
#pragma once

#include <QtGlobal>

class DisplayStartGuard {
public:
    // Until the guard ends, Qt's messages are held back; a fatal one prints `line` (ending in a
    // line feed) on standard error and ends the process with status 1.
    explicit DisplayStartGuard(const char* line);
    // Hands the held messages to the handler that was in place, and puts it back.
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

private:
    QtMessageHandler previous_;
};
