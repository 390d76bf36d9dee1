#!/usr/bin/env bash
# The monitor, typed into the console window as a user would; its output is
# read back through the log file that "wr" opens, and compared byte for byte.
source "$(dirname "$0")/lib.sh"

e2e_begin monitor
map=$E2E_BUILD_DIR/rom/boot.map
[ -f "$map" ] || e2e_fatal "missing $map (the demo ROM's symbol map)"
loop=$(awk '$3 == "main_loop" { print toupper($1) }' "$map")
[ -n "$loop" ] || e2e_fatal "no main_loop in $map"
loop=$(printf '%08X' $((16#$loop)))
e2e_log "the demo's main loop is at $loop"
start=$(awk '$3 == "start" { print $1 }' "$map")
[ -n "$start" ] || e2e_fatal "no start in $map"
# "t" executes SUBA.L A0,A0, the first instruction (2 bytes).
stepped=$(printf '%08X' $((16#$start + 2)))

e2e_new_prefix
e2e_start_display 24
e2e_stage_app
# Wine traces the profile functions into wine.out, so the priority writes of
# the shut-down can be counted.
WINEDEBUG=-all,+profile e2e_start_quelm
e2e_wait_windows

log=$E2E_APP/monitor.log
prompts() { grep -o 'M68K>' "$log" 2>/dev/null | wc -l; }
more_prompts() { [ "$(prompts)" -gt "$1" ]; }
# command <line>: types it and waits for the prompt that follows it in the log.
command() {
    local before
    before=$(prompts)
    e2e_monitor "$1"
    e2e_wait_until 15 more_prompts "$before" || e2e_fail "no prompt in the log after \"$1\""
}

e2e_monitor "wr monitor.log"
e2e_wait_file 15 "$log" "M68K>" || e2e_fatal "\"wr monitor.log\" opened no log file"
command "t"
command "r"
command "bs $loop"
command "g"
e2e_wait_file 15 "$log" "Break @ $loop" || e2e_fail "\"g\" did not stop at the breakpoint"
command "u $loop A"
command "d 0"
command "ec 10 AB"
command "d 0"
command "wd 0 100 memory.bin"
command "x"
e2e_monitor "we"
sleep 1

# ---- the expected log ----
expected=$E2E_WORK/monitor.expected
hex() { printf '%08X' "$1"; }
{
    printf 'M68K>'
    # "t" steps; "r" shows pc after the step.
    printf 'M68K>'
    printf 'D0 =00000000 D1 =00000000 D2 =00000000 D3 =00000000 PC =%s\n' "$stepped"
    printf 'D4 =00000000 D5 =00000000 D6 =00000000 D7 =00000000\n'
    printf 'A0 =00000000 A1 =00000000 A2 =00000000 A3 =00000000 SSP=00000000\n'
    printf 'A4 =00000000 A5 =00000000 A6 =00000000 A7 =000F0000 USP=00000000\n'
    printf '         T S  <I>   XNZVC\n'
    printf 'SR =2000 0010000000000000          VSR =200C\n'
    printf 'M68K>'
    printf 'set break point No.0 = %s\n' "$loop"
    printf 'M68K>'
    printf 'Break @ %s\n' "$loop"
    printf 'M68K>'
} >"$expected"

# The loop's listing: address, words in a 25-character column, instruction.
base=$((16#$loop))
listing() {
    local offset=$1 words=$2 text=$3
    printf '%s %-25s%s\n' "$(hex $((base + offset)))" "$words" "$text"
}
{
    listing 0x00 "0686 0003 0507" 'ADDI.L #$00030507,D6'
    listing 0x06 "0286 00FF FFFF" 'ANDI.L #$00FFFFFF,D6'
    listing 0x0C "41F9 0002 31C0" 'LEA $000231C0,A0'
    listing 0x12 "741F" 'MOVEQ #$1F,D2'
    listing 0x14 "721F" 'MOVEQ #$1F,D1'
    listing 0x16 "20C6" 'MOVE.L D6,(A0)+'
    listing 0x18 "51C9 FFFC" "DBF D1,\$$(hex $((base + 0x16)))"
    listing 0x1C "41E8 0480" 'LEA $0480(A0),A0'
    listing 0x20 "51CA FFF2" "DBF D2,\$$(hex $((base + 0x14)))"
    printf '%s %-25sBRA $%s\t($FFDA)\n' "$(hex $((base + 0x24)))" "6000 FFDA" "$loop"
    printf 'M68K>'
} >>"$expected"

# The first 256 bytes of the picture when the loop is first reached: row 0 of
# the gradient, pixel j = 00 j 00 (255 - j).
python3 - "$E2E_WORK" <<'PY'
import sys
work = sys.argv[1]
memory = bytearray()
for j in range(64):
    memory += bytes([0, j, 0, 255 - j])

def lead(c): return 0x81 <= c <= 0x9F or c >= 0xE0
def trail(c): return 0x40 <= c <= 0xFC

def dump(mem):
    out = b"00000000 +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF\n"
    for row in range(16):
        line = mem[row * 16:row * 16 + 16]
        out += b"%08X " % (row * 16) + b"".join(b"%02X " % c for c in line)
        asc = bytearray()
        j = 0
        while j < 16:
            c = line[j]
            if lead(c) and j + 1 < 16 and trail(line[j + 1]):
                asc += bytes([c, line[j + 1]])
                j += 2
                continue
            asc += bytes([c]) if 0x21 <= c <= 0x7E else b"."
            j += 1
        out += bytes(asc) + b"\n"
    return out

edited = bytearray(memory)
edited[0x10] = 0xAB
with open(work + "/monitor.expected", "ab") as f:
    f.write(dump(memory) + b"M68K>")
    f.write(b"00000010 00 -> AB\n" + b"M68K>")
    f.write(dump(edited) + b"M68K>")
    f.write(b"M68K>")  # "wd" writes nothing to the console
    f.write(b"MC68K\n\tDISP_ENABLE_INTRPT\n\tDISP_ENABLE_BRKPOINT\n\tDISP_DEVICE_ACCESS\n" + b"M68K>")
with open(work + "/memory.expected", "wb") as f:
    f.write(edited)
PY

# The processor thread writes "Break @" on its own; it may come after the
# prompt that follows "g" when the demo takes longer than the monitor's pause.
python3 - "$expected" "$loop" <<'PY'
import sys
path, loop = sys.argv[1], sys.argv[2].encode()
text = open(path, "rb").read()
late = text.replace(b"M68K>Break @ " + loop + b"\nM68K>", b"M68K>M68K>Break @ " + loop + b"\n", 1)
open(path + ".late-break", "wb").write(late)
PY
if cmp -s "$expected" "$log" || cmp -s "$expected.late-break" "$log"; then
    e2e_log "ok: the log file holds exactly the expected text"
else
    e2e_fail "the log file differs from the expected text ($log, $expected):"
    diff <(cat -A "$expected") <(cat -A "$log") | head -40
fi

# "wd" saved the bytes that "d" shows.
if cmp -s "$E2E_WORK/memory.expected" "$E2E_APP/memory.bin"; then
    e2e_log "ok: \"wd 0 100\" saved the 256 bytes the dump shows"
else
    e2e_fail "memory.bin differs from the dumped bytes"
    cmp "$E2E_WORK/memory.expected" "$E2E_APP/memory.bin"
fi

# "we" closed the log: later output stays on the console only.
size=$(stat -c %s "$log")
e2e_monitor "x"
sleep 1
e2e_expect_eq "the log file unchanged after \"we\"" "$size" "$(stat -c %s "$log")"

# "q" ends the program, priorities saved once.
e2e_monitor "q"
if e2e_wait_exit 30; then
    e2e_expect_eq "exit code after q" 0 "$E2E_EXIT_CODE"
fi
ini=$E2E_APP/quelm.ini
e2e_expect_eq "[priority] sections" 1 "$(grep -c '^\[priority\]' "$ini")"
e2e_expect_eq "m68k lines" 1 "$(grep -Ec '^m68k= ?0'$'\r''?$' "$ini")"
e2e_expect_eq "rti lines" 1 "$(grep -Ec '^rti= ?0'$'\r''?$' "$ini")"
priority_writes() {
    grep -c "trace:profile:WritePrivateProfileStringW (L\"priority\", *L\"$1\"" "$E2E_WORK/wine.out" || true
}
e2e_expect_eq "writes of [priority] m68k" 1 "$(priority_writes m68k)"
e2e_expect_eq "writes of [priority] rti" 1 "$(priority_writes rti)"
e2e_end
