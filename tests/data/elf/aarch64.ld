/* Code and constants in flash at 0x40000000; data runs in RAM but is stored after the code. */
MEMORY
{
    FLASH (rx) : ORIGIN = 0x40000000, LENGTH = 64K
    RAM (rwx)  : ORIGIN = 0x40100000, LENGTH = 16K
}
ENTRY(_start)
SECTIONS
{
    .text : { *(.text*) *(.rodata*) } > FLASH
    .data : { *(.data*) } > RAM AT > FLASH
    .bss : { *(.bss*) } > RAM
}
