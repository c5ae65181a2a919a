#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs a Windows program under wine64.
#   wine-run.sh WINE64 PROGRAM [ARGUMENTS...]
# A program that starts just as the idle Wine server shuts down (3 seconds after its last
# program) fails before it runs, with "wine client error:0: recvmsg: Connection reset by peer";
# it is started again then, up to 3 times. Its standard error is passed on once it has ended.
set -uo pipefail
wine=$1
shift
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
  "$wine" "$@" 2> "$errors"
  status=$?
  if [ "$status" -eq 0 ] || ! grep -q '^wine client error:' "$errors"; then
    break
  fi
  echo "wine-run.sh: the Wine server was shutting down; starting the program again" >&2
done
cat "$errors" >&2
exit "$status"
