/* The application after a 1 KiB boot loader; initialised data stored in flash, run in RAM. */
MEMORY
{
    FLASH (rx) : ORIGIN = 0x08000400, LENGTH = 7K
    RAM (rwx)  : ORIGIN = 0x20000000, LENGTH = 4K
}
ENTRY(reset_handler)
SECTIONS
{
    .text : { KEEP(*(.text.reset_handler)) *(.text*) *(.rodata*) } > FLASH
    .data : { *(.data*) } > RAM AT > FLASH
    .bss : { *(.bss*) *(COMMON) } > RAM
}
