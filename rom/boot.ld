/* The 128 KB boot ROM at 0xFE0000: the lower half filled with 0xFF, the
   program from 0xFF0000, its reset vectors first. */
OUTPUT_ARCH(m68k)
ENTRY(start)
SECTIONS
{
    .lower 0xFE0000 : { BYTE(0xFF); . = 0x10000; } =0xFF
    .text 0xFF0000 : { *(.text) *(.rodata*) *(.data) }
    /DISCARD/ : { *(.bss) *(.comment) *(.note*) }
}
