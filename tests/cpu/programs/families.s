| Exercises the instruction families on small known problems and leaves
| the answers at 0x2000. Ends on ILLEGAL, which stops the processor.

        .text
        .long   0x00010000              | initial supervisor stack
        .long   start

        .org    0x400
start:
        lea     results, %a6

| 1. Sort sixteen signed words (bubble sort).
        moveq   #14, %d7                | passes - 1
sort_pass:
        lea     array, %a0
        move.w  %d7, %d6
sort_step:
        move.w  (%a0)+, %d0
        cmp.w   (%a0), %d0
        ble.s   in_order
        move.w  (%a0), -2(%a0)
        move.w  %d0, (%a0)
in_order:
        dbra    %d6, sort_step
        dbra    %d7, sort_pass

| 2. CRC-16/CCITT (polynomial 0x1021, initial 0xFFFF) of the message.
        lea     message, %a0
        move.w  #message_end - message - 1, %d7
        move.w  #0xFFFF, %d0
crc_byte:
        move.b  (%a0)+, %d1
        lsl.w   #8, %d1
        eor.w   %d1, %d0
        moveq   #7, %d6
crc_bit:
        lsl.w   #1, %d0
        bcc.s   crc_no_xor
        eori.w  #0x1021, %d0
crc_no_xor:
        dbra    %d6, crc_bit
        dbra    %d7, crc_byte
        move.w  %d0, (%a6)+             | results + 0

| 3. Division and multiplication.
        move.l  #123456, %d0
        divu.w  #321, %d0               | quotient low, remainder high
        move.l  %d0, (%a6)+             | results + 2
        move.l  #-100000, %d1
        divs.w  #-7, %d1
        move.l  %d1, (%a6)+             | results + 6
        move.w  #-1234, %d2
        muls.w  #567, %d2
        move.l  %d2, (%a6)+             | results + 10
        move.w  #0xFFFF, %d3
        mulu.w  %d3, %d3
        move.l  %d3, (%a6)+             | results + 14

| 4. Population count of a long with BTST, and a mask built with BSET.
        move.l  #0xF0E1D2C3, %d0
        moveq   #0, %d1                 | count
        moveq   #0, %d2                 | mask of the set bits below 16
        moveq   #31, %d7
popcount:
        btst    %d7, %d0
        beq.s   bit_clear
        addq.w  #1, %d1
        cmpi.w  #16, %d7
        bge.s   bit_clear
        bset    %d7, %d2
bit_clear:
        dbra    %d7, popcount
        move.w  %d1, (%a6)+             | results + 18
        move.l  %d2, (%a6)+             | results + 20

| 5. A 64-bit value shifted left by 5 through X, then negated.
        move.l  #0x89ABCDEF, %d0        | high
        move.l  #0x76543210, %d1        | low
        moveq   #4, %d7
shift64:
        lsl.l   #1, %d1
        roxl.l  #1, %d0
        dbra    %d7, shift64
        neg.l   %d1
        negx.l  %d0
        movem.l %d0-%d1, (%a6)          | results + 24
        addq.l  #8, %a6

| 6. A subroutine with a frame: sum of the squares of its two arguments.
        pea     12
        pea     5
        bsr     sum_of_squares
        addq.l  #8, %sp
        move.l  %d0, (%a6)+             | results + 32

| 7. Logic and rotates on memory and registers.
        move.w  #0x1234, %d0
        rol.w   #4, %d0
        ror.b   #1, %d0
        swap    %d0
        move.w  #0x00FF, %d0
        not.b   %d0
        andi.l  #0x0FFF0F0F, %d0
        ori.w   #0x8000, %d0
        move.l  %d0, (%a6)+             | results + 36
        move.w  #0x8001, (%a6)
        asr.w   (%a6)                   | results + 40
        addq.l  #2, %a6
        move.b  #0x40, (%a6)
        tas     (%a6)                   | results + 42
        addq.l  #1, %a6
        move.b  #0x81, %d0
        ext.w   %d0
        ext.l   %d0
        move.l  %d0, (%a6)+             | results + 43 (odd address)

        illegal

sum_of_squares:
        link    %a5, #-4
        movem.l %d1-%d2, -(%sp)
        move.l  8(%a5), %d1
        muls.w  %d1, %d1
        move.l  12(%a5), %d2
        muls.w  %d2, %d2
        add.l   %d2, %d1
        move.l  %d1, -4(%a5)
        move.l  -4(%a5), %d0
        movem.l (%sp)+, %d1-%d2
        unlk    %a5
        rts

        .org    0x1000
array:
        .word   300, -5, 17, 0, -32768, 32767, 42, -42
        .word   1, 2, 3, -1, -2, -3, 1000, -1000
message:
        .ascii  "The quick brown fox jumps over the lazy dog"
message_end:

        .org    0x2000
results:
        .space  64
