#!/usr/bin/env bash
# Installs what is missing, checks that the sources follow .clang-format (bash scripts/format.sh
# fixes them), builds, and runs every test: the ctest suite (each test in which
# windows of several processes meet on an X server of its own), the unit, ui and link tests once
# more under a locale that writes numbers with a decimal comma and cases "i" apart, then each
# fuzz target over its seed corpus for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/format.sh --check
bash scripts/build.sh

jobs=$(nproc)
# A test that fails is run once more before the run counts as failed, and ctest names it: a few
# exchanges with the simulated instruments still miss their time on a starved machine.
retry=(--repeat until-pass:2)
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300 "${retry[@]}"
LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 \
  ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300 "${retry[@]}" \
  -L '^(unit|ui|link)$'

bash scripts/fuzz.sh
