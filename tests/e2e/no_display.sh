#!/bin/bash
# morvane started where no display can be reached (none named, or one that names no server):
# one line of its own that points to morvane-cli on standard error, nothing else, and status 1
# instead of Qt's abort.
set -u
program=$1
expected="morvane: no display to open the window on; morvane-cli converts firmware images without a desktop (see morvane-cli --help)"
failed=0

check() {
    local label=$1
    shift
    local err status
    err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" XDG_SESSION_TYPE=tty "$program" 2>&1 >/dev/null)
    status=$?
    if [ "$status" != 1 ] || [ "$err" != "$expected" ]; then
        echo "FAIL ($label): status $status, standard error:"
        printf '%s\n' "$err"
        failed=1
    fi
}

check "no DISPLAY" -u DISPLAY
check "DISPLAY without a server" DISPLAY=:4093
exit $failed
