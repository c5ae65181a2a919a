#!/usr/bin/env bash
# One copy per desktop session on X11 (Xvfb with openbox), and in a session that offers Wayland
# and X11 side by side, as a Wayland desktop does for XWayland programs: headless weston and Xvfb
# with both WAYLAND_DISPLAY and DISPLAY set. The session is keyed by WAYLAND_DISPLAY when it is
# set, so a native Wayland copy and an X11 copy find each other, whichever starts first. On X11
# alone a socket left by a killed copy is cleared, and a copy that ends normally removes its own.
# Usage: mixed_session.sh PROGRAM
MORVANE=$1
SHOTS=/dev/null
source "$(dirname "$0")/e2e_lib.sh"
start_x
WANTED="the session's copy, on the"
FORWARD="asked to come forward, activation token:"
x_socket=$XDG_RUNTIME_DIR/morvane-_${DISPLAY#:}.socket

# X11 alone: the session is the X display.
start_copy xcb x-first
first=$app
check "an X11 copy runs, keyed by its display" wait_log x-first "$WANTED xcb platform, listening at $x_socket"
main=$(wait_window Morvane) || fail "no X11 window"
kill -KILL "$first"
wait_exit "$first" 2>/dev/null # no job-control notice
check "a killed copy leaves its socket" test -S "$x_socket"
check "and its window goes" wait_no_window Morvane
start_copy xcb x-after-crash
revived=$app
check "the next start clears the stale socket" wait_log x-after-crash "cleared the stale socket"
check "and runs as the session's copy" wait_log x-after-crash "$WANTED xcb platform"
main=$(wait_window Morvane) || fail "no X11 window after the crash"
start_copy xcb x-second
check "a second X11 start ends by itself" wait_exit "$app"
check_eq "with exit code 0" 0 "$exit_code"
check "the running copy is asked to come forward" wait_log x-after-crash "$FORWARD none"
check "and is the active window" wait_active "$main"
check_eq "one Morvane window" 1 "$(windows_named Morvane | wc -l)"
xdotool windowactivate --sync "$main" 2>/dev/null
keys alt+F4
check "a copy closed normally ends" wait_exit "$revived"
check "and removes its socket" wait_for test ! -e "$x_socket"

# Wayland and X11 in one session: both displays are named.
start_wayland
session_socket=$XDG_RUNTIME_DIR/morvane-e2e-wayland.socket

start_copy wayland wl-first
wl_first=$app
check "a native Wayland copy runs, keyed by the Wayland display" \
    wait_log wl-first "$WANTED wayland platform, listening at $session_socket"
check "with its window on the compositor" wait_wayland_windows Morvane 1
start_copy xcb x-to-wayland x11-token
check "an X11 start in the same session ends by itself" wait_exit "$app"
check_eq "with exit code 0" 0 "$exit_code"
check "it handed over" log_has x-to-wayland "handed over to the running copy at $session_socket"
check "the Wayland copy is asked to come forward, with the token" \
    wait_log wl-first "$FORWARD x11-token"
check_eq "one Morvane window on Wayland" 1 "$(wayland_windows Morvane | wc -l)"
check_eq "none on X11" 0 "$(windows_named Morvane | wc -l)"
kill -KILL "$wl_first"
wait_exit "$wl_first" 2>/dev/null
wait_wayland_windows Morvane 0

start_copy xcb x-first-in-session
x_first=$app
check "an X11 copy in the session is keyed by the Wayland display" \
    wait_log x-first-in-session "$WANTED xcb platform, listening at $session_socket"
main=$(wait_window Morvane) || fail "no X11 window in the session"
start_copy wayland wl-to-x11 wayland-token
check "a Wayland start in the same session ends by itself" wait_exit "$app"
check_eq "with exit code 0" 0 "$exit_code"
check "the X11 copy is asked to come forward, with the token" \
    wait_log x-first-in-session "$FORWARD wayland-token"
check "and is the active window" wait_active "$main"
check_eq "one Morvane window on X11" 1 "$(windows_named Morvane | wc -l)"
check_eq "none on Wayland" 0 "$(wayland_windows Morvane | wc -l)"
check "the X11 copy still runs" kill -0 "$x_first"

finish
