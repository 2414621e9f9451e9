#!/usr/bin/env bash
# The user guide's kvtool section runs as written: each command line of its
# examples, in order, from a package's top folder holding the demo folder,
# exits with 0 (or 1, "differences found", for mission diff).
set -u
kvtool=$1
guide=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$kvtool" "$work/bin/kvtool"
cd "$work" || exit 1
PATH=$work/bin:$PATH
unset KVTOOL_DATA
kvtool demo-data demo >/dev/null || { echo "FAILED: demo-data"; exit 1; }
fail=0
n=0
while IFS= read -r line; do
  n=$((n + 1))
  bash -c "$line" >out.txt 2>err.txt
  rc=$?
  if [ $rc -eq 0 ] || { [ $rc -eq 1 ] && [[ $line == *"mission diff"* ]]; }; then echo "ok: $line"; else
    echo "FAILED: $line: exit $rc"; cat err.txt; fail=1; fi
done < <(awk '/^## 11\./{on=1; next} /^## /{on=0} on && /^    [a-z]/{sub(/^    /, ""); print}' "$guide")
[ "$n" -ge 10 ] || { echo "FAILED: only $n examples found"; fail=1; }
exit $fail
