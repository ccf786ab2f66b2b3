#!/usr/bin/env bash
# The first milestone, checked on the real program in a real X window (Xvfb, driven by xdotool):
# from a fresh start with no saved progress, the keyboard alone (Enter, then the arrows) leads
# through the main menu, the character choice and the world map into the first level, whose win
# opens the next level on the level map; the program is stopped and started again, and the
# mouse alone leads back to the level map, where the opened level can still be walked to.
# What the game saved is read from its progress record; screenshots of the way are left in
# <build>/milestone/ to be looked at.
#
#   bash scripts/milestone.sh [build folder]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
check=milestone
shots="$build/milestone"
source scripts/real_window.sh

# ---- a fresh start, the keyboard alone ----
start_game 1
sleep 6                       # the splash
snap 1-sound-prompt
# Enter all the way: the sound question (no), the title, New game, the first character, the
# world map's hints and world 0, the level map's first level, then the shots of the level and
# the end of the round, until the won round is saved.
drive_until 150 8 "winning level 0 by the keyboard" '[ "$(status 0 1)" != "" ] && [ "$(status 0 1)" -ge 0 ]' \
  key Return
# No more Enter (on the map it would start the next level): the tip of the load back to the
# map waits for a tap, away from the map's nodes and buttons; the path to level 1 is revealed
# and the figure walks on to its node by itself.
drive_until 30 8 "the figure walking on to level 1" '[ "$(progress 0)" = 2 ]' click 240 100
snap 2-level-map-after-win
[ "$(status 0 2)" = -1 ] || fail "level 1 is not open after the win (status $(status 0 2))"
[ "$(status 0 3)" = -2 ] || fail "level 2 opened too (status $(status 0 3))"
sleep 1
# The arrows walk the figure back to level 0 and on again.
drive_until 10 30 "walking back with the left arrow" '[ "$(progress 0)" = 1 ]' key Left
drive_until 10 30 "walking on with the right arrow" '[ "$(progress 0)" = 2 ]' key Right
snap 3-level-map-by-arrows
stop_game

# ---- started again: the mouse alone ----
start_game 2
sleep 6
click 240 470                 # the sound question's "no"
sleep 0.5
click 240 470
sleep 3
click 240 400                 # the title
sleep 2.5
snap 4-main-menu-with-continue
click 240 197                 # Continue
sleep 3                       # the carousel swings out; the load begins
# The tips of the loads wait for a tap; the world map's island of world 0 confirms it; on the
# level map the figure stands on level 1's node, and the left arrow beside it walks it back.
tap_on() { click 320 590; sleep 0.4; click 275 501; }
drive_until 60 9 "reaching the level map and walking by the mouse" '[ "$(progress 0)" = 1 ]' tap_on
snap 5-level-map-by-mouse
[ "$(status 0 2)" = -1 ] || fail "level 1 is no longer open after the restart"
stop_game
echo "milestone: passed (screenshots in $shots)"
