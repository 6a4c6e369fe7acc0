#!/usr/bin/env bash
# Installs every dependency from Debian's packages, then builds the game (Release).
# --packages-only: the package step alone (./test.sh and ./velkoria share it). It installs only
# what is missing and says nothing when everything is present.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake ninja-build pkg-config
  libsdl2-dev xvfb xauth python3
  libglm-dev nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev libpugixml-dev libstb-dev libjpeg-dev zlib1g-dev libcpp-httplib-dev
  libegl-dev libopengl-dev libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core libkissfft-dev clang)
# Node.js runs the storage emulator that the queue client's tests start (tools/azurite).
PACKAGES+=(nodejs npm)

missing=()
for p in "${PACKAGES[@]}"; do
  # a Node.js package that brings its own npm stands for Debian's npm
  dpkg -s "$p" >/dev/null 2>&1 || { [ "$p" = npm ] && command -v npm >/dev/null; } || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}" \
    || { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; }
fi

# The storage emulator, at the version the lock file pins; reinstalled only when the lock changed.
if [ ! tools/azurite/node_modules/.package-lock.json -nt tools/azurite/package-lock.json ]; then
  npm ci --prefix tools/azurite --no-audit --no-fund
fi

[ "${1:-}" = "--packages-only" ] && exit 0

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKORIA_TESTS=OFF
cmake --build build -j"$(nproc)"
# What the launcher compares the sources with: a build with nothing to do leaves the game untouched.
touch build/.built
