# Helpers for checks of the real program in a real X window (Xvfb, driven by xdotool), sourced
# by scripts/milestone.sh and scripts/touch_check.sh. The sourcing script sets:
#   check   its name, the prefix of its messages
#   build   the build folder holding bin/zintara2 and bin/data.bar
#   shots   the folder its screenshots are left in (emptied here)
# and gets: $work (a scratch folder with the game and its data, removed at the end, where the
# game writes its records), a display of its own in $DISPLAY, and the functions below.

game="$build/bin/zintara2"
[ -x "$game" ] && [ -f "$build/bin/data.bar" ] || { echo "$check: build the game first ($game)" >&2; exit 1; }
for tool in Xvfb xdotool import od; do
  command -v "$tool" >/dev/null || { echo "$check: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "/tmp/zt-$check-XXXXXX")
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
  echo "$check: FAILED: $*" >&2
  [ -n "$game_pid" ] && import -window root "$shots/failure.png" 2>/dev/null || true
  local log
  log=$(ls -t "$work"/game*.log 2>/dev/null | head -1 || true)
  echo "$check: the game's log (${log##*/}):" >&2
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
echo "$check: display $DISPLAY ($geometry)"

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
  echo "$check: no window from start $1 (pid $game_pid)" >&2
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
