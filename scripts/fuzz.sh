#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its seed corpus for a few seconds,
# so that a crash on a known or nearby input fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DSUITE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
shopt -s nullglob
corpora=(build-fuzz/fuzz/*.corpus)
if [ ${#corpora[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
cmake --build build-fuzz --target fuzz_all --parallel "$(nproc)"
failed=0
for c in "${corpora[@]}"; do
  name=$(basename "$c" .corpus)
  seeds=$(head -n1 "$c")
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  if build-fuzz/fuzz/"$name" -max_total_time="$seconds" -print_final_stats=0 "$work" \
      >"build-fuzz/fuzz/$name.log" 2>&1; then
    echo "fuzz: $name ok"
  else
    echo "fuzz: $name FAILED"; tail -n 40 "build-fuzz/fuzz/$name.log"; failed=1
  fi
  rm -rf "$work"
done
exit $failed
