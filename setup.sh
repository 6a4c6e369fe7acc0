#!/usr/bin/env bash
# Installs every dependency from Debian's packages, then builds the game (Release).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake ninja-build pkg-config
  libsdl2-dev xvfb xauth python3
  libglm-dev nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev libpugixml-dev libstb-dev zlib1g-dev libcpp-httplib-dev
  fonts-dejavu-core)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}" \
    || { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; }
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKORIA_TESTS=OFF
cmake --build build -j"$(nproc)"
