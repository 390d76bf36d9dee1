| Demo boot program. Runs from the boot ROM at 0xFF0000; the loader copies
| this upper half of the ROM to RAM address 0, so the first two longs are
| the reset vectors.
|
| It draws a picture of 32-bit pixels 0x00RRGGBB, 320 to a line, from RAM
| address 0: a gradient over rows 0-191 (red = column, blue = 255 - column,
| green = row), eight colour bars of 32 columns over rows 192-255, and the
| title in yellow, each font pixel drawn 2 x 2. Then main_loop repaints a
| 32 x 32 block in the middle with a new colour on every pass, for ever.

        .equ    STACK_TOP, 0x000F0000   | above the picture (0x00000-0x4FFFF)
        .equ    CG_BASE, 0x00F00000     | glyph n at CG_BASE + n * 8
        .equ    LINE_PIXELS, 320
        .equ    LINE_BYTES, LINE_PIXELS * 4
        .equ    PICTURE_ROWS, 256
        .equ    GRADIENT_ROWS, 192
        .equ    GLYPH_ROWS, 8
        .equ    GLYPH_COLUMNS, 8
        .equ    TEXT_X, 40
        .equ    TEXT_Y, 24
        .equ    TEXT_ADDRESS, (TEXT_Y * LINE_PIXELS + TEXT_X) * 4
        .equ    TEXT_COLOUR, 0x00FFFF00
        .equ    CELL_BYTES, GLYPH_COLUMNS * 2 * 4
        .equ    BLOCK_X, 112
        .equ    BLOCK_Y, 112
        .equ    BLOCK_SIZE, 32
        .equ    BLOCK_ADDRESS, (BLOCK_Y * LINE_PIXELS + BLOCK_X) * 4
        .equ    BLOCK_FIRST_COLOUR, 0x00000000
        .equ    COLOUR_STEP, 0x00030507

        .text
        .globl  start, main_loop, draw_text, title, bar_colours

vectors:
        .long   STACK_TOP
        .long   start

start:
        suba.l  %a0, %a0                | first pixel at address 0

| Gradient rows.
        moveq   #0, %d1                 | row
gradient_row:
        move.w  %d1, %d4
        lsl.w   #8, %d4                 | green = row
        moveq   #0, %d0                 | column
gradient_pixel:
        moveq   #0, %d3
        move.b  %d0, %d3
        swap    %d3                     | red = column, low byte
        move.b  %d0, %d3
        not.b   %d3                     | blue = 255 - red
        or.w    %d4, %d3
        move.l  %d3, (%a0)+
        addq.w  #1, %d0
        cmpi.w  #LINE_PIXELS, %d0
        blt.s   gradient_pixel
        addq.w  #1, %d1
        cmpi.w  #GRADIENT_ROWS, %d1
        blt.s   gradient_row

| Colour bars: bar (column / 32) mod 8.
        lea     bar_colours, %a1
bar_row:
        moveq   #0, %d0
bar_pixel:
        move.w  %d0, %d3
        lsr.w   #3, %d3
        andi.w  #0x1C, %d3              | bar number * 4
        move.l  0(%a1,%d3.w), (%a0)+
        addq.w  #1, %d0
        cmpi.w  #LINE_PIXELS, %d0
        blt.s   bar_pixel
        addq.w  #1, %d1
        cmpi.w  #PICTURE_ROWS, %d1
        blt.s   bar_row

| Title.
        lea     title, %a1
        lea     TEXT_ADDRESS, %a0
        move.l  #TEXT_COLOUR, %d5
        jsr     draw_text

        move.l  #BLOCK_FIRST_COLOUR, %d6
main_loop:
        addi.l  #COLOUR_STEP, %d6
        andi.l  #0x00FFFFFF, %d6
        lea     BLOCK_ADDRESS, %a0
        moveq   #BLOCK_SIZE - 1, %d2
block_row:
        moveq   #BLOCK_SIZE - 1, %d1
block_pixel:
        move.l  %d6, (%a0)+
        dbra    %d1, block_pixel
        lea     LINE_BYTES - BLOCK_SIZE * 4(%a0), %a0
        dbra    %d2, block_row
        bra.w   main_loop

| Draws the zero-terminated text at a1 with its top-left pixel at a0, in
| colour d5, each font pixel as 2 x 2 picture pixels; only the set pixels
| of a glyph are drawn. Changes d0, d2-d4, a0-a3.
draw_text:
        moveq   #0, %d0
        move.b  (%a1)+, %d0
        beq.s   text_done
        lsl.w   #3, %d0
        lea     CG_BASE, %a2
        adda.w  %d0, %a2                | the glyph's first row
        moveq   #GLYPH_ROWS - 1, %d2
glyph_row:
        move.b  (%a2)+, %d3
        movea.l %a0, %a3
        moveq   #GLYPH_COLUMNS - 1, %d4 | bit 7 is the leftmost pixel
glyph_pixel:
        btst    %d4, %d3
        beq.s   glyph_next
        move.l  %d5, (%a3)
        move.l  %d5, 4(%a3)
        move.l  %d5, LINE_BYTES(%a3)
        move.l  %d5, LINE_BYTES + 4(%a3)
glyph_next:
        addq.l  #8, %a3
        dbra    %d4, glyph_pixel
        lea     2 * LINE_BYTES(%a0), %a0
        dbra    %d2, glyph_row
        lea     CELL_BYTES - GLYPH_ROWS * 2 * LINE_BYTES(%a0), %a0
        bra.w   draw_text
text_done:
        rts

        .even
bar_colours:
        .long   0x00FFFFFF              | white
        .long   0x00FFFF00              | yellow
        .long   0x0000FFFF              | cyan
        .long   0x0000FF00              | green
        .long   0x00FF00FF              | magenta
        .long   0x00FF0000              | red
        .long   0x000000FF              | blue
        .long   0x00000000              | black

title:
        .asciz  "QUELM 68000"
        .even
