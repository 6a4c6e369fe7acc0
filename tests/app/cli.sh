#!/usr/bin/env bash
# The headless app: runs the first scene and exits 0; bad set-up gets one line and exit code 2.
set -u
exe="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$exe" --seconds 2 --data-dir "$data" > "$data/out.txt" 2>&1 || fail "a two-second run exited $?"
"$exe" --help | grep -q -- "--scene NAME" || fail "--help lists no options"

out="$("$exe" --scene no_such_scene --data-dir "$data" 2>&1)"; rc=$?
[ $rc -eq 2 ] || fail "unknown scene exited $rc"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "unknown scene printed more than one line: $out"

out="$("$exe" --content "$data/missing" --data-dir "$data" 2>&1)"; rc=$?
[ $rc -eq 2 ] || fail "missing content exited $rc"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "missing content printed more than one line: $out"

"$exe" --frames x > /dev/null 2>&1; [ $? -eq 2 ] || fail "a bad --frames value was accepted"
echo ok
