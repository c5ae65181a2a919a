#!/usr/bin/env bash
# `cmake --install` puts the program, its desktop entry and its icons where a Linux desktop finds
# them, and the entry names the installed program and icon; morvane-cli and its manual page go
# beside them.
# Usage: install.sh BUILD_FOLDER
set -u
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
expect() { if "$@"; then echo "ok: $*"; else echo "FAIL: $*" >&2; failures=$((failures + 1)); fi; }

cmake --install "$1" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
entry=$prefix/share/applications/morvane.desktop
expect test -x "$prefix/bin/morvane"
expect test -x "$prefix/bin/morvane-cli"
expect test -f "$prefix/share/man/man1/morvane-cli.1"
expect test -f "$entry"
expect grep -qx 'Exec=morvane' "$entry"
expect grep -qx 'Icon=morvane' "$entry"
expect grep -qx 'Type=Application' "$entry"
for size in 16 32; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/morvane.png
    expect test -f "$icon"
    expect sh -c "file '$icon' | grep -q 'PNG image data, $size x $size'"
done
echo "$((11 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
