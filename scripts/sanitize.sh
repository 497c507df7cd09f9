#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once
# there, the x11 ones included. A report stops the process it comes from, so its test fails;
# every report, also one of a program a test started, is kept in the build folder's
# sanitizer/ and shown at the end, and any report fails the run.
#   SANITIZE_BUILD_DIR  build folder (build-asan)
#   SANITIZE_JOBS       parallel build and test jobs (the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${SANITIZE_BUILD_DIR:-build-asan}
jobs=${SANITIZE_JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON >/dev/null
cmake --build "$dir" --parallel "$jobs"

reports="$(pwd)/$dir/sanitizer"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1"
status=0
ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 900 || status=$?

shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
  echo "sanitize: ${#found[@]} report(s)"
  for f in "${found[@]}"; do
    echo "== $f"
    head -n 60 "$f"
  done
  status=1
else
  echo "sanitize: no report"
fi
exit $status
