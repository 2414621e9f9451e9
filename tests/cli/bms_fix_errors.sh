#!/usr/bin/env bash
# kvtool bms fix reports each file that fails with the fixer's texts and the
# reason on a second line, and exits with 2; a file that fails leaves every file as it was.
set -u
kvtool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
expect() {  # expect EXIT_CODE DESCRIPTION EXPECTED_STDERR FILE
  local want_rc=$1 what=$2 want=$3; shift 3
  "$kvtool" bms fix "$@" --map x 2>"$work/err.txt" >/dev/null
  local rc=$?
  [ $rc -eq "$want_rc" ] || { echo "FAILED: $what: exit code $rc"; fail=1; }
  [ "$(cat "$work/err.txt")" = "$want" ] || { echo "FAILED: $what: '$(cat "$work/err.txt")'"; fail=1; }
  [ $fail -eq 0 ] && echo "ok: $what"
}
head -c 100 /dev/zero > "$work/short.bms"
expect 2 "too short" "Error while opening: $work/short.bms
The file is too short for a binary mission header." "$work/short.bms"
# a first-edition header whose item count (at 152) names 1000 records
{ head -c 152 /dev/zero; printf '\350\003\000\000'; head -c 112 /dev/zero; } > "$work/counts.bms"
cp "$work/counts.bms" "$work/before.bms"
expect 2 "counts past the end" "Error in saving: $work/counts.bms
The item counts reach past the end of the file." "$work/counts.bms"
cmp -s "$work/counts.bms" "$work/before.bms" || { echo "FAILED: the file changed"; fail=1; }
expect 2 "missing file" "Error while opening: $work/absent.bms
The file cannot be read." "$work/absent.bms"
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
