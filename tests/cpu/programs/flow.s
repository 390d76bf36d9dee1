| Loops, subroutine calls, branches, a trip to user state and back through
| TRAP, on small known problems. The answers go to RESULTS; the program
| ends in a BRA to itself.

        .equ    RESULTS, 0x2000
        .equ    USER_STACK, 0x8000

        .text
origin:
        .long   0x00010000              | initial supervisor stack
        .long   start - origin
        .org    0x80
        .long   trap_handler - origin   | TRAP #0

        .org    0x100
table:
        .word   5, 300, -7, 100, 101, 2000, -32768, 32767, 0, 99, 150, -1
table_end:
        .equ    TABLE_WORDS, (table_end - table) / 2

        .org    0x400
start:
        movea.l #RESULTS, %a6

| 1. The sum of 1 to 100 in a DBF loop.
        moveq   #0, %d0
        moveq   #1, %d1
        moveq   #99, %d7
1:      add.w   %d1, %d0
        addq.w  #1, %d1
        dbra    %d7, 1b
        move.w  %d0, (%a6)+             | +0

| 2. The 24th Fibonacci number, iterative, through BSR.
        moveq   #24, %d0
        bsr     fibonacci
        move.l  %d0, (%a6)+             | +2

| 3. 1 + 2 + ... + 50, recursive, through BSR.S and the stack.
        moveq   #50, %d0
        bsr     triangle
        move.l  %d0, (%a6)+             | +6

| 4. Entries above 100 (signed), through JSR (An).
        movea.l #count_above - origin, %a1
        movea.l #table - origin, %a0
        moveq   #TABLE_WORDS - 1, %d7
        move.w  #100, %d2
        jsr     (%a1)
        move.w  %d3, (%a6)+             | +10

| 5. Maximum and minimum (signed), through JSR d16(PC).
        movea.l #table - origin, %a0
        moveq   #TABLE_WORDS - 1, %d7
        jsr     min_max(%pc)
        move.w  %d4, (%a6)+             | +12
        move.w  %d5, (%a6)+             | +14

| 6. gcd(1071, 462) by subtraction, through JSR abs.W.
        move.w  #1071, %d0
        move.w  #462, %d1
        jsr     (gcd - origin).w
        move.w  %d0, (%a6)+             | +16

| 7. Signed and unsigned conditions; each right outcome adds its bit.
        moveq   #0, %d1
        moveq   #-1, %d0
        cmp.w   #1, %d0                 | -1 against 1
        bge.s   1f
        add.w   #1, %d1                 | less, signed
1:      cmp.w   #1, %d0
        bls.s   2f
        add.w   #2, %d1                 | higher, unsigned
2:      move.w  #0x7FFF, %d0
        addq.w  #1, %d0                 | 0x8000: N and V set, Z and C clear
        move.w  %sr, %d2
        bvc.s   3f
        add.w   #4, %d1
3:      move.w  %d2, %ccr
        bcs.s   4f
        add.w   #8, %d1
4:      move.w  %d2, %ccr
        ble.s   5f
        add.w   #16, %d1
5:      move.w  %d2, %ccr
        bpl.s   6f
        add.w   #32, %d1
6:      moveq   #5, %d0
        subq.w  #5, %d0
        bne.s   7f
        add.w   #64, %d1
7:      move.w  %d1, (%a6)+             | +18

| 8. Into user state on a stack of its own; three TRAP #0 come back to
|    the handler on the supervisor stack.
        movea.l #USER_STACK, %a0
        move.l  %a0, %usp
        move.w  #0x0000, %sr
        moveq   #0, %d6
        moveq   #2, %d7
1:      trap    #0
        dbra    %d7, 1b
        move.w  %d6, (%a6)+             | +20
        move.l  %sp, (%a6)+             | +22

| 9. The first 0 in the table, searched with DBEQ.
        movea.l #table - origin, %a0
        moveq   #TABLE_WORDS - 1, %d7
1:      cmp.w   #0, (%a0)+
        dbeq    %d7, 1b
        moveq   #TABLE_WORDS - 1, %d0
        sub.w   %d7, %d0
        move.w  %d0, (%a6)+             | +26

        move.w  #0xD0E1, (%a6)+         | +28: the end marker
done:   bra.s   done

| d0 = n >= 1 -> d0 = fib(n); uses d1-d3.
fibonacci:
        moveq   #0, %d1
        moveq   #1, %d2
        subq.w  #2, %d0
        bmi.s   2f
1:      move.l  %d1, %d3
        add.l   %d2, %d3
        move.l  %d2, %d1
        move.l  %d3, %d2
        dbra    %d0, 1b
2:      move.l  %d2, %d0
        rts

| d0 = n -> d0 = n + (n - 1) + ... + 1.
triangle:
        move.l  %d0, -(%sp)             | sets Z for n = 0
        beq.s   1f
        subq.l  #1, %d0
        bsr     triangle
        add.l   (%sp), %d0
1:      addq.l  #4, %sp
        rts

| a0 = words, d7 = count - 1, d2 = threshold -> d3 = words above it.
count_above:
        moveq   #0, %d3
1:      cmp.w   (%a0)+, %d2
        bge.s   2f
        addq.w  #1, %d3
2:      dbra    %d7, 1b
        rts

| a0 = words, d7 = count - 1 -> d4 = maximum, d5 = minimum.
min_max:
        move.w  (%a0)+, %d4
        move.w  %d4, %d5
        subq.w  #1, %d7
1:      move.w  (%a0)+, %d0
        cmp.w   %d4, %d0
        ble.s   2f
        move.w  %d0, %d4
2:      cmp.w   %d5, %d0
        bge.s   3f
        move.w  %d0, %d5
3:      dbra    %d7, 1b
        rts

| d0, d1 > 0 -> d0 = gcd(d0, d1).
gcd:
1:      cmp.w   %d1, %d0
        beq.s   3f
        bhi.s   2f
        sub.w   %d0, %d1
        bra.s   1b
2:      sub.w   %d1, %d0
        bra.s   1b
3:      rts

| Counts its calls in d6.
trap_handler:
        addq.w  #1, %d6
        rte
