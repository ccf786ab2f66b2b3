#!/usr/bin/env bash
# The long runs that the test command only samples: the player bot plays every level of every
# world on the headless host (one test per world, spread over the cores), then the whole long
# session in one process (every world's levels from the level map, the extra levels, the bonus
# level, the side screens and the ending; neither heap may fall back, and the body heap's census
# at its highest point is printed), then the soak plays two hours of game time of menus and
# rounds in the normal build and a shorter slice in the sanitizer build. Everything runs on the
# scripted clock, so the two hours take a few minutes.
#
#   bash scripts/playthrough.sh [soak minutes, default 120]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
minutes=${1:-120}
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
echo "== the play-through of every world"
ZT_PLAYTHROUGH=1 ctest --test-dir build -j "$jobs" --output-on-failure --timeout 1800 \
  -R 'PlayThrough'
echo "== the long session in one process"
session_log=$(mktemp)
session_status=0
ZT_LONG_SESSION=1 ctest --test-dir build --output-on-failure --timeout 1800 -R 'LongSessionTest' -V \
  >"$session_log" 2>&1 || session_status=$?
# The session's summary and the census of the body heap at its highest point.
sed -n -E 's/^[0-9]+: //; /levels, [0-9]+ frames|^highest point|^body heap at|^  (sprite table|slot|outside)/p' \
  "$session_log"
grep -E 'tests passed|Failed|FAILED' "$session_log" || true
(( session_status == 0 )) || { tail -80 "$session_log"; rm -f "$session_log"; exit "$session_status"; }
rm -f "$session_log"

soak() {
  local dir=$1 soakMinutes=$2 log
  log=$(mktemp)
  echo "== the soak in $dir: $soakMinutes minutes of game time"
  local status=0
  ZT_SOAK_MINUTES=$soakMinutes ctest --test-dir "$dir" --output-on-failure --timeout 3600 \
    -R 'SoakTest' -V >"$log" 2>&1 || status=$?
  # The census of every cycle and the summary lines.
  grep -E '^[0-9]+: (cycle [0-9]+:|[0-9]+ cycles)|tests passed|Failed|FAILED' "$log" || true
  (( status == 0 )) || { tail -50 "$log"; rm -f "$log"; exit "$status"; }
  rm -f "$log"
}
soak build "$minutes"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZT_SANITIZE=ON -DZT_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
soak build-asan $((minutes / 4))
