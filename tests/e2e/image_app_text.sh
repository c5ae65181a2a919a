#!/bin/bash
# morvane-image --help and --version where no display can be reached: they print and exit 0,
# as QApplication (which needs a display) is made only for the window.
set -u
program=$1
version=$2
failed=0

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=tty "$program" "$@"
}

for option in --help -h; do
    out=$(run "$option" 2>/dev/null)
    status=$?
    if [ "$status" != 0 ] || ! grep -q '^Usage: .*FILE\[@ADDR\]' <<<"$out" ||
        ! grep -q -- '--version' <<<"$out"; then
        echo "FAIL ($option): status $status, output:"
        printf '%s\n' "$out"
        failed=1
    fi
done
for option in --version -v; do
    out=$(run "$option" 2>/dev/null)
    status=$?
    if [ "$status" != 0 ] || [ "$out" != "Morvane Image $version" ]; then
        echo "FAIL ($option): status $status, output: $out"
        failed=1
    fi
done
exit $failed
