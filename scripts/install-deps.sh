#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test.
# Only what is missing is installed; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config ccache git
  qt6-base-dev libqt6opengl6-dev
  libxml2-dev libsqlite3-dev sqlite3 zlib1g-dev
  unixodbc unixodbc-dev libsqliteodbc
  libx11-dev libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils
  clang-14 libclang-rt-14-dev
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
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run under these locales as well as C.
for l in de_DE tr_TR; do
  locale -a | grep -qix "$l.utf-\?8" || "${as_root[@]}" localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
