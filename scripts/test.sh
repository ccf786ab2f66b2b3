#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the normal build's tests, every fuzz target of
# the readers for a bounded time (ZT_FUZZ_SECONDS each, 30 by default), then the tests again in the
# build with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  echo "== $dir: configure and build"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $dir: tests"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== milestone: the road into the first level in a real X window"
bash scripts/milestone.sh build
echo "== touch bar and a quick key tap in play, in a real X window"
bash scripts/touch_check.sh build
echo "== fuzz targets"
bash fuzz/run.sh
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DZT_SANITIZE=ON -DZT_BENCHMARKS=OFF
