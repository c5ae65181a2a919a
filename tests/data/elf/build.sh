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

# The objcopy-image fixtures of the morvane-cli tests; they need gcc-riscv64-unknown-elf,
# gcc-avr and binutils-aarch64-linux-gnu.
#   rv32-ttext.elf:  linked with -Ttext, so the first loadable header spans the ELF header.
#   rv32-flash.elf:  data stored in flash, run in RAM.
#   rv64.elf:        64-bit RISC-V with data stored in flash.
#   avr.elf:         data at its own address space (0x800100) stored after the code.
#   aarch64-le.elf, aarch64-be.elf: 64-bit ARM in both byte orders.
rv="riscv64-unknown-elf-gcc -Os -nostdlib -ffreestanding -ffunction-sections -Wl,--build-id=none"
$rv -march=rv32imac -mabi=ilp32 -Wl,-Ttext=0x20000000 -Wl,-e,reset_handler -o rv32-ttext.elf firmware.c
$rv -march=rv32imac -mabi=ilp32 -Tflash.ld -o rv32-flash.elf firmware.c
$rv -march=rv64imac -mabi=lp64 -mcmodel=medany -Tflash.ld -o rv64.elf firmware.c
avr-gcc -Os -mmcu=atmega328p -ffreestanding -nostdlib -nostartfiles -Wl,-e,reset_handler -o avr.elf firmware.c
aarch64-linux-gnu-as -o aarch64-le.o firmware64.S
aarch64-linux-gnu-ld -Taarch64.ld --build-id=none -z max-page-size=0x1000 -o aarch64-le.elf aarch64-le.o
aarch64-linux-gnu-as -EB -o aarch64-be.o firmware64.S
aarch64-linux-gnu-ld -EB -Taarch64.ld --build-id=none -z max-page-size=0x1000 -o aarch64-be.elf aarch64-be.o
rm -f aarch64-le.o aarch64-be.o
riscv64-unknown-elf-strip --strip-debug rv32-ttext.elf rv32-flash.elf rv64.elf
avr-strip --strip-debug avr.elf
