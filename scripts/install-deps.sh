#!/usr/bin/env bash
# Installs the Debian packages the suite builds, runs and tests with. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n
  libsodium-dev libxlsxwriter-dev libzip-dev libfreexl-dev libzint-dev mdbtools-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  sqlite3 libsqlite3-dev xvfb xauth xdotool xclip openbox zbar-tools poppler-utils
  fonts-arphic-uming fonts-noto-cjk
  libgl-dev libx11-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
