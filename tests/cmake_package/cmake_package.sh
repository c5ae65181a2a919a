#!/bin/bash
# Installs the Morvane build BUILD into a temporary prefix and builds the firmware project
# PROJECT against it: the flash image holds the boot loader, the application as objcopy places
# it, 0xFF in the gaps and zlib's CRC-32; `make clean` removes the images; a changed input runs
# the step again, an unchanged one does not.
# Usage: cmake_package.sh BUILD PROJECT
set -euo pipefail
build=$1
project=$2
for tool in arm-none-eabi-gcc arm-none-eabi-objcopy make python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install"; }
for file in MorvaneConfig.cmake MorvaneConfigVersion.cmake MorvaneAddImage.cmake; do
    test -f "$work/prefix/share/cmake/Morvane/$file" || fail "no $file installed"
done

cp -r "$project" "$work/project"
python3 -c 'import random, sys; random.seed(7); sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(1024)))' \
    >"$work/project/boot.bin"
fw=$work/fw
cmake -S "$work/project" -B "$fw" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$work/project/arm-none-eabi.cmake" \
    -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "the firmware project does not configure"; }
grep -q "Morvane_DIR:PATH=$work/prefix/share/cmake/Morvane" "$fw/CMakeCache.txt" ||
    fail "find_package found another Morvane"

# Builds and tells which images the step wrote.
build_fw() {
    make -C "$fw" >"$work/make.log" 2>&1 || { cat "$work/make.log"; fail "make"; }
    steps=$(grep -o 'Morvane image [^ ]*' "$work/make.log" | sort | tr '\n' ' ' || true)
}

build_fw
[ "$steps" = "Morvane image app.img Morvane image flash.bin " ] || fail "first build ran: $steps"
arm-none-eabi-objcopy -O binary "$fw/app.elf" "$work/app.bin"
python3 - "$work/project/boot.bin" "$work/app.bin" "$fw/flash.bin" <<'PY' || fail "flash.bin holds other bytes"
import sys, zlib
boot, app, flash = (open(name, "rb").read() for name in sys.argv[1:])
image = bytearray(b"\xff" * 0x2000)
image[0:len(boot)] = boot
image[0x400:0x400 + len(app)] = app
image[0x1FFC:] = zlib.crc32(bytes(image[:0x1FFC])).to_bytes(4, "little")
sys.exit(0 if flash == bytes(image) else 1)
PY
arm-none-eabi-objcopy -I ihex -O binary "$fw/images/app.img" "$work/from-hex.bin"
cmp -s "$work/from-hex.bin" "$work/app.bin" || fail "images/app.img holds other bytes"

build_fw
[ -z "$steps" ] || fail "a build with nothing changed ran: $steps"

make -C "$fw" clean >/dev/null
for file in flash.bin images/app.img app.elf; do
    [ ! -e "$fw/$file" ] || fail "make clean left $file"
done
build_fw
[ -f "$fw/flash.bin" ] && [ -f "$fw/images/app.img" ] || fail "the images are not made again"

# The boot loader is an input of flash.bin alone; the application's source of both.
touch "$work/project/boot.bin"
build_fw
[ "$steps" = "Morvane image flash.bin " ] || fail "a changed boot.bin ran: $steps"
touch "$work/project/firmware.c"
build_fw
[ "$steps" = "Morvane image app.img Morvane image flash.bin " ] ||
    fail "a changed firmware.c ran: $steps"
echo "CMake package: OK"
