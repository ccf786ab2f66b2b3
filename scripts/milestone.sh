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
game="$build/bin/zintara2"
[ -x "$game" ] && [ -f "$build/bin/data.bar" ] || { echo "milestone: build the game first ($game)" >&2; exit 1; }
for tool in Xvfb xdotool import od; do
  command -v "$tool" >/dev/null || { echo "milestone: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

shots="$build/milestone"
work=$(mktemp -d /tmp/zt-milestone-XXXXXX)
rm -rf "$shots"
mkdir -p "$shots"
cp "$game" "$build/bin/data.bar" "$work/"
record="$work/rms_progress.rms_r1.rms"
xvfb_pid=""
game_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "milestone: FAILED: $*" >&2
  [ -n "$game_pid" ] && import -window root "$shots/failure.png" 2>/dev/null || true
  local log
  log=$(ls -t "$work"/game*.log 2>/dev/null | head -1 || true)
  echo "milestone: the game's log (${log##*/}):" >&2
  [ -n "$log" ] && tail -20 "$log" >&2
  exit 1
}

# A display of its own: Xvfb picks a free number and writes it when it is ready. It listens on
# no network and nothing else uses it, so it takes clients without an access check. Without
# -noreset the server starts over when its last client leaves, and the restarted game's
# connection, made at that moment, is refused ("No available video device").
Xvfb -displayfd 3 -screen 0 480x800x24 -nolisten tcp -ac -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { tail -20 "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(tr -d '\n' < "$work/display")"
geometry=$(xdotool getdisplaygeometry 2>&1) ||
  { tail -20 "$work/xvfb.log" >&2; fail "display $DISPLAY takes no client: $geometry"; }
echo "milestone: display $DISPLAY ($geometry)"

# Byte i of the progress record, as a signed number (empty before the first save).
byte() {
  [ -f "$record" ] || return 0
  local v
  v=$(od -An -tu1 -j "$1" -N1 "$record" | tr -d ' ')
  [ -n "$v" ] && { [ "$v" -gt 127 ] && echo $((v - 256)) || echo "$v"; }
}
progress() { byte $((1 + $1)); }            # s_worldProgress[w]: the node the figure stands on
status() { byte $((41 + 14 * $1 + $2)); }   # s_levelStatus[w][node]

# What the game and the display look like when its window does not come: whether the game still
# runs, where its threads wait, its log, the display's windows and the X server's log.
diagnose() {
  local status=0
  echo "milestone: no window from start $1 (pid $game_pid)" >&2
  if kill -0 "$game_pid" 2>/dev/null; then
    grep -E '^(State|Threads)' "/proc/$game_pid/status" >&2 2>/dev/null || true
    if command -v gdb >/dev/null; then
      { timeout 30 gdb -p "$game_pid" -batch -ex 'thread apply all bt 12' 2>/dev/null || true; } |
        grep -E '^(#|Thread)' | head -60 >&2 || true
    fi
  else
    wait "$game_pid" 2>/dev/null || status=$?
    echo "the game has ended with status $status" >&2
  fi
  { echo "-- its log:"; cat "$work/game$1.log" 2>/dev/null || true; } >&2
  { echo "-- the display's windows:"; xdotool search --name . getwindowname %@ 2>&1 | head -20; } >&2 || true
  { echo "-- the X server's log:"; tail -20 "$work/xvfb.log" 2>/dev/null || true; } >&2
}

# Starts the game and waits for its window. A start whose window does not come within 20 s is
# looked at (diagnose) and made again, twice at most.
start_game() {
  local attempt
  window=""
  for attempt in 1 2 3; do
    (cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./zintara2) \
      < /dev/null > "$work/game$1.$attempt.log" 2>&1 &
    game_pid=$!
    for _ in $(seq 100); do
      window=$(xdotool search --name "Pemrock - Zintara 2" 2>/dev/null | head -1 || true)
      [ -n "$window" ] && break
      kill -0 "$game_pid" 2>/dev/null || break
      sleep 0.2
    done
    [ -n "$window" ] && break
    diagnose "$1.$attempt"
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
  done
  [ -n "$window" ] || fail "no game window"
  xdotool windowfocus "$window" 2>/dev/null || true
}

stop_game() {
  # SDL turns the terminate signal into its quit event: the game ends as when its window closes.
  kill -TERM "$game_pid"
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on the quit event"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

# Runs "$@" (one input) every period seconds until the condition command holds, polling it
# every tenth of a second; fails after limit seconds.
drive_until() {
  local limit=$1 period=$2 what=$3 condition=$4; shift 4
  local end=$((SECONDS + limit)) next=0 tick=0
  while ! eval "$condition"; do
    [ $SECONDS -lt $end ] || fail "$what (after ${limit}s)"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while: $what"
    if [ "$tick" -ge "$next" ]; then "$@"; next=$((tick + period)); fi
    sleep 0.1
    tick=$((tick + 1))
  done
}

key() { xdotool key --window "$window" "$1"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
snap() { import -window root "$shots/$1.png"; }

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
