#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (ASan + UBSan) into build-fuzz/ and runs
# each for a while, on a working copy of its seed corpus.
#   ./fuzz.sh [SECONDS] [TARGET...]     SECONDS defaults to $FUZZ_SECONDS, else 60
# Environment: FUZZ_PARALLEL targets at once (default 4), FUZZ_BUILD the build folder.
# Findings (crash-*, leak-*, timeout-*, oom-*) are written to build-fuzz/findings/<target>/;
# the exit status is non-zero when any target found one. A finding, once mended, belongs in
# fuzz/corpus/<target>/, which ./test.sh replays.
set -euo pipefail
cd "$(dirname "$0")"

SECONDS_EACH=${FUZZ_SECONDS:-60}
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  SECONDS_EACH=$1
  shift
fi
PARALLEL=${FUZZ_PARALLEL:-4}
BUILD=${FUZZ_BUILD:-build-fuzz}

if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=()
  for f in fuzz/*.cpp; do
    name=$(basename "$f" .cpp)
    [ "$name" = ReplayMain ] || TARGETS+=("$name")
  done
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELKORIA_FUZZ=ON -DVELKORIA_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$PARALLEL" --target "${TARGETS[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local name=$1
  local work="$BUILD/corpus/$name" findings="$BUILD/findings/$name"
  mkdir -p "$work" "$findings"
  # A huge image or scene is refused by its header or object limit; the memory limit is the
  # net for what is not.
  local status=0
  "$BUILD/fuzz_$name" "$work" "fuzz/corpus/$name" -max_total_time="$SECONDS_EACH" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$BUILD/findings/$name.log" 2>&1 || status=$?
  local stats
  stats=$(grep -E "stat::number_of_executed_units" "$BUILD/findings/$name.log" | awk '{print $2}' || true)
  if [ $status -eq 0 ]; then
    echo "fuzz $name: ${SECONDS_EACH}s, ${stats:-?} runs, nothing found"
  else
    echo "fuzz $name: FOUND a fault (exit $status), see $BUILD/findings/$name.log and $findings/"
  fi
  return $status
}

failed=0
pids=()
names=()
for name in "${TARGETS[@]}"; do
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -ge "$PARALLEL" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit $failed
