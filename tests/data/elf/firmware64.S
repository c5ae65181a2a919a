/* A tiny AArch64 image for the 64-bit ELF tests: code, constants and initialised data. */
    .text
    .global _start
_start:
    adr x0, table
    ldr w1, [x0]
    adr x2, counter
    str w1, [x2]
    b _start

    .section .rodata
table:
    .word 0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00

    .data
counter:
    .word 0xCAFEF00D
message:
    .asciz "Morvane test image"
