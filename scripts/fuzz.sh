#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its seed corpus for a few seconds,
# as many at a time as there are processors, so that a crash on a known or nearby input fails
# the run.
#   FUZZ_SECONDS  seconds per target (5)
#   FUZZ_BUILD_DIR  build folder (build-fuzz)
#   FUZZ_FILTER   run only targets whose name contains this
#   FUZZ_JOBS     targets run at a time and build jobs (the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
filter=${FUZZ_FILTER:-}
jobs=${FUZZ_JOBS:-$(nproc)}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DSUITE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
shopt -s nullglob
corpora=("$dir"/fuzz/*"$filter"*.corpus)
if [ ${#corpora[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
cmake --build "$dir" --target fuzz_all --parallel "$jobs"

# One target over a copy of its seeds; its log and its result ("ok" or "FAILED") beside it.
run_target() {
  local corpus=$1 name seeds work
  name=$(basename "$corpus" .corpus)
  seeds=$(head -n1 "$corpus")
  work=$(mktemp -d)
  if [ -d "$seeds" ]; then cp -r "$seeds"/. "$work"/ 2>/dev/null || true; fi
  if "$dir/fuzz/$name" -max_total_time="$seconds" -print_final_stats=0 "$work" \
    >"$dir/fuzz/$name.log" 2>&1; then
    echo ok >"$dir/fuzz/$name.result"
  else
    echo FAILED >"$dir/fuzz/$name.result"
  fi
  rm -rf "$work"
}
export -f run_target
export dir seconds
rm -f "$dir"/fuzz/*.result
printf '%s\0' "${corpora[@]}" | xargs -0 -n1 -P "$jobs" bash -c 'run_target "$1"' _

failed=0
for c in "${corpora[@]}"; do
  name=$(basename "$c" .corpus)
  result=$(cat "$dir/fuzz/$name.result" 2>/dev/null || echo FAILED)
  echo "fuzz: $name $result"
  if [ "$result" != ok ]; then
    tail -n 40 "$dir/fuzz/$name.log"
    failed=1
  fi
done
exit $failed
