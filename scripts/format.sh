#!/usr/bin/env bash
# Formats the suite's C++ sources with the one .clang-format at the root.
#   bash scripts/format.sh          rewrites every file that differs
#   bash scripts/format.sh --check  changes nothing; lists the files that differ and fails if any
# The tracked sources are the ones formatted, so build trees and scratch files stay out.
set -euo pipefail
cd "$(dirname "$0")/.."

# One version for everyone: another clang-format formats the same file differently.
tool=clang-format-14
command -v "$tool" >/dev/null || { echo "format: $tool is not installed (scripts/install-deps.sh)" >&2; exit 2; }

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')

if [ "${1:-}" = "--check" ]; then
  # --dry-run names each file that would change, one warning per differing spot.
  differ=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 50 -P "$(nproc)" "$tool" --style=file --dry-run 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: .*/\1/p' | sort -u) ||
    { echo "format: $tool failed" >&2; exit 2; }
  if [ -n "$differ" ]; then
    printf 'format: differs from .clang-format: %s\n' $differ >&2
    echo "format: run bash scripts/format.sh to fix" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files follow .clang-format"
elif [ $# -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$tool" --style=file -i
else
  echo "usage: bash scripts/format.sh [--check]" >&2
  exit 2
fi
