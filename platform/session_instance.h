// One running copy of the program per user and desktop session, on any Qt platform (X11,
// Wayland, XWayland): the first copy listens on a local socket in the user's runtime folder,
// named after the session's display, and a later start hands over to it through that socket.
//
// The session is keyed by WAYLAND_DISPLAY when it is set, otherwise by DISPLAY, whatever
// platform Qt itself runs on: in a Wayland session both are set for every program, so a native
// Wayland copy and one on XWayland share one socket; a plain X11 session has DISPLAY alone.
//
// The copy answering on the socket decides. A lock file next to the socket makes the look-up and
// the start of listening one step, so that two starts at the same moment end with one copy; a
// socket left behind by a copy that crashed answers nobody and is cleared.
//
// Setting QT_LOGGING_RULES="morvane.instance.info=true" makes both sides report what they do on
// standard error (the tests read it); nothing is reported otherwise.
#pragma once

#include <string>

enum class InstanceStart {
    First,      // this process is the session's copy: it runs its window
    HandedOver, // a running copy has been asked to come forward: this process should end
};

// The socket of the session for program (e.g. "morvane"), in the user's runtime folder.
std::string SessionSocketPath(const char* program);

// Called at start, after the application object and before any window exists. When a running
// copy answers, asks it to come forward, passing on the XDG_ACTIVATION_TOKEN the launcher gave
// this process, and returns HandedOver. Otherwise this process listens on the socket until it
// ends, and each later start brings the application's main window (AfxGetMainWnd) forward:
// restored from minimised, raised and activated, with the later start's activation token where
// Qt's Wayland support takes one. Returns First then, and also when the socket cannot be made
// (the program then runs without the one-copy guard rather than not at all).
InstanceStart ClaimSessionInstance(const char* program);
