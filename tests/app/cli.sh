#!/usr/bin/env bash
# The headless app: runs the first scene and exits 0; bad set-up gets one line and exit code 2.
set -u
exe="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$exe" --seconds 2 --data-dir "$data" > "$data/out.txt" 2>&1 || fail "a two-second run exited $?"
# The local games service signs in without asking.
grep -q "Games service: signed in as Local player" "$data/out.txt" || fail "the games service did not sign in: $(cat "$data/out.txt")"
! grep -q "Pop-up: Sign-in failed" "$data/out.txt" || fail "a first start showed the sign-in failure"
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

# The store is saved when the run ends: a choice made in one run holds in the next. The choice
# is the sign-in failure's, which the data folder's settings bring about.
fails='{"gamesService": {"signInSucceeds": false}}'
prefs="$(mktemp -d)"
trap 'rm -rf "$data" "$prefs"' EXIT
echo "$fails" > "$prefs/services.json"
signin="Pop-up: Sign-in failed"
ignored="Pop-up answered: Play without signing in"
"$exe" --seconds 4 --data-dir "$prefs" > "$prefs/first.txt" 2>&1 || fail "the first run exited $?"
grep -q "$ignored" "$prefs/first.txt" || fail "the sign-in pop-up was not answered: $(cat "$prefs/first.txt")"
"$exe" --seconds 4 --data-dir "$prefs" > "$prefs/second.txt" 2>&1 || fail "the second run exited $?"
! grep -q "$signin" "$prefs/second.txt" || fail "the second run asked to sign in again"

# A signal quits like the end of the run, and a second copy over the same folder is refused.
sig="$(mktemp -d)"
trap 'rm -rf "$data" "$prefs" "$sig"' EXIT
echo "$fails" > "$sig/services.json"
"$exe" --seconds 1000000 --data-dir "$sig" > "$sig/long.txt" 2>&1 &
pid=$!
# The sign-in's answer, not the beginner question's that comes before it; a busy machine may be slow.
for _ in $(seq 1 1200); do
  grep -q "$ignored" "$sig/long.txt" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "$ignored" "$sig/long.txt" || { kill -KILL $pid; fail "the long run never answered the sign-in: $(cat "$sig/long.txt")"; }
out="$("$exe" --frames 1 --data-dir "$sig" 2>&1)"; rc=$?
[ $rc -eq 2 ] || { kill -KILL $pid; fail "a second copy over one data folder exited $rc"; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { kill -KILL $pid; fail "the second copy printed more than one line: $out"; }
kill -TERM $pid
wait $pid; rc=$?
[ $rc -eq 0 ] || fail "a run ended by SIGTERM exited $rc"
"$exe" --seconds 4 --data-dir "$sig" > "$sig/after.txt" 2>&1 || fail "the run after the signal exited $?"
! grep -q "$signin" "$sig/after.txt" || fail "the choice made before SIGTERM was lost"
echo ok
