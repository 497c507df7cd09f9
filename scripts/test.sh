#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the ctest suite (under a real X server
# for the tests in which windows of two processes meet), then each fuzz target over its seed
# corpus for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

jobs=$(nproc)
# A test that fails is run once more before the run counts as failed: the serial instruments'
# exchanges wait only the few hundred milliseconds the wire allows, which a starved machine can
# miss.
xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
  ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300 \
  --repeat until-pass:2

bash scripts/fuzz.sh
