#!/usr/bin/env bash
# The splash window while start-up waits in the "boot rom not found" box, the
# program going on once the box is closed, and no keyboard error box.
source "$(dirname "$0")/lib.sh"

e2e_begin splash
bmp=$E2E_SOURCE_DIR/host/splash.bmp
[ -f "$bmp" ] || e2e_fatal "missing $bmp"

# An archive with the character-generator member only.
mkdir -p "$E2E_WORK/members"
unzip -q -o "$E2E_BUILD_DIR/$E2E_DEMO_ZIP" -d "$E2E_WORK/members" || e2e_fatal "cannot unpack the demo archive"
cg=$(sed -n 's/^cg=\(.*\)\r\{0,1\}$/\1/p' "$E2E_BUILD_DIR/quelm.ini" | tr -d '\r')
boot=$(sed -n 's/^boot=\(.*\)\r\{0,1\}$/\1/p' "$E2E_BUILD_DIR/quelm.ini" | tr -d '\r')
member=$(cd "$E2E_WORK/members" && ls | grep "^$cg" | head -1)
[ -n "$member" ] || e2e_fatal "no member \"$cg\" in the demo archive"
(cd "$E2E_WORK/members" && zip -q -X -9 "$E2E_WORK/cg_only.zip" "$member") || e2e_fatal "zip failed"
printf '[system]\r\nzip=cg_only.zip\r\nboot=%s\r\ncg=%s\r\n' "$boot" "$cg" >"$E2E_WORK/quelm.ini"

e2e_new_prefix
e2e_start_display 24
e2e_stage_app "$E2E_WORK/cg_only.zip" "$E2E_WORK/quelm.ini"
e2e_start_quelm

e2e_wait_until 60 e2e_find_box || e2e_fatal "no \"ERROR\" box for the missing boot ROM"
e2e_log "ERROR box $E2E_BOX"
e2e_expect_eq "the box's text" "boot rom not found" "$(e2e_box_text)"
# The console opens over the splash window: move it below the splash.
e2e_wait_until 20 e2e_find_console_window || e2e_fatal "the console window did not appear"
xdotool windowmove "$E2E_CONSOLE_WINDOW" 0 600
sleep 1
e2e_geometry "$E2E_BOX"
bx=$GX by=$GY bw=$GW bh=$GH
e2e_log "box at $bx,$by size ${bw}x$bh"
e2e_screenshot splash

# The splash bitmap, 478 x 402, at (273, 183) on the 1024 x 768 screen.
sx=273 sy=183
"$E2E_CONVERT" "$bmp" -depth 8 "rgb:$E2E_WORK/splash_bitmap.rgb"
bitmap_pixel() {
    od -An -tu1 -j $((($2 * 478 + $1) * 3)) -N3 "$E2E_WORK/splash_bitmap.rgb" | awk '{printf "%d,%d,%d", $1, $2, $3}'
}
checked=0
for y in 0 10 40 77 120 160 200 240; do
    for x in 0 5 60 133 200 260 333 400 477; do
        ax=$((sx + x)) ay=$((sy + y))
        # Leave out what the box covers.
        if [ "$ax" -ge "$bx" ] && [ "$ax" -lt $((bx + bw)) ] && [ "$ay" -ge "$by" ] && [ "$ay" -lt $((by + bh)) ]; then
            continue
        fi
        checked=$((checked + 1))
        want=$(bitmap_pixel "$x" "$y")
        got=$(e2e_pixel "$ax" "$ay")
        [ "$got" == "$want" ] || e2e_fail "splash pixel ($x,$y) at ($ax,$ay): expected $want, got $got"
    done
done
e2e_log "compared $checked splash pixels with the bitmap"
[ "$checked" -ge 20 ] || e2e_fail "the box covers the splash window"
# Outside the splash window's edges the desktop shows.
e2e_expect_eq "left of the splash window" "0,0,0" "$(e2e_pixel $((sx - 1)) $((sy + 100)))"
e2e_expect_eq "above the splash window" "0,0,0" "$(e2e_pixel $((sx + 100)) $((sy - 1)))"

# The title over the bitmap's lower edge: the text colour 0xFFC080 (red 0x80,
# green 0xC0, blue 0xFF) and the shadow 0x804000 (red 0, green 0x40, blue
# 0x80), and only in the window's lower part.
count_colour() {
    "$E2E_CONVERT" "$E2E_SHOT.png" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- |
        grep -c "srgb($5)\|($5)" || true
}
text_low=$(count_colour $sx $((sy + 402 - 140)) 478 140 "128,192,255")
text_high=$(count_colour $sx $sy 478 200 "128,192,255")
shadow_low=$(count_colour $sx $((sy + 402 - 140)) 478 140 "0,64,128")
e2e_log "title pixels near the lower edge: $text_low text, $shadow_low shadow; in the upper half: $text_high"
[ "$text_low" -ge 100 ] || e2e_fail "no title text in colour 0xFFC080 near the splash window's lower edge"
[ "$shadow_low" -ge 20 ] || e2e_fail "no title shadow in colour 0x804000 near the splash window's lower edge"
[ "$text_high" -eq 0 ] || e2e_fail "title text colour in the splash window's upper half"

# Return closes the box; start-up goes on to the main window.
e2e_close_box || e2e_fatal "Return did not close the box"
e2e_wait_until 20 e2e_find_main_window || e2e_fatal "start-up did not go on after the box"
e2e_find_console_window
xdotool windowmove "$E2E_CONSOLE_WINDOW" 340 330
e2e_wait_until 10 e2e_console_moved
e2e_log "main window $E2E_MAIN_WINDOW"
e2e_find_box && e2e_fail "an \"ERROR\" box is still shown"
splash_gone() { [ -z "$(xdotool search --onlyvisible --class '^quelm.exe$' 2>/dev/null | while read -r w; do
    e2e_geometry "$w" && [ "$GW" == 478 ] && [ "$GH" == 402 ] && echo "$w"; done)" ]; }
e2e_wait_until 10 splash_gone || e2e_fail "the splash window is still shown"
keyboard_box() { [ -n "$(xdotool search --name '^ERROR : DirectInput' 2>/dev/null)" ]; }
keyboard_box && e2e_fail "a keyboard error box (\"ERROR : DirectInput...\") is shown"

e2e_menu "File" "Exit"
if e2e_wait_exit 30; then
    e2e_expect_eq "exit code after Exit" 0 "$E2E_EXIT_CODE"
fi
e2e_end
