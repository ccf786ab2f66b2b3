#!/usr/bin/env bash
# The play screen's touch bar and a quick key tap, checked on the real program in a real X window
# (Xvfb, driven by xdotool): from a fresh start, Enter leads into the first level; there a click
# on the centre of the pause face pauses the game (and Escape resumes it), holding the left face
# turns the launcher's arrow to the left and the right face to the right, and a quick Enter tap
# (xdotool's press and release a few milliseconds apart) fires; after a fresh start, a click on
# the fire face fires. What the game does is read from its screen: the pause face is gold and is
# drawn only while the touch bar is (not in the pause menu); the arrow's gold pixels lean the way
# it aims; a shot changes the number of bubble pixels on the board, whether it sticks or pops.
# Screenshots of the way are left in <build>/touch_check/ to be looked at.
#
#   bash scripts/touch_check.sh [build folder]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
check=touch_check
shots="$build/touch_check"
source scripts/real_window.sh
# The screen is read with Pillow, as the content tool uses it (Debian's python3-pil).
py=""
for candidate in python3 /usr/bin/python3; do
  command -v "$candidate" >/dev/null && "$candidate" -c "import PIL.Image" 2>/dev/null &&
    { py=$candidate; break; }
done
[ -n "$py" ] || { echo "$check: python3 with Pillow is missing (scripts/deps.sh installs it)" >&2; exit 1; }

# Where the touch faces are drawn (the centres of their touch rectangles), and the pause face's
# strip at the right edge, beside the right face.
left_face=(80 720)
fire_face=(240 720)
right_face=(400 720)
pause_face=(465 760)

# Measures the screen as it is now: "bar box arrow_x arrow_n bubbles", with
#   bar      the share of gold pixels in the pause face's strip (the touch bar is drawn)
#   box      1 when a message box's black panel stands over the playfield
#   arrow_x  the mean x of the launcher arrow's gold pixels, arrow_n how many there are
#   bubbles  the pixels of red, green or blue bubbles on the upper board
#   clock    a signature of the light pixels of the HUD's clock (it changes as the clock runs)
measure() {
  import -window root "$work/now.png"
  "$py" - "$work/now.png" <<'EOF'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
px = im.load()
def gold(r, g, b):
    return r > 150 and g > 110 and b < 100 and r > b + 80
strip = [px[x, y] for x in range(453, 478) for y in range(724, 797)]
bar = sum(1 for p in strip if gold(*p)) / len(strip)
box = int(all(max(px[x, y]) < 40 for x, y in ((100, 320), (380, 320), (240, 350))))
xs = [x for y in range(480, 560) for x in range(160, 320)
      if px[x, y][0] > 190 and px[x, y][1] > 150 and px[x, y][2] < 110]
arrow_x = sum(xs) / len(xs) if xs else 0
bubbles = 0
for y in range(30, 285):
    for x in range(480):
        r, g, b = px[x, y]
        if (r > 150 and g < 90 and b < 90) or (g > 120 and r < 120 and b < 120) or \
           (b > 150 and r < 90 and g < 140):
            bubbles += 1
clock = sum(x * 37 + y for x in range(104, 182) for y in range(6, 34) if min(px[x, y]) > 200)
print(f"{bar:.2f} {box} {arrow_x:.1f} {len(xs)} {bubbles} {clock}")
EOF
}
now() { read -r bar box arrow_x arrow_n bubbles clock < <(measure); }
in_play() { now; awk "BEGIN{exit !($bar >= 0.15 && $box == 0 && $arrow_n >= 40)}"; }
# Enter, except in play with no message box up, where it would fire before the arrow shows.
advance() { now; awk "BEGIN{exit !($bar >= 0.15 && $box == 0)}" || key Return; }
paused() { now; awk "BEGIN{exit !($bar < 0.05)}"; }
# The round has begun: its clock moves. Until then (the level's banner) the launcher is drawn
# but does not fire yet.
clock_runs() { now; local first=$clock; sleep 1.2; now; [ "$clock" != "$first" ]; }
hold() { xdotool mousemove --window "$window" "$1" "$2" mousedown 1; sleep "$3"; xdotool mouseup 1; }
# Fails unless the awk condition on a and b holds.
expect() { awk -v a="$2" -v b="$3" "BEGIN{exit !($4)}" || fail "$1 (before $2, after $3)"; }

# Each shot is checked as the first of a fresh round of the first level: almost any shot there
# can drop the whole board and end the level, so the second is made after a fresh start.
reach_play() {
  start_game "$1"
  sleep 6                     # the splash
  # Enter through the sound question, the title, New game, the first character, the world map,
  # the level map's first level and the level's messages, until the launcher's arrow shows.
  drive_until 120 6 "reaching play in the first level" in_play advance
  drive_until 20 100 "the round's clock starting" clock_runs true
  sleep 0.5
}

reach_play 1
snap 1-play
now
[ "$(awk "BEGIN{print ($bar >= 0.15)}")" = 1 ] || fail "the pause face is not drawn in its strip"

# The pause face pauses; Escape (a quick tap of the back key) resumes.
click "${pause_face[@]}"
drive_until 5 100 "pausing by the pause face" paused true
sleep 1.5                     # the menu's opening swing
snap 2-paused
key Escape
drive_until 6 100 "resuming from the pause menu by Escape" in_play true
sleep 1.5
echo "$check: the pause face pauses, Escape resumes"

# The left face turns the arrow to the left, the right face to the right.
now
before=$arrow_x
hold "${left_face[@]}" 0.6
sleep 0.3
now
expect "holding the left face did not turn the arrow left" "$before" "$arrow_x" 'b < a - 8'
snap 3-turned-left
echo "$check: the left face turns left (arrow at x $before, then $arrow_x)"
before=$arrow_x
hold "${right_face[@]}" 1.2
sleep 0.3
now
expect "holding the right face did not turn the arrow right" "$before" "$arrow_x" 'b > a + 8'
snap 4-turned-right
echo "$check: the right face turns right (arrow at x $before, then $arrow_x)"

# The arrow back near the middle, in short holds of the nearer face: a shot at the angle the
# right face left can graze the board's top corner or pass it and fly off the top, leaving the
# board as it was; one up the middle always meets the board.
off_middle() { awk "BEGIN{exit !($arrow_x > 246 || $arrow_x < 234)}"; }
for _ in $(seq 40); do
  off_middle || break
  if awk "BEGIN{exit !($arrow_x > 240)}"; then hold "${left_face[@]}" 0.1; else hold "${right_face[@]}" 0.1; fi
  sleep 0.3
  now
done
off_middle && fail "the arrow does not come back to the middle (at x $arrow_x)"

# A quick Enter tap fires: the board's bubbles change (the shot sticks, pops or drops them all).
before=$bubbles
key Return
sleep 2.5
now
expect "a quick Enter tap did not fire" "$before" "$bubbles" 'b > a + 150 || b < a - 150'
snap 5-fired-by-enter
echo "$check: a quick Enter tap fires (bubble pixels $before, then $bubbles)"
stop_game

# A fresh start (no saved progress): the fire face fires the first shot of the round.
rm -f "$work"/*.rms
reach_play 2
now
before=$bubbles
click "${fire_face[@]}"
sleep 2.5
now
expect "a click on the fire face did not fire" "$before" "$bubbles" 'b > a + 150 || b < a - 150'
snap 6-fired-by-face
echo "$check: the fire face fires (bubble pixels $before, then $bubbles)"
stop_game
echo "$check: passed (screenshots in $shots)"
