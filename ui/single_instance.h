// The single-instance marker: the main window carries the window property "MORVANE" = 1, which
// marks it as the program's main window on an X11 desktop. (A second start finds the running
// copy through the session's socket: platform/session_instance.h.)
#pragma once

#include <string>

extern const std::string g_instancePropName;
