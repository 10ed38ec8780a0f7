#!/usr/bin/env bash
# Installs every Debian package the program, its tests and its benchmarks need.
set -euo pipefail
PAQUETES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-positioning-dev
  qt6-image-formats-plugins qt6-translations-l10n libqt6svg6 qt6-qpa-plugins
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libqrencode-dev libpcre2-dev
  fonts-material-design-icons-iconfont fonts-dejavu-core fonts-noto-color-emoji libgl-dev
  libbenchmark-dev clang libclang-rt-14-dev dbus-daemon
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine64 xvfb
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
faltan=()
for p in "${PAQUETES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || faltan+=("$p")
done
if [ "${#faltan[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${faltan[@]}"
fi
