#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan (Debug) and runs every test, among them one replay of
# each fuzz target's seed corpus (fuzz/corpus/<target>/, no fuzzing).
set -euo pipefail
cd "$(dirname "$0")"
# Missing packages first, as ./setup.sh installs them (silent when everything is present).
./setup.sh --packages-only
# A library includes only those before it in this order.
order=(platform foundation spline progression presentation level encounters menus devtools)
for i in "${!order[@]}"; do
  later=$(IFS='|'; echo "${order[*]:i+1}")
  if [ -d "${order[i]}" ] && [ -n "$later" ] && grep -rnE "#include \"($later)/" "${order[i]}"; then
    echo "test.sh: ${order[i]} includes a library that comes after it"
    exit 1
  fi
done
# Inside the platform each floor includes only those below it; the kernel is one unit.
floor() {
  case "$1" in
    math) echo 0 ;; core|runtime|scene) echo 1 ;; prefs|net|input) echo 2 ;;
    render|media|physics|ui) echo 3 ;; services) echo 4 ;; gl) echo 5 ;; host) echo 6 ;; testing) echo 7 ;;
    *) echo 99 ;;
  esac
}
broken=0
while IFS=: read -r file line include; do
  from=${file#platform/}; from=${from%%/*}
  to=${include#*platform/}; to=${to%%/*}
  [ "$from" = "$to" ] && continue
  f=$(floor "$from"); t=$(floor "$to")
  if [ "$t" -gt "$f" ] || { [ "$t" -eq "$f" ] && [ "$f" -ne 1 ]; }; then
    echo "$file:$line: platform/$from includes platform/$to"
    broken=1
  fi
done < <(grep -rnoE '#include "platform/[a-z]+/' platform)
if [ "$broken" -ne 0 ]; then
  echo "test.sh: a platform module includes one on its own floor or above"
  exit 1
fi
if grep -rn --exclude-dir=testing '#include "platform/testing/' platform app; then
  echo "test.sh: the game includes the test fixture"
  exit 1
fi
game=()
for lib in "${order[@]:1}"; do [ -d "$lib" ] && game+=("$lib"); done
if grep -rnE '#include "platform/.*Internal\.h"' "${game[@]}"; then
  echo "test.sh: game code includes an engine-internal header"
  exit 1
fi
BUILD=${VELKORIA_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKORIA_SANITIZE=ON -DVELKORIA_TESTS=ON
cmake --build "$BUILD" -j"$(nproc)"
# Mesa's drivers are loaded with dlopen and keep dynamic TLS whose bounds the sanitizer's
# __tls_get_addr tracking misreads; LeakSanitizer's tracer then crashes at exit after a test
# passed. Our own thread-locals are static TLS, which is still scanned.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LP_NUM_THREADS=2  # Mesa's software renderer otherwise starts dozens of threads per test process
# Mesa's shader cache writes from a thread of its own that LeakSanitizer trips over at exit
export MESA_SHADER_CACHE_DISABLE=true
if [ -x "$BUILD/check-content" ]; then
  "$BUILD/check-content" content
fi
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)")
# The real window runs outside the sanitizer build (SDL's video fails under it): the Release
# game that ./setup.sh builds, brought up to date here.
RELEASE=${VELKORIA_RELEASE_BUILD:-build}
[ -f "$RELEASE/build.ninja" ] || cmake -S . -B "$RELEASE" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKORIA_TESTS=OFF
cmake --build "$RELEASE" -j"$(nproc)" --target velkoria
touch "$RELEASE/.built"  # up to date for ./velkoria too
tests/app/window_smoke.sh "$RELEASE/velkoria"
