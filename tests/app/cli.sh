#!/usr/bin/env bash
# The headless app: runs the first scene and exits 0; bad set-up gets one line and exit code 2.
set -u
exe="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$exe" --seconds 2 --data-dir "$data" > "$data/out.txt" 2>&1 || fail "a two-second run exited $?"
"$exe" --help | grep -q -- "--scene NAME" || fail "--help lists no options"
"$exe" --help | grep -q -- "--developer" || fail "--help does not name developer mode"
"$exe" --developer --scene devtools_test --seconds 1 --data-dir "$data" > /dev/null 2>&1 || fail "a developer run exited $?"

out="$("$exe" --scene no_such_scene --data-dir "$data" 2>&1)"; rc=$?
[ $rc -eq 2 ] || fail "unknown scene exited $rc"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "unknown scene printed more than one line: $out"

out="$("$exe" --content "$data/missing" --data-dir "$data" 2>&1)"; rc=$?
[ $rc -eq 2 ] || fail "missing content exited $rc"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "missing content printed more than one line: $out"

"$exe" --frames x > /dev/null 2>&1; [ $? -eq 2 ] || fail "a bad --frames value was accepted"

# The store is saved when the run ends: a choice made in one run holds in the next.
prefs="$(mktemp -d)"
trap 'rm -rf "$data" "$prefs"' EXIT
signin="Pop-up: Sign-in failed"
"$exe" --seconds 4 --data-dir "$prefs" > "$prefs/first.txt" 2>&1 || fail "the first run exited $?"
grep -q "Pop-up answered: Play without signing in" "$prefs/first.txt" || fail "the sign-in pop-up was not answered: $(cat "$prefs/first.txt")"
"$exe" --seconds 4 --data-dir "$prefs" > "$prefs/second.txt" 2>&1 || fail "the second run exited $?"
! grep -q "$signin" "$prefs/second.txt" || fail "the second run asked to sign in again"

# A signal quits like the end of the run, and a second copy over the same folder is refused.
sig="$(mktemp -d)"
trap 'rm -rf "$data" "$prefs" "$sig"' EXIT
"$exe" --seconds 1000000 --data-dir "$sig" > "$sig/long.txt" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  grep -q "Pop-up answered" "$sig/long.txt" 2>/dev/null && break
  sleep 0.1
done
grep -q "Pop-up answered" "$sig/long.txt" || { kill -KILL $pid; fail "the long run never answered the pop-up"; }
out="$("$exe" --frames 1 --data-dir "$sig" 2>&1)"; rc=$?
[ $rc -eq 2 ] || { kill -KILL $pid; fail "a second copy over one data folder exited $rc"; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { kill -KILL $pid; fail "the second copy printed more than one line: $out"; }
kill -TERM $pid
wait $pid; rc=$?
[ $rc -eq 0 ] || fail "a run ended by SIGTERM exited $rc"
"$exe" --seconds 4 --data-dir "$sig" > "$sig/after.txt" 2>&1 || fail "the run after the signal exited $?"
! grep -q "$signin" "$sig/after.txt" || fail "the choice made before SIGTERM was lost"
echo ok
