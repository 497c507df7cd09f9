#!/usr/bin/env bash
# Installs what is missing, builds, lays out the default installation data when it is missing,
# and starts the suite's main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/bin/install-data ]; then
  build/bin/install-data
fi
if [ -x build/bin/Brevant ]; then
  exec build/bin/Brevant "$@"
fi
echo "The launcher is not built yet. Built so far in build/bin:"
ls build/bin
