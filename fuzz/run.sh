#!/usr/bin/env bash
# Builds the fuzzing configuration in build-fuzz/ and runs every fuzz target for a bounded time.
#
#   bash fuzz/run.sh [seconds per target] [target ...]
#
# Seconds default to $ZT_FUZZ_SECONDS, else 30; targets default to all of them (names as in
# build-fuzz/fuzz/targets.txt, with or without "_fuzz"). Up to $ZT_FUZZ_JOBS targets run at once
# (default: the number of processors). Fails on any crash, sanitizer report, timeout or memory
# blow-up, and names the input that caused it (kept in build-fuzz/fuzz/findings/). Inputs that
# found new paths are kept in build-fuzz/fuzz/corpus/ and make the next run start from there.
# A clang without the libFuzzer runtime makes the script say so and stop without failing.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${ZT_FUZZ_SECONDS:-30}}
[[ $# -gt 0 ]] && shift
jobs=${ZT_FUZZ_JOBS:-$(nproc)}
build=build-fuzz

probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
cat >"$probe_dir/probe.cpp" <<'EOF'
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
EOF
if ! command -v clang++ >/dev/null ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" 2>/dev/null; then
  echo "fuzz: no clang++ with the libFuzzer runtime (Debian: apt-get install clang libclang-rt-dev);" \
       "the fuzz targets are skipped"
  exit 0
fi

generator=()
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
echo "== $build: configure and build"
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DZT_FUZZ=ON -DZT_SANITIZE=ON -DZT_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_all

out=$build/fuzz
mapfile -t all < "$out/targets.txt"
targets=()
if [[ $# -gt 0 ]]; then
  for t in "$@"; do targets+=("${t%_fuzz}_fuzz"); done
else
  targets=("${all[@]}")
fi
mkdir -p "$out/findings" "$out/logs"

run_target() {
  local target=$1 reader=${1%_fuzz}
  mkdir -p "$out/corpus/$reader"
  # Only the runtime's log is silenced (by the target); libFuzzer reports on standard error.
  local rc=0
  "$out/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=32768 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$reader-" \
    "$out/corpus/$reader" "$out/seeds/$reader" >"$out/logs/$reader.log" 2>&1 || rc=$?
  echo "$rc" >"$out/logs/$reader.rc"
}

echo "== fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"
status=0
started=()
for target in "${targets[@]}"; do
  if [[ ! -x $out/$target ]]; then
    echo "fuzz: no target $target (known: ${all[*]})"
    status=1
    continue
  fi
  while (( $(jobs -rp | wc -l) >= jobs )); do wait -n || true; done
  rm -f "$out/logs/${target%_fuzz}.rc"
  run_target "$target" &
  started+=("$target")
done
wait

failed=()
for target in "${started[@]}"; do
  rc=$(cat "$out/logs/${target%_fuzz}.rc" 2>/dev/null || echo missing)
  [[ $rc == 0 ]] || failed+=("$target")
done

printf '%-16s %12s %8s %8s %8s  %s\n' target executions exec/s cov corpus result
for target in "${started[@]}"; do
  reader=${target%_fuzz}
  log=$out/logs/$reader.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  corpus=$(find "$out/corpus/$reader" -type f | wc -l)
  result=ok
  if [[ " ${failed[*]} " == *" $target "* ]]; then
    result="FAILED: $(grep -m1 -E 'ERROR: |SUMMARY: |runtime error|Test unit written' "$log" || echo "see $log")"
  fi
  printf '%-16s %12s %8s %8s %8s  %s\n' "$reader" "${execs:--}" "${rate:--}" "${cov:--}" "$corpus" "$result"
done

if (( ${#failed[@]} > 0 )); then
  for target in "${failed[@]}"; do
    reader=${target%_fuzz}
    echo "== $reader: $out/logs/$reader.log"
    grep -E 'Test unit written to|ERROR: |SUMMARY: ' "$out/logs/$reader.log" || tail -20 "$out/logs/$reader.log"
  done
  status=1
fi
exit $status
