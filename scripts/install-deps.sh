#!/usr/bin/env bash
# Installs the Debian packages Morvane needs to build, run and test; does nothing when all are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev
  qt6-base-dev libgl-dev libx11-dev
  fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth xdotool x11-utils openbox xclip imagemagick file desktop-file-utils
  binutils binutils-arm-none-eabi binutils-riscv64-unknown-elf binutils-avr
  binutils-aarch64-linux-gnu gcc-arm-none-eabi libnewlib-arm-none-eabi srecord strace time
  iverilog dfu-util
  dbus-x11 dbus-bin at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0
  python3-crcmod
  clang clang-format libclang-rt-14-dev
  weston qt6-wayland
  dpkg-dev lintian appstream gzip libglib2.0-bin shared-mime-info
  g++-mingw-w64-x86-64-posix wine64 zip googletest
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
