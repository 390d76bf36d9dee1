#!/usr/bin/env bash
# The Windows program: window size, context menu, test pattern with rotation
# and mirroring, the demo's picture through the memory view, the priorities
# saved at "Exit"; then the test pattern once more on a 16-bit desktop; and a
# damaged demo archive, which is reported and not run.
source "$(dirname "$0")/lib.sh"

# Colour test pattern: the render's channel for a coordinate v, blended over
# black at alpha 255: (255 * ((v * 255) / 256)) >> 8.
shade() { echo $(( (255 * (($1 * 255) / 256)) >> 8 )); }

# Blend of an opaque channel c of the memory view.
blend() { echo $(( (255 * $1) >> 8 )); }

# test_color_list <x y>...: expected client pixels of the unrotated pattern
# on a 32-bit desktop (screen x = column j, y = row r).
color_000() {
    local x y
    while [ $# -gt 0 ]; do
        x=$1 y=$2
        shift 2
        echo "$x $y 0,$(shade "$x"),$(shade "$y")"
    done
}

# Quarter turn clockwise: source row i, column j lands at x = 255 - i, y = j.
color_090() {
    local x y
    while [ $# -gt 0 ]; do
        x=$1 y=$2
        shift 2
        echo "$x $y 0,$(shade "$y"),$(shade $((255 - x)))"
    done
}

# The same, mirrored left-right when presented: x shows x' = 255 - x.
color_090_flip_h() {
    local x y
    while [ $# -gt 0 ]; do
        x=$1 y=$2
        shift 2
        echo "$x $y 0,$(shade "$y"),$(shade "$x")"
    done
}

POINTS="0 0 255 0 0 255 255 255 128 128 64 32 200 100 17 230"

e2e_begin program
e2e_new_prefix
e2e_start_display 24
e2e_stage_app
e2e_start_quelm
e2e_wait_windows

e2e_geometry "$E2E_MAIN_WINDOW"
e2e_log "main window at $GX,$GY size ${GW}x$GH, client at $CX,$CY"

# The corners that the display rules give, spelt out once.
e2e_menu "Window" "VI TEST color"
e2e_expect_picture "VI TEST color corners" color_corners 10 "0 0 0,0,0
255 0 0,253,0
0 255 0,0,253
255 255 0,253,253"
e2e_expect_picture "VI TEST color" color_000 5 "$(color_000 $POINTS)"

e2e_menu "Window" "R Rotate 090"
e2e_menu "Window" "VI TEST color"
e2e_expect_picture "R Rotate 090 + VI TEST color corners" color_090_corners 10 "0 0 0,0,253
255 0 0,0,0
0 255 0,253,253
255 255 0,253,0"
e2e_expect_picture "R Rotate 090 + VI TEST color" color_090 5 "$(color_090 $POINTS)"

# Flip H redraws nothing itself; the next repaint shows the mirror. Closing
# the context menu already repaints the part it covered, so the window is
# also covered by the console and uncovered again.
e2e_menu "Window" "Flip H"
xdotool windowmove "$E2E_CONSOLE_WINDOW" 0 0
sleep 1
xdotool windowmove "$E2E_CONSOLE_WINDOW" 340 330
e2e_wait_until 10 e2e_console_moved || e2e_fail "the console window could not be moved back"
e2e_expect_picture "Flip H after a repaint" color_090_flip_h 10 "$(color_090_flip_h $POINTS)"

# Back to upright, then the demo program's picture: its gradient (red =
# column, green = row, blue = 255 - column) over rows 0-191 and its eight
# colour bars of 32 columns over rows 192-255, 32-bit pixels 320 to a line
# from address 0, which are the memory view's start values.
e2e_menu "Window" "Flip H"
e2e_menu "Window" "R Rotate 000"
e2e_menu "Emulation" "Run"
sleep 2
e2e_menu "Emulation" "Stop"
e2e_menu "Window" "VI MEMV"
gradient() { echo "$1 $2 $(blend "$1"),$(blend "$2"),$(blend $((255 - $1)))"; }
full=$(blend 255)
memv="$(gradient 0 0)
$(gradient 255 0)
$(gradient 10 100)
$(gradient 200 150)
$(gradient 250 191)
$(gradient 20 60)
5 200 $full,$full,$full
40 200 $full,$full,0
70 210 0,$full,$full
100 220 0,$full,0
130 230 $full,0,$full
170 240 $full,0,0
200 250 0,0,$full
240 255 0,0,0"
e2e_expect_picture "VI MEMV shows the demo picture" memv 10 "$memv"

# Priorities: "RTI" -> "Lowest", then "Exit".
e2e_menu "Emulation" "Priority" "RTI" "Lowest"
e2e_menu "File" "Exit"
if e2e_wait_exit 30; then
    e2e_expect_eq "exit code after Exit" 0 "$E2E_EXIT_CODE"
fi
ini=$E2E_APP/quelm.ini
cp "$ini" "$E2E_WORK/quelm.ini.after"
e2e_expect_eq "[priority] sections in quelm.ini" 1 "$(grep -c '^\[priority\]' "$ini")"
# "%2d" gives " 0" and "-2"; Wine's profile writer drops the leading blank.
e2e_expect_eq "m68k lines in quelm.ini" 1 "$(grep -c '^m68k=' "$ini")"
e2e_expect_eq "rti lines in quelm.ini" 1 "$(grep -c '^rti=' "$ini")"
m68k=$(sed -n 's/^m68k=\(.*\)\r$/\1/p; s/^m68k=\([^\r]*\)$/\1/p' "$ini" | head -1)
rti=$(sed -n 's/^rti=\(.*\)\r$/\1/p; s/^rti=\([^\r]*\)$/\1/p' "$ini" | head -1)
case $m68k in " 0" | 0) e2e_log "ok: m68k=[$m68k]" ;; *) e2e_fail "m68k: expected \" 0\", got [$m68k]" ;; esac
e2e_expect_eq "rti" "-2" "$rti"
# The rest of the file is as it was.
e2e_expect_eq "the settings before [priority] unchanged" \
    "$(tr -d '\r' <"$E2E_BUILD_DIR/quelm.ini" | grep -v '^$' | grep -v '^\[priority\]' | grep -v '^m68k=' | grep -v '^rti=')" \
    "$(tr -d '\r' <"$ini" | grep -v '^$' | grep -v '^\[priority\]' | grep -v '^m68k=' | grep -v '^rti=')"

# A 16-bit desktop: a new Xvfb and a new Wine server, which takes its depth.
e2e_stop_wine
e2e_stop_display
e2e_start_display 16
e2e_start_quelm
e2e_wait_windows
e2e_menu "Window" "VI TEST color"
# The surface holds 5-6-5 values; import reports each channel scaled to 8
# bits as floor(v * 255 / max).
color_16() {
    local x y g b
    while [ $# -gt 0 ]; do
        x=$1 y=$2
        shift 2
        g=$(( ($(shade "$x") >> 2) * 255 / 63 ))
        b=$(( ($(shade "$y") >> 3) * 255 / 31 ))
        echo "$x $y 0,$g,$b"
    done
}
e2e_expect_picture "VI TEST color on a 16-bit desktop" color_16 10 "0 0 0,0,0
255 0 0,255,0
0 255 0,0,255
$(color_16 128 128 64 32 100 200 33 77)"
e2e_menu "File" "Exit"
if e2e_wait_exit 30; then
    e2e_expect_eq "exit code after Exit (16-bit desktop)" 0 "$E2E_EXIT_CODE"
fi

# A damaged demo archive: one byte in the middle of the boot member's
# deflated data inverted. The box names it, the cg member is not looked for,
# and nothing is copied to RAM: the processor starts from zero vectors.
invert_member_byte() {
    perl -e '
        my ($in, $out, $prefix) = @ARGV;
        open(my $f, "<", $in) or die "$in: $!"; binmode $f; local $/; my $d = <$f>; close $f;
        for (my $at = 0; ($at = index($d, "PK\x03\x04", $at)) >= 0; $at += 4) {
            next unless substr($d, $at + 30, length $prefix) eq $prefix;
            my ($size, $name, $extra) = unpack("V v v", substr($d, $at + 18, 4) . substr($d, $at + 26, 4));
            my $i = $at + 30 + $name + $extra + int($size / 2);
            substr($d, $i, 1) = chr(ord(substr($d, $i, 1)) ^ 0xFF);
            open(my $o, ">", $out) or die "$out: $!"; binmode $o; print $o $d; close $o or die;
            exit 0;
        }
        die "no member $prefix\n";' "$@"
}
boot=$(tr -d '\r' <"$E2E_BUILD_DIR/quelm.ini" | sed -n 's/^boot=//p')
mkdir -p "$E2E_WORK/damaged"
invert_member_byte "$E2E_BUILD_DIR/$E2E_DEMO_ZIP" "$E2E_WORK/damaged/$E2E_DEMO_ZIP" "$boot" ||
    e2e_fatal "cannot damage the demo archive"
e2e_stage_app "$E2E_WORK/damaged/$E2E_DEMO_ZIP"
e2e_start_quelm
e2e_wait_until 60 e2e_find_box || e2e_fatal "no \"ERROR\" box for the damaged boot member"
e2e_expect_eq "the damaged archive's box" "boot rom is damaged" "$(e2e_box_text)"
# The console opens over the box.
e2e_wait_until 20 e2e_find_console_window || e2e_fatal "the console window did not appear"
xdotool windowmove "$E2E_CONSOLE_WINDOW" 0 600
sleep 1
e2e_close_box || e2e_fatal "Return did not close the box"
e2e_wait_windows
e2e_find_box && e2e_fail "a second \"ERROR\" box: $(e2e_box_text)"
log=$E2E_APP/damaged.log
e2e_monitor "wr damaged.log"
e2e_wait_file 15 "$log" "M68K>" || e2e_fatal "\"wr damaged.log\" opened no log file"
e2e_monitor "r"
e2e_wait_file 15 "$log" "USP=" || e2e_fail "\"r\" showed no registers"
e2e_monitor "we"
e2e_expect_eq "pc and D0-D3 after the damaged archive" "D0 =00000000 D1 =00000000 D2 =00000000 D3 =00000000 PC =00000000" \
    "$(grep -o 'D0 =.*PC =[0-9A-F]*' "$log" | head -1)"
e2e_expect_eq "A7 after the damaged archive" "A7 =00000000" "$(grep -o 'A7 =[0-9A-F]*' "$log" | head -1)"
e2e_menu "File" "Exit"
if e2e_wait_exit 30; then
    e2e_expect_eq "exit code after Exit (damaged archive)" 0 "$E2E_EXIT_CODE"
fi
e2e_end
