#!/usr/bin/env sh
# Rebuilds the firmware fixtures of the ELF/AXF tests (the results are committed; CI does not
# run this). Needs gcc-arm-none-eabi.
#   flash-le.elf, flash-be.elf: initialised data stored in flash (load address) but run in RAM.
#   ram-le.elf, ram-be.elf:     load and run addresses agree; built with unwind tables, so an
#                               ARM.exidx program header overlaps the code segment.
set -eu
cd "$(dirname "$0")"
cc="arm-none-eabi-gcc -Os -nostdlib -ffreestanding -ffunction-sections -Wl,--build-id=none"
$cc -mthumb -mcpu=cortex-m3 -Tflash.ld -o flash-le.elf firmware.c
$cc -marm -mcpu=arm7tdmi -mbig-endian -Tflash.ld -o flash-be.elf firmware.c
$cc -mthumb -mcpu=cortex-m3 -funwind-tables -Tram.ld -o ram-le.elf firmware.c
$cc -marm -mcpu=arm7tdmi -mbig-endian -funwind-tables -Tram.ld -o ram-be.elf firmware.c
arm-none-eabi-strip --strip-debug flash-le.elf flash-be.elf ram-le.elf ram-be.elf
