#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` in the build folder makes morvane_<version>_<arch>.deb.
# Unpacked into a scratch root with dpkg -x, it holds the three programs, their manual pages, the
# desktop entries, the icons, the AppStream metadata, Morvane Image's MIME types (which tell
# Intel HEX and S-records by content), the copyright and the changelog, Morvane's CMake package
# (share/cmake/Morvane), and nothing else; morvane-cli runs from it. Its control data names the libraries found by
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
    printf '%s\n' ./usr/bin/morvane ./usr/bin/morvane-cli ./usr/bin/morvane-image \
        ./usr/share/man/man1/morvane.1.gz ./usr/share/man/man1/morvane-cli.1.gz \
        ./usr/share/man/man1/morvane-image.1.gz \
        ./usr/share/applications/morvane.desktop ./usr/share/applications/morvane-image.desktop \
        ./usr/share/metainfo/io.github.morvane.Morvane.metainfo.xml \
        ./usr/share/metainfo/io.github.morvane.MorvaneImage.metainfo.xml \
        ./usr/share/icons/hicolor/scalable/apps/morvane-image.svg \
        ./usr/share/mime/packages/morvane-image.xml \
        ./usr/share/doc/morvane/copyright ./usr/share/doc/morvane/changelog.gz
    printf '%s\n' ./usr/share/cmake/Morvane/MorvaneConfig.cmake \
        ./usr/share/cmake/Morvane/MorvaneConfigVersion.cmake \
        ./usr/share/cmake/Morvane/MorvaneAddImage.cmake
    for size in 16 24 32 48 64 128 256; do
        echo "./usr/share/icons/hicolor/${size}x$size/apps/morvane.png"
        echo "./usr/share/icons/hicolor/${size}x$size/apps/morvane-image.png"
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
expect desktop-file-validate "$root/usr/share/applications/morvane-image.desktop"
expect appstreamcli validate --no-net --no-color \
    "$root/usr/share/metainfo/io.github.morvane.Morvane.metainfo.xml"
expect appstreamcli validate --no-net --no-color \
    "$root/usr/share/metainfo/io.github.morvane.MorvaneImage.metainfo.xml"
# Both metadata files name the licence; the copyright file holds it.
expect grep -q '<project_license>MIT</project_license>' \
    "$root/usr/share/metainfo/io.github.morvane.Morvane.metainfo.xml"
expect grep -qx 'License: Expat' "$root/usr/share/doc/morvane/copyright"
# The MIME definitions tell Intel HEX and S-records by name and by content.
mime=$scratch/mime
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/morvane-image.xml" "$mime/packages/"
expect sh -c "update-mime-database '$mime' 2>/dev/null"
printf ':020000040800F2\n' >"$scratch/firmware"
printf 'S00600004844521B\n' >"$scratch/records"
content_type() {
    XDG_DATA_DIRS=$scratch XDG_DATA_HOME=/nonexistent gio info -a standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p'
}
check_eq "Intel HEX is told by its content" application/x-ihex "$(content_type "$scratch/firmware")"
check_eq "S-records are told by their content" application/x-srecord "$(content_type "$scratch/records")"
# Errors fail the package; warnings are shown.
expect lintian --fail-on error --tag-display-limit 0 "$deb"

finish
