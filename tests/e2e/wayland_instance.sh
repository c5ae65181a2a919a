#!/usr/bin/env bash
# One copy per desktop session under a Wayland compositor (weston, headless): the program runs as
# a native Wayland client whose app id is its desktop entry's name, not its file name; a second
# start ends with 0 while one Morvane window exists, and the first copy is asked to come forward,
# with the launcher's activation token when there is one; a socket left by a copy that was killed
# is cleared; two starts at the same moment end with one copy.
# Usage: wayland_instance.sh PROGRAM
MORVANE=$1
SHOTS=/dev/null
source "$(dirname "$0")/e2e_lib.sh"
start_wayland

# Under another file name: the app id must come from the desktop entry all the same.
cp "$MORVANE" "$work/morvane-under-test"
MORVANE=$work/morvane-under-test
WANTED="the session's copy, on the wayland platform"
FORWARD="asked to come forward, activation token:"

start_copy wayland first
first=$app
check "the first copy runs as a native Wayland client" wait_log first "$WANTED"
check "its window is on the compositor, with the app id morvane" wait_wayland_windows Morvane 1
check "as an xdg-shell top-level" sh -c "weston-debug scene-graph | grep -q 'role xdg_toplevel.*PID $first,'"

start_copy wayland second launcher-token-1
check "a second start ends by itself" wait_exit "$app"
check_eq "with exit code 0" 0 "$exit_code"
check "it handed over to the first copy" log_has second "handed over to the running copy"
check_eq "one Morvane window" 1 "$(wayland_windows Morvane | wc -l)"
check "the first copy is asked to come forward, with the token" \
    wait_log first "$FORWARD launcher-token-1"

start_copy wayland third
check "a start without a token ends as well" wait_exit "$app"
check_eq "with exit code 0" 0 "$exit_code"
check "the first copy is asked again, without a token" wait_log first "$FORWARD none"
check_eq "still one Morvane window" 1 "$(wayland_windows Morvane | wc -l)"
check "the first copy still runs" kill -0 "$first"

# A copy that dies leaves its socket behind; the next start clears it and runs.
kill -KILL "$first"
wait_exit "$first" 2>/dev/null # no job-control notice
check "the killed copy's window has gone" wait_wayland_windows Morvane 0
check "its socket stays behind" test -S "$XDG_RUNTIME_DIR/morvane-e2e-wayland.socket"
start_copy wayland after-crash
revived=$app
check "the next start clears the stale socket" wait_log after-crash "cleared the stale socket"
check "and runs as the session's copy" wait_log after-crash "$WANTED"
check "with its window" wait_wayland_windows Morvane 1

# Two starts at the same moment, with only a stale socket there: one copy runs, the other hands
# over to it and ends with 0.
kill -KILL "$revived"
wait_exit "$revived" 2>/dev/null
wait_wayland_windows Morvane 0
start_copy wayland racer-a
racer_a=$app
start_copy wayland racer-b
racer_b=$app
one_has_ended() { has_ended "$racer_a" || has_ended "$racer_b"; }
check "one of two simultaneous starts ends" wait_for one_has_ended
if has_ended "$racer_a"; then ended=$racer_a running=$racer_b; else ended=$racer_b running=$racer_a; fi
wait "$ended"
check_eq "with exit code 0" 0 "$?"
check "the other keeps running" kill -0 "$running"
check "with the one Morvane window" wait_wayland_windows Morvane 1
check "and was asked to come forward" sh -c "grep -qF '$FORWARD' '$work/racer-a.log' '$work/racer-b.log'"

finish
