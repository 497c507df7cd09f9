#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test.
# Only what is missing is installed; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config ccache git
  qt6-base-dev libqt6opengl6-dev
  libxml2-dev libsqlite3-dev sqlite3 zlib1g-dev
  unixodbc unixodbc-dev odbcinst libsqliteodbc
  libx11-dev libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils openbox
  clang-14 clang-format-14 libclang-rt-14-dev
  python3 python3-ezdxf srecord
  fonts-dejavu-core poppler-utils
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locales the tests start programs under (a decimal comma, a dotless i).
wanted_locales=(de_DE.UTF-8 tr_TR.UTF-8)
generate=0
for l in "${wanted_locales[@]}"; do
  normal="${l%%.*}.utf8"
  locale -a 2>/dev/null | grep -qix "$normal" && continue
  grep -q "^${l} UTF-8" /etc/locale.gen 2>/dev/null ||
    echo "${l} UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  generate=1
done
[ "$generate" -eq 0 ] || "${as_root[@]}" locale-gen >/dev/null
