#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its seed corpus for a few seconds,
# so that a crash on a known or nearby input fails the run.
#   FUZZ_SECONDS  seconds per target (5)
#   FUZZ_BUILD_DIR  build folder (build-fuzz)
#   FUZZ_FILTER   run only targets whose name contains this
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
filter=${FUZZ_FILTER:-}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DSUITE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
shopt -s nullglob
corpora=("$dir"/fuzz/*"$filter"*.corpus)
if [ ${#corpora[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
cmake --build "$dir" --target fuzz_all --parallel "$(nproc)"
failed=0
for c in "${corpora[@]}"; do
  name=$(basename "$c" .corpus)
  seeds=$(head -n1 "$c")
  work=$(mktemp -d)
  if [ -d "$seeds" ]; then cp -r "$seeds"/. "$work"/ 2>/dev/null || true; fi
  log="$dir/fuzz/$name.log"
  if "$dir/fuzz/$name" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$log" 2>&1; then
    echo "fuzz: $name ok"
  else
    echo "fuzz: $name FAILED"
    tail -n 40 "$log"
    failed=1
  fi
  rm -rf "$work"
done
exit $failed
