#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan (Debug) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
BUILD=${VELKORIA_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKORIA_SANITIZE=ON -DVELKORIA_TESTS=ON
cmake --build "$BUILD" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LP_NUM_THREADS=2  # Mesa's software renderer otherwise starts dozens of threads per test process
if [ -x "$BUILD/check-content" ]; then
  "$BUILD/check-content" content
fi
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)"
