#!/usr/bin/env bash
# What a screen reader hears of Morvane Image's problems: an input whose record is bad is one
# alert naming the file, its line and why; the same problem again (the file read anew, unchanged
# in what is wrong) says nothing more; a mended file takes the alert out of sight.
# Usage: image_alerts.sh MORVANE_IMAGE
MORVANE=$1
SHOTS=/nonexistent
listener=$(realpath "$(dirname "$0")/atspi_alerts.py")
source "$(dirname "$0")/e2e_lib.sh"
start_x
cd "$work" || exit 1

start_accessibility_bus
export XDG_CONFIG_HOME=$work/config

/usr/bin/python3 "$listener" >alerts.log 2>/dev/null &
pids+=($!)
wait_for grep -q '^listening' alerts.log || fail "the listener did not start"

bad=":0400000061626364FF"
good=":040000006162636472"
printf '%s\r\n:00000001FF\r\n' "$bad" >app.hex
(exec "$MORVANE" app.hex) >>"$work/morvane-image.log" 2>&1 &
app=$!
pids+=("$app")
main=$(wait_window "Morvane Image") || { fail "no main window"; finish; exit 1; }
wait_active "$main" || fail "the main window is not active"

problem="Problem: app.hex:1: Error: The supplied HEX file is invalid. (checksum FF, the record needs 72)"
check "the bad record is heard as an alert" wait_for grep -qxF "shown: $problem" alerts.log

# The same bad file written again and every input read anew (F5): the same problem, no second
# alert. The F5 keys that follow are handled after this one.
printf '%s\r\n:00000001FF\r\n' "$bad" >app.hex
touch -d '+1 minute' app.hex
keys F5
# The file mended and read anew: the alert leaves sight; every line before that one counts.
printf '%s\r\n:00000001FF\r\n' "$good" >app.hex
touch -d '+2 minutes' app.hex
# (A reader may still name the alert as it was when it leaves sight.)
wait_for eval 'keys F5; grep -q "^hidden: " alerts.log' || fail "the mended file left the alert"
check_eq "the problem was heard once" 1 \
    "$(sed '/^hidden: /q' alerts.log | grep -cxF "shown: $problem")"
cat alerts.log >&2

keys ctrl+q
wait_exit "$app" || fail "the program did not end"
finish
