/* Everything runs where it is stored: code at 0x20000000, data in a later page of RAM. */
MEMORY
{
    RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 64K
}
ENTRY(reset_handler)
SECTIONS
{
    .text : { KEEP(*(.text.reset_handler)) *(.text*) *(.rodata*) } > RAM
    .ARM.exidx : { *(.ARM.exidx*) } > RAM
    .data ALIGN(0x1000) : { *(.data*) } > RAM
    .bss : { *(.bss*) *(COMMON) } > RAM
}
