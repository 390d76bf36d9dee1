| Benchmark workload: a mix of the instruction families, as a flat image at
| address 0 (reset vectors first). Runs the outer loop as often as the long
| at 0x100 says (the benchmark sets it), then stops on ILLEGAL.

        .text
        .long   0x00080000              | initial supervisor stack
        .long   start

        .org    0x100
rounds:
        .long   1

        .org    0x400
start:
        lea     data_area, %a5
        moveq   #0, %d4
        moveq   #1, %d5
        moveq   #0, %d6
outer:
        move.w  #99, %d7
loop:
        | data moves
        move.l  %d7, %d0
        move.w  %d0, (%a5)
        move.l  (%a5), %d1
        move.b  2(%a5), %d2
        move.l  %d1, 4(%a5,%d6.w)
        | arithmetic
        add.l   %d0, %d1
        addq.w  #3, %d2
        sub.l   #0x1234, %d1
        addi.w  #7, (%a5)
        add.w   (%a5)+, %d2
        lea     -2(%a5), %a5
        | compares and branches
        cmp.l   %d1, %d0
        bgt.s   1f
        neg.l   %d1
1:      tst.w   %d2
        beq.s   2f
        cmpi.b  #5, %d2
        bne.s   2f
        addq.l  #1, %d4
2:      | shifts and rotates
        lsl.l   #3, %d0
        asr.w   #1, %d2
        ror.l   %d5, %d1
        roxl.w  #2, %d3
        | bit operations
        btst    #3, %d0
        beq.s   3f
        bset    #5, %d1
3:      bclr    %d5, %d2
        | logic
        andi.l  #0x00FF00FF, %d1
        or.w    %d2, %d0
        eor.l   %d0, %d1
        not.w   %d2
        | multiply and divide
        mulu.w  %d7, %d2
        move.w  %d7, %d3
        addq.w  #1, %d3
        divu.w  %d3, %d1
        muls.w  #-3, %d0
        | subroutine calls
        move.l  %d0, -(%sp)
        bsr     frame
        addq.l  #4, %sp
        jsr     fill
        dbra    %d7, loop
        subq.l  #1, rounds
        bne     outer
        illegal

| A subroutine with a stack frame and saved registers.
frame:
        link    %a6, #-8
        movem.l %d0-%d3/%a0, -(%sp)
        move.l  8(%a6), %d0
        move.l  %d0, -4(%a6)
        swap    %d0
        ext.l   %d0
        movem.l (%sp)+, %d0-%d3/%a0
        unlk    %a6
        rts

fill:
        lea     16(%a5), %a0
        move.l  #0x11223344, (%a0)+
        clr.w   (%a0)
        exg     %d4, %d5
        exg     %d4, %d5
        rts

        .even
data_area:
        .space  64
