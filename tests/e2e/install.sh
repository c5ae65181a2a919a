#!/usr/bin/env bash
# `cmake --install` puts the program, its desktop entry and its icons where a Linux desktop finds
# them: the entry passes desktop-file-validate and names the installed program and icon, and the
# icon comes at every size launchers and docks ask for, in folders of the hicolor theme that the
# theme's index declares for that size; morvane-cli, the manual pages (compressed) and the
# AppStream metadata go beside them. Morvane Image comes with its own entry (which opens Intel
# HEX, S-records and ELF files), icons at every size and scalable, AppStream metadata and MIME
# definitions.
# Usage: install.sh BUILD_FOLDER
set -u
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
source "$(dirname "$0")/checks.sh"

cmake --install "$1" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
entry=$prefix/share/applications/morvane.desktop
expect test -x "$prefix/bin/morvane"
expect test -x "$prefix/bin/morvane-cli"
expect test -f "$prefix/share/man/man1/morvane-cli.1.gz"
expect test -f "$prefix/share/man/man1/morvane.1.gz"
expect test -f "$prefix/share/metainfo/io.github.morvane.Morvane.metainfo.xml"
expect test -f "$entry"
expect desktop-file-validate "$entry"
expect grep -qx 'Exec=morvane' "$entry"
expect grep -qx 'Icon=morvane' "$entry"
expect grep -qx 'Type=Application' "$entry"

# The size the theme's index gives a folder of its Directories list, or nothing.
index=/usr/share/icons/hicolor/index.theme
theme_size() {
    awk -F= -v dir="$1" '
        $1 == "Directories" { n = split($2, dirs, ","); for (i = 1; i <= n; i++) listed[dirs[i]] = 1 }
        /^\[/ { section = substr($0, 2, length($0) - 2) }
        section == dir && $1 == "Size" && listed[dir] { print $2 }' "$index"
}
image_entry=$prefix/share/applications/morvane-image.desktop
expect test -x "$prefix/bin/morvane-image"
expect test -f "$prefix/share/man/man1/morvane-image.1.gz"
expect desktop-file-validate "$image_entry"
expect grep -qx 'Exec=morvane-image %F' "$image_entry"
expect grep -qx 'MimeType=application/x-ihex;application/x-srecord;application/x-executable;' "$image_entry"
expect test -f "$prefix/share/icons/hicolor/scalable/apps/morvane-image.svg"
expect test -f "$prefix/share/metainfo/io.github.morvane.MorvaneImage.metainfo.xml"
expect grep -q 'type="application/x-ihex"' "$prefix/share/mime/packages/morvane-image.xml"

for size in 16 24 32 48 64 128 256; do
    folder=${size}x$size/apps
    for icon in "$prefix/share/icons/hicolor/$folder/morvane.png" \
        "$prefix/share/icons/hicolor/$folder/morvane-image.png"; do
        expect test -f "$icon"
        expect sh -c "file '$icon' | grep -q 'PNG image data, $size x $size'"
    done
    expect test "$(theme_size "$folder")" = "$size"
done
finish
