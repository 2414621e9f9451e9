#!/usr/bin/env bash
# kvtool's batches against one call per file: lint and export of a folder of
# generated missions (the demo game's two, renamed and varied), in one call
# and in as many calls as there are files; then one file's call alone, the
# median of several runs. Whole processes, wall time.
#
#   bash scripts/bench_batch.sh KVTOOL [COUNT] [OLD_KVTOOL]
#
# OLD_KVTOOL, when given, is timed on the one-file calls too (a build from
# before, to see that one file's call is no slower).
set -euo pipefail
kvtool=$(readlink -f "$1")
count=${2:-500}
old=${3:+$(readlink -f "$3")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$kvtool" demo-data game >/dev/null
mkdir missions out single
for i in $(seq 1 "$count"); do
  src=game/ashfall.mis
  [ $((i % 2)) -eq 0 ] && src=game/coastal.mis
  sed "s/^  name \"\\(.*\\)\"/  name \"\\1 $i\"/" "$src" > "missions/m$(printf %04d "$i").mis"
done
now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }
run_batch() {  # run_batch LABEL COMMAND...
  shift; local t0 t1
  t0=$(now); "$@" >/dev/null 2>&1 || true; t1=$(now)
  elapsed "$t0" "$t1"
}
run_each() {  # run_each LABEL COMMAND-PREFIX... (FILE and OUT appended)
  shift; local t0 t1 f
  t0=$(now)
  for f in missions/*.mis; do "$@" "$f" >/dev/null 2>&1 || true; done
  t1=$(now)
  elapsed "$t0" "$t1"
}
echo "kvtool batches, $count missions, $(nproc) cores"
lint_one=$(run_batch x "$kvtool" mission lint missions --data game)
lint_each=$(run_each x "$kvtool" mission lint --data game)
printf 'lint:   one call %.2f s, %d calls %.2f s, ratio %.3f\n' "$lint_one" "$count" "$lint_each" "$(echo "$lint_one / $lint_each" | bc -l)"
export_one=$(run_batch x "$kvtool" mission export missions -o out --data game)
t0=$(now)
for f in missions/*.mis; do "$kvtool" mission export "$f" "single/$(basename "${f%.mis}").bms" --data game >/dev/null 2>&1 || true; done
t1=$(now)
export_each=$(elapsed "$t0" "$t1")
printf 'export: one call %.2f s, %d calls %.2f s, ratio %.3f\n' "$export_one" "$count" "$export_each" "$(echo "$export_one / $export_each" | bc -l)"
cmp -s <(cd out && cat ./*.bms | md5sum) <(cd single && cat ./*.bms | md5sum) && echo "export: the batch's files equal the one-file calls'" ||
  echo "export: the batch's files DIFFER from the one-file calls'"
one_file() {  # the median of 21 one-file lint and export calls
  local bin=$1 t0 t1 times=()
  for k in $(seq 1 21); do
    t0=$(now)
    "$bin" mission lint game/ashfall.mis --data game >/dev/null 2>&1 || true
    "$bin" mission export game/ashfall.mis "$work/x.bms" --data game >/dev/null 2>&1 || true
    t1=$(now)
    times+=("$(elapsed "$t0" "$t1")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 11p
}
printf 'one file (lint + export): %.1f ms\n' "$(echo "$(one_file "$kvtool") * 1000" | bc -l)"
if [ -n "$old" ]; then printf 'one file, OLD_KVTOOL: %.1f ms\n' "$(echo "$(one_file "$old") * 1000" | bc -l)"; fi
