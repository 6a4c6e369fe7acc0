#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan (Debug) and runs every test, among them one replay of
# each fuzz target's seed corpus (fuzz/corpus/<target>/, no fuzzing).
set -euo pipefail
cd "$(dirname "$0")"
BUILD=${VELKORIA_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKORIA_SANITIZE=ON -DVELKORIA_TESTS=ON
cmake --build "$BUILD" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ -x "$BUILD/check-content" ]; then
  "$BUILD/check-content" content
fi
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)"
