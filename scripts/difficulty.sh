#!/usr/bin/env bash
# The measured difficulty of the levels, written to docs/DIFFICULTY.md: the player bot with a
# person's aim error (a normal spread of a few degrees on every shot) plays every level a few
# times, one round each, on the headless host and the scripted clock; every launcher angle is
# fired once at each level's opening board to find the levels that one shot wins. The table
# gives per world and per level the share of rounds won, the median shots of a won round and the
# levels won in one shot, and checks the curve the levels are tuned to.
#
#   bash scripts/difficulty.sh [rounds per level, default 10] [aim spread in degrees, default 4]
#   DIFFICULTY_JOBS=n   worlds measured at once (default 2)
#   DIFFICULTY_WORLDS="0 1 2"   measure only these worlds (the table then shows only them)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
aim=${2:-4}
jobs=${DIFFICULTY_JOBS:-2}
worlds=${DIFFICULTY_WORLDS:-"0 1 2 3 4 5 6 7 8 9 10 11"}

if [[ ! -d build ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$jobs" --target playtest_tests content >/dev/null
bin=$PWD/build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {
  local world=$1
  # Each world in a folder of its own: the tests copy data.bar from their working folder.
  mkdir -p "$work/$world"
  cp "$bin/data.bar" "$work/$world/"
  (cd "$work/$world" &&
   ZT_ONE_SHOT_OUT="$work/$world/one_shot.txt" ZT_ONE_SHOT_WORLDS=$world \
     "$bin/playtest_tests" --gtest_filter='OneShotTest.TheSweep*' >"$work/$world/one_shot.log" 2>&1 &&
   ZT_DIFFICULTY_OUT="$work/$world/rounds.txt" ZT_DIFFICULTY_WORLDS=$world \
   ZT_DIFFICULTY_ROUNDS=$rounds ZT_DIFFICULTY_AIM=$aim \
     "$bin/playtest_tests" --gtest_filter='DifficultyTest.*' >"$work/$world/rounds.log" 2>&1) ||
    { echo "world $world failed:"; tail -20 "$work/$world/"*.log; return 1; }
  echo "world $world measured"
}
export -f measure
export work bin rounds aim
printf '%s\n' $worlds | xargs -P "$jobs" -I{} bash -c 'measure {}'

cat "$work"/*/one_shot.txt >"$work/one_shot.txt"
cat "$work"/*/rounds.txt >"$work/rounds.txt"
python3 - "$work/rounds.txt" "$work/one_shot.txt" "$rounds" "$aim" >docs/DIFFICULTY.md <<'EOF'
import os
import statistics
import sys
import tomllib

sys.path.insert(0, os.path.join("tools", "content"))
from ctool.sources import level_text  # noqa: E402

rounds_file, one_shot_file, rounds, aim = sys.argv[1:5]
levels_toml = tomllib.load(open(os.path.join("content", "levels", "levels.toml"), "rb"))
bosses = {(b["world"], b["level"]) for b in levels_toml.get("boss", [])}
info = {}
for w, path in enumerate(levels_toml["worlds"]):
    world = level_text.parse_world(open(os.path.join("content", path)).read(), path)
    for l, (level, _line) in enumerate(world.levels):
        info[(w, l)] = level

won, shots, played = {}, {}, {}
for line in open(rounds_file):
    w, l, _r, ok, n = map(int, line.split())
    played[(w, l)] = played.get((w, l), 0) + 1
    won[(w, l)] = won.get((w, l), 0) + ok
    if ok:
        shots.setdefault((w, l), []).append(n)
one_shot = {}
for line in open(one_shot_file):
    w, l, angles, _first = map(int, line.split())
    one_shot[(w, l)] = angles

TYPES = {0: "grid", 1: "boss only", 2: "rows", 3: "descent", 4: "paths", 5: "sliding",
         6: "drops", 7: "timed", 8: "track"}


def survival(key):
    level = info[key]
    return key[0] == 11 or (level.type == 2 and level.countdown)


def exempt(key):
    return survival(key) or (key[0] == 0 and key[1] < 3)


def share(keys):
    p = sum(played.get(k, 0) for k in keys)
    return 100.0 * sum(won.get(k, 0) for k in keys) / p if p else float("nan")


def median(values):
    return f"{statistics.median(values):g}" if values else "-"


worlds = sorted({w for w, _ in played})
out = []
out.append("# Measured difficulty\n")
out.append(f"Written by `scripts/difficulty.sh`: the player bot with a person's aim (every shot off by a "
           f"normal error of {aim} degrees) played every level {rounds} times, one round each and no "
           f"second try; a level counts as won in one shot when one of the launcher's angles wins it "
           f"from its opening board with its first shot (every angle is fired once). Survival levels "
           f"(rows levels won by their countdown, and the bonus level) and the first three levels of "
           f"world 0 may be won in one shot.\n")
out.append("Worlds and levels are counted from 0 (level 0-1 is the one the game names 1-2).\n")
out.append("## Worlds\n")
out.append("| world | levels | rounds won | median shots to win | won in one shot |")
out.append("|---|---|---|---|---|")
per_world = {}
for w in worlds:
    keys = sorted(k for k in played if k[0] == w)
    per_world[w] = share(keys)
    ones = sum(1 for k in keys if one_shot.get(k, 0) > 0)
    all_shots = [n for k in keys for n in shots.get(k, [])]
    out.append(f"| {w} | {len(keys)} | {per_world[w]:.0f} % | {median(all_shots)} | {ones} |")
out.append("")
out.append("## The curve\n")
checks = []
if 0 in per_world:
    others = [per_world[w] for w in per_world if w != 0]
    checks.append(("world 0 has the highest share of rounds won",
                   all(per_world[0] >= s for s in others)))
for w in worlds:
    if w >= 1 and w - 1 in per_world:
        checks.append((f"world {w}: at most world {w - 1}'s share plus 5 points "
                       f"({per_world[w]:.0f} against {per_world[w - 1]:.0f})",
                       per_world[w] <= per_world[w - 1] + 5))
if 1 in per_world and 7 in per_world:
    checks.append((f"world 7 clearly below world 1 ({per_world[7]:.0f} against {per_world[1]:.0f}, "
                   f"10 points or more)", per_world[7] <= per_world[1] - 10))
for (w, l) in sorted(bosses):
    if (w, l) in played:
        keys = [k for k in played if k[0] == w]
        checks.append((f"world {w}: the boss level {w}-{l} has the lowest share of its world",
                       all(share([(w, l)]) <= share([k]) for k in keys)))
late_ones = [k for k in sorted(played) if one_shot.get(k, 0) > 0 and not exempt(k)]
checks.append(("no level after the first three of world 0 is won in one shot, but the survival levels"
               + (f" (won in one shot: {', '.join(f'{w}-{l}' for w, l in late_ones)})" if late_ones else ""),
               not late_ones))
for text, ok in checks:
    out.append(f"- {'yes' if ok else 'NO'}: {text}")
out.append("")
out.append("## Levels\n")
out.append("| level | name | type | rounds won | median shots to win | angles winning in one shot |")
out.append("|---|---|---|---|---|---|")
for k in sorted(played):
    level = info[k]
    kind = TYPES.get(level.type, str(level.type))
    if k in bosses:
        kind += ", boss"
    if survival(k):
        kind += ", survival"
    out.append(f"| {k[0]}-{k[1]} | {level.name} | {kind} | {won.get(k, 0)}/{played[k]} | "
               f"{median(shots.get(k, []))} | {one_shot.get(k, '-')} |")
print("\n".join(out))
EOF
echo "wrote docs/DIFFICULTY.md"
