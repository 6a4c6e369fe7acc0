#!/usr/bin/env bash
# Builds Release with the benchmarks and runs them (never part of CI's pass or fail).
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKORIA_TESTS=OFF -DVELKORIA_BENCH=ON
cmake --build build-bench -j"$(nproc)"
for b in build-bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
