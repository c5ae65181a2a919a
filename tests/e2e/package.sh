#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` in the build folder makes morvane_<version>_<arch>.deb.
# Unpacked into a scratch root with dpkg -x, it holds the two programs, their manual pages, the
# desktop entry, the icon at every size, the AppStream metadata, the copyright and the changelog,
# and nothing else; morvane-cli runs from it. Its control data names the libraries found by
# dpkg-shlibdeps and recommends qt6-wayland; lintian, appstreamcli and desktop-file-validate find
# no errors in it.
# Usage: package.sh BUILD_FOLDER VERSION
set -u
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/checks.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$scratch/out/morvane_${version}_$(dpkg --print-architecture).deb
expect test -f "$deb"
dpkg -x "$deb" "$scratch/root" || { echo "FAIL: dpkg -x" >&2; exit 1; }
root=$scratch/root

expected=$scratch/expected
{
    printf '%s\n' ./usr/bin/morvane ./usr/bin/morvane-cli \
        ./usr/share/man/man1/morvane.1.gz ./usr/share/man/man1/morvane-cli.1.gz \
        ./usr/share/applications/morvane.desktop \
        ./usr/share/metainfo/io.github.morvane.Morvane.metainfo.xml \
        ./usr/share/doc/morvane/copyright ./usr/share/doc/morvane/changelog.gz
    for size in 16 24 32 48 64 128 256; do
        echo "./usr/share/icons/hicolor/${size}x$size/apps/morvane.png"
    done
} | sort >"$expected"
(cd "$root" && find . ! -type d | sort) >"$scratch/files"
expect diff "$expected" "$scratch/files"

expect test -x "$root/usr/bin/morvane"
expect sh -c "'$root/usr/bin/morvane-cli' --version | grep -qF '$version'"
expect sh -c "gzip -dc '$root/usr/share/man/man1/morvane-cli.1.gz' | grep -q '^\.TH MORVANE-CLI 1'"

control() { dpkg-deb --field "$deb" "$1"; }
expect test "$(control Package)" = morvane
expect test "$(control Version)" = "$version"
expect test "$(control Recommends)" = qt6-wayland
depends=$(control Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libx11-6; do
    expect grep -qxF "$library" <<<"$depends"
done

expect desktop-file-validate "$root/usr/share/applications/morvane.desktop"
expect appstreamcli validate --no-net --no-color \
    "$root/usr/share/metainfo/io.github.morvane.Morvane.metainfo.xml"
# Errors fail the package; warnings are shown.
expect lintian --fail-on error --tag-display-limit 0 "$deb"

finish
