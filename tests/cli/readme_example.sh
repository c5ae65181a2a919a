#!/bin/bash
# The README's build script, taken from the README as written and run in a fresh project: the
# firmware of tests/data/elf as src/, its flash linker script as app.ld, a boot loader image in
# vendor/. The flash image must be what arm-none-eabi-objcopy makes of the same ELF file.
set -euo pipefail
readme=$1
cli=$2
fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sh block after "A build script".
awk '/^A build script/ {found = 1} found && /^```sh/ {inside = 1; next}
     inside && /^```/ {exit} inside {print}' "$readme" >"$work/build.sh"
grep -q morvane-cli "$work/build.sh" || { echo "FAIL: no build script in $readme"; exit 1; }

mkdir -p "$work/src" "$work/vendor"
cp "$fixtures/firmware.c" "$work/src/"
cp "$fixtures/flash.ld" "$work/app.ld"
head -c 1000 /dev/urandom >"$work/vendor/boot.bin"
mkdir -p "$work/bin"
ln -s "$cli" "$work/bin/morvane-cli"

cd "$work"
PATH="$work/bin:$PATH" sh ./build.sh >build.log 2>&1 || { echo "FAIL: the script failed"; cat build.log; exit 1; }
arm-none-eabi-objcopy -O binary --gap-fill 0xff build/app.elf objcopy.bin
cmp build/app.bin objcopy.bin || { echo "FAIL: app.bin differs from objcopy's"; exit 1; }
arm-none-eabi-objcopy -I ihex -O binary --gap-fill 0xff build/app.hex from-hex.bin
cmp from-hex.bin objcopy.bin || { echo "FAIL: app.hex holds other bytes"; exit 1; }
arm-none-eabi-objcopy -I ihex -O binary build/boot.hex boot.bin
cmp boot.bin vendor/boot.bin || { echo "FAIL: boot.hex holds other bytes"; exit 1; }
grep -q "ELF/AXF" build.log || { echo "FAIL: no info report"; cat build.log; exit 1; }
echo "README build script: OK"
